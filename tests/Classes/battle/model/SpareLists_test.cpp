// Freed lists hand their storage to the next list of their kind, empty, and only a handful is kept.
#include "Classes/battle/model/SpareLists.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks by address and capacity that storage passes from a given list to the next bare one. Item
// belongs to this file alone, so lists of other types do not get into the counts.
struct Item {
    int value;
};

TEST(SpareLists, AFreedListsStorageGoesEmptyToTheNextListWithoutOne) {
    std::vector<Item> freed{{1}, {2}, {3}};
    const Item* storage = freed.data();
    SpareLists<Item>::give(freed);
    std::vector<Item> owned;
    owned.reserve(1);
    const Item* ownStorage = owned.data();
    // Storage is on offer at this point, yet a list with capacity must not take it; the bare list
    // below does.
    SpareLists<Item>::take(owned);
    EXPECT_EQ(owned.data(), ownStorage) << "a list with storage of its own keeps it";
    std::vector<Item> next;
    SpareLists<Item>::take(next);
    EXPECT_TRUE(next.empty());
    EXPECT_EQ(next.data(), storage);
    EXPECT_GE(next.capacity(), 3u);
    std::vector<Item> none;
    SpareLists<Item>::take(none);
    EXPECT_EQ(none.capacity(), 0u) << "nothing is kept twice";
}

TEST(SpareLists, OnlyAHandfulIsKept) {
    std::vector<std::vector<Item>> lists(40, std::vector<Item>(2));
    for (std::vector<Item>& l : lists) SpareLists<Item>::give(l);
    size_t taken = 0;
    // Asking as often as lists were given also empties the store, so nothing stays kept for a
    // later test.
    for (int i = 0; i < 40; ++i) {
        std::vector<Item> l;
        SpareLists<Item>::take(l);
        if (l.capacity() != 0) ++taken;
    }
    EXPECT_GT(taken, 0u);
    EXPECT_LE(taken, 16u);
}

}  // namespace
