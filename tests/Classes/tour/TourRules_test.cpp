// The tour's and the trial's rules without a screen.
#include "Classes/tour/TourRules.h"

#include <gtest/gtest.h>

#include <vector>

#include "Classes/tour/TrialRules.h"

namespace {

// Checks TourRules and TrialRules as plain calls on numbers, with no server, view or fixture. The
// tour tests cover how a map stage looks and reacts, when the passed-stage effect plays and where
// the map scrolls, then follow a chance card: afterReveal decides between use and picker,
// pickLimit sets how many heroes may be picked, and confirm judges the picks against that limit.
// The trial tests cover entry and the halls' tables. Where a test walks a table, a new case is one
// more row.
TEST(TourRulesTest, StagesAreDrawnByTheirPlaceOnTheMap) {
    struct Case {
        uint32_t index, current;
        bool ahead;
        const char* picture;
    };
    // The index picks the picture and its relation to current picks the ending: stage 1 ends in 1
    // while current, at (1, 1), and in 2 once passed, at (1, 4). An index above current is ahead
    // and gets no picture.
    const Case cases[] = {
        {1, 1, false, "xunhui/tb_xhbxa1.png"},
        {1, 4, false, "xunhui/tb_xhbxa2.png"},
        {5, 5, false, "xunhui/tb_xhbxb1.png"},
        {11, 12, false, "xunhui/tb_xhbxb2.png"},
        {3, 3, false, "xunhui/tb_jihuika1.png"},
        {9, 20, false, "xunhui/tb_jihuika2.png"},
        {0, 0, false, ""},
        {2, 7, false, ""},  // fights keep the layout's picture
        {4, 3, true, ""},
        {29, 0, true, ""},
    };
    for (const Case& c : cases) {
        const TourRules::StageLook look = TourRules::stageLook(c.index, c.current);
        EXPECT_EQ(look.ahead, c.ahead) << c.index << " at " << c.current;
        EXPECT_EQ(look.picture, c.picture) << c.index << " at " << c.current;
    }
}

TEST(TourRulesTest, OnlyTheCurrentStageReactsByItsKind) {
    using A = TourRules::StageAction;
    EXPECT_EQ(TourRules::touchAction(2, 2, TourRules::StageBox), A::OpenBox);
    EXPECT_EQ(TourRules::touchAction(3, 3, TourRules::StageChance), A::ChanceCards);
    EXPECT_EQ(TourRules::touchAction(0, 0, TourRules::StageFight), A::Enemy);
    // A kind outside the three named ones does nothing, even on the current stage.
    EXPECT_EQ(TourRules::touchAction(0, 0, 7), A::None);
    EXPECT_EQ(TourRules::touchAction(1, 2, TourRules::StageFight), A::None);  // passed
    EXPECT_EQ(TourRules::touchAction(3, 2, TourRules::StageFight), A::None);  // ahead
}

TEST(TourRulesTest, ThePassedStageEffectFollowsTheRememberedStage) {
    struct Case {
        int remembered, current;
        bool animate;
        int after;
    };
    // The remembered stage stays put for a single step, and this matters: 4 -> 5 keeps 4, so the
    // next redraw, 4 -> 6, still plays the effect. Had 5 been stored, the effect would be lost,
    // since an odd remembered stage catches up silently, as 3 -> 5 does. -1 means nothing is
    // remembered yet.
    const Case cases[] = {
        {-1, 4, false, 4},                                      // the first redraw only remembers
        {4, 4, false, 4},  {4, 5, false, 4},                    // one stage on: nothing, still 4
        {4, 6, true, 6},   {4, 9, true, 9},  {3, 5, false, 5},  // odd: forgets without the effect
        {0, 2, true, 2},
    };
    for (const Case& c : cases) {
        const TourRules::PassedStep step = TourRules::passedStep(c.remembered, c.current);
        EXPECT_EQ(step.animate, c.animate) << c.remembered << " -> " << c.current;
        // This value is what the next call takes as its first argument.
        EXPECT_EQ(step.remembered, c.after) << c.remembered << " -> " << c.current;
    }
}

TEST(TourRulesTest, TheMapScrollsTheCurrentStageIntoView) {
    // The second argument is half the view. A stage nearer the left edge than that gives the
    // start, which is 1 and not 0; 2900 lies within 320 of the right edge at 3000 and gives 100.
    EXPECT_FLOAT_EQ(TourRules::scrollPercent(100, 320, 3000), 1.0f);
    EXPECT_FLOAT_EQ(TourRules::scrollPercent(1500, 320, 3000), 50.0f);
    EXPECT_FLOAT_EQ(TourRules::scrollPercent(2900, 320, 3000), 100.0f);
    // Exactly half a view in: the start, not the far end.
    EXPECT_FLOAT_EQ(TourRules::scrollPercent(320, 320, 3000), 1.0f);
    // A map without width never divides by it.
    EXPECT_FLOAT_EQ(TourRules::scrollPercent(400, 320, 0), 100.0f);
}

TEST(TourRulesTest, EachCardKindHasItsRevealAndUse) {
    using R = TourRules::AfterReveal;
    struct Case {
        unsigned kind;
        R after;
        const char* colour;
        const char* effect;
    };
    // useEffect names an effect only for cards used at once, so the PickHeroes rows have none,
    // even kinds 4 and 5, whose effect is asked for through pickerPlaysEffect. Unknown kinds go
    // home and have no colour either.
    const Case cases[] = {
        {1, R::UseNow, "green", "fuhuodanren"},      {2, R::PickHeroes, "green", nullptr},
        {3, R::UseNow, "green", "fuhuoquanti"},      {4, R::PickHeroes, "green", nullptr},
        {5, R::PickHeroes, "green", nullptr},        {6, R::UseNow, "green", "quantihuifu"},
        {7, R::UseNow, "purple", "xingdonglihuifu"}, {8, R::PickHeroes, "red", nullptr},
        {10, R::UseNow, "purple", nullptr},          {12, R::UseNow, "yellow", nullptr},
        {13, R::UseNow, "purple", nullptr},          {0, R::GoHome, nullptr, nullptr},
        {14, R::GoHome, nullptr, nullptr},           {255, R::GoHome, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TourRules::afterReveal(c.kind), c.after) << c.kind;
        // EXPECT_STREQ compares the text and takes two null pointers as equal, so the nullptr rows
        // need no branch of their own.
        EXPECT_STREQ(TourRules::revealColour(c.kind), c.colour) << c.kind;
        EXPECT_STREQ(TourRules::useEffect(c.kind), c.effect) << c.kind;
        EXPECT_EQ(TourRules::useEffectFile(c.kind) != nullptr, c.effect != nullptr) << c.kind;
    }
    EXPECT_TRUE(TourRules::pickerPlaysEffect(4));
    EXPECT_TRUE(TourRules::pickerPlaysEffect(5));
    EXPECT_FALSE(TourRules::pickerPlaysEffect(2));
    EXPECT_FALSE(TourRules::pickerPlaysEffect(8));
}

TEST(TourRulesTest, ThePickerLimitIsLoweredToTheCandidatesExceptForKindEight) {
    struct Case {
        unsigned kind;
        size_t candidates;
        int limit;
    };
    // The limit is the smaller of the kind's own number (1 for kinds 2 and 4, 3 for kind 5) and
    // the candidates: kind 5 with two candidates gives 2. Kind 8 keeps 3 even with none, and
    // confirm then refuses (8, 0, 3).
    const Case cases[] = {{2, 5, 1}, {4, 5, 1}, {5, 5, 3}, {5, 2, 2}, {5, 0, 0},
                          {2, 0, 0}, {8, 1, 3}, {8, 0, 3}, {8, 6, 3}};
    for (const Case& c : cases) EXPECT_EQ(TourRules::pickLimit(c.kind, c.candidates), c.limit) << c.kind;
}

TEST(TourRulesTest, ConfirmSendsAsksOrRefusesByTheHeroesPicked) {
    using C = TourRules::Confirm;
    struct Case {
        unsigned kind;
        size_t picked;
        int limit;
        C expected;
    };
    // Reaching the limit comes first, so (5, 0, 0) is sent although nobody is picked, while (5, 0,
    // 3) is refused. Between none and the limit kind 5 asks the player, but kind 8 refuses
    // anything short of three.
    const Case cases[] = {
        {5, 3, 3, C::Send},   {2, 1, 1, C::Send},   {5, 0, 0, C::Send},  // no candidates: sent empty
        {5, 1, 3, C::Ask},    {5, 2, 3, C::Ask},    {5, 0, 3, C::Refuse},
        {8, 2, 3, C::Refuse}, {8, 0, 3, C::Refuse}, {8, 3, 3, C::Send},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TourRules::confirm(c.kind, c.picked, c.limit), c.expected) << c.kind << " " << c.picked;
}

TEST(TourRulesTest, TheMostHurtComeFirstAndEqualPercentagesKeepTheirOrder) {
    struct Hero {
        int id;
        uint32_t hp, maxHp;
    };
    const std::vector<Hero> heroes = {{1, 50, 100},  {2, 10, 100}, {3, 5, 10},
                                      {4, 100, 100}, {5, 0, 0},    {6, 1, 10}};
    auto percent = [](const Hero& h) { return TourRules::hpPercent(h.hp, h.maxHp); };
    auto ids = [](const std::vector<Hero>& list) {
        std::vector<int> out;
        for (const Hero& h : list) out.push_back(h.id);
        return out;
    };
    // Heroes 1 and 3 are both at 50 %, 2 and 6 both at 10 %: each pair keeps its order either way.
    std::vector<Hero> hurt = heroes;
    // 1 puts the lowest percentage first, 0 the highest. Hero 5 has no maximum, counts as 0 % and
    // so leads this list and ends the other.
    TourRules::sortByHp(hurt, 1, percent);
    EXPECT_EQ(ids(hurt), (std::vector<int>{5, 2, 6, 1, 3, 4}));
    std::vector<Hero> healthy = heroes;
    TourRules::sortByHp(healthy, 0, percent);
    // Not the first list reversed: 1 still stands before 3 and 2 before 6.
    EXPECT_EQ(ids(healthy), (std::vector<int>{4, 1, 3, 2, 6, 5}));
    // Two equals ahead of a more hurt one: the exchange sort's trap.
    std::vector<Hero> pair = {{7, 50, 100}, {8, 50, 100}, {9, 30, 100}};
    // Swapping 9 straight into first place would throw 7 behind 8 and give 9, 8, 7.
    TourRules::sortByHp(pair, 1, percent);
    EXPECT_EQ(ids(pair), (std::vector<int>{9, 7, 8}));
    pair = {{7, 30, 100}, {8, 30, 100}, {9, 50, 100}};
    TourRules::sortByHp(pair, 0, percent);
    EXPECT_EQ(ids(pair), (std::vector<int>{9, 7, 8}));
    EXPECT_EQ(TourRules::hpPercent(3, 0), 0);
    // 4000000000 fits in 32 bits, but a hundred times it does not, so the percentage has to be
    // worked out in a wider type.
    EXPECT_EQ(TourRules::hpPercent(4000000000u, 4000000000u), 100);  // no overflow on large hp
}

TEST(TrialRulesTest, ADifficultyIsEnteredWithinTheLevelAndAttemptLimits) {
    using E = TrialRules::Entry;
    struct Case {
        uint32_t level, required, attempts, vip;
        E expected;
    };
    // The checks run in order: level, attempts left, then vip. A level equal to the required one
    // is enough. With no attempts left, vip 14 is asked to raise it, while from 15 on the daily
    // limit is final.
    const Case cases[] = {
        {20, 20, 3, 0, E::Enter},        {19, 20, 3, 0, E::LevelTooLow},
        {19, 20, 0, 15, E::LevelTooLow},  // the level comes first
        {30, 20, 0, 14, E::AskVip},      {30, 20, 0, 15, E::DailyLimit},
        {30, 20, 0, 16, E::DailyLimit},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TrialRules::entry(c.level, c.required, c.attempts, c.vip), c.expected)
            << c.level << " " << c.vip;
    EXPECT_TRUE(TrialRules::difficultyOpen(20, 20));
    EXPECT_FALSE(TrialRules::difficultyOpen(19, 20));
}

TEST(TrialRulesTest, TheHallsNameTheirButtonsAndLineUps) {
    const TrialRules::HallInfo& training = TrialRules::hall(TrialRules::HallTraining);
    // Fatal, because the lines below index the arrays up to this count.
    ASSERT_EQ(training.buttons, 2u);
    EXPECT_STREQ(training.buttonNames[1], "Button_train02");
    EXPECT_EQ(training.lineUps[1], 11);
    EXPECT_EQ(training.requestType, 1u);
    const TrialRules::HallInfo& hero = TrialRules::hall(TrialRules::HallHero);
    ASSERT_EQ(hero.buttons, 3u);
    EXPECT_STREQ(hero.buttonNames[2], "Button_yongzhe05");
    // buttonNames and lineUps share one index, and the name's number is no guide to the line-up:
    // the third button ends in 05 and leads to line-up 3.
    EXPECT_EQ(hero.lineUps[2], 3);
    EXPECT_EQ(hero.requestType, 2u);
}

}  // namespace
