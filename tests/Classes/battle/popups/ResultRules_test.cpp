/*
 * Checks the plain calculations behind the battle result popups without an engine, an app or a
 * login: when stars drop, how far an experience bar moves, whether a battle can be played again,
 * how damage becomes a percentage, and which victory layout is used. The tests share no state.
 * Most of them run a table of cases through one rule and name the case when a check fails.
 */
#include "Classes/battle/popups/ResultRules.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "Classes/battle/popups/VictoryTiming.h"

namespace {

// Traced for three stars: after 3 steps the timer holds 0.375, drops star 0 and keeps 0.025. Step
// 6 reaches 0.4 and step 9 reaches 0.425, each dropping a star, and step 12 reaches 0.45 and ends.
// Without stars the first passing at step 3 is already the end.
TEST(VictoryStarsTest, OneStarEveryStepThenTheEndOneStepLater) {
    struct Case {
        int stars;
        std::vector<int> dropsAt;  // the step of each star
        int endsAt;
    };
    // Steps of 0.125 s: the timer passes 0.35 s at steps 3, 6, 9, ... (it keeps the remainder).
    for (const Case& c : {Case{0, {}, 3}, Case{1, {3}, 6}, Case{3, {3, 6, 9}, 12}}) {
        VictoryStars stars(c.stars);
        std::vector<int> drops;
        std::vector<int> bursts;
        int ends = -1;
        // Runs on past the last expected end, at step 12, so that a second end or a late star
        // would be noticed.
        for (int step = 1; step <= 20; ++step) {
            const VictoryStars::Step s = stars.advance(0.125f);
            // A negative star means that none drops in this step; otherwise it is the index of the
            // hole, counted from 0.
            if (s.star >= 0) {
                EXPECT_EQ(s.star, static_cast<int>(drops.size())) << "holes in order";
                drops.push_back(step);
                if (s.burst) bursts.push_back(s.star);
            }
            if (s.ends) {
                EXPECT_EQ(ends, -1) << "the end comes once";
                ends = step;
            }
        }
        EXPECT_EQ(drops, c.dropsAt) << c.stars;
        EXPECT_EQ(ends, c.endsAt) << c.stars;
        // The burst belongs to the third star, index 2, so one star or none brings no burst.
        EXPECT_EQ(bursts, c.stars >= 3 ? std::vector<int>{2} : std::vector<int>{}) << c.stars;
        EXPECT_TRUE(stars.isOver());
    }
}

// Percentages are cut off to whole numbers. At 90 of 100, a gain of 30 makes 120: one level up
// with 20 left. At 10, a gain of 250 leaves 160 after one level, held at 100. A need of 0 gives 0
// for both ends instead of a division by zero. In the large case, 3000000000 * 100 needs 64 bits
// and still gives 75.
TEST(HeroExpDisplayTest, OneLevelAtMostAndAFullBarAtTheCap) {
    struct Case {
        const char* what;
        int64_t exp, gained, needed;
        bool capped;
        HeroExpDisplay::Kind kind;
        int from, to;
    };
    const Case cases[] = {
        {"nothing gained", 30, 0, 100, false, HeroExpDisplay::Plain, 30, 30},
        {"short of the level", 30, 50, 100, false, HeroExpDisplay::Plain, 30, 80},
        {"exactly the level", 30, 70, 100, false, HeroExpDisplay::LevelUp, 30, 0},
        {"past the level", 90, 30, 100, false, HeroExpDisplay::LevelUp, 90, 20},
        {"enough for two levels still one", 10, 250, 100, false, HeroExpDisplay::LevelUp, 10, 100},
        {"at the cap", 90, 30, 100, true, HeroExpDisplay::Capped, 90, 100},
        {"no level row", 30, 50, 0, false, HeroExpDisplay::Plain, 0, 0},
        {"large totals", 3000000000LL, 100, 4000000000LL, false, HeroExpDisplay::Plain, 75, 75},
    };
    for (const Case& c : cases) {
        const HeroExpDisplay d = HeroExpDisplay::of(c.exp, c.gained, c.needed, c.capped);
        EXPECT_EQ(d.kind, c.kind) << c.what;
        EXPECT_EQ(d.startPercent, c.from) << c.what;
        EXPECT_EQ(d.endPercent, c.to) << c.what;
    }
}

// An elite stage without tries keeps again after a win, where the popup offers to buy more, but
// loses it after a loss. A trial needs a try left in both cases. The refused kinds and modes have
// 5 tries in their rows, so their refusal cannot come from missing tries.
TEST(BattleAgainRuleTest, AgainOnlyForRepeatableStagesAndEliteTriesDecideAfterALoss) {
    struct Case {
        const char* what;
        bool known;
        int sceneMode, pveMode, kind, eliteTries, trialTries;
        bool afterWin, afterLoss;
    };
    const Case cases[] = {
        {"campaign", true, 0, 0, 0, 0, 0, true, true},
        {"elite without tries", true, 0, 0, 1, 0, 0, true, false},
        {"elite with tries", true, 0, 0, 1, 2, 0, true, true},
        {"guild chapter", true, 0, 0, 2, 5, 5, false, false},
        {"trial with tries", true, 0, 0, 254, 0, 1, true, true},
        {"trial without tries", true, 0, 0, 254, 0, 0, false, false},
        {"tour", true, 0, 1, 0, 5, 5, false, false},
        {"ranked arena", true, 0, 3, 0, 5, 5, false, false},
        {"a replay", true, 3, 0, 0, 5, 5, false, false},
        {"no battle", false, 0, 0, 0, 5, 5, false, false},
    };
    for (const Case& c : cases) {
        // A fresh rule for each case, so nothing carries over from the row before.
        BattleAgainRule r;
        r.battleKnown = c.known;
        r.sceneMode = c.sceneMode;
        r.pveMode = c.pveMode;
        r.instanceKind = c.kind;
        r.eliteTriesLeft = c.eliteTries;
        r.trialTriesLeft = c.trialTries;
        EXPECT_EQ(r.afterWin(), c.afterWin) << c.what;
        EXPECT_EQ(r.afterLoss(), c.afterLoss) << c.what;
    }
}

// 2147483647 * 100 is 214748364700, far past 32 bits, so the arithmetic has to be done in 64. Half
// of the top is 1073741823 after truncation, which is just under 50 percent and comes out as 49.
TEST(DamageScaleTest, PercentagesOfLargeDamageDoNotOverflow) {
    // World-boss damage: one fighter near the 32-bit limit, times 100 for the percentage.
    const int64_t top = std::numeric_limits<int32_t>::max();
    const DamageScale scale({top, top / 2, 30, 0});
    EXPECT_EQ(scale.scale(), top);
    EXPECT_EQ(scale.percent(top), 100);
    EXPECT_EQ(scale.percent(top / 2), 49);
    EXPECT_EQ(scale.percent(30), 0);
    EXPECT_EQ(DamageScale::countAt(top, 50), top / 2);
    EXPECT_EQ(DamageScale::countAt(top, 100), top);
    EXPECT_EQ(DamageScale::countAt(top, 150), top) << "progress past the end";
    // Small battles: the scale never drops below 100.
    const DamageScale small({0, 0, 40});
    // The floor of 100 keeps small damage from filling the bar, so 40 shows as 40 percent. It also
    // gives an empty list a divisor other than zero.
    EXPECT_EQ(small.scale(), 100);
    EXPECT_EQ(small.percent(40), 40);
    EXPECT_EQ(small.percent(-5), 0);
    EXPECT_EQ(DamageScale({}).scale(), 100);
}

// The index counts from 0 within the chapter, so on normal stages 0 and 3 get the full layout
// while 1 and 2 do not. Elite stages get it at index 1 as well. Other modes and kinds, or no
// stage, never get it in these cases, even at index 0 or 3.
TEST(VictoryLayoutRuleTest, EliteStagesAndEveryThirdNormalStageShowTheFullLayout) {
    struct Case {
        int pveMode, kind;
        bool stage;
        unsigned index;
        bool full;
    } cases[] = {
        {0, BattleAgainRule::kNormal, true, 0, true},
        {0, BattleAgainRule::kNormal, true, 1, false},
        {0, BattleAgainRule::kNormal, true, 2, false},
        {0, BattleAgainRule::kNormal, true, 3, true},
        {0, BattleAgainRule::kElite, true, 1, true},
        {0, 2, true, 0, false},  // a guild chapter
        {0, BattleAgainRule::kTrial, true, 0, false},
        {1, BattleAgainRule::kNormal, true, 0, false},   // tour
        {2, BattleAgainRule::kNormal, true, 3, false},   // friend fight
        {0, BattleAgainRule::kNormal, false, 0, false},  // no stage held
    };
    for (const Case& c : cases)
        EXPECT_EQ(VictoryLayoutRule::fullLayout(c.pveMode, c.kind, c.stage, c.index), c.full)
            << "mode " << c.pveMode << " kind " << c.kind << " index " << c.index;
}

}  // namespace
