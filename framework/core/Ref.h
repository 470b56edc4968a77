#pragma once

// Which counted holder game code uses:
// - tw::Ref<T> (this header) for framework and protocol objects: whatever counts with
//   AddRef/Release (streams, run loops, sockets, the protocol client's requests and reply records,
//   the records the network handler caches for the screens).
// - eng::RefPtr<T> (platform/engine/base/RefPtr.h) for engine nodes and the game's records that
//   derive from the engine's counted object (retain/release, the release pool).
// Never wrap one kind in the other's holder. A raw pointer to a counted object is borrowed: it
// does not outlive the call or the frame; keep it in a holder to keep it longer.

#include <cstddef>
#include <functional>

namespace tw {

// Counted pointer to any T with AddRef/Release (the call goes to T's own Release).
// Assignment takes and counts the new pointer before releasing the old one, so
// self-assignment and `a = a->child` (with `a` the only holder) are safe.
// Not synchronised: one Ref is used by one thread at a time.
template <class T>
class Ref {
  public:
    using element_type = T;

    Ref() noexcept : m_ptr(nullptr) {}
    Ref(std::nullptr_t) noexcept : m_ptr(nullptr) {}
    Ref(T* p) : m_ptr(p) {
        if (m_ptr) m_ptr->AddRef();
    }
    Ref(const Ref& o) : m_ptr(o.m_ptr) {
        if (m_ptr) m_ptr->AddRef();
    }
    Ref(Ref&& o) noexcept : m_ptr(o.m_ptr) { o.m_ptr = nullptr; }
    template <class U>
    Ref(const Ref<U>& o) : m_ptr(o.Get()) {
        if (m_ptr) m_ptr->AddRef();
    }
    template <class U>
    Ref(Ref<U>&& o) noexcept : m_ptr(o.Detach()) {}
    ~Ref() { Reset(); }

    Ref& operator=(T* p) {
        if (p) p->AddRef();
        T* old = m_ptr;
        m_ptr = p;
        if (old) old->Release();
        return *this;
    }
    Ref& operator=(const Ref& o) { return *this = o.m_ptr; }
    template <class U>
    Ref& operator=(const Ref<U>& o) {
        return *this = static_cast<T*>(o.Get());
    }
    Ref& operator=(Ref&& o) noexcept {
        T* p = o.m_ptr;  // read before anything is released: `o` may live inside *m_ptr
        o.m_ptr = nullptr;
        T* old = m_ptr;
        m_ptr = p;
        if (old) old->Release();
        return *this;
    }
    template <class U>
    Ref& operator=(Ref<U>&& o) noexcept {
        T* p = o.Detach();
        T* old = m_ptr;
        m_ptr = p;
        if (old) old->Release();
        return *this;
    }
    Ref& operator=(std::nullptr_t) {
        Reset();
        return *this;
    }

    // Releases the pointer (unless null); the Ref becomes null before the release runs.
    void Reset() {
        T* old = m_ptr;
        m_ptr = nullptr;
        if (old) old->Release();
    }
    // Gives up ownership without releasing.
    T* Detach() noexcept {
        T* p = m_ptr;
        m_ptr = nullptr;
        return p;
    }
    // Takes ownership of a pointer that already carries one count (no AddRef).
    void Attach(T* p) {
        T* old = m_ptr;
        m_ptr = p;
        if (old) old->Release();
    }

    T* Get() const noexcept { return m_ptr; }
    T* operator->() const noexcept { return m_ptr; }
    T& operator*() const noexcept { return *m_ptr; }
    explicit operator bool() const noexcept { return m_ptr != nullptr; }
    bool IsNull() const noexcept { return m_ptr == nullptr; }

    void Swap(Ref& o) noexcept {
        T* p = o.m_ptr;
        o.m_ptr = m_ptr;
        m_ptr = p;
    }

  private:
    T* m_ptr;
};

template <class T, class U>
bool operator==(const Ref<T>& a, const Ref<U>& b) {
    return a.Get() == b.Get();
}
template <class T, class U>
bool operator!=(const Ref<T>& a, const Ref<U>& b) {
    return a.Get() != b.Get();
}
template <class T>
bool operator==(const Ref<T>& a, const T* b) {
    return a.Get() == b;
}
template <class T>
bool operator==(const T* a, const Ref<T>& b) {
    return a == b.Get();
}
template <class T>
bool operator!=(const Ref<T>& a, const T* b) {
    return a.Get() != b;
}
template <class T>
bool operator!=(const T* a, const Ref<T>& b) {
    return a != b.Get();
}
template <class T>
bool operator==(const Ref<T>& a, std::nullptr_t) {
    return a.Get() == nullptr;
}
template <class T>
bool operator==(std::nullptr_t, const Ref<T>& a) {
    return a.Get() == nullptr;
}
template <class T>
bool operator!=(const Ref<T>& a, std::nullptr_t) {
    return a.Get() != nullptr;
}
template <class T>
bool operator!=(std::nullptr_t, const Ref<T>& a) {
    return a.Get() != nullptr;
}
template <class T>
bool operator<(const Ref<T>& a, const Ref<T>& b) {
    return std::less<T*>()(a.Get(), b.Get());
}

}  // namespace tw

template <class T>
struct std::hash<tw::Ref<T>> {
    size_t operator()(const tw::Ref<T>& r) const noexcept { return std::hash<T*>()(r.Get()); }
};
