/*
 * Checks the typing and parsing of dialog lines on their own, then drives the pause menu, the
 * dialog box and the card reward in a running scene. The scene tests get each overlay from
 * BattlePopups::installed(), add it to the scene, run frames and tap its widgets by name. What an
 * overlay reports goes over the system bus, where the fixture collects the event types in codes.
 * The pause menu also acts on the director's time scale, which is shared state, so the fixture
 * puts it back after each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/battle/controller/FightController.h"
#include "Classes/battle/popups/BattlePopups.h"
#include "Classes/battle/popups/DialogLines.h"
#include "Classes/battle/popups/FightDialog.h"
#include "Classes/battle/popups/PauseMenuPopBox.h"
#include "Classes/data/ChapterData.h"
#include "platform/engine/core/Director.h"
#include "platform/engine/core/Scheduler.h"
#include "tests/Classes/battle/popups/PopupsFixture.h"

namespace popuptest {
namespace {

TEST(DialogTypingTest, FiveCharactersShowAfterFourStepsAndATouchCompletesOrMovesOn) {
    const std::string line = "江湖路远啊";  // five characters of three bytes each
    {
        DialogTyping t;
        t.start(line);
        std::vector<std::string> shown;
        // step returns true only when the visible text changed. The first step shows two
        // characters and later ones add one each, so five characters take four steps and the last
        // two of the six return false.
        for (int step = 0; step < 6; ++step)
            if (t.step()) shown.push_back(t.shown());
        EXPECT_EQ(shown, (std::vector<std::string>{"江湖", "江湖路", "江湖路远", "江湖路远啊"}));
    }
    // A touch after none, one or two steps completes the line at the next step.
    for (int steps = 0; steps <= 2; ++steps) {
        DialogTyping t;
        t.start(line);
        for (int i = 0; i < steps; ++i) t.step();
        // false means that the touch was spent on completing the line. The full text appears with
        // the next step, not during the touch itself.
        EXPECT_FALSE(t.touch()) << steps;
        EXPECT_TRUE(t.step());
        EXPECT_EQ(t.shown(), line) << steps;
        EXPECT_TRUE(t.touch()) << "complete: the next touch moves on";
    }
    // After three steps the touch moves on, though the fifth character never showed.
    DialogTyping t;
    t.start(line);
    for (int i = 0; i < 3; ++i) t.step();
    EXPECT_EQ(t.shown(), "江湖路远");
    EXPECT_TRUE(t.touch());
    // One character shows whole at the first step.
    DialogTyping one;
    one.start("嗯");
    EXPECT_TRUE(one.step());
    EXPECT_EQ(one.shown(), "嗯");
    // Once the line is whole, a further step changes nothing and says so.
    EXPECT_FALSE(one.step());
}

TEST(DialogLinesTest, ReadsTheLinesAndRefusesWhatIsNoDialog) {
    DialogLines lines;
    // The third entry, 7, is no object and is passed over, which leaves two lines without refusing
    // the whole text.
    ASSERT_TRUE(lines.parse(R"({"dd": [{"head": "p001", "name": "林风", "cn": "来者何人", "side": 0},
                                       {"name": "山贼", "cn": "留下买路钱", "side": 1}, 7]})"));
    ASSERT_EQ(lines.lines().size(), 2u);
    EXPECT_EQ(lines.lines()[0].head, "p001");
    EXPECT_EQ(lines.lines()[1].head, "") << "a missing string stays empty";
    EXPECT_EQ(lines.lines()[1].side, 1);
    for (const char* bad : {"", "{", "[]", R"({"dd": []})", R"({"dd": "x"})", R"({"other": [{}]})"}) {
        EXPECT_FALSE(lines.parse(bad)) << bad;
        // The good text above left two lines behind, so this also shows that a failed parse drops
        // the earlier dialog rather than keeping it.
        EXPECT_TRUE(lines.lines().empty()) << bad;
    }
}

// Adds to the logged-in popups fixture a listener for the overlays' events and a battle to hand to
// the popups that ask for one.
class BattleOverlaysTest : public PopupsTest {
  protected:
    void SetUp() override {
        PopupsTest::SetUp();
        ASSERT_TRUE(logIn());
        SystemUpdateDispatcher::getInstance()->addListener(
            this, [this](void*, UpdateListenerEvent& e) { codes.push_back(e.type); },
            {kUpdateBattleContinue, kUpdateChanceCardTaken, kUpdateFightDialogFinished,
             kUpdateFightDialogFinishedCG});
        // The battle gets no ports: it is only initialised here, never started.
        battle.reset(new FightController(setup, BattlePorts{}));
        battle->init(FightModeNormal);
    }
    void TearDown() override {
        // The listener captures this fixture, so it has to leave the bus before the fixture goes.
        // The bus may already be gone, hence the test for null.
        if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
            bus->removeListenerByTarget(this);
        // The scheduler belongs to the shared director. A test that ends with a menu still open
        // would otherwise leave the time scale at 0 for the next one.
        eng::Director::getInstance()->getScheduler()->setTimeScale(1.0f);
        // Released before the base TearDown, which destroys GameApp.
        battle.reset();
        PopupsTest::TearDown();
    }
    eng::Scene* scene() { return GameApp::getTopScene(); }

    std::vector<int32_t> codes;
    FightSetup setup;
    std::unique_ptr<FightController> battle;
};

TEST_F(BattleOverlaysTest, ThePauseMenuFreezesTheBattleUntilContinueRestoresItsSpeed) {
    eng::Scheduler* scheduler = eng::Director::getInstance()->getScheduler();
    // A guild chapter with one condition: one row shown, two hidden.
    handler->setCurrentInstanceKind(2);
    handler->setCurrentSection(ChapterData::getSection(5001));
    // Any value but 1 would do: it tells restoring the earlier speed apart from merely setting the
    // normal one.
    scheduler->setTimeScale(2.0f);  // automatic play runs at double speed
    PopBox* menu = BattlePopups::installed().pauseMenu(*battle);
    ASSERT_NE(menu, nullptr);
    // Keeps the menu alive after the scene lets go of it, so that getParent can still be asked at
    // the end.
    eng::RefPtr<PopBox> held(menu);
    app->showPopBox(menu, false);
    runFrames(2);
    EXPECT_EQ(scheduler->getTimeScale(), 0.0f);
    EXPECT_TRUE(isShown("Label_tiaojian1"));
    EXPECT_FALSE(isShown("Label_tiaojian2"));
    EXPECT_FALSE(isShown("Image_xx3"));
    EXPECT_EQ(textOf("Label_tiaojian1"), ChapterData::getPassDesc(1));
    // Outside the menu nothing happens.
    tapAt(eng::Vec2(5, 5));
    runFrames(5);
    EXPECT_EQ(menu->getParent(), scene());
    ASSERT_TRUE(tap("Button_jixu"));
    EXPECT_EQ(scheduler->getTimeScale(), 2.0f);
    EXPECT_EQ(codes, std::vector<int32_t>{kUpdateBattleContinue});
    // The speed and the event come at once with the tap, but the menu may take some frames to
    // leave the scene.
    runFrames(30);
    EXPECT_EQ(menu->getParent(), nullptr);
}

TEST_F(BattleOverlaysTest, APauseOutsideAStageHidesTheConditionsAndLeavingRestoresTheSpeed) {
    handler->setCurrentSection(nullptr);
    PopBox* menu = BattlePopups::installed().pauseMenu(*battle);
    ASSERT_NE(menu, nullptr);
    app->showPopBox(menu, false);
    runFrames(2);
    EXPECT_FALSE(isShown("Panel_12"));
    EXPECT_EQ(eng::Director::getInstance()->getScheduler()->getTimeScale(), 0.0f);
    ASSERT_TRUE(tap("Button_tuichu"));
    // No speed was set in this test, so the one to restore is the normal 1.0.
    EXPECT_EQ(eng::Director::getInstance()->getScheduler()->getTimeScale(), 1.0f);
}

TEST_F(BattleOverlaysTest, TheDialogBoxTalksLineByLineThenTellsTheBusAndGoes) {
    eng::Node* box = BattlePopups::installed().dialogText(
        R"({"dd": [{"head": "nobody", "name": "林风", "cn": "来者何人", "side": 0},
                   {"head": "", "name": "山贼", "cn": "留下", "side": 1}]})");
    ASSERT_NE(box, nullptr);
    eng::RefPtr<eng::Node> held(box);
    scene()->addChild(box, 9999999);
    // The line's side picks the box: side 0 talks in Image_chat, side 1 in Image_chat_right, and
    // the other one is hidden.
    EXPECT_TRUE(isShown("Image_chat"));
    EXPECT_FALSE(isShown("Image_chat_right"));
    EXPECT_FALSE(isShown("Image_chat/Image_left")) << "no card sheet: no portrait";
    EXPECT_EQ(textOf("Image_chat/Label_name"), "林风");
    // 0.05 s a character: four characters whole after three steps.
    runFrames(11);
    EXPECT_EQ(textOf("Image_chat/Label_chat"), "来者何人");
    // The line is whole by now, so this tap moves on to the second line instead of completing the
    // first.
    ASSERT_TRUE(tap("Image_chat"));
    EXPECT_TRUE(isShown("Image_chat_right"));
    EXPECT_FALSE(isShown("Image_chat"));
    EXPECT_EQ(textOf("Image_chat_right/Label_name"), "山贼");
    // The second line is short: one touch moves on at once, past the last line.
    EXPECT_TRUE(codes.empty());
    ASSERT_TRUE(tap("Image_chat_right"));
    // Passing the last line sends both events, in this order, and neither was sent before.
    EXPECT_EQ(codes, (std::vector<int32_t>{kUpdateFightDialogFinished, kUpdateFightDialogFinishedCG}));
    runFrames(2);
    EXPECT_EQ(box->getParent(), nullptr);
}

TEST_F(BattleOverlaysTest, ADialogThatIsMissingIsRefusedAndTheBattleGoesOnWithoutIt) {
    // No story record holds a dialog for wave 4, a text with no lines, a text that is no JSON: no
    // box (the battle and the story go on at once, as the scene's tests show).
    codes.clear();
    EXPECT_EQ(BattlePopups::installed().dialogBox(4), nullptr);
    EXPECT_EQ(BattlePopups::installed().dialogText("{\"dd\": []}"), nullptr);
    EXPECT_EQ(BattlePopups::installed().dialogText("5"), nullptr);
    runFrames(2);
    // A refusal is only the null result. No finished event follows, so a caller that waited for
    // one would wait for ever and must go on by itself.
    EXPECT_TRUE(codes.empty());
}

TEST_F(BattleOverlaysTest, TheCardRewardClosesOnlyThroughItsButton) {
    PopBox* reward = BattlePopups::installed().cardReward(*battle, 3004);
    ASSERT_NE(reward, nullptr);
    eng::RefPtr<PopBox> held(reward);
    app->showPopBox(reward, false);
    runFrames(5);
    // A tap away from the button must leave the reward in the scene, as its card is taken only
    // through Button_ok.
    tapAt(eng::Vec2(5, 5));
    runFrames(5);
    EXPECT_EQ(reward->getParent(), scene());
    ASSERT_TRUE(tap("Button_ok"));
    EXPECT_EQ(codes, std::vector<int32_t>{kUpdateChanceCardTaken});
    // Unlike the pause menu, the reward is out of the scene after a single frame.
    runFrames(1);
    EXPECT_EQ(reward->getParent(), nullptr);
}

}  // namespace
}  // namespace popuptest
