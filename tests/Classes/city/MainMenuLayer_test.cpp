// The main menu bar: its fold, the buttons each use shows, and what its presses open and record.
#include "Classes/city/MainMenuLayer.h"

#include <gtest/gtest.h>

#include "Classes/city/TeamDetailPopBox.h"
#include "tests/Classes/city/CityScreenTest.h"

namespace {

using citytest::CityScreenTest;

class MainMenuTest : public CityScreenTest {
  protected:
    // A bar of the use on the running scene.
    MainMenuLayer* showBar(MainMenuLayer::MainMenuUse use) {
        // A null bar is reported here and handed back, because a helper that returns a value
        // cannot use the fatal ASSERT macros. Callers assert on the result before they use it.
        MainMenuLayer* bar = MainMenuLayer::create(use);
        EXPECT_NE(bar, nullptr);
        if (!bar) return nullptr;
        showScreen(bar);
        return bar;
    }
    // Tells whether every main button has finished moving to the wanted end of the fold. Unfolded
    // means away from the toggle button with opacity 255; folded means exactly on it with opacity
    // 0. A bar caught in mid-move answers false to both.
    static bool allAt(MainMenuLayer* bar, bool unfolded) {
        const eng::Vec2 origin = bar->getExtandButton()->getPosition();
        for (int type = 0; type < MainMenuSlots::kMainCount; ++type) {
            eng::ui::Widget* b = bar->getMenuButton(type);
            const bool atOrigin = b->getPosition().x == origin.x && b->getPosition().y == origin.y;
            // The first test fails when the place contradicts the wanted state. For example,
            // unfolded = false with a button still off the origin compares false == false and
            // returns false.
            if (unfolded == atOrigin || b->getOpacity() != (unfolded ? 255 : 0)) return false;
        }
        return true;
    }
};

TEST_F(MainMenuTest, TheCityBarUnfoldsAtSetUpAndAFoldIgnoresPressesUntilEveryButtonArrived) {
    MainMenuLayer* bar = showBar(MainMenuLayer::UseCity);
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isExpanded());
    EXPECT_EQ(bar->getToggleCounter(), 0);
    // The counter starts at 0 and reads kNoFold only when the move is over. The extra 0.02 s
    // carries the clock past the end of the last button's move.
    engine->advance(MainMenuLayer::kFoldSeconds + 0.02f);
    EXPECT_EQ(bar->getToggleCounter(), MainMenuLayer::kNoFold);
    EXPECT_TRUE(allAt(bar, true));

    ASSERT_TRUE(tap("Image_6"));
    EXPECT_FALSE(bar->isExpanded());
    // Three frames are enough to start the fold and too few to finish it, so the next presses land
    // in mid-move.
    engine->step(3);
    // A second press while the buttons move is not handled: the bar stays folding.
    ASSERT_TRUE(tap("Image_6"));
    // isExpanded() flips at the press, not at the end of the move. Had the second press counted,
    // it would read true again here.
    EXPECT_FALSE(bar->isExpanded());
    // Nor is a press on a moving button.
    tapResult("Button_25");
    // The probes record the popups that were opened, so an empty list shows that the press had no
    // effect.
    EXPECT_TRUE(probes.empty());
    engine->advance(MainMenuLayer::kFoldSeconds);
    EXPECT_EQ(bar->getToggleCounter(), MainMenuLayer::kNoFold);
    EXPECT_TRUE(allAt(bar, false));
    // Folded buttons must be disabled as well as transparent, since opacity alone does not show
    // that they refuse presses.
    for (int type = 0; type < MainMenuSlots::kMainCount; ++type)
        EXPECT_FALSE(bar->getMenuButton(type)->isEnabled());

    ASSERT_TRUE(tap("Image_6"));
    engine->advance(MainMenuLayer::kFoldSeconds + 0.02f);
    EXPECT_TRUE(bar->isExpanded());
    EXPECT_TRUE(allAt(bar, true));
}

TEST_F(MainMenuTest, EachUseShowsItsButtons) {
    // The list use separates the two flags: it keeps the lower bar and starts unfolded, yet shows
    // no side buttons.
    const struct {
        MainMenuLayer::MainMenuUse use;
        bool lowerBar, sideButtons, expanded;
    } kCases[] = {
        {MainMenuLayer::UseCity, true, true, true},
        {MainMenuLayer::UseList, true, false, true},
        {MainMenuLayer::UseOther, false, false, false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.use);
        MainMenuLayer* bar = showBar(c.use);
        ASSERT_NE(bar, nullptr);
        // Searching below this bar's own root keeps the answers to the bar under test.
        eng::Node* root = bar->getRoot();
        EXPECT_TRUE(isShown("Image_szhedang", root));
        EXPECT_EQ(isShown("Image_xzhedang", root), c.lowerBar);
        // The sign-in and chat features are open at this level; only the city shows them.
        EXPECT_EQ(isShown("Button_sign", root), c.sideButtons);
        EXPECT_EQ(isShown("Button_chat", root), c.sideButtons);
        EXPECT_EQ(bar->isExpanded(), c.expanded);
        // Without activities the featured buttons stay hidden in every use.
        EXPECT_FALSE(isShown("Button_huodong0", root));
        EXPECT_FALSE(isShown("Button_act_change", root));
        // Each bar leaves the scene before the next one is made, so two bars never stand together.
        bar->removeFromParent();
        engine->step(1);
    }
}

TEST_F(MainMenuTest, PressesOpenTheirViewsAndRecordWhatTheyVisited) {
    const struct {
        const char* button;
        int kind;
        int arg;
        // The view id that the press must mark as open in the saved player data; 0 skips that
        // check.
        unsigned recorded;
    } kCases[] = {
        {"Button_chat", GameApp::PopupChat, 0, 8},
        {"Button_sign", GameApp::PopupSign, 0, 5},
        // It records view 51, which the saves do not track (ids from 50 on).
        {"Button_recharge", GameApp::PopupVip, 0, 0},
        {"Button_25", GameApp::PopupFriend, 0, 12},
        {"Button_activity", GameApp::PopupActivities, 0, 13},
        {"Button_tili", GameApp::PopupPurchaseEnergy, 0, 0},
        {"Button_jinqian", GameApp::PopupPurchaseGolds, 0, 0},
    };
    MainMenuLayer* bar = showBar(MainMenuLayer::UseCity);
    ASSERT_NE(bar, nullptr);
    engine->advance(MainMenuLayer::kFoldSeconds + 0.02f);
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.button);
        // Cleared before each press, so the single probe expected below can only come from this
        // row.
        probes.clear();
        ASSERT_TRUE(tap(c.button));
        engine->step(1);
        ASSERT_EQ(probes.size(), 1u);
        EXPECT_EQ(probes[0]->m_kind, c.kind);
        // The popup is closed before the next row, so that it does not stand over the bar when the
        // next button is tapped.
        probes[0]->close(true);
        engine->step(2);
        if (c.recorded) {
            EXPECT_TRUE(saves->m_gamePlayerData->isViewOpen(c.recorded));
        }
    }
    // The bag is a scene.
    ASSERT_TRUE(tap("Button_27"));
    // This press comes last because it changes the running scene, and the bar belongs to the old
    // one.
    engine->step(2);
    EXPECT_EQ(runningName(), "scene 5");
}

TEST_F(MainMenuTest, TheHeadOpensTheProfileCard) {
    showBar(MainMenuLayer::UseCity);
    engine->advance(MainMenuLayer::kFoldSeconds + 0.02f);
    ASSERT_TRUE(tap("Image_player_icon"));
    // The card is given twenty frames to open before its labels are read.
    engine->step(20);
    EXPECT_NE(find("TeamDetailPopBox"), nullptr);
    EXPECT_EQ(textOf("TeamDetailPopBox/Label_10"), "林风战队");
    EXPECT_EQ(textOf("TeamDetailPopBox/Label_23"), "41");
    EXPECT_EQ(textOf("TeamDetailPopBox/Label_24"), "1250/3000");
    EXPECT_EQ(textOf("TeamDetailPopBox/Label_26"), "70001");
}

}  // namespace
