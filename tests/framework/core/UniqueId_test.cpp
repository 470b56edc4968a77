/*
 * Checks that ids count up from 1, restart before reaching the reserved top range, and stay
 * distinct when several threads draw them.
 */
#include "framework/core/UniqueId.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace {

TEST(UniqueId, SequenceAndRestart) {
    tw::detail::SetLastUniqueIdForTest(0);  // as after load
    EXPECT_EQ(1u, tw::NextUniqueId());
    EXPECT_EQ(2u, tw::NextUniqueId());
    // The next id is the highest one allowed. One more would be 0xF000000000000000, so counting
    // restarts at 1 and skips 0.
    tw::detail::SetLastUniqueIdForTest(0xEFFFFFFFFFFFFFFEull);
    EXPECT_EQ(0xEFFFFFFFFFFFFFFFull, tw::NextUniqueId());
    EXPECT_EQ(1u, tw::NextUniqueId());  // the top four bits would all be set
    EXPECT_EQ(2u, tw::NextUniqueId());
}

TEST(UniqueId, DistinctAcrossThreads) {
    std::vector<std::vector<uint64_t>> got(8);
    std::vector<std::thread> threads;
    // Each thread fills its own vector, so only the id counter is shared.
    for (auto& v : got) {
        threads.emplace_back([&v] {
            for (int i = 0; i < 2000; ++i) v.push_back(tw::NextUniqueId());
        });
    }
    for (auto& t : threads) t.join();
    std::vector<uint64_t> all;
    for (auto& v : got) all.insert(all.end(), v.begin(), v.end());
    std::sort(all.begin(), all.end());
    // Sorting puts equal ids side by side, so finding no adjacent pair means there are no
    // duplicates.
    EXPECT_EQ(all.end(), std::adjacent_find(all.begin(), all.end()));
    EXPECT_NE(0u, all.front());
}

}  // namespace
