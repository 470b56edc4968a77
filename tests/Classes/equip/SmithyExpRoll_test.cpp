// The smithy's number roll across the bands of a grade.
#include "Classes/equip/SmithyExpRoll.h"

#include <gtest/gtest.h>

namespace {

class SmithyExpRollTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SmithyGrade g;
        g.maxLevel = 3;
        g.exps = {100, 200, 300};
        g.costs = {1, 1, 1};
        calc.select(g, 0, 0);
    }
    // Rolls until the shown value stops moving, one band after another, as the scene does.
    uint64_t rollTo(uint64_t target, uint64_t shown, int* bands) {
        *bands = 0;
        // Both loops are bounded so that a roll which never arrives fails the test instead of
        // hanging it. A hundred updates of 0.05 allow five seconds per band, well over the one
        // second a full band takes.
        for (int guard = 0; guard < 20; ++guard) {
            roll.next(calc.cumulative(), target, shown, calc.levelOfValue(shown));
            ++*bands;
            for (int f = 0; f < 100 && !roll.done(); ++f) roll.update(0.05f);
            shown = roll.shownValue();
            if (shown == target) break;
        }
        return shown;
    }
    SmithyCalculator calc;
    SmithyExpRoll roll;
};

// Going up from 40, the first band ends at 100 and the second, 200 wide, stops at 250: 150 into
// it, or 75 percent. Going down, exactly two bands means that standing on the border at 100 costs
// no extra empty roll.
TEST_F(SmithyExpRollTest, UpwardAndDownwardRollsLandOnTheTargetBandByBand) {
    int bands = 0;
    EXPECT_EQ(rollTo(250, 40, &bands), 250u);
    EXPECT_EQ(bands, 2) << "the first band to its end, then into the second";
    EXPECT_EQ(roll.span(), 200u);
    EXPECT_EQ(roll.current(), 150u);
    EXPECT_EQ(roll.percent(), 75u);

    EXPECT_EQ(rollTo(30, 250, &bands), 30u);
    EXPECT_EQ(bands, 2);
}

TEST_F(SmithyExpRollTest, AFullBandTakesOneSecondAndHalfABandHalfASecond) {
    roll.next(calc.cumulative(), 100, 0, 0);
    roll.update(0.5f);
    EXPECT_FALSE(roll.done());
    EXPECT_EQ(roll.current(), 50u);
    roll.update(0.5f);
    EXPECT_TRUE(roll.done());
    EXPECT_EQ(roll.current(), 100u);
    // Reading the change flag also clears it, so a second read without an update in between gives
    // false.
    EXPECT_TRUE(roll.takeChanged());
    EXPECT_FALSE(roll.takeChanged());
}

TEST_F(SmithyExpRollTest, AnEmptyBandRollsAtOnceAndReadsFull) {
    // With a span of zero the percentage has nothing to divide by, so it is defined as full and
    // the roll ends on its first update.
    roll.init(0, 0, 0, 0);
    roll.update(0.01f);
    EXPECT_TRUE(roll.done());
    EXPECT_EQ(roll.percent(), 100u);
}

}  // namespace
