/*
 * Checks the arithmetic that places the rows of a reward popup and sizes the frames around them. A
 * layout is worked out in its constructor from three numbers, and the tests then read its fields.
 * The static helpers turn a content height into frame heights and build the row labels. Heights
 * count upwards from the bottom of the content.
 */
#include "Classes/ui/popups/RewardListLayout.h"

#include <gtest/gtest.h>

namespace {

TEST(RewardListLayout, RowsGoBottomUpAndTheFrameGrowsWithThem) {
    RewardListLayout three(3, 0, 0);
    EXPECT_EQ(three.firstRowYs, (std::vector<float>{49, 138, 227}));
    EXPECT_FLOAT_EQ(three.height, 267);
    EXPECT_FLOAT_EQ(RewardListLayout::innerFrameHeight(three.height), 331);
    // Content lower than 50 counts as 50, so 49.9 gives 50 + 64 = 114, while 267 gives 267 + 64 =
    // 331.
    EXPECT_FLOAT_EQ(RewardListLayout::innerFrameHeight(49.9f), 114);
    // The outer frame grows by what the inner one gained: 400 + (331 - 114) = 617.
    EXPECT_FLOAT_EQ(RewardListLayout::outerFrameHeight(400, 114, 331), 617);
}

TEST(RewardListLayout, AnEmptyListStillBuildsAFrame) {
    RewardListLayout none(0, 0, 0);
    EXPECT_TRUE(none.firstRowYs.empty());
    EXPECT_FALSE(none.hasHeading);
    EXPECT_FLOAT_EQ(none.height, 0);
    EXPECT_FLOAT_EQ(RewardListLayout::innerFrameHeight(none.height), 114);
    // An empty second list adds no heading.
    EXPECT_FALSE(RewardListLayout(2, 0, 0).hasHeading);
}

TEST(RewardListLayout, TheSecondListAndTheTextSitAboveTheFirst) {
    RewardListLayout l(1, 2, 30);
    EXPECT_EQ(l.firstRowYs, (std::vector<float>{49}));
    ASSERT_TRUE(l.hasHeading);
    // 89 after the first row, + 70 for the heading: its bar 30 lower.
    EXPECT_FLOAT_EQ(l.headingY, 159 - 30);
    // The second list starts at 159: its rows sit at 159 + 49 and one step of 89 higher, and it
    // ends at 159 + 2 x 89 = 337.
    EXPECT_EQ(l.secondRowYs, (std::vector<float>{208, 297}));
    ASSERT_TRUE(l.hasText);
    EXPECT_FLOAT_EQ(l.textY, 337 + 44);
    EXPECT_FLOAT_EQ(l.height, 337 + 36);
}

TEST(RewardListLayout, AnOwnedHeroTurnsIntoItsFragmentsOnlyWhenTheirCountIsKnown) {
    EXPECT_EQ(RewardListLayout::rowLabel("金币", 500), "金币 ×500");
    EXPECT_FLOAT_EQ(RewardListLayout::labelX(110), 175);
    std::string fragments = "张三之魂";
    std::string label = "unchanged";
    ASSERT_TRUE(RewardListLayout::ownedHeroLabel(&fragments, 18, 1, &label));
    EXPECT_EQ(label, "张三之魂 ×18");
    label = "unchanged";
    // An unknown hero answers -1 pieces: never shown as a negative count.
    EXPECT_FALSE(RewardListLayout::ownedHeroLabel(&fragments, -1, 1, &label));
    EXPECT_FALSE(RewardListLayout::ownedHeroLabel(nullptr, 18, 1, &label));
    EXPECT_EQ(label, "unchanged");
}

}  // namespace
