#pragma once

#include <atomic>
#include <cstdint>

namespace tw {

class Object;

// Run-time class record: one static instance per class, compared by address.
struct ClassInfo {
    const ClassInfo* parent;  // base class's record; null for the root
    const char* name;         // qualified name, e.g. "tw::BaseRefObject"; null for the root
    Object* (*factory)();     // creates a default instance (count 0), or null

    // A new default instance, or null when the class has no factory.
    Object* CreateObject() const { return factory ? factory() : nullptr; }
    // True when this record is `other` or one of its descendants.
    bool IsDerivedFrom(const ClassInfo* other) const;
};

}  // namespace tw

// Declares the class record inside a class body derived from tw::Object:
//   class Foo : public tw::BaseRefObject { TW_DECLARE_CLASS(Foo) ... };
// and in one .cpp:  TW_DEFINE_CLASS(Foo, tw::BaseRefObject, "ns::Foo")
// (or TW_DEFINE_CLASS_NO_FACTORY for abstract classes / classes without a default constructor).
// The record is constant-initialised, so it is usable during static initialisation.
#define TW_DECLARE_CLASS(Class)                                              \
  public:                                                                    \
    static const ::tw::ClassInfo s_classInfo;                                \
    static const ::tw::ClassInfo* StaticClassInfo() { return &s_classInfo; } \
    static ::tw::Object* CreateObject();                                     \
    const ::tw::ClassInfo* GetClassInfo() const override { return &s_classInfo; }

#define TW_DEFINE_CLASS(Class, Base, Name)                      \
    ::tw::Object* Class::CreateObject() { return new Class(); } \
    const ::tw::ClassInfo Class::s_classInfo = {&Base::s_classInfo, Name, &Class::CreateObject};

#define TW_DEFINE_CLASS_NO_FACTORY(Class, Base, Name)       \
    ::tw::Object* Class::CreateObject() { return nullptr; } \
    const ::tw::ClassInfo Class::s_classInfo = {&Base::s_classInfo, Name, nullptr};

namespace tw {

// Root of the hierarchy; carries nothing.
class ObjectBase {};

class Object : public ObjectBase {
  public:
    Object() = default;
    virtual ~Object() {}
    // Record of the most derived class.
    virtual const ClassInfo* GetClassInfo() const { return &s_classInfo; }
    // Empty hook kept for slot compatibility; nothing overrides it.
    virtual void Hook(void* /*arg*/) {}

    // Walks from GetClassInfo() through the parents; the root record matches every object.
    bool IsKindOf(const ClassInfo* info) const;
    template <class C>
    bool IsKindOf() const {
        return IsKindOf(C::StaticClassInfo());
    }

    static const ClassInfo* StaticClassInfo() { return &s_classInfo; }
    static const ClassInfo s_classInfo;  // {null, null, null}
};

// Checked down-cast through the class records: null when `obj` is null or of another kind.
template <class C>
C* DynamicCast(Object* obj) {
    return obj && obj->IsKindOf(C::StaticClassInfo()) ? static_cast<C*>(obj) : nullptr;
}

// Counted object with a plain count, for data used on one thread (protocol records).
// Created with count 0; the first Ref takes it to 1; the release that ends it calls Destroy.
class BaseRefObject : public Object {
    TW_DECLARE_CLASS(BaseRefObject)
  public:
    BaseRefObject() = default;
    BaseRefObject(const BaseRefObject&) : Object() {}  // a copy starts uncounted
    BaseRefObject& operator=(const BaseRefObject&) { return *this; }

    virtual int AddRef();
    // Count - 1; at the release of count 1 (or less) calls Destroy(this). Returns the new count.
    virtual int Release();
    // What happens at zero: deletes `obj` (nothing for null). Overridable, e.g. to pool records.
    virtual void Destroy(BaseRefObject* obj);

    int GetRefCount() const { return m_refCount.load(std::memory_order_relaxed); }

  protected:
    ~BaseRefObject() override {}
    // Plain count for BaseRefObject; RefObject uses the same field with atomic read-modify-write.
    std::atomic<int32_t> m_refCount{0};
};

// Counted object with an atomic count; may be shared between threads.
class RefObject : public BaseRefObject {
    TW_DECLARE_CLASS(RefObject)
  public:
    RefObject() = default;
    int AddRef() override;
    // Atomic count - 1; the release that takes it to 0 deletes the object directly (not via Destroy).
    int Release() override;

  protected:
    ~RefObject() override {}
};

// Counting interface; framework interfaces (streams, files, providers...) derive from it.
class IRefCounted {
  public:
    virtual int AddRef() = 0;
    virtual int Release() = 0;

  protected:
    virtual ~IRefCounted() {}
};

// Implements the atomic count of interface I (I derives from IRefCounted or declares
// `virtual int AddRef() = 0; virtual int Release() = 0;` itself):
//   class FileStream : public tw::RefCountedImpl<tw::IStream> { ... };
template <class I>
class RefCountedImpl : public I {
  public:
    template <class... A>
    explicit RefCountedImpl(A&&... args) : I(static_cast<A&&>(args)...) {}
    RefCountedImpl(const RefCountedImpl&) = delete;
    RefCountedImpl& operator=(const RefCountedImpl&) = delete;

    int AddRef() override { return m_refCount.fetch_add(1, std::memory_order_relaxed) + 1; }
    int Release() override {
        int n = m_refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (n == 0) delete this;
        return n;
    }
    int GetRefCount() const { return m_refCount.load(std::memory_order_relaxed); }

  protected:
    virtual ~RefCountedImpl() {}

  private:
    std::atomic<int32_t> m_refCount{0};
};

class Noncopyable {
  public:
    Noncopyable() = default;
    Noncopyable(const Noncopyable&) = delete;
    Noncopyable& operator=(const Noncopyable&) = delete;

  protected:
    ~Noncopyable() {}
};

// Stand-alone atomic counted base: class Foo : public tw::RefCountedV { ... };
class RefCountedV : public IRefCounted, public Noncopyable {
  public:
    int AddRef() override { return m_refCount.fetch_add(1, std::memory_order_relaxed) + 1; }
    int Release() override {
        int n = m_refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (n == 0) delete this;
        return n;
    }
    int GetRefCount() const { return m_refCount.load(std::memory_order_relaxed); }

  protected:
    ~RefCountedV() override {}

  private:
    std::atomic<int32_t> m_refCount{0};
};

}  // namespace tw
