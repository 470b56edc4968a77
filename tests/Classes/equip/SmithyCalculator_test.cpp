// The smithy's preview, choice and automatic choice on a small grade with known steps.
#include "Classes/equip/SmithyCalculator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Three levels: steps of 100, 200 and 300 experience at 2, 3 and 5 gold per point.
SmithyGrade threeLevels() {
    SmithyGrade g;
    g.maxLevel = 3;
    g.exps = {100, 200, 300};
    g.costs = {2, 3, 5};
    return g;
}

// Two stones count as the same material only when both id and main type agree, so a test that
// needs different materials must pass different ids. The defaults, main type 0 with sub type 3,
// form a pair that acceptsMaterial takes.
SmithyMaterial stone(uint32_t exp, uint32_t owned, uint32_t id = 1, int32_t mainType = 0) {
    SmithyMaterial m;
    m.itemId = id;
    m.mainType = mainType;
    m.subType = 3;
    m.owned = owned;
    m.exp = exp;
    return m;
}

// pieces is both the owned count and the number of add calls, so the owned count never cuts a case
// short. what is printed when a case fails.
struct PreviewCase {
    const char* what;
    unsigned level;
    uint32_t expInLevel;
    uint32_t pieceExp;
    uint32_t pieces;
    unsigned wantLevel;
    uint64_t wantCost;
};

class SmithyPreviewTest : public ::testing::TestWithParam<PreviewCase> {};

// Each case selects a starting point, adds the pieces one at a time and reads a single preview.
// Six pieces of 50 from 50 into level 0 give 300 experience: 50 close the first step at 2 gold,
// 200 fill the second at 3, and 50 stay in the third at 5, which makes 950 gold at level 2.
TEST_P(SmithyPreviewTest, ReachesTheLevelAndChargesTheExperienceUsed) {
    const PreviewCase& c = GetParam();
    SmithyCalculator calc;
    calc.select(threeLevels(), c.level, c.expInLevel);
    const SmithyMaterial m = stone(c.pieceExp, c.pieces);
    for (uint32_t i = 0; i < c.pieces; ++i) calc.add(m);
    const SmithyPreview p = calc.preview();
    EXPECT_EQ(p.level, c.wantLevel) << c.what;
    EXPECT_EQ(p.cost, c.wantCost) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SmithyPreviewTest,
    ::testing::Values(
        PreviewCase{"nothing chosen keeps the level, costs nothing", 0, 40, 10, 0, 0, 0},
        PreviewCase{"exactly the missing experience gains one level", 0, 40, 60, 1, 1, 60 * 2},
        PreviewCase{"one point less gains none", 0, 40, 59, 1, 0, 59 * 2},
        PreviewCase{"two whole steps, each paid at its own price", 0, 0, 150, 2, 2, 100 * 2 + 200 * 3},
        PreviewCase{"what is left after two crossings stays in the last step", 0, 50, 50, 6, 2,
                    50 * 2 + 200 * 3 + 50 * 5},
        PreviewCase{"the overflow at the last level is not charged", 2, 250, 1000, 1, 3, 50 * 5},
        PreviewCase{"from the first level to the top in one piece", 0, 0, 100000, 1, 3,
                    100 * 2 + 200 * 3 + 300 * 5}));

TEST(SmithyCalculatorTest, TheCumulativeTableFillsStepsTheGradeLacksWithAThousand) {
    SmithyCalculator calc;
    calc.select(threeLevels(), 1, 30);
    // Entry n is the total experience at which level n begins. The grade's own steps give 100, 300
    // and 600; after that each missing step adds 1000, up to 3600.
    const SmithyCalculator::Cumulative want = {0, 100, 300, 600, 1600, 2600, 3600};
    EXPECT_EQ(calc.cumulative(), want);
    // Level 1 begins at 100, and the piece is 30 into it.
    EXPECT_EQ(calc.startValue(), 130u);
    // A value equal to a level's threshold already belongs to that level, so 99 is level 0 and 100
    // is level 1. Values beyond the last entry, 3600, stay at the limit.
    EXPECT_EQ(calc.levelOfValue(99), 0u);
    EXPECT_EQ(calc.levelOfValue(100), 1u);
    EXPECT_EQ(calc.levelOfValue(5000), SmithyCalculator::kLevelLimit);
}

TEST(SmithyCalculatorTest, AGradeLongerThanTheNamesIsCutAtTheLastName) {
    SmithyGrade g;
    // Both the grade's top level and the starting level of 9 must be cut to the limit. Otherwise
    // the piece would start on a level that has no entry in the names or the cumulative table.
    g.maxLevel = 9;
    g.exps = std::vector<uint32_t>(9, 10);
    g.costs = std::vector<uint32_t>(9, 1);
    SmithyCalculator calc;
    calc.select(g, 9, 0);
    EXPECT_EQ(calc.maxLevel(), SmithyCalculator::kLevelLimit);
    EXPECT_EQ(calc.startLevel(), SmithyCalculator::kLevelLimit);
    // Five are owned, so the refusal comes from the piece already standing at the cut top level.
    EXPECT_FALSE(calc.add(stone(10, 5)));
    EXPECT_STREQ(SmithyCalculator::enchantGradeName(9), "传说级附魔");
    EXPECT_STREQ(SmithyCalculator::enchantGradeName(0), "未附魔");
}

TEST(SmithyCalculatorTest, ACostPastThirtyTwoBitsIsKeptWhole) {
    SmithyGrade g;
    g.maxLevel = 1;
    // Each factor still fits in 32 bits, but their product, 16 followed by eighteen zeros, needs
    // nearly all of an unsigned 64-bit value. Cost arithmetic must therefore widen before it
    // multiplies.
    g.exps = {4000000000u};
    g.costs = {4000000000u};
    SmithyCalculator calc;
    calc.select(g, 0, 0);
    SmithyMaterial m = stone(2000000000u, 2);
    ASSERT_TRUE(calc.add(m));
    ASSERT_TRUE(calc.add(m));
    EXPECT_EQ(calc.pool(), 4000000000ull);
    EXPECT_EQ(calc.preview().level, 1u);
    // The ull suffix makes the expected product 64 bits wide too; with plain u it would wrap and
    // the comparison would mean nothing.
    EXPECT_EQ(calc.preview().cost, 4000000000ull * 4000000000ull);
}

TEST(SmithyCalculatorTest, ExperiencePastItsStepWidthNeedsNothingRatherThanWrapping) {
    // A damaged save can hold more experience in a level than the step is wide.
    SmithyCalculator calc;
    // The first step is 100 wide, so 100 - 150 in unsigned arithmetic would become about four
    // billion missing points. Counting it as zero missing puts the piece at level 1, and all 10
    // added points are paid at that step's price of 3.
    calc.select(threeLevels(), 0, 150);
    ASSERT_TRUE(calc.add(stone(10, 1)));
    const SmithyPreview p = calc.preview();
    EXPECT_EQ(p.level, 1u);
    EXPECT_EQ(p.cost, 10u * 3);  // the piece goes into the next step
}

TEST(SmithyCalculatorTest, AddingStopsAtTheOwnedCountAndAtTheTopAndRemovingDropsTheEntry) {
    SmithyCalculator calc;
    calc.select(threeLevels(), 0, 0);
    const SmithyMaterial small = stone(10, 2, 7);
    EXPECT_TRUE(calc.add(small));
    EXPECT_TRUE(calc.add(small));
    EXPECT_FALSE(calc.add(small)) << "only two owned";
    EXPECT_EQ(calc.chosenCount(small), 2u);
    // A refused add must leave no entry with a zero count behind, which the unchanged size of one
    // confirms.
    EXPECT_FALSE(calc.add(stone(10, 0, 8))) << "nothing owned, no entry";
    EXPECT_EQ(calc.choices().size(), 1u);

    const SmithyMaterial big = stone(1000, 3, 9);
    // The pool holds 20 from the two small pieces, so 1000 more runs past the 600 needed for level
    // 3.
    EXPECT_TRUE(calc.add(big));
    EXPECT_EQ(calc.preview().level, 3u);
    // Two more are still owned here, so it is the previewed level that blocks the add, not the
    // count.
    EXPECT_FALSE(calc.add(big)) << "the preview is at the top";

    // Each remove takes one piece off the count. The entry goes when the count reaches zero, so
    // the third call finds nothing to take.
    EXPECT_TRUE(calc.remove(small));
    EXPECT_TRUE(calc.remove(small));
    EXPECT_FALSE(calc.remove(small));
    ASSERT_EQ(calc.choices().size(), 1u);
    EXPECT_EQ(calc.choices()[0].itemId, 9u);
    // Same id, other main type: another material.
    EXPECT_FALSE(calc.remove(stone(1000, 3, 9, 1)));
}

TEST(SmithyCalculatorTest, AutomaticChoiceStopsAtThePieceThatFirstReachesTheTop) {
    SmithyCalculator calc;
    calc.select(threeLevels(), 1, 0);  // 500 to the top
    const std::vector<SmithyMaterial> list = {stone(40, 5, 1), stone(100, 10, 2), stone(500, 4, 3)};
    // 5 x 40 = 200, then the third 100 passes 500: 8 pieces, the rest untouched.
    EXPECT_EQ(calc.autoChoose(list, true), 8u);
    EXPECT_EQ(calc.chosenCount(list[0]), 5u);
    EXPECT_EQ(calc.chosenCount(list[1]), 3u);
    // The list is used in the order given: a single piece of 500 would have been enough, but it
    // stands last and is never reached.
    EXPECT_EQ(calc.chosenCount(list[2]), 0u);
    EXPECT_EQ(calc.preview().level, 3u);
    EXPECT_EQ(calc.autoChoose(list, true), 0u) << "already at the top";
}

TEST(SmithyCalculatorTest, AutomaticChoiceTakesNoMoreThanIsOwnedAndNothingWhenNotUpgradable) {
    SmithyCalculator calc;
    calc.select(threeLevels(), 0, 0);
    const std::vector<SmithyMaterial> list = {stone(10, 3, 1), stone(20, 2, 2)};
    // With false as the second argument nothing may be added, or the count of 5 on the next line
    // would come out lower.
    EXPECT_EQ(calc.autoChoose(list, false), 0u);
    EXPECT_EQ(calc.autoChoose(list, true), 5u);
    // 3 x 10 + 2 x 20 = 70, short of the 100 that level 1 needs, so the choice ends because the
    // stock runs out.
    EXPECT_EQ(calc.pool(), 70u);
    EXPECT_EQ(calc.preview().level, 0u);

    SmithyCalculator none;
    EXPECT_EQ(none.autoChoose(list, true), 0u) << "no piece selected";
    EXPECT_FALSE(none.add(list[0]));
}

TEST(SmithyCalculatorTest, OnlyEnchantMaterialsAndEquipmentAreOfferedPlainOnesFirst) {
    struct Kind {
        int32_t mainType, subType;
        bool offered;
    };
    const Kind kinds[] = {{0, 3, true},  {0, 0, false}, {0, 8, false}, {1, 0, true},
                          {2, 0, false}, {3, 0, false}, {4, 0, false}, {5, 0, true}};
    for (const Kind& k : kinds) {
        EXPECT_EQ(SmithyCalculator::acceptsMaterial(k.mainType, k.subType), k.offered)
            << k.mainType << "/" << k.subType;
    }
    // Main type 0 comes before main type 1, and within a type the smaller experience comes first.
    // Ids 2 and 5 tie at 30 and keep their order, giving 2, 5, 4 and then 3, 1.
    std::vector<SmithyMaterial> list = {stone(50, 1, 1, 1), stone(30, 1, 2, 0), stone(10, 1, 3, 1),
                                        stone(40, 1, 4, 0), stone(30, 1, 5, 0)};
    SmithyCalculator::sortMaterials(list);
    std::vector<uint32_t> ids;
    for (const SmithyMaterial& m : list) ids.push_back(m.itemId);
    EXPECT_EQ(ids, (std::vector<uint32_t>{2, 5, 4, 3, 1}));
}

}  // namespace
