// The battle HUD on screen: the turn time, the action-power blocks, the panels each kind of
// battle shows, and the give-up button that only a live battle has.
#include <gtest/gtest.h>

#include <cstdio>

#include "Classes/battle/popups/PauseMenuPopBox.h"
#include "Classes/shell/GameAppScreens.h"
#include "platform/engine/core/Director.h"
#include "platform/engine/core/Scheduler.h"
#include "platform/engine/ui/CheckBox.h"
#include "platform/engine/ui/ImageView.h"
#include "tests/Classes/battle/scene/BattleSceneTest.h"

namespace battlescenetest {
namespace {

// The shell's battle hooks, called as GameApp calls them when the application pauses.
struct GameAppScreensProbe {
    bool exists() const { return GameAppScreens::fightSceneExists(); }
    void pause() const { GameAppScreens::fightSceneOnPause(); }
    void resume() const { GameAppScreens::fightSceneOnResume(); }
};

class FightSceneHudTest : public BattleSceneTest {
  protected:
    // A stage battle waiting for the player's card.
    FightScene* playerTurn() {
        campaignStage(2, {4}, 40);
        FightScene* battle = openBattle();
        if (!battle) return nullptr;
        FightController* c = battle->controller();
        if (!runUntil([c] { return c->mainState() == StatePlayerTurn && c->currentSide() == 0; }, 60 * 60)) {
            ADD_FAILURE() << "no player turn; state " << c->mainState();
            return nullptr;
        }
        return battle;
    }
    eng::ui::ImageView* block(int k, int side = 0) {
        char name[64];
        std::snprintf(name, sizeof name,
                      side == 0 ? "myenergy/text/energyblock%d" : "myenergy/text/energyblock%d_0", k);
        return find<eng::ui::ImageView*>(name);
    }
};

TEST_F(FightSceneHudTest, TheTurnTimeCountsDownInTwoDigitsAndPulsesInItsLastSeconds) {
    FightScene* battle = playerTurn();
    ASSERT_NE(battle, nullptr);
    EXPECT_EQ(textOf("time/time-no"), "20");
    EXPECT_EQ(textOf("BitmapLabel_time"), "20");
    eng::Node* label = find("time/time-no");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getNumberOfRunningActions(), 0);
    // 14.5 s later six seconds are left; a moment later five, and the label pulses.
    engine->advance(14.5f);
    EXPECT_EQ(textOf("time/time-no"), "06");
    EXPECT_EQ(label->getNumberOfRunningActions(), 0);
    engine->advance(0.6f);
    EXPECT_EQ(textOf("time/time-no"), "05");
    EXPECT_EQ(textOf("BitmapLabel_time"), "05");
    EXPECT_EQ(label->getNumberOfRunningActions(), 1);
    // Values the controller never sends still read as two digits of the minute.
    struct Case {
        int seconds;
        const char* text;
    } cases[] = {{65, "05"}, {-3, "00"}, {9, "09"}, {59, "59"}, {60, "00"}};
    for (const Case& c : cases) {
        battle->setTime(c.seconds);
        EXPECT_EQ(textOf("BitmapLabel_time"), c.text) << c.seconds;
        EXPECT_EQ(FightScene::timeText(c.seconds), c.text);
    }
}

TEST_F(FightSceneHudTest, ActionPowerLightsWholeBlocksAndNeverMoreThanTheNine) {
    FightScene* battle = playerTurn();
    ASSERT_NE(battle, nullptr);
    FightController* c = battle->controller();
    struct Case {
        int power;
        int green;
    } cases[] = {
        {9500, 9},                      // nine and a half points: all nine green
        {8999, 8},                      // just under nine: block 9 unlit, put back to full opacity
        {3000, 3}, {0, 0}, {25000, 9},  // far above the nine blocks: the nine, nothing past them looked up
    };
    c->team(0).m_maxActionPower = 9000;
    battle->initActionPowerView();
    for (int k = 1; k <= FightScene::kEnergyBlocks; ++k) EXPECT_TRUE(block(k)->isVisible()) << k;
    for (const Case& t : cases) {
        eng::ui::ImageView* ninth = block(9);
        ninth->setOpacity(40);
        c->team(0).m_actionPower = t.power;
        battle->setActionPower();
        battle->updateActionPower();
        int green = 0;
        for (int k = 1; k <= FightScene::kEnergyBlocks; ++k)
            green += block(k)->getTextureFile() == "FightScene/0-fightscene-green.png";
        EXPECT_EQ(green, t.green) << t.power;
        // Whether lit or not, a block of the own turn is not left dimmed or blinking.
        EXPECT_EQ(ninth->getOpacity(), 255) << t.power;
        EXPECT_EQ(ninth->getNumberOfRunningActions(), 0) << t.power;
        EXPECT_EQ(FightScene::litBlocks(t.power), t.green);
    }
    // The colours of both sides: side 0 lit green, side 1 red, unlit gray.
    c->team(0).m_actionPower = 2000;
    c->team(1).m_actionPower = 4000;
    battle->setActionPower();
    EXPECT_EQ(block(2)->getTextureFile(), "FightScene/0-fightscene-green.png");
    EXPECT_EQ(block(3)->getTextureFile(), "FightScene/0-fightscene-gray.png");
    EXPECT_EQ(block(4, 1)->getTextureFile(), "FightScene/0-fightscene-red.png");
    EXPECT_EQ(block(5, 1)->getTextureFile(), "FightScene/0-fightscene-gray.png");
    EXPECT_EQ(block(1)->getOpacity(), 255);  // side 0 acts
    EXPECT_EQ(block(1, 1)->getOpacity(), 122);
    // A smaller maximum shows fewer blocks.
    c->team(0).m_maxActionPower = 4000;
    c->team(1).m_maxActionPower = 3000;
    battle->initActionPowerView();
    EXPECT_TRUE(block(4)->isVisible());
    EXPECT_FALSE(block(5)->isVisible());
    EXPECT_FALSE(block(4, 1)->isVisible());
    // Held, the bar tells the side's power as stored and what its living fighters regain a round.
    c->team(0).m_actionPower = 2500;
    int regained = 0;
    for (CCharacterData* f : c->team(0).m_roles) regained += f->getActionRe(CCharacterData::RGN_BATTLE);
    eng::Node* bar = find("myenergy");
    ASSERT_NE(bar, nullptr);
    engine->touchDown(eng::test::Engine::centreOf(bar));
    engine->step(2);
    EXPECT_EQ(textOf("Label_num"), "2500/4000");
    EXPECT_EQ(textOf("Label_10"), std::to_string(regained) + "/回合");
    engine->touchUp(eng::test::Engine::centreOf(bar));
    engine->step(2);
    EXPECT_EQ(find("Label_num"), nullptr);
}

TEST_F(FightSceneHudTest, TheAutoFightBoxHandsThePendingTurnToTheCardAiAndSetsTheSpeed) {
    FightScene* battle = playerTurn();
    ASSERT_NE(battle, nullptr);
    FightController* c = battle->controller();
    eng::Scheduler* scheduler = eng::Director::getInstance()->getScheduler();
    EXPECT_FLOAT_EQ(scheduler->getTimeScale(), 1.0f);
    // Ticked with the turn's time still running: the AI plays at double speed.
    EXPECT_TRUE(tap("CheckBox_autofight"));
    EXPECT_TRUE(FightController::isAuto());
    EXPECT_FLOAT_EQ(scheduler->getTimeScale(), 2.0f);
    EXPECT_EQ(c->mainState(), StateAutoChoice);
    // Unticked: normal speed, the player's own turns again.
    EXPECT_TRUE(tap("CheckBox_autofight"));
    EXPECT_FALSE(FightController::isAuto());
    EXPECT_FLOAT_EQ(scheduler->getTimeScale(), 1.0f);
    // The shell's hooks reach the running battle: paused, it stands still.
    GameAppScreensProbe probe;
    EXPECT_TRUE(probe.exists());
    probe.pause();
    EXPECT_TRUE(c->isPaused());
    probe.resume();
    EXPECT_FALSE(c->isPaused());
}

TEST_F(FightSceneHudTest, AServerReplayPlaysItselfAndItsBoxCannotBeUnticked) {
    campaignStage(2, {4}, 40);
    FightController::setAutoFlag(false);
    FightScene* battle = openBattle(FightModeReplay);
    ASSERT_NE(battle, nullptr);
    EXPECT_TRUE(FightController::isAuto());
    auto* box = find<eng::ui::CheckBox*>("CheckBox_autofight");
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isSelected());
    EXPECT_TRUE(tap("CheckBox_autofight"));
    EXPECT_TRUE(box->isSelected());
    EXPECT_TRUE(FightController::isAuto());
    // The two-player panel without the remaining-cards block and without giving up.
    EXPECT_TRUE(isShown("pvp"));
    EXPECT_FALSE(isShown("shengyu"));
    EXPECT_FALSE(find<eng::ui::Widget*>("pvp/Button_give_up")->isVisible());
}

TEST_F(FightSceneHudTest, OnlyALiveBattleOffersToGiveUp) {
    // A friend fight: the two-player panel without the give-up button.
    campaignStage(2, {4}, 40);
    FightScene* battle = openBattle();
    ASSERT_NE(battle, nullptr);
    handler->m_battleKind = PveFriend;
    app->getFightSetup().pveMode = PveFriend;
    battle = nullptr;
    app->gobackScene();
    engine->step(2);
    // Opened again as a friend fight (the scene takes the set-up GameApp holds).
    GameApp::setGoNextScene(true);
    app->gotoFight(FightModeNormal);
    ASSERT_TRUE(
        runUntil([] { return FightScene::getInstance() && FightScene::getInstance()->isLoaded(); }, 300));
    battle = FightScene::getInstance();
    EXPECT_FALSE(isShown("pve"));
    EXPECT_TRUE(isShown("pvp"));
    eng::ui::Widget* giveUp = find<eng::ui::Widget*>("pvp/Button_give_up");
    ASSERT_NE(giveUp, nullptr);
    EXPECT_FALSE(giveUp->isVisible());
    EXPECT_FALSE(giveUp->isTouchEnabled());
    // Even pressed by other means it asks nothing and sends nothing.
    battle->onButtonTouchEvent(giveUp, eng::ui::Widget::TouchEventType::ENDED);
    engine->step(2);
    EXPECT_EQ(messageBox(), nullptr);
    EXPECT_EQ(sent(tw::Kro::PVP_GIVEUP_REQ), 0);
    // The exit button of a friend fight opens the pause menu.
    EXPECT_TRUE(tap("pvp/Button_exit"));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "pause");
}

TEST_F(FightSceneHudTest, ThePauseMenuStandsAtOnceAndFreezesTheBattleUntilItGoesOn) {
    BattlePopups::installed().pauseMenu = [](FightController&) -> PopBox* {
        return PauseMenuPopBox::create(false);
    };
    campaignStage(2, {4}, 40);
    app->initPve();
    app->getFightSetup().pveMode = PveFriend;
    app->gotoFight(FightModeNormal);
    ASSERT_TRUE(
        runUntil([] { return FightScene::getInstance() && FightScene::getInstance()->isLoaded(); }, 300));
    eng::Scheduler* clock = eng::Director::getInstance()->getScheduler();
    const float speed = clock->getTimeScale();
    EXPECT_TRUE(tap("pvp/Button_exit"));
    engine->step(1);
    auto* menu = dynamic_cast<PauseMenuPopBox*>(find("video")->getParent());
    ASSERT_NE(menu, nullptr);
    // No enter animation: the popup stands at full size and the battle is frozen.
    EXPECT_FLOAT_EQ(menu->getScale(), 1.0f);
    EXPECT_FLOAT_EQ(clock->getTimeScale(), 0.0f);
    // A friend fight lists no star conditions.
    EXPECT_FALSE(isShown("Panel_12"));
    EXPECT_TRUE(tap("Button_jixu"));
    engine->step(2);
    EXPECT_FLOAT_EQ(clock->getTimeScale(), speed);
    EXPECT_EQ(find("video"), nullptr);
}

}  // namespace
}  // namespace battlescenetest
