/*
 * Checks the plain logic behind the bag's screens by direct calls, without opening a scene: which
 * tab shows an entry, which detail buttons it gets, how fragments are sorted, how the sell count
 * moves and how experience pieces are booked. The rule tests build small entries from an id and
 * two types, while the count and feeding tests work on bare numbers. A held button is played as
 * press, then ticks of frame time, then release or cancel. Fed pieces collect in the feed until
 * they are taken out as one record per hero.
 */
#include "Classes/bag/BagRules.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Classes/app/model/ItemBase.h"
#include "Classes/bag/ExpFeed.h"
#include "Classes/bag/SellCount.h"

namespace {

// Builds an entry with a base of its own, so cases cannot affect one another. The local reference
// to the base ends on return, yet the tests go on to read the id through the returned value.
tw::Ref<ItemValue> entry(uint32_t id, int32_t main, int32_t sub) {
    tw::Ref<ItemBase> base(new ItemBase());
    base->m_id = id;
    base->m_mainType = main;
    base->m_subType = sub;
    tw::Ref<ItemValue> v = ItemValue::create(base.Get());
    v->m_count = 1;
    return v;
}

TEST(BagRulesTest, TabsShowTheirMainTypeAndTagsMapBack) {
    // Indexed by tab, and not the identity: tab 1 shows main type 2 and tab 2 shows main type 1.
    const int mainOfTab[BagRules::kTabCount] = {0, 2, 1, 3};
    for (int tab = 0; tab < BagRules::kTabCount; ++tab) {
        EXPECT_EQ(BagRules::tabOfTag(BagRules::kTabTagBase + tab), tab);
        // Main type 4 belongs to none of the tabs, so each of them has to refuse it.
        for (int main = 0; main < 5; ++main)
            EXPECT_EQ(BagRules::showsEntry(tab, entry(1, main, 0).Get()), main == mainOfTab[tab])
                << "tab " << tab << " main " << main;
    }
    // 1099 and 1104 lie just outside the run of tab tags, which catches a range check that is off
    // by one.
    for (int tag : {0, 1099, 1104, -1}) EXPECT_EQ(BagRules::tabOfTag(tag), BagRules::TabNone) << tag;
    EXPECT_FALSE(BagRules::showsEntry(BagRules::TabNone, entry(1, 0, 0).Get()));
    // Tab indexes end at 3, so 4 is the first one past the end.
    EXPECT_FALSE(BagRules::showsEntry(4, entry(1, 0, 0).Get()));
    EXPECT_FALSE(BagRules::showsEntry(0, nullptr));
}

TEST(BagRulesTest, DetailButtonsFollowTheKindOfEntry) {
    using B = BagRules;
    struct Case {
        int32_t main, sub;
        bool left, center, centerUses;
        B::Right right;
    } cases[] = {
        {0, 0, true, false, false, B::RightUse},  // hero experience
        {0, 8, false, true, true, B::RightNone},  // use-only
        {0, 9, false, true, true, B::RightNone},    {0, 10, false, true, true, B::RightNone},
        {0, 2, false, true, false, B::RightNone},                                                // sell only
        {0, 11, false, true, false, B::RightNone},  {1, 0, true, false, false, B::RightDetail},  // equipment
        {2, 0, true, false, false, B::RightDetail},  // hero fragment
        {3, 0, true, false, false, B::RightMerge},   // equipment fragment
    };
    for (const Case& c : cases) {
        // The id is 7 in each case, so differences between the results come from the main and sub
        // types.
        const B::Buttons b = B::buttonsFor(entry(7, c.main, c.sub).Get());
        EXPECT_EQ(b.left, c.left) << c.main << "/" << c.sub;
        EXPECT_EQ(b.center, c.center) << c.main << "/" << c.sub;
        EXPECT_EQ(b.centerUses, c.centerUses) << c.main << "/" << c.sub;
        EXPECT_EQ(b.right, c.right) << c.main << "/" << c.sub;
    }
    // With no entry there is no button at all. centerUses is not checked, as there is no center
    // button for it to describe.
    const B::Buttons none = B::buttonsFor(nullptr);
    EXPECT_FALSE(none.left || none.center || none.right != B::RightNone);
}

TEST(BagRulesTest, FragmentsOfHigherQualityComeFirstAndTiesKeepTheBagsOrder) {
    // Ids 5 and 6 have no record: they compare with nothing and stay where they are relative to
    // their neighbours.
    const std::map<uint32_t, unsigned> quality = {{1, 2}, {2, 4}, {3, 2}, {4, 4}, {7, 1}};
    // Returns false and leaves q alone when the id has no record, so the sort has to go by the
    // result before it uses q.
    auto qualityOf = [&](uint32_t id, unsigned& q) {
        auto it = quality.find(id);
        if (it == quality.end()) return false;
        q = it->second;
        return true;
    };
    // Ids 1, 2, 3, 4 have qualities 2, 4, 2, 4 and come out as 2, 4, 1, 3. In 1, 5, 2 the entry 2
    // outranks 1, but 5 stands between them and compares with neither, so nothing moves.
    struct Case {
        std::vector<uint32_t> in, out;
    } cases[] = {
        {{1, 2, 3, 4}, {2, 4, 1, 3}}, {{7, 3, 1}, {3, 1, 7}}, {{1, 5, 2}, {1, 5, 2}}, {{}, {}}, {{6}, {6}},
    };
    for (const Case& c : cases) {
        std::vector<tw::Ref<ItemValue>> list;
        for (uint32_t id : c.in) list.push_back(entry(id, 3, 0));
        BagRules::sortFragments(list, qualityOf);
        std::vector<uint32_t> ids;
        for (const auto& v : list) ids.push_back(v->getItemId());
        EXPECT_EQ(ids, c.out);
    }
}

TEST(SellCountTest, SelectionStaysBetweenOneAndTheMaximum) {
    // The asked value is signed and wider than the count, so negative requests reach the clamp as
    // they are. With a maximum of 0 the upper end wins over the lower end of 1, and the selection
    // is 0.
    struct Case {
        uint32_t max;
        int64_t asked;
        uint32_t selected;
    } cases[] = {{5, 0, 1}, {5, -3, 1}, {5, 3, 3}, {5, 9, 5}, {1, 2, 1}, {0, 1, 0}, {0, -1, 0}};
    for (const Case& c : cases) {
        SellCount count(c.max, 7);
        count.select(c.asked);
        EXPECT_EQ(count.selected(), c.selected) << c.max << " " << c.asked;
    }
    SellCount one(1, 30);
    // A release steps by itself, without a press before it. With a maximum of 1 both directions
    // are already at their end.
    one.release(SellCount::Plus);
    EXPECT_EQ(one.selected(), 1u);
    one.release(SellCount::Minus);
    EXPECT_EQ(one.selected(), 1u);
    EXPECT_EQ(one.total(), 30u);
}

TEST(SellCountTest, TheTotalDoesNotWrapAt32Bits) {
    // 4,000,000,000 times 3,000,000,000 is 12 * 10^18: too large for a signed 64-bit integer, but
    // within an unsigned one.
    SellCount count(4000000000u, 3000000000u);
    count.select(4000000000ll);
    EXPECT_EQ(count.total(), 12000000000000000000ull);
}

TEST(SellCountTest, HoldingAStepButtonRepeatsAfterAPauseAndStopsAtTheEnds) {
    // Frames of 1/64 s (exact in binary): the first repeat at frame 39 (0.61 s), then every 7.
    struct Case {
        SellCount::Direction direction;
        uint32_t start;
        int frames;
        // Includes the step made by the release itself: 39 frames from 1 give one repeat and one
        // release, so 3. Counting down from 10 for 70 frames gives five repeats and the release,
        // so 4.
        uint32_t afterRelease;
    } cases[] = {
        {SellCount::Plus, 1, 32, 2},  // half a second: only the release steps
        {SellCount::Plus, 1, 38, 2},   {SellCount::Plus, 1, 39, 3},
        {SellCount::Plus, 1, 70, 7},    // frames 39, 46, 53, 60, 67, then the release
        {SellCount::Plus, 1, 320, 10},  // stops at the maximum
        {SellCount::Minus, 10, 70, 4}, {SellCount::Minus, 3, 320, 1},  // never below 1
    };
    for (const Case& c : cases) {
        SellCount count(10, 1);
        // The start is set before the press, since ticks begin to move the count once a direction
        // is held.
        count.select(c.start);
        count.press(c.direction);
        for (int i = 0; i < c.frames; ++i) count.tick(1.0f / 64);
        count.release(c.direction);
        EXPECT_EQ(count.selected(), c.afterRelease) << c.direction << " held " << c.frames;
        EXPECT_EQ(count.direction(), SellCount::None);
        // One more second of frames, longer than the first pause, would show a repeat that was
        // left running.
        for (int i = 0; i < 60; ++i) count.tick(1.0f / 60);
        EXPECT_EQ(count.selected(), c.afterRelease) << "steps after the release";
    }
    // A cancelled touch (slid off) stops the repeat without a step.
    SellCount count(10, 1);
    count.press(SellCount::Plus);
    count.cancel();
    for (int i = 0; i < 120; ++i) count.tick(1.0f / 60);
    EXPECT_EQ(count.selected(), 1u);
}

TEST(ExpFeedTest, PiecesAreBookedPerHeroInTheOrderHeroesWereFirstFed) {
    ExpFeed feed(4);
    // The arguments are the hero's index, whether that hero is full, and whether the item gives
    // experience.
    EXPECT_EQ(feed.use(2, false, true), ExpFeed::Used);
    EXPECT_EQ(feed.use(0, false, true), ExpFeed::Used);
    EXPECT_EQ(feed.use(2, false, true), ExpFeed::Used);
    // Refused pieces are not used up: after this refusal and the next one, the fourth piece can
    // still be fed.
    EXPECT_EQ(feed.use(1, true, true), ExpFeed::HeroFull);
    EXPECT_EQ(feed.use(1, false, false), ExpFeed::NotExpItem);
    EXPECT_EQ(feed.use(2, false, true), ExpFeed::Used);
    EXPECT_EQ(feed.use(0, false, true), ExpFeed::NoneLeft);
    EXPECT_EQ(feed.used(), 4u);
    EXPECT_EQ(feed.left(), 0u);
    EXPECT_EQ(feed.pendingFor(2), 3u);
    // Hero 2 was fed three times with hero 0 in between, yet gets a single record, placed first
    // because it was fed first. Taking the records also empties the feed and sets the used count
    // back to 0.
    const std::vector<ExpFeed::Use> sent = feed.take();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].hero, 2);
    EXPECT_EQ(sent[0].count, 3u);
    EXPECT_EQ(sent[1].hero, 0);
    EXPECT_EQ(sent[1].count, 1u);
    EXPECT_TRUE(feed.pending().empty());
    EXPECT_EQ(feed.used(), 0u);

    ExpFeed empty(0);
    EXPECT_EQ(empty.use(0, false, true), ExpFeed::NoneLeft);
    EXPECT_TRUE(empty.take().empty());
}

TEST(ExpFeedTest, TheBarPercentIsClampedAndANeedOfZeroIsNoDivision) {
    // The row with 4,000,000,000 needs more than 32 bits once multiplied by 100, and 1 of 3 is
    // rounded down to 33.
    struct Case {
        uint32_t exp, need;
        int percent;
    } cases[] = {{0, 100, 0},     {50, 100, 50}, {100, 100, 100},
                 {250, 100, 100}, {5, 0, 0},     {4000000000u, 4000000000u, 100},
                 {1, 3, 33}};
    for (const Case& c : cases)
        EXPECT_EQ(ExpFeed::percent(c.exp, c.need), c.percent) << c.exp << "/" << c.need;
}

}  // namespace
