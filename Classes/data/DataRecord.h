// Shared shape of the game's table records: counted records held by the tables' static lists.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/core/Object.h"
#include "framework/core/Ref.h"

// Base of every table record. A record starts uncounted and belongs to the list that takes it.
using DataRecordBase = tw::BaseRefObject;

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
template <class T, class Pred>
T* findFirstRecord(const DataList<T>& list, Pred pred) {
    for (const tw::Ref<T>& r : list)
        if (pred(*r)) return r.Get();
    return nullptr;
}
