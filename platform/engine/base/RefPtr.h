#pragma once

// Which counted holder game code uses:
// - eng::RefPtr<T> (this header) for engine objects: nodes, scenes, widgets, actions and the
//   game's own records that derive from eng::Ref (fighter data, skills, icons' item values). They
//   count with retain/release and start in the release pool (create()); a parent holds its
//   children, so a node in the tree needs no holder.
// - tw::Ref<T> (framework/core/Ref.h) for framework and protocol objects, which count with
//   AddRef/Release (streams, run loops, the protocol's reply records).
// Never wrap one kind in the other's holder. A raw pointer to a counted object is borrowed: it
// does not outlive the call or the frame. Keep a node past the frame (a screen kept for going
// back, a scene a test checks after replacing it) in a RefPtr; a stale raw pointer to a deleted
// object is a heap-use-after-free report in the sanitizer build, not a silent crash.

#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>

#include "platform/engine/base/Ref.h"

namespace eng {

// Holds one reference to an engine object: retains what it takes, releases what it drops.
// Assignment retains the new object before releasing the old one, so self-assignment and
// `p = p->getParent()` (with p the only holder) are safe. Engine thread only, like the objects.
template <class T>
class RefPtr {
  public:
    RefPtr() noexcept = default;
    RefPtr(std::nullptr_t) noexcept {}
    RefPtr(T* object) : _ptr(object) { safeRetain(object); }
    RefPtr(const RefPtr& other) : RefPtr(other._ptr) {}
    RefPtr(RefPtr&& other) noexcept : _ptr(other._ptr) { other._ptr = nullptr; }
    template <class U, class = std::enable_if_t<std::is_convertible<U*, T*>::value>>
    RefPtr(const RefPtr<U>& other) : RefPtr(other.get()) {}
    template <class U, class = std::enable_if_t<std::is_convertible<U*, T*>::value>>
    RefPtr(RefPtr<U>&& other) noexcept : _ptr(other.detach()) {}
    ~RefPtr() { reset(); }

    RefPtr& operator=(const RefPtr& other) {
        reset(other._ptr);
        return *this;
    }
    RefPtr& operator=(RefPtr&& other) noexcept {
        T* taken = other._ptr;  // read first: `other` may live inside the object released below
        other._ptr = nullptr;
        T* old = _ptr;
        _ptr = taken;
        safeRelease(old);
        return *this;
    }
    RefPtr& operator=(T* object) {
        reset(object);
        return *this;
    }
    RefPtr& operator=(std::nullptr_t) {
        reset();
        return *this;
    }

    // Takes the object (retained) and drops the one held before; null just drops.
    void reset(T* object = nullptr) {
        safeRetain(object);
        T* old = _ptr;
        _ptr = object;
        safeRelease(old);
    }
    // Gives up the reference without releasing it: the caller now owns it.
    T* detach() noexcept {
        T* p = _ptr;
        _ptr = nullptr;
        return p;
    }
    void swap(RefPtr& other) noexcept { std::swap(_ptr, other._ptr); }

    T* get() const noexcept { return _ptr; }
    T* operator->() const noexcept { return _ptr; }
    T& operator*() const noexcept { return *_ptr; }
    explicit operator bool() const noexcept { return _ptr != nullptr; }

  private:
    T* _ptr = nullptr;
};

template <class T, class U>
bool operator==(const RefPtr<T>& a, const RefPtr<U>& b) {
    return a.get() == b.get();
}
template <class T, class U>
bool operator!=(const RefPtr<T>& a, const RefPtr<U>& b) {
    return a.get() != b.get();
}
template <class T>
bool operator==(const RefPtr<T>& a, const T* b) {
    return a.get() == b;
}
template <class T>
bool operator!=(const RefPtr<T>& a, const T* b) {
    return a.get() != b;
}
template <class T>
bool operator==(const RefPtr<T>& a, std::nullptr_t) {
    return a.get() == nullptr;
}
template <class T>
bool operator!=(const RefPtr<T>& a, std::nullptr_t) {
    return a.get() != nullptr;
}

}  // namespace eng

template <class T>
struct std::hash<eng::RefPtr<T>> {
    size_t operator()(const eng::RefPtr<T>& p) const noexcept { return std::hash<T*>()(p.get()); }
};
