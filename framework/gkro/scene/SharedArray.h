#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <new>

namespace tw {
namespace GKro {

// A counted block of plain elements that several holders share (tw::Ref): either a copy it owns
// or memory the caller keeps alive for the block's whole life. The last release frees the block,
// and the elements when owned. Its size is always that of memory that exists: nothing is ever
// reserved from a count alone.
template <class T>
class SharedArray {
  public:
    // A copy of count elements; null when data is null with a count, or memory runs out.
    static SharedArray* Copy(const T* data, size_t count) {
        if (!data && count) return nullptr;
        T* copy = nullptr;
        if (count) {
            copy = new (std::nothrow) T[count];
            if (!copy) return nullptr;
            std::copy(data, data + count, copy);
        }
        return new SharedArray(copy, count, true);
    }
    // The caller's elements, not copied and not freed here.
    static SharedArray* Wrap(T* data, size_t count) { return new SharedArray(data, data ? count : 0, false); }

    SharedArray(const SharedArray&) = delete;
    SharedArray& operator=(const SharedArray&) = delete;

    int AddRef() { return m_refs.fetch_add(1, std::memory_order_relaxed) + 1; }
    int Release() {
        int left = m_refs.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (left <= 0) delete this;
        return left;
    }

    int GetRefCount() const { return m_refs.load(std::memory_order_relaxed); }
    T* Data() { return m_data; }
    const T* Data() const { return m_data; }
    size_t Count() const { return m_count; }
    bool OwnsData() const { return m_owns; }

  private:
    SharedArray(T* data, size_t count, bool owns) : m_data(data), m_count(count), m_owns(owns) {}
    ~SharedArray() {
        if (m_owns) delete[] m_data;
    }

    std::atomic<int> m_refs{0};
    T* m_data;
    size_t m_count;
    bool m_owns;
};

}  // namespace GKro
}  // namespace tw
