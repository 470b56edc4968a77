// The missions' order and go-to table, the calendar's day rules and the VIP figures and gates,
// without a screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/app/model/PlayerDatas.h"
#include "Classes/shop/MissionRules.h"
#include "Classes/shop/SignRules.h"
#include "Classes/shop/VipRules.h"

namespace {

// Checks the rules behind the mission list, the sign-in calendar and the VIP screens on hand-built
// records. The small helpers make missions, calendar days and a table of VIP needs, and the tests
// feed them to the rule functions and compare the results. For the calendar, applyClaim writes the
// claim state into a day, and cell, press and the text functions then read that day, so a claim
// has to be applied before its effect can be checked.
tw::Ref<tw::Kro::KroMissionDetail> mission(uint32_t id, bool done, uint16_t condition = 2,
                                           uint32_t progress = 0, uint32_t target = 1) {
    tw::Ref<tw::Kro::KroMissionDetail> m(new tw::Kro::KroMissionDetail());
    m->id = id;
    m->done = done;
    // The condition number is carried in showMode; progressText receives only the record, so this
    // is how the cases reach it.
    m->showMode = condition;
    m->progress = progress;
    m->target = target;
    return m;
}

// Reads through every entry, so the list must hold no null; completedFirst has to drop them before
// its result comes here.
std::vector<uint32_t> ids(const MissionRules::Missions& list) {
    std::vector<uint32_t> out;
    for (const auto& m : list) out.push_back(m->id);
    return out;
}

TEST(MissionRulesTest, CompletedFirstEachGroupInTheServersOrder) {
    MissionRules::Missions list = {mission(1, false), mission(2, true), mission(3, false), mission(4, true),
                                   mission(5, true)};
    // Both groups keep their incoming order, 2, 4, 5 and then 1, 3, so sorting by the done flag
    // must be stable.
    EXPECT_EQ(ids(MissionRules::completedFirst(list)), (std::vector<uint32_t>{2, 4, 5, 1, 3}));
    // Puts a null between missions 2 and 3; the expected order stays the same.
    list.insert(list.begin() + 2, tw::Ref<tw::Kro::KroMissionDetail>());
    EXPECT_EQ(ids(MissionRules::completedFirst(list)), (std::vector<uint32_t>{2, 4, 5, 1, 3}))
        << "null skipped";
    EXPECT_TRUE(MissionRules::completedFirst({}).empty());
}

TEST(MissionRulesTest, ProgressCountsFromOneForConditionsZeroAndOne) {
    // Conditions 0 and 1 raise both figures by one, so progress 0 of 4 reads "1/5" and a finished
    // 3 of 3 reads "4/4". Other conditions show the numbers as they are.
    const struct {
        uint16_t condition;
        uint32_t progress, target;
        const char* text;
    } cases[] = {{1, 0, 4, "1/5"}, {0, 3, 3, "4/4"}, {2, 0, 4, "0/4"}, {104, 7, 10, "7/10"}};
    for (const auto& c : cases)
        EXPECT_EQ(MissionRules::progressText(*mission(1, false, c.condition, c.progress, c.target)), c.text)
            << c.condition;
}

TEST(MissionRulesTest, TheGoButtonTable) {
    using K = MissionRules::GoKind;
    // Conditions 99 and 116 lie just outside the table's range of 100 to 115 and must lead
    // nowhere. Condition 104 opens the gold purchase and so names no view, while 105 closes first
    // but still carries its target view, 3. Only 102 and 103 animate.
    const struct {
        unsigned condition;
        K kind;
        unsigned view;
        bool animate;
    } cases[] = {
        {100, K::JumpView, 22, false}, {101, K::JumpView, 2, false},  {102, K::JumpView, 14, true},
        {103, K::JumpView, 19, true},  {104, K::BuyGold, 0, false},   {105, K::CloseThenJumpView, 3, false},
        {106, K::JumpView, 17, false}, {107, K::JumpView, 16, false}, {108, K::JumpView, 15, false},
        {109, K::JumpView, 1, false},  {110, K::JumpView, 21, false}, {111, K::JumpView, 6, false},
        {112, K::JumpView, 6, false},  {113, K::JumpView, 6, false},  {114, K::JumpView, 23, false},
        {115, K::JumpView, 18, false}, {99, K::Nothing, 0, false},    {116, K::Nothing, 0, false},
        {0, K::Nothing, 0, false},
    };
    for (const auto& c : cases) {
        const MissionRules::GoTo go = MissionRules::goTo(c.condition);
        EXPECT_EQ(go.kind, c.kind) << c.condition;
        EXPECT_EQ(go.view, c.view) << c.condition;
        EXPECT_EQ(go.animate, c.animate) << c.condition;
    }
}

// Builds a day the way a claim leaves it. In these tests state 0 is unclaimed, 1 is claimed once
// and 2 is claimed in full; the mark passed on is 0.
SignOneDayData day(uint8_t number, uint32_t state, uint8_t vip, bool reached) {
    SignOneDayData d;
    d.m_day = number;
    d.m_vipDouble = vip;
    d.m_bReached = reached;
    SignRules::applyClaim(d, state, 0);
    return d;
}

TEST(SignRulesTest, TheCellsOfEachDayState) {
    // State 1 splits on the day's VIP level: without one the day is finished and shaded, with one
    // the second half is still open, so the VIP cell shows and the shade stays off. An unclaimed
    // day shows its normal cell only once it is reached. The badge depends on the level alone, so
    // even an unreached day has one.
    const struct {
        uint32_t state;
        uint8_t vip;
        bool reached;
        bool shade, normal, vipShown;
        const char* badge;
    } cases[] = {
        {0, 0, true, false, true, false, ""},
        {0, 0, false, false, false, false, ""},
        {1, 0, true, true, false, false, ""},
        {1, 3, true, false, false, true, "qiandao/qiandao-lingqu-yilingqu-vip3.png"},
        {2, 3, true, true, false, false, "qiandao/qiandao-lingqu-yilingqu-vip3.png"},
        {0, 15, false, false, false, false, "qiandao/qiandao-lingqu-yilingqu-vip15.png"},
        // A level past the fifteen badges shows none rather than reading past the table.
        {0, 16, true, false, true, false, ""},
        {1, 200, true, false, false, true, ""},
    };
    for (const auto& c : cases) {
        const SignRules::Cell cell = SignRules::cell(day(1, c.state, c.vip, c.reached));
        // The cast makes the level print as a number; a uint8_t would be streamed as a character.
        EXPECT_EQ(cell.shade, c.shade) << c.state << "/" << int(c.vip);
        EXPECT_EQ(cell.normal, c.normal) << c.state << "/" << int(c.vip);
        EXPECT_EQ(cell.vip, c.vipShown) << c.state << "/" << int(c.vip);
        EXPECT_EQ(cell.badge, c.badge) << c.state << "/" << int(c.vip);
    }
    // Badges begin at level 1; level 0 means the day has no VIP bonus.
    EXPECT_EQ(SignRules::vipBadge(0), "");
    EXPECT_EQ(SignRules::vipBadge(1), "qiandao/qiandao-lingqu-yilingqu-vip1.png");
}

TEST(SignRulesTest, AVipDayClaimedBelowItsLevelAsksThenClaimsAtTheLevel) {
    // Day 4 doubles its reward from VIP 3. The player starts at level 1, which is enough for the
    // plain reward, so the first press claims without asking.
    SignOneDayData d = day(4, 0, 3, true);
    EXPECT_EQ(SignRules::press(d, 1), SignRules::Press::Claim);
    SignRules::applyClaim(d, 1, 7);
    // State 1 on a VIP day leaves it open, since the doubled part can still be claimed.
    EXPECT_FALSE(d.m_bDone);
    EXPECT_EQ(d.m_mark, 7);
    EXPECT_TRUE(SignRules::cell(d).vip);
    // The same press now has two outcomes: level 1 is below 3 and gets the question, level 3
    // claims the rest.
    EXPECT_EQ(SignRules::press(d, 1), SignRules::Press::AskVip);
    EXPECT_EQ(SignRules::askVipText(d), "当日奖励已领取。\n升级至VIP3可领取双倍奖励，是否充值?");
    EXPECT_EQ(SignRules::press(d, 3), SignRules::Press::Claim);
    SignRules::applyClaim(d, 2, 0);
    EXPECT_TRUE(d.m_bDone);
    EXPECT_EQ(SignRules::press(d, 3), SignRules::Press::ShowTip);
    // A finished day has no tip text; the caller gets an empty string although press says ShowTip.
    EXPECT_EQ(SignRules::tipText(d), "");
}

TEST(SignRulesTest, FiveSignInsOfThirtyDays) {
    for (uint8_t n = 1; n <= 30; ++n) {
        const SignOneDayData d = day(n, 0, 0, n <= 5);
        // Day 5 is the last one reached and can be claimed; day 6 is the first that only shows a
        // tip.
        EXPECT_EQ(SignRules::press(d, 0), n <= 5 ? SignRules::Press::Claim : SignRules::Press::ShowTip)
            << int(n);
        if (n > 5) {
            // The tip names the day's own number, so day 6 asks for the sixth sign-in of the
            // month.
            EXPECT_EQ(SignRules::tipText(d), "本月第" + std::to_string(n) + "次签到可领取奖励");
        }
    }
}

// Follows the lookup's contract: a missing level returns false and leaves need unwritten. The
// range check must stay ahead of the table read, which has only sixteen rows.
bool sampleNeed(unsigned level, unsigned* need) {
    static const unsigned table[16] = {0,    10,   100,   300,   500,   1000,  2000,  3000,
                                       5000, 7000, 10000, 15000, 20000, 30000, 50000, 80000};
    if (level > 15) return false;
    *need = table[level];
    return true;
}

TEST(VipRulesTest, HeaderFiguresFromTheTable) {
    // The need comes from the row of the next level: level 1 reads row 2, which is 100, so 60
    // points give 60 percent with 40 to go. Percent is cut, not rounded: 299 of 500 is 59.8 and
    // shows 59. It may pass 100, as 90000 of 80000 gives 112, but toNext then stops at 0. From
    // level 15 on the last row is used and there is no next level.
    const struct {
        unsigned level, exp;
        unsigned need;
        float percent;
        bool showNext;
        unsigned next, toNext;
    } cases[] = {
        {0, 0, 10, 0, true, 1, 10},           {1, 60, 100, 60, true, 2, 40},
        {3, 299, 500, 59, true, 4, 201},      {14, 90000, 80000, 112, true, 15, 0},
        {15, 80000, 80000, 100, false, 0, 0}, {20, 5, 80000, 0, false, 0, 0},
    };
    for (const auto& c : cases) {
        const VipRules::Figures f = VipRules::figures(c.level, c.exp, sampleNeed);
        EXPECT_EQ(f.need, c.need) << c.level;
        EXPECT_FLOAT_EQ(f.percent, c.percent) << c.level;
        EXPECT_EQ(f.showNext, c.showNext) << c.level;
        EXPECT_EQ(f.nextLevel, c.next) << c.level;
        EXPECT_EQ(f.toNext, c.toNext) << c.level;
    }
    EXPECT_EQ(VipRules::expText(VipRules::figures(1, 60, sampleNeed)), "60/100");
}

TEST(VipRulesTest, AMissingRowIsNeverRead) {
    // A table without rows 4 and up: no division by a made-up need, no next-level text.
    auto partial = [](unsigned level, unsigned* need) { return level < 4 && sampleNeed(level, need); };
    // Level 3 needs row 4, which the partial table refuses, so need stays 0 and 250 * 100 / 1
    // gives 25000.
    VipRules::Figures f = VipRules::figures(3, 250, partial);
    EXPECT_EQ(f.need, 0u);
    EXPECT_FLOAT_EQ(f.percent, 25000);  // divided by one, as for a need below 2
    EXPECT_FALSE(f.showNext);
    // With no lookup given at all, the result is the same as for a missing row.
    f = VipRules::figures(2, 50, VipRules::NeedLookup());
    EXPECT_FALSE(f.showNext);
    EXPECT_EQ(f.need, 0u);
}

TEST(VipRulesTest, TheBarSweepsOncePerLevelGained) {
    using S = std::vector<std::pair<float, float>>;
    // Turns the sweeps into pairs so that whole lists can be compared with ==.
    auto sweeps = [](int gained, float percent) {
        S out;
        for (const VipRules::Sweep& s : VipRules::barSweeps(gained, percent)) out.push_back({s.from, s.to});
        return out;
    };
    EXPECT_EQ(sweeps(0, 40), (S{{-1, 40}}));
    EXPECT_EQ(sweeps(1, 40), (S{{-1, 100}, {0, 40}}));
    // Two levels gained make three sweeps: two that fill the bar to 100 and a last one to the new
    // percentage. Only the first starts from -1; the others start at 0.
    EXPECT_EQ(sweeps(2, 40), (S{{-1, 100}, {0, 100}, {0, 40}}));
    // A negative gain yields no sweep at all, not even the final one.
    EXPECT_EQ(sweeps(-1, 40), S{});
}

TEST(VipRulesTest, WaresAreLookedUpOnlyWithinTheList) {
    // With two wares, index 2 is the first past the end and -1 the nearest below the start; both
    // give null, as does an empty list.
    VipRules::Wares wares = {tw::Ref<tw::Kro::KroWareInfo>(new tw::Kro::KroWareInfo()),
                             tw::Ref<tw::Kro::KroWareInfo>(new tw::Kro::KroWareInfo())};
    EXPECT_EQ(VipRules::wareAt(wares, 1), wares[1].Get());
    EXPECT_EQ(VipRules::wareAt(wares, 2), nullptr);
    EXPECT_EQ(VipRules::wareAt(wares, -1), nullptr);
    EXPECT_EQ(VipRules::wareAt({}, 0), nullptr);
    EXPECT_EQ(VipRules::priceText(600), "6");
    // The price is divided by 100 and the rest dropped, so 199 shows 1, not 2.
    EXPECT_EQ(VipRules::priceText(199), "1");
}

TEST(VipRulesTest, ServerIconNamesMustBePlainFileNames) {
    // The name is appended to icon/mission/, so a separator or ".." would lead out of that folder.
    // Such names and the empty one give an empty path.
    const struct {
        const char* icon;
        const char* path;
    } cases[] = {{"gems.png", "icon/mission/gems.png"},
                 {"../../etc/passwd", ""},
                 {"a/b.png", ""},
                 {"", ""},
                 {"..", ""},
                 {"/abs.png", ""}};
    for (const auto& c : cases) EXPECT_EQ(VipRules::wareIconPath(tw::String(c.icon)), c.path) << c.icon;
}

TEST(VipRulesTest, TheDailyPurchaseGate) {
    using P = VipRules::Purchase;
    // The first argument is the purchases left today, the second the VIP level. While purchases
    // are left the level does not matter; at zero, 14 and below are asked to upgrade, and 15 and
    // above have reached the limit.
    EXPECT_EQ(VipRules::purchase(3, 0), P::Buy);
    EXPECT_EQ(VipRules::purchase(1, 15), P::Buy);
    EXPECT_EQ(VipRules::purchase(0, 14), P::AskVip);
    EXPECT_EQ(VipRules::purchase(0, 0), P::AskVip);
    EXPECT_EQ(VipRules::purchase(0, 15), P::LimitReached);
    EXPECT_EQ(VipRules::purchase(0, 16), P::LimitReached);
}

}  // namespace
