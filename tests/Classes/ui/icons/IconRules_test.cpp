/*
 * Checks the arithmetic behind the icons with plain numbers: which frame to draw, at what order,
 * which counts and stars to show, and how full an HP bar is. The tests start no engine and share
 * no state, so they can run in any order. Where a rule finds no picture for its input it answers
 * kNoFrame, which callers have to tell apart from a real index.
 */
#include "Classes/ui/icons/IconRules.h"

#include <gtest/gtest.h>

#include "Classes/protocol/KroPlayerItem.h"

namespace {

// Fragment frames follow the five whole-item frames, so a fragment's index is 5 + quality: quality
// 2 gives 7 and quality 4 gives 9.
TEST(IconRules, QualityFramesIndexWholeItemsAndFragmentsAndRejectUnknownQualities) {
    struct Case {
        int quality;
        bool fragment;
        int frame;
    } cases[] = {
        {0, false, 0},
        {4, false, 4},
        {2, true, 7},
        {0, true, 5},
        {4, true, 9},
        // From table data: anything outside the five qualities draws no frame.
        {5, false, IconRules::kNoFrame},
        {5, true, IconRules::kNoFrame},
        {-1, false, IconRules::kNoFrame},
        {255, true, IconRules::kNoFrame},
    };
    for (const Case& c : cases) {
        int frame = IconRules::itemFrameIndex(c.quality, c.fragment);
        EXPECT_EQ(frame, c.frame) << c.quality << (c.fragment ? " fragment" : "");
        // kNoFrame is no index into the frame table, so the range check applies to real answers
        // alone.
        if (frame != IconRules::kNoFrame) {
            EXPECT_GE(frame, 0);
            EXPECT_LT(frame, IconRules::kEquipFrameCount);
        }
    }
}

// A type that matches no item kind, such as -1, gets the ordinary order 0.
TEST(IconRules, FragmentsDrawTheirFrameOverThePicture) {
    EXPECT_EQ(IconRules::itemFrameZOrder(tw::Kro::KroPlayerItemTypeHeroFragment), 100);
    EXPECT_EQ(IconRules::itemFrameZOrder(tw::Kro::KroPlayerItemTypeEquipmentFragment), 100);
    EXPECT_EQ(IconRules::itemFrameZOrder(tw::Kro::KroPlayerItemTypeEquipment), 0);
    EXPECT_EQ(IconRules::itemFrameZOrder(-1), 0);
}

// The first argument says whether a count was asked for; false hides it whatever the number. A
// list leaves out a single item, while a material shows its 1.
TEST(IconRules, ListCountsShowAboveOneAndMaterialCountsAboveZero) {
    EXPECT_FALSE(IconRules::countShown(true, 0));
    EXPECT_FALSE(IconRules::countShown(true, 1));
    EXPECT_TRUE(IconRules::countShown(true, 2));
    EXPECT_FALSE(IconRules::countShown(false, 2));
    EXPECT_FALSE(IconRules::materialCountShown(true, 0));
    EXPECT_TRUE(IconRules::materialCountShown(true, 1));
    EXPECT_FALSE(IconRules::materialCountShown(false, 1));
}

// For a width of 110, an unused material has its count right-aligned 5 short of the edge, at 105.
// Once some are used, the "used/owned" text is centred at 110 / 2 = 55.
TEST(IconRules, MaterialUsedCountIsCappedAtTheOwnedCount) {
    IconRules::UsedCount none = IconRules::materialUsedCount(0, 7, 110);
    EXPECT_EQ(none.text, "7");
    EXPECT_FLOAT_EQ(none.anchorX, 1.0f);
    EXPECT_FLOAT_EQ(none.x, 105);
    IconRules::UsedCount some = IconRules::materialUsedCount(3, 7, 110);
    EXPECT_EQ(some.text, "3/7");
    EXPECT_FLOAT_EQ(some.anchorX, 0.5f);
    EXPECT_FLOAT_EQ(some.x, 55);
    IconRules::UsedCount over = IconRules::materialUsedCount(9, 7, 110);
    EXPECT_EQ(over.used, 7u);
    EXPECT_EQ(over.text, "7/7");
    EXPECT_FLOAT_EQ(IconRules::materialCountScale(80), 1.0f);
    EXPECT_FLOAT_EQ(IconRules::materialCountScale(184), 0.5f);
}

TEST(IconRules, EmptySlotMarkFollowsTheBagAndTheHerosLevel) {
    using M = IconRules::SlotMark;
    // Levels count from 0: a hero at level 9 (shown 10) meets a requirement of 10.
    EXPECT_EQ(IconRules::emptySlotMark(false, true, 30, 10), M::NoEquip);
    // The bag is looked at first, so the level matters only once there is something to wear. Level
    // 8 stands for 9 and misses the requirement of 10.
    EXPECT_EQ(IconRules::emptySlotMark(true, true, 8, 10), M::CannotEquip);
    EXPECT_EQ(IconRules::emptySlotMark(true, true, 9, 10), M::CanEquip);
    // A false second argument refuses even a hero far above a requirement of 0.
    EXPECT_EQ(IconRules::emptySlotMark(true, false, 30, 0), M::CannotEquip);
    // The first number counts from 0 and has to lie below the second, so 0 of 1 shows and 1 of 1
    // does not.
    EXPECT_TRUE(IconRules::equipStarShown(0, 1));
    EXPECT_FALSE(IconRules::equipStarShown(1, 1));
    EXPECT_FALSE(IconRules::equipStarShown(-1, 3));
}

// The star value counts from 0: 0 draws one star, 2 draws three, 9 is held to five and -1 draws
// none. Neighbours stand 20 apart, less than the image width of 24, so three stars in a width of
// 120 sit at 40, 60 and 80.
TEST(IconRules, StarRowsAreCentredAndHoldOneToFiveStars) {
    const float W = 120, image = 24, w = 20;
    EXPECT_TRUE(IconRules::heroStarXs(W, image, -1).empty());
    std::vector<float> one = IconRules::heroStarXs(W, image, 0);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_FLOAT_EQ(one[0], W / 2);
    std::vector<float> three = IconRules::heroStarXs(W, image, 2);
    ASSERT_EQ(three.size(), 3u);
    EXPECT_FLOAT_EQ(three[1], W / 2);
    EXPECT_FLOAT_EQ(three[2] - three[1], w);
    EXPECT_EQ(IconRules::heroStarXs(W, image, 4).size(), 5u);
    EXPECT_EQ(IconRules::heroStarXs(W, image, 9).size(), 5u);
}

TEST(IconRules, HeadFramesAndGradeOverlaysAreBoundsChecked) {
    EXPECT_EQ(IconRules::headQualityFrameIndex(0), 0);
    EXPECT_EQ(IconRules::headQualityFrameIndex(4), 4);
    EXPECT_EQ(IconRules::headQualityFrameIndex(5), IconRules::kNoFrame);
    EXPECT_EQ(IconRules::headQualityFrameIndex(-1), IconRules::kNoFrame);
    // Quality q spans q + 1 grades: 0, then 1-2, 3-5, 6-9 and 10-14. That makes 14 the last valid
    // grade, and the first grade of a quality has no overlay.
    const int firsts[] = {0, 1, 3, 6, 10};
    for (int q = 0; q < 5; ++q) EXPECT_EQ(IconRules::firstGradeOfQuality(q), firsts[q]);
    EXPECT_EQ(IconRules::firstGradeOfQuality(5), IconRules::kNoFrame);
    // Grade 2 is quality 1 step 1: overlay 2; grade 3 is quality 2 step 0: none.
    EXPECT_EQ(IconRules::gradeOverlayIndex(2), 2);
    EXPECT_EQ(IconRules::gradeOverlayIndex(3), IconRules::kNoFrame);
    EXPECT_EQ(IconRules::gradeOverlayIndex(14), 14);
    EXPECT_EQ(IconRules::gradeOverlayIndex(15), IconRules::kNoFrame);
    EXPECT_EQ(IconRules::gradeOverlayIndex(-3), IconRules::kNoFrame);
}

// A maximum of 0 counts as 1, so 7 HP gives 700 percent. In the last case 2000000000 * 100 would
// not fit in 32 bits, so the product must not be formed in a plain int.
TEST(IconRules, HpPercentNeverDividesByZero) {
    EXPECT_FLOAT_EQ(IconRules::hpPercent(50, 200), 25);
    EXPECT_FLOAT_EQ(IconRules::hpPercent(7, 0), 700);
    EXPECT_FLOAT_EQ(IconRules::hpPercent(2000000000, 2000000000), 100);
}

}  // namespace
