// The limited-time heroes page's rules without a screen: the first task's state, the ranking and
// prize rows, the gallery's bounds and the countdowns.
#include "Classes/activity/LimitTimeHeroRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Classes/activity/ActivityRules.h"

namespace {

using namespace LimitTimeHeroRules;

// The count works as a threshold: 0 leaves nothing to claim, while 1 and 7 give the same claimable
// state.
TEST(LimitTimeHeroRules, AFreeDrawLeftMakesTheFirstTaskClaimable) {
    EXPECT_EQ(ActivityRules::StateNothingToClaim, firstTaskState(0));
    EXPECT_EQ(ActivityRules::StateClaimable, firstTaskState(1));
    EXPECT_EQ(ActivityRules::StateClaimable, firstTaskState(7));
}

// Mode 0 puts the name in the score text, leaves the name text empty and shows the place without a
// dot. Modes 1 and 7 behave alike: the score and the name each get their own text and the place
// ends in a dot. The rank counts from 0, so rank 0 reads "1" or "1." and rank 9 reads "10.".
TEST(LimitTimeHeroRules, TheRankingModeDecidesWhereNameAndScoreGo) {
    const struct {
        uint8_t mode;
        uint32_t rank;
        const char *top, *score, *name;
    } cases[] = {{0, 0, "1", "abc", ""}, {1, 0, "1.", "50", "abc"}, {7, 9, "10.", "50", "abc"}};
    for (const auto& c : cases) {
        tw::Kro::KroLimitTimeHeroTopInfo row;
        row.rank = c.rank;
        row.score = 50;
        row.name = "abc";
        const RankTexts t = rankTexts(c.mode, row);
        // The mode is cast to int because a uint8_t would be printed as a character in the failure
        // message.
        EXPECT_EQ(c.top, t.top) << int(c.mode);
        EXPECT_EQ(c.score, t.score) << int(c.mode);
        EXPECT_EQ(c.name, t.name) << int(c.mode);
    }
}

// Prizes with 3, 0 and 1 lines become 3 + 1 + 1 = 5 rows: a prize without lines still gets one row
// for its heading.
TEST(LimitTimeHeroRules, EachPrizeLineGetsARowAndOnlyTheFirstCarriesTheHeading) {
    std::vector<tw::Kro::KroLimitTimeHeroPrizeInfo> prizes(3);
    prizes[0].title = "rank";
    prizes[0].lines = {"a", "b", "c"};
    prizes[1].title = "bare";  // a heading without lines
    prizes[2].title = "score";
    prizes[2].lines = {"d"};
    const std::vector<PrizeRow> rows = prizeRows(prizes);
    const struct {
        bool withHeading;
        const char* heading;
        bool withLine;
        const char* line;
    } expected[] = {{true, "rank", true, "a"},
                    {false, "", true, "b"},
                    {false, "", true, "c"},
                    {true, "bare", false, ""},
                    {true, "score", true, "d"}};
    // This has to stop the test on a mismatch, since the loop below runs to rows.size() and would
    // index past the end of expected.
    ASSERT_EQ(std::size(expected), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(expected[i].withHeading, rows[i].withHeading) << i;
        EXPECT_EQ(expected[i].heading, rows[i].heading) << i;
        EXPECT_EQ(expected[i].withLine, rows[i].withLine) << i;
        EXPECT_EQ(expected[i].line, rows[i].line) << i;
    }
    EXPECT_TRUE(prizeRows({}).empty());
}

TEST(LimitTimeHeroRules, TheGalleryStaysWithinItsHeroes) {
    // Index 2 of 3 is the last hero, so the right arrow is hidden and right() must leave the index
    // alone.
    Gallery three{2, 3};
    EXPECT_TRUE(three.leftShown());
    EXPECT_FALSE(three.rightShown());
    three.right();
    EXPECT_EQ(2, three.index);
    // One step more than needed: the index goes 2, 1, 0 and then stays at 0.
    three.left();
    three.left();
    three.left();
    EXPECT_EQ(0, three.index);
    EXPECT_FALSE(three.leftShown());
    EXPECT_TRUE(three.rightShown());

    three.index = 2;
    // Index 2 does not exist among 2 heroes, so setCount pulls it back to the last one, 1. With a
    // count of 0 it becomes 0, not -1.
    three.setCount(2);
    EXPECT_EQ(1, three.index) << "a shorter offer";
    three.setCount(0);
    EXPECT_EQ(0, three.index);

    // With no heroes the index is still 0, so valid() is what tells an empty gallery from one that
    // shows its first hero.
    Gallery none{0, 0};
    none.right();
    EXPECT_EQ(0, none.index);
    EXPECT_FALSE(none.valid());
    EXPECT_FALSE(none.leftShown());
    EXPECT_FALSE(none.rightShown());
}

TEST(LimitTimeHeroRules, TheFreeDrawCountdownIsDueOnceWhenItRunsOut) {
    // The activity has 100 s left and the free draw 3.2 s; each tick takes the frame time off
    // both.
    Countdowns c(100.0f, 3.2f);
    int due = 0;
    for (int frame = 0; frame < 60 * 3; ++frame) due += c.tick(1.0f / 60);
    EXPECT_EQ(0, due) << "3 s of 3.2";
    EXPECT_TRUE(c.waitingForFreeDraw());
    // The 0.2 s that are left run out about 12 frames into these 120. The sum must end at 1, so
    // the later ticks may not report the draw as due again.
    for (int frame = 0; frame < 60 * 2; ++frame) due += c.tick(1.0f / 60);
    EXPECT_EQ(1, due);
    EXPECT_FALSE(c.waitingForFreeDraw());
    // After 5 s in 300 float steps the sum carries rounding errors, hence the tolerance.
    EXPECT_NEAR(95.0f, c.activityLeft(), 0.01f);

    // Past 0 the texts read 0 (a negative float made unsigned is undefined).
    const struct {
        float seconds;
        uint64_t whole;
    } texts[] = {{-0.4f, 0},
                 {-1e9f, 0},
                 {0.0f, 0},
                 {59.9f, 59},
                 {3600.0f, 3600},
                 {std::numeric_limits<float>::quiet_NaN(), 0},
                 {std::numeric_limits<float>::infinity(), UINT64_MAX}};
    // Fractions are cut off, so 59.9 gives 59. NaN counts as 0 and infinity is held at UINT64_MAX,
    // because converting either to an integer directly is undefined.
    for (const auto& t : texts) EXPECT_EQ(t.whole, Countdowns::wholeSeconds(t.seconds)) << t.seconds;
}

}  // namespace
