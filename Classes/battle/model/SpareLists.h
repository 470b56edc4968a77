// Storage of lists that every battle makes and frees by the handful (a fighter's passive index,
// the side members its kept attributes were summed over): a freed list's storage goes to the next
// list of its kind, per thread, so that a warm battle allocates none for them.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

template <class T>
class SpareLists {
  public:
    // Gives `list` the storage of a freed one when it has none of its own.
    static void take(std::vector<T>& list) {
        std::vector<std::vector<T>>& spare = spares();
        if (list.capacity() != 0 || spare.empty()) return;
        list = std::move(spare.back());
        spare.pop_back();
    }
    // Keeps the storage of `list`, emptied, for the next one (a handful is all the next battle needs).
    static void give(std::vector<T>& list) {
        std::vector<std::vector<T>>& spare = spares();
        if (list.capacity() == 0 || spare.size() >= kKept) return;
        list.clear();
        spare.push_back(std::move(list));
    }

  private:
    static const size_t kKept = 16;
    static std::vector<std::vector<T>>& spares() {
        static thread_local std::vector<std::vector<T>> s;
        return s;
    }
};
