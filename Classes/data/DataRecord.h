// Shared shape of the game's table records: counted records held by the tables' static lists.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/core/Object.h"
#include "framework/core/Ref.h"

// Base of every table record. A record starts uncounted and belongs to the list that takes it.
// Its count is the plain one of BaseRefObject; final and in line, a Ref to a record counts without
// a call (a load makes and frees some two thousand).
class DataRecordBase : public tw::BaseRefObject {
  public:
    int AddRef() final {
        const int n = m_refCount.load(std::memory_order_relaxed) + 1;
        m_refCount.store(n, std::memory_order_relaxed);
        return n;
    }
    int Release() final {
        const int before = m_refCount.load(std::memory_order_relaxed);
        m_refCount.store(before - 1, std::memory_order_relaxed);
        if (before <= 1) Destroy(this);
        return before - 1;
    }

  protected:
    ~DataRecordBase() override = default;
};

// A table's static list: the only lasting references to its records, in file order.
template <class T>
using DataList = std::vector<tw::Ref<T>>;

// Counts the table loads of the process (each swaps another list in): what is derived from table
// rows (a fighter's resolved rows) is valid for the count it was made at.
inline uint32_t& tableLoadCounter() {
    static uint32_t loads = 0;
    return loads;
}
inline uint32_t tableLoads() { return tableLoadCounter(); }

// Linear search from the front; the first match or null.
template <class T, class Allocator, class Pred>
T* findFirstRecord(const std::vector<tw::Ref<T>, Allocator>& list, Pred pred) {
    for (const tw::Ref<T>& r : list)
        if (pred(*r)) return r.Get();
    return nullptr;
}
