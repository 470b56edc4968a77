// The storage kept for fighters: only blocks of its own size, at most as many as it keeps, and
// the last one freed comes back first (it is the one still in the cache).
#include "Classes/battle/model/KeptBlocks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using Kept = KeptBlocks<64, 2>;

TEST(KeptBlocks, KeepsOnlyBlocksOfItsSizeUpToItsCount) {
    static Kept kept;
    void* a = kept.take(64);
    void* b = kept.take(64);
    void* c = kept.take(64);
    void* other = kept.take(32);
    std::memset(a, 1, 64);  // whole blocks, for the sanitizers to check
    std::memset(other, 2, 32);
    kept.give(a, 64);
    kept.give(b, 64);
    kept.give(c, 64);  // past the count: back to the allocator
    kept.give(other, 32);
    kept.give(nullptr, 64);

    std::vector<void*> again;
    again.push_back(kept.take(32));  // never a kept block of another size
    for (int i = 0; i < 3; ++i) again.push_back(kept.take(64));
    if (Kept::pooled()) {
        EXPECT_NE(a, again[0]);
        EXPECT_NE(b, again[0]);
        EXPECT_EQ(b, again[1]);
        EXPECT_EQ(a, again[2]);
    }
    for (size_t i = 0; i < again.size(); ++i) {
        std::memset(again[i], 3, i == 0 ? 32 : 64);
        kept.give(again[i], i == 0 ? 32 : 64);
    }
}

}  // namespace
