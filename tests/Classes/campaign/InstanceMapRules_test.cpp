/*
 * Exercises the campaign map's arithmetic and choices as plain function calls, with no fixture,
 * scene or sample data. One test covers star percentages and box states, the other the paging
 * decision and the right button. Inputs come mostly as table rows that do not depend on each
 * other, so rows can be added or moved freely.
 */
#include "Classes/campaign/InstanceMapRules.h"

#include <gtest/gtest.h>

namespace {

using namespace InstanceMapRules;

TEST(InstanceMapRules, TheStarBarAndTheBoxesBeforeAndAfterTheBoxDataArrives) {
    EXPECT_FLOAT_EQ(starPercent(15, 30), 50.0f);
    // Both results are capped: 45 of 30 stars would be 150 percent, but the bar stops at 100 and
    // the shown count at 30.
    EXPECT_FLOAT_EQ(starPercent(45, 30), 100.0f);
    EXPECT_EQ(starsShown(45, 30), 30u);
    // No box data yet: nothing to divide by, and nothing to claim.
    EXPECT_FLOAT_EQ(starPercent(9, 0), 0.0f);
    EXPECT_EQ(starsShown(9, 0), 0u);
    // Taken wins over the star count, even at 0 of 10, and a need of 0 stays Locked although 3
    // stars would reach it.
    struct Case {
        unsigned total, needed;
        bool taken;
        Box expected;
    } cases[] = {
        {5, 10, false, Box::Locked}, {10, 10, false, Box::Ready}, {12, 10, true, Box::Taken},
        {0, 10, true, Box::Taken},   {3, 0, false, Box::Locked},
    };
    for (const Case& c : cases)
        EXPECT_EQ(boxState(c.total, c.needed, c.taken), c.expected) << c.total << "/" << c.needed;
}

TEST(InstanceMapRules, PagingSelectsBuiltChaptersAndExplainsTheOthers) {
    // index and current count from 0 while built and table are sizes, so index 2 with built 2 is
    // the first chapter not yet built. For NeedLevel the reported level is nextLevel plus one, 9
    // giving 10; the other outcomes report 0.
    struct Case {
        int index, current;
        size_t built, table;
        bool lastOpen;
        unsigned nextLevel, playerLevel;
        Page what;
        unsigned level;
    } cases[] = {
        {1, 0, 2, 3, true, 0, 0, Page::Select, 0},
        {0, 0, 2, 3, true, 0, 0, Page::Stay, 0},   // the current one
        {-1, 0, 2, 3, true, 0, 0, Page::Stay, 0},  // before the first
        {2, 1, 2, 3, true, 9, 4, Page::NeedLevel, 10},
        {2, 1, 2, 3, true, 4, 4, Page::Stay, 0},  // level reached: the next rebuild brings it
        {2, 1, 2, 3, false, 9, 4, Page::NotCleared, 0},
        {2, 0, 2, 3, false, 9, 4, Page::Stay, 0},  // only from the last built chapter
        {3, 2, 3, 3, true, 0, 0, Page::LastChapter, 0},
        {0, 10000, 2, 3, true, 0, 0, Page::Select, 0},  // the first selection
    };
    for (const Case& c : cases) {
        PageAsk ask;
        ask.index = c.index;
        ask.current = c.current;
        ask.built = c.built;
        ask.tableChapters = c.table;
        ask.lastStageOpen = c.lastOpen;
        ask.nextChapterLevel = c.nextLevel;
        ask.playerLevel = c.playerLevel;
        PageDecision d = decidePage(ask);
        EXPECT_EQ(d.what, c.what) << c.index << " from " << c.current;
        EXPECT_EQ(d.level, c.level) << c.index << " from " << c.current;
    }
    // From chapter 0 of two built ones the button needs no open last stage, as chapter 1 exists
    // already. From the last built one it does, and from 2 of 3 nothing lies beyond.
    EXPECT_TRUE(rightButtonShown(0, 2, 3, false));
    EXPECT_FALSE(rightButtonShown(1, 2, 3, false));
    EXPECT_TRUE(rightButtonShown(1, 2, 3, true));
    EXPECT_FALSE(rightButtonShown(2, 3, 3, true));
}

}  // namespace
