// The activities' rules without a screen: page per type, task order, the wheel's sectors and angles.
#include "Classes/activity/ActivityRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ActivityRules::Page;
using tw::Kro::KroActivityInfo;
using tw::Kro::KroActivityTask;
using tw::Kro::KroMailAttachment;

// Task ids count from 1 in the order of the states, so an id tells where the task stood before
// sorting.
tw::Ref<KroActivityInfo> activityOf(uint32_t type, const std::vector<uint16_t>& states) {
    tw::Ref<KroActivityInfo> a(new KroActivityInfo());
    a->activityType = type;
    for (size_t i = 0; i < states.size(); ++i) {
        tw::Ref<KroActivityTask> t(new KroActivityTask());
        t->taskId = static_cast<uint32_t>(i + 1);
        t->state = states[i];
        a->tasks.push_back(t);
    }
    return a;
}

// Reduces the tasks to their ids, so that an order can be compared as one vector and is printed
// whole on a mismatch.
std::vector<uint32_t> idsOf(const KroActivityInfo& a) {
    std::vector<uint32_t> ids;
    for (const auto& t : a.tasks) ids.push_back(t->taskId);
    return ids;
}

// Types 4 and 9 share the common page with unknown types but have icons of their own, so page and
// icon are checked separately. The largest 32-bit value shows that a type far outside the range
// still falls back.
TEST(ActivityRulesTest, EachTypeHasItsPageAndUnknownTypesTheCommonOne) {
    const struct {
        uint32_t type;
        Page page;
        const char* icon;
    } cases[] = {
        {1, Page::MealEnergy, "huodong/hd-tili.png"},
        {2, Page::CostDiamond, "huodong/hd-kaifu.png"},
        {3, Page::CostDiamond, "huodong/hd-dengji.png"},
        {4, Page::Common, "huodong/hd-leihao.png"},
        {6, Page::Exchange, "huodong/hd-duihuan.png"},
        {7, Page::FirstRecharge, "huodong/hd-shouchong.png"},
        {8, Page::VipShop, "huodong/hd-vipshop.png"},
        {9, Page::Common, "huodong/hd-denglu.png"},
        {11, Page::GrowthFund, "huodong/hd-jijin.png"},
        {12, Page::LimitTimeHeroes, "huodong/hd-zhaomu.png"},
        {13, Page::DiamondWheel, "huodong/hd-zuanshi.png"},
        {14, Page::LuckyDraw, "huodong/hd-choujiang.png"},
        {0, Page::Common, ""},
        {15, Page::Common, ""},
        {0xFFFFFFFFu, Page::Common, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.page, ActivityRules::pageOf(c.type)) << c.type;
        EXPECT_EQ(c.icon, ActivityRules::menuIconPath(c.type)) << c.type;
    }
}

// In the first case tasks 1 and 3 are claimed: 2 and 4 move up, and 1 and 3 follow, each pair in
// its old order. For type 11 the first task is left out of the sort, so only 2 and 4 go behind.
TEST(ActivityRulesTest, ClaimedTasksGoLastInTheirOrderExceptWhereTheTypeForbids) {
    const struct {
        uint32_t type;
        std::vector<uint16_t> states;
        std::vector<uint32_t> order;
    } cases[] = {
        {4, {3, 2, 3, 1}, {2, 4, 1, 3}},         // stable on both sides
        {2, {3, 3}, {1, 2}},                     // nothing to move
        {11, {3, 3, 2, 3, 0}, {1, 3, 5, 2, 4}},  // the fund stays first
        {1, {3, 2, 1}, {1, 2, 3}},               // meal energy keeps its three cells
        {5, {}, {}},
    };
    for (const auto& c : cases) {
        tw::Ref<KroActivityInfo> a = activityOf(c.type, c.states);
        ActivityRules::sortTasks(*a);
        EXPECT_EQ(c.order, idsOf(*a)) << "type " << c.type;
    }
    EXPECT_TRUE(ActivityRules::hasClaimable(*activityOf(4, {3, 2})));
    // Only state 2 counts as claimable; claimed, 1, 5 and 4 do not light the dot.
    EXPECT_FALSE(ActivityRules::hasClaimable(*activityOf(4, {3, 1, 5, 4})));
}

TEST(ActivityRulesTest, AMenuEntryFarDownIsScrolledIntoView) {
    // A negative value is kept apart from real percentages: it comes back for an entry near the
    // top and for an empty menu, where there is nothing to scroll to.
    EXPECT_LT(ActivityRules::menuScrollPercent(3, 10), 0);
    EXPECT_FLOAT_EQ(80.0f, ActivityRules::menuScrollPercent(6, 10));
    // The last of seven entries scrolls to the very end, and the result stays within 100.
    EXPECT_FLOAT_EQ(100.0f, ActivityRules::menuScrollPercent(6, 7));
    EXPECT_LT(ActivityRules::menuScrollPercent(4, 0), 0);
}

// The ratio is taken in tenths of the price and cut to a whole number: 250 at 100 is 25, which is
// sector 2, and 140 is 14, which is sector 1. Rewards other than kind 6, like the gold here, are
// passed over. Of 110 and 200, the later one decides.
TEST(ActivityRulesTest, TheLastMatchingDiamondRewardPicksTheSector) {
    const KroMailAttachment gold{5, 0, 1000};
    const struct {
        std::vector<KroMailAttachment> rewards;
        uint32_t price;
        int sector;
    } cases[] = {
        {{{6, 0, 250}}, 100, 2},
        {{{6, 0, 140}, gold}, 100, 1},
        {{{6, 0, 110}, {6, 0, 200}}, 100, 6},
        {{{6, 0, 200}, {6, 0, 170}}, 100, 6},  // a later reward matching nothing keeps the candidate
        {{{6, 0, 170}}, 100, ActivityRules::kNoSector},
        {{gold}, 100, ActivityRules::kNoSector},
        {{{6, 0, 300}}, 0, ActivityRules::kNoSector},          // no ratio without a price
        {{{6, 0, 0xFFFFFFFFu}}, 1, ActivityRules::kNoSector},  // no overflow into a sector
        {{{6, 0, 159}}, 100, 4},                               // the ratio is truncated: 15
    };
    for (const auto& c : cases) {
        // Names the first reward's count and the price, as the cases have no label of their own.
        EXPECT_EQ(c.sector, ActivityRules::sectorFor(c.rewards, c.price))
            << c.rewards.front().count << " at " << c.price;
    }
}

TEST(ActivityRulesTest, ASpinEndsOnItsSectorWhateverTheWheelsStart) {
    for (int sector = 0; sector < ActivityRules::kSectorCount; ++sector) {
        // 0 is a fresh wheel, 271 is where a spin onto sector 2 leaves it, and 359 is the last
        // whole degree before the wrap.
        for (int start : {0, 271, 359}) {
            const int turn = ActivityRules::turnDegrees(sector, static_cast<float>(start));
            // More than nine full turns are asked for from any start, so that a spin never looks
            // like a short nudge.
            EXPECT_GT(turn, 9 * 360) << sector << " from " << start;
            const int rest = ActivityRules::restingDegrees(static_cast<float>(start + turn));
            // Sector 0 rests at 343 degrees, and each further sector lies 36 degrees less: sector
            // 2 at 271. Adding 360 before the second remainder keeps the expected angle from going
            // negative.
            EXPECT_EQ(((343 - 36 * sector) % 360 + 360) % 360, rest) << sector << " from " << start;
        }
    }
    // 3943 - 72 = 3871, and taking off ten full turns leaves 271. A negative angle is brought up
    // into the range too, so -10 becomes 350.
    EXPECT_EQ(271, ActivityRules::restingDegrees(3943.0f - 72.0f));
    EXPECT_EQ(350, ActivityRules::restingDegrees(-10.0f));
}

}  // namespace
