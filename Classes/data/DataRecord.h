// Shared shape of the game's table records: counted records held by the tables' static lists.
#pragma once

#include <vector>

#include "framework/core/Object.h"
#include "framework/core/Ref.h"

// Base of every table record. A record starts uncounted and belongs to the list that takes it.
using DataRecordBase = tw::BaseRefObject;

// A table's static list: the only lasting references to its records, in file order.
template <class T>
using DataList = std::vector<tw::Ref<T>>;

// Linear search from the front; the first match or null.
template <class T, class Pred>
T* findFirstRecord(const DataList<T>& list, Pred pred) {
    for (const tw::Ref<T>& r : list)
        if (pred(*r)) return r.Get();
    return nullptr;
}
