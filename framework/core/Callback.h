#pragma once

#include <cstring>
#include <new>

namespace tw {

namespace detail {

// Room for any member-function pointer (two words on the Itanium ABI, also for virtual bases).
struct AnyClassForCallback;
using AnyMemberFn = void (AnyClassForCallback::*)();
struct alignas(alignof(AnyMemberFn)) MemberFnStorage {
    unsigned char bytes[sizeof(AnyMemberFn) * 2];
};

template <class M>
void StoreMember(MemberFnStorage& s, M fn) {
    static_assert(sizeof(M) <= sizeof(s.bytes), "member function pointer too large");
    std::memset(s.bytes, 0, sizeof(s.bytes));
    std::memcpy(s.bytes, &fn, sizeof(M));
}

template <class M>
M LoadMember(const MemberFnStorage& s) {
    M fn;
    std::memcpy(&fn, s.bytes, sizeof(M));
    return fn;
}

}  // namespace detail

// Callback with one argument: either a static function (context, argument) or a member
// function of an object (virtual members reach the override of the object's class).
//   tw::Callback1<void*> cb(&OnTimer, ctx);        // static void OnTimer(void* ctx, void* arg)
//   tw::Callback1<void*> cb(this, &Client::OnTimer); // void Client::OnTimer(void* arg)
// A default-constructed callback is empty; calling it does nothing.
template <class T>
class Callback1 {
  public:
    using StaticFn = void (*)(void* context, T arg);

    Callback1() noexcept : m_static(nullptr), m_invoke(nullptr), m_context(nullptr), m_member() {}
    Callback1(StaticFn fn, void* context) noexcept
        : m_static(fn), m_invoke(nullptr), m_context(context), m_member() {}
    // `obj` may be of a class derived from the member's class; a null object gives an empty callback.
    template <class O, class C>
    Callback1(O* obj, void (C::*fn)(T)) noexcept
        : m_static(nullptr), m_invoke(nullptr), m_context(static_cast<C*>(obj)) {
        Bind(fn, &InvokeMember<C, void (C::*)(T)>);
    }
    template <class O, class C>
    Callback1(const O* obj, void (C::*fn)(T) const) noexcept
        : m_static(nullptr), m_invoke(nullptr), m_context(const_cast<C*>(static_cast<const C*>(obj))) {
        Bind(fn, &InvokeMember<const C, void (C::*)(T) const>);
    }

    void operator()(T arg) const { Call(arg); }
    void Call(T arg) const {
        if (m_invoke) {
            m_invoke(m_context, m_member, arg);
        } else if (m_static) {
            m_static(m_context, arg);
        }
    }

    bool IsEmpty() const noexcept { return !m_static && !m_invoke; }
    explicit operator bool() const noexcept { return !IsEmpty(); }
    void Clear() noexcept { *this = Callback1(); }
    // Context of a static function, or the bound object.
    void* GetContext() const noexcept { return m_context; }

    bool operator==(const Callback1& o) const {
        return m_static == o.m_static && m_invoke == o.m_invoke && m_context == o.m_context &&
               std::memcmp(m_member.bytes, o.m_member.bytes, sizeof(m_member.bytes)) == 0;
    }
    bool operator!=(const Callback1& o) const { return !(*this == o); }

  private:
    using Invoker = void (*)(void* obj, const detail::MemberFnStorage&, T);

    template <class M>
    void Bind(M fn, Invoker invoke) {
        detail::StoreMember(m_member, fn);
        if (fn && m_context) m_invoke = invoke;
    }
    template <class C, class M>
    static void InvokeMember(void* obj, const detail::MemberFnStorage& s, T arg) {
        (static_cast<C*>(obj)->*detail::LoadMember<M>(s))(arg);
    }

    StaticFn m_static;
    Invoker m_invoke;
    void* m_context;
    detail::MemberFnStorage m_member;
};

// Callback with two arguments; same rules as Callback1.
template <class T1, class T2>
class Callback2 {
  public:
    using StaticFn = void (*)(void* context, T1 a1, T2 a2);

    Callback2() noexcept : m_static(nullptr), m_invoke(nullptr), m_context(nullptr), m_member() {}
    Callback2(StaticFn fn, void* context) noexcept
        : m_static(fn), m_invoke(nullptr), m_context(context), m_member() {}
    // `obj` may be of a class derived from the member's class; a null object gives an empty callback.
    template <class O, class C>
    Callback2(O* obj, void (C::*fn)(T1, T2)) noexcept
        : m_static(nullptr), m_invoke(nullptr), m_context(static_cast<C*>(obj)) {
        Bind(fn, &InvokeMember<C, void (C::*)(T1, T2)>);
    }
    template <class O, class C>
    Callback2(const O* obj, void (C::*fn)(T1, T2) const) noexcept
        : m_static(nullptr), m_invoke(nullptr), m_context(const_cast<C*>(static_cast<const C*>(obj))) {
        Bind(fn, &InvokeMember<const C, void (C::*)(T1, T2) const>);
    }

    void operator()(T1 a1, T2 a2) const { Call(a1, a2); }
    void Call(T1 a1, T2 a2) const {
        if (m_invoke) {
            m_invoke(m_context, m_member, a1, a2);
        } else if (m_static) {
            m_static(m_context, a1, a2);
        }
    }

    bool IsEmpty() const noexcept { return !m_static && !m_invoke; }
    explicit operator bool() const noexcept { return !IsEmpty(); }
    void Clear() noexcept { *this = Callback2(); }
    void* GetContext() const noexcept { return m_context; }

    bool operator==(const Callback2& o) const {
        return m_static == o.m_static && m_invoke == o.m_invoke && m_context == o.m_context &&
               std::memcmp(m_member.bytes, o.m_member.bytes, sizeof(m_member.bytes)) == 0;
    }
    bool operator!=(const Callback2& o) const { return !(*this == o); }

  private:
    using Invoker = void (*)(void* obj, const detail::MemberFnStorage&, T1, T2);

    template <class M>
    void Bind(M fn, Invoker invoke) {
        detail::StoreMember(m_member, fn);
        if (fn && m_context) m_invoke = invoke;
    }
    template <class C, class M>
    static void InvokeMember(void* obj, const detail::MemberFnStorage& s, T1 a1, T2 a2) {
        (static_cast<C*>(obj)->*detail::LoadMember<M>(s))(a1, a2);
    }

    StaticFn m_static;
    Invoker m_invoke;
    void* m_context;
    detail::MemberFnStorage m_member;
};

}  // namespace tw
