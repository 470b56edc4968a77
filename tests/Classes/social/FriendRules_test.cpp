#include "Classes/social/FriendRules.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

tw::Ref<tw::Kro::KroFriendInfo> friendWith(uint32_t id, uint64_t span) {
    tw::Ref<tw::Kro::KroFriendInfo> f(new tw::Kro::KroFriendInfo());
    f->playerId = id;
    f->lastOnline = span;
    return f;
}

TEST(FriendRules, FriendsOnlineNowComeFirstByTheExchangeSort) {
    const struct {
        std::vector<uint64_t> spans;
        std::vector<uint32_t> order;  // ids, counted from 0 in the answer's order
    } cases[] = {
        {{}, {}},
        {{7}, {0}},
        {{5000, 0, 100000, 20}, {1, 3, 0, 2}},
        {{3, 2, 1}, {2, 1, 0}},
        // Equal spans: the exchange moves the first 1 behind the second.
        {{2, 1, 1}, {1, 2, 0}},
    };
    for (const auto& c : cases) {
        std::vector<tw::Ref<tw::Kro::KroFriendInfo>> friends;
        for (size_t i = 0; i < c.spans.size(); ++i)
            friends.push_back(friendWith(static_cast<uint32_t>(i), c.spans[i]));
        FriendRules::sortByOfflineSpan(friends);
        std::vector<uint32_t> ids;
        for (const auto& f : friends) ids.push_back(f->playerId);
        EXPECT_EQ(ids, c.order);
    }
}

std::vector<tw::Ref<tw::Kro::KroSearchFriendInfo>> batch(uint32_t first, uint32_t count) {
    std::vector<tw::Ref<tw::Kro::KroSearchFriendInfo>> out;
    for (uint32_t i = 0; i < count; ++i) {
        tw::Ref<tw::Kro::KroSearchFriendInfo> r(new tw::Kro::KroSearchFriendInfo());
        r->playerId = first + i;
        out.push_back(r);
    }
    return out;
}

TEST(FriendRules, TheSearchAsksForTheNextBatchOfTheSameTextAndShowsItInstead) {
    using Outcome = FriendSearchPaging::Outcome;
    FriendSearchPaging paging;
    const struct {
        const char* text;
        uint32_t offset;        // the search asks from here
        uint32_t first, count;  // the answer
        Outcome outcome;
        size_t held;
    } steps[] = {
        {"", 0, 0, 0, Outcome::NothingFound, 0},  // the suggestions, none
        {"", 0, 100, 3, Outcome::Shown, 3},       // asked again: still from 0 (nothing held)
        {"", 3, 103, 2, Outcome::Shown, 2},       // the next batch takes the first one's place
        {"", 5, 105, 3, Outcome::Shown, 3},       // and the one after it
        {"", 8, 0, 0, Outcome::LastPage, 3},      // the last page: the batch on show stays
        {"", 11, 0, 0, Outcome::LastPage, 3},     // asked again: still the last page
        {"lin", 0, 200, 1, Outcome::Shown, 1},    // a new text starts over
        {"lin", 1, 0, 0, Outcome::LastPage, 1},  {"wu", 0, 0, 0, Outcome::NothingFound, 0},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(testing::Message() << "\"" << s.text << "\" from " << s.offset);
        EXPECT_EQ(paging.begin(s.text), s.offset);
        EXPECT_EQ(paging.take(batch(s.first, s.count)), s.outcome);
        ASSERT_EQ(paging.results().size(), s.held);
        if (s.count > 0) {
            EXPECT_EQ(paging.results().front()->playerId, s.first) << "the answer's batch";
        }
    }
}

}  // namespace
