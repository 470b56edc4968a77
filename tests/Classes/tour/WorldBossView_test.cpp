// The world boss scene through the shell: the panels of each state with their countdowns, a
// countdown run past 0, the player's rank, the ranking and the challenge or the cool-down's clearing.
#include "Classes/tour/WorldBossView.h"

#include <gtest/gtest.h>

#include "Classes/tour/WorldBossPrizeList.h"
#include "Classes/tour/WorldBossRules.h"
#include "platform/engine/ui/ListView.h"
#include "tests/Classes/tour/WorldBossScreenTest.h"

namespace tourtest {
namespace {

// State 1 alone opens the challenge panel, and only there does a cool-down above 0 count. The
// other tested values, even the unlisted 9, give the closed panel: 0 announces the next opening,
// while 2 and 9 show the ending. The last hit needs both a closed panel and a name.
TEST(WorldBossRulesTest, TheStateChoosesThePanels) {
    // The rows are filled by position, so the six expected flags must keep the order of the checks
    // in the loop: open, closed, cool-down, next opening, ending, last hit.
    struct Case {
        uint8_t state;
        int64_t coolDown;
        bool lastHit;
        bool open, closed, coolDownShown, next, ending, lastShown;
    };
    const Case cases[] = {
        {1, 0, true, true, false, false, false, false, false},  // free: the challenge; never the last hit
        {1, 5000, false, true, false, true, false, false, false},
        {1, -20, false, true, false, false, false, false, false},
        {0, 0, true, false, true, false, true, false, true},
        {0, 0, false, false, true, false, true, false, false},
        {2, 0, true, false, true, false, false, true, true},
        {9, 0, false, false, true, false, false, true, false},
    };
    for (const Case& c : cases) {
        const WorldBossRules::Look l = WorldBossRules::look(c.state, c.coolDown, c.lastHit);
        EXPECT_EQ(l.openPanel, c.open) << int(c.state);
        EXPECT_EQ(l.closedPanel, c.closed) << int(c.state);
        EXPECT_EQ(l.coolDown, c.coolDownShown) << int(c.state) << " " << c.coolDown;
        EXPECT_EQ(l.nextOpening, c.next) << int(c.state);
        EXPECT_EQ(l.ending, c.ending) << int(c.state);
        EXPECT_EQ(l.lastHit, c.lastShown) << int(c.state);
    }
}

TEST(WorldBossRulesTest, CountdownsAreWrittenAndClampedAtZero) {
    // 3723 s is 3600 + 120 + 3, hence one hour, two minutes and three seconds.
    EXPECT_EQ(WorldBossRules::countdownText(3723000), "01:02:03");
    // Milliseconds are cut off, not rounded: 999 still reads as zero.
    EXPECT_EQ(WorldBossRules::countdownText(999), "00:00:00");
    EXPECT_EQ(WorldBossRules::countdownText(0), "00:00:00");
    EXPECT_EQ(WorldBossRules::countdownText(-1500), "00:00:00") << "not thousands of days";
    EXPECT_EQ(WorldBossRules::countdownText(86400000), "24:00:00");
    // A full day is still written in hours, but three days and 5 s switch to the text in days,
    // which drops the seconds.
    EXPECT_EQ(WorldBossRules::countdownText(3 * 86400000LL + 5000), "3天后");
}

TEST(WorldBossRulesTest, ThePrizeRowsFollowTheirRanks) {
    using R = WorldBossRules::PrizeRow;
    // Position is looked at before the ranks: row 0 is the last hit even with ranks 0 and 0, which
    // at position 3 mean the unranked row.
    EXPECT_EQ(WorldBossRules::prizeRow(0, 1, 1), R::LastHit);
    EXPECT_EQ(WorldBossRules::prizeRow(0, 0, 0), R::LastHit);
    EXPECT_EQ(WorldBossRules::prizeRow(3, 0, 0), R::Unranked);
    // Equal bounds name one rank, differing bounds a span.
    EXPECT_EQ(WorldBossRules::prizeRow(1, 1, 1), R::OneRank);
    EXPECT_EQ(WorldBossRules::prizeRow(2, 5, 10), R::RankSpan);
}

using WorldBossViewTest = WorldBossScreenTest;

TEST_F(WorldBossViewTest, WaitingTheNextOpeningWithTheLastHitAndTheRanking) {
    WorldBossView* view = open();
    ASSERT_NE(view, nullptr);
    sendBoss();
    // The 900 ms above 3723 s are slack: the label still reads 01:02:03 when some time passes
    // between the record's time stamp and the reading.
    sendState(0, 3723900, 0, 0, "carl");
    eng::Node* root = view->getRoot();
    EXPECT_TRUE(isShown("Panel_close_bg", root));
    EXPECT_FALSE(isShown("Panel_open_bg", root));
    EXPECT_EQ(text(find("Panel_close_bg", root), "Label_cd_time"), "01:02:03");
    EXPECT_TRUE(isShown("Image_last", root));
    EXPECT_EQ(text(root, "Label_72"), "carl");
    // Rank 0 stands for no rank, so the label replaces the number.
    EXPECT_TRUE(isShown("Label_no_top", root));
    EXPECT_FALSE(isShown("BitmapLabel_64", root));
    EXPECT_EQ(text(root, "BitmapLabel_hp_per"), "75");
    auto* list = dynamic_cast<eng::ui::ListView*>(find("ListView_toplist", root));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getItems().size(), 2u);
    EXPECT_EQ(text(list->getItem(1), "Label_top"), "2.");
    EXPECT_EQ(text(list->getItem(1), "Label_name"), "bob");
    // A new record replaces the rows.
    sendState(0, 3723900, 0, 2, "");
    // Still two rows and not four: the list is emptied before it is filled again.
    EXPECT_EQ(list->getItems().size(), 2u);
    EXPECT_EQ(text(root, "BitmapLabel_64"), "2");
    // The state is still 0, so it is the empty name that hides the last hit.
    EXPECT_FALSE(isShown("Image_last", root));
}

// Here the state record comes before the boss record, the reverse of the test above, and the
// panels must be right once both are in.
TEST_F(WorldBossViewTest, OpenWithACoolDownClearsItAndFreeChallenges) {
    WorldBossView* view = open();
    ASSERT_NE(view, nullptr);
    eng::Node* root = view->getRoot();
    // Without the boss record the challenge does nothing.
    sendState(1, 600000, 90900, 3, "carl");
    ASSERT_TRUE(tap("Button_tiaozhan"));
    EXPECT_EQ(count<tw::Kro::KroGameServerWorldBossCleanCdCommand>(), 0);
    sendBoss();
    EXPECT_TRUE(isShown("Panel_open_bg", root));
    EXPECT_FALSE(isShown("Image_last", root)) << "never while open";
    EXPECT_EQ(text(root, "BitmapLabel_64"), "3");
    // One button serves both actions; its picture tells which one a tap will start.
    EXPECT_TRUE(isShown("Button_tiaozhan/Image_reset", root));
    EXPECT_FALSE(isShown("Button_tiaozhan/Image_tiaozhan", root));
    EXPECT_EQ(text(find("Panel_open_bg", root), "BitmapLabel_cost_cd"), "30");
    // 90900 ms is 90 s and a spare 900 ms, which keeps the text steady while the test runs.
    EXPECT_EQ(text(find("Panel_open_bg", root), "Label_cd_time"), "00:01:30");
    ASSERT_TRUE(tap("Button_tiaozhan"));
    auto* clean = last<tw::Kro::KroGameServerWorldBossCleanCdCommand>();
    ASSERT_NE(clean, nullptr);
    // The request carries the key from the boss record, not the boss's hero id.
    EXPECT_EQ(clean->value, 3001u);
    noAnswer();

    // A cool-down of exactly 0 is free; a phase run past 0 reads as no time left.
    sendState(1, -4000, 0, 3, "");
    // sendState casts -4000 to an unsigned field, where it wraps to 2^64 - 4000. Read as unsigned
    // it would be a huge time left, so zero here shows that the sign survives.
    EXPECT_EQ(text(root, "Label_fight_time_down"), "00:00:00");
    EXPECT_TRUE(isShown("Button_tiaozhan/Image_tiaozhan", root));
    ASSERT_TRUE(tap("Button_tiaozhan"));
    // The count stays at the one from the first tap: this tap went to the challenge.
    EXPECT_EQ(count<tw::Kro::KroGameServerWorldBossCleanCdCommand>(), 1);
    EXPECT_EQ(handler->m_battleKind, 253u);
    EXPECT_EQ(handler->getCurrentInstanceKind(), 253) << "the begin request and the battle's end read it";
}

// No boss record is sent here: the ending and the rank must come from the state record alone.
TEST_F(WorldBossViewTest, AnEndedEventShowsTheEnding) {
    WorldBossView* view = open();
    ASSERT_NE(view, nullptr);
    sendState(2, 0, 0, 1, "");
    eng::Node* root = view->getRoot();
    EXPECT_TRUE(isShown("Panel_close_bg/Label_ending", root));
    EXPECT_FALSE(isShown("Panel_close_bg/Label_next_time_down", root));
    // Hidden for want of a name; an ended event with a name does show it, as the rules test has
    // it.
    EXPECT_FALSE(isShown("Image_last", root));
    EXPECT_TRUE(isShown("BitmapLabel_64", root));
}

TEST_F(WorldBossViewTest, TheRewardTableNeedsBothRecordsAndShowsEachRowByItsRanks) {
    WorldBossView* view = open();
    ASSERT_NE(view, nullptr);
    sendBoss();
    ASSERT_TRUE(tap("Button_box"));
    EXPECT_EQ(popup<WorldBossPrizeList>(), nullptr) << "not without the state record";
    sendState(1, 600000, 0, 3, "");
    ASSERT_TRUE(tap("Button_box"));
    WorldBossPrizeList* prizes = standing<WorldBossPrizeList>();
    ASSERT_NE(prizes, nullptr);
    auto* list = dynamic_cast<eng::ui::ListView*>(find("ListView_144", prizes));
    ASSERT_NE(list, nullptr);
    // One row for each prize tier of sendBoss, in the record's order. The first two tiers have the
    // same ranks, 1 to 1, so their different rows prove that position decides the last hit.
    ASSERT_EQ(list->getItems().size(), 4u);
    EXPECT_EQ(list->getItem(0)->getName(), "Image_zuihou");
    EXPECT_EQ(list->getItem(1)->getName(), "Image_second");
    // Image_23 and Image_22 are alternatives within a ranked row: the first for a single rank, the
    // second for a span with its two bounds.
    EXPECT_TRUE(isShown("Image_23", list->getItem(1)));
    EXPECT_FALSE(isShown("Image_22", list->getItem(1)));
    EXPECT_EQ(text(list->getItem(1), "BitmapLabel_22"), "1");
    EXPECT_TRUE(isShown("Image_22", list->getItem(2)));
    EXPECT_EQ(text(list->getItem(2), "BitmapLabel_36"), "5");
    EXPECT_EQ(text(list->getItem(2), "BitmapLabel_39"), "10");
    // The tier with ranks 0 and 0 is not at position 0, so it becomes the unranked row.
    EXPECT_EQ(list->getItem(3)->getName(), "Image_first");
    auto* items = dynamic_cast<eng::ui::ListView*>(find("ListView_21", list->getItem(2)));
    ASSERT_NE(items, nullptr);
    // Each tier of sendBoss holds two rewards, and each reward gets its own cell.
    EXPECT_EQ(items->getItems().size(), 2u);
}

}  // namespace
}  // namespace tourtest
