// The opening story battle on screen, played from the sample world's script: fighters walk in, the
// dialog waits for its close, the cut-scene stops, resumes and closes, holding speeds it up, the
// player is taught to play a card, the enemy plays, and the main city opens; skipping ends it at
// once, and a missing or broken script ends it instead of leaving an empty battle.
#include "Classes/battle/scene/CGView.h"

#include <gtest/gtest.h>

#include <fstream>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/bus/UpdateListenerEvent.h"
#include "Classes/data/Tools.h"
#include "Classes/guide/GuideStep.h"
#include "Classes/guide/NewhandGuide.h"
#include "Classes/guide/NewhandGuideService.h"
#include "framework/io/FileStream.h"
#include "platform/engine/armature/Armature.h"
#include "platform/engine/core/Director.h"
#include "platform/engine/core/Scheduler.h"
#include "tests/Classes/battle/scene/BattleSceneTest.h"
#include "tests/support/TempDir.h"

namespace battlescenetest {
namespace {

class CGViewTest : public BattleSceneTest {
  protected:
    void SetUp() override {
        BattleSceneTest::SetUp();
        registerBattleScene();
        BattlePopups::installed().dialogBox = [this](int id) -> eng::Node* {
            dialogs.push_back(id);
            eng::Node* n = eng::Node::create();
            n->setName("dialog" + std::to_string(id));
            return n;
        };
    }
    void TearDown() override {
        CGView::setScriptUrl("");
        BattleSceneTest::TearDown();
    }
    CGView* openStory() {
        app->gotoScene(SCENE_CG, true, false);
        engine->step(2);
        return dynamic_cast<CGView*>(FightScene::getInstance());
    }
    static float timeScale() { return eng::Director::getInstance()->getScheduler()->getTimeScale(); }
    void signal(int code) { SystemUpdateDispatcher::getInstance()->dispatchListener(code); }
    // Writes the script file as the game stores it (a 16-bit length, then the text).
    std::string writeScript(const std::string& text) {
        std::string url = "file://" + dir.Path() + "/open_show.dat";
        tw::FileStream out;
        EXPECT_TRUE(out.Open(url.c_str(), tw::FileModeWrite | tw::FileModeMayExist));
        EXPECT_TRUE(Tools::WriteString(text, &out));
        out.Close();
        return url;
    }
    bool mainCity() const { return runningName() == "scene 2"; }

    std::vector<int> dialogs;
    tw::test::TempDir dir;
};

TEST_F(CGViewTest, TheSampleScriptPlaysFromTheWalkInToTheMainCity) {
    CGView* story = openStory();
    ASSERT_NE(story, nullptr);
    FightController* c = story->controller();
    // Two heroes stand idle at once; the enemy walks in, and only then the dialog opens.
    ASSERT_TRUE(runUntil([&] { return c->team(1).m_roles.size() == 1; }, 10));
    EXPECT_EQ(c->team(0).m_roles.size(), 2u);
    EXPECT_EQ(story->backgroundNumber(), CGView::kStoryBackground);
    EXPECT_TRUE(dialogs.empty());
    ASSERT_TRUE(runUntil([&] { return !dialogs.empty(); }, 120));
    EXPECT_EQ(dialogs, std::vector<int>{1});
    EXPECT_NE(find("dialog1"), nullptr);
    for (CCharacterData* f : c->team(1).m_roles) EXPECT_EQ(f->m_state, RolesActionIdle);
    // The dialog closes: the cut-scene plays to its stop, then the script resumes it.
    engine->step(30);
    EXPECT_EQ(story->cutScene(), nullptr);
    signal(kUpdateFightDialogFinishedCG);
    ASSERT_NE(story->cutScene(), nullptr);
    EXPECT_EQ(story->cutScenes(), 1);
    EXPECT_TRUE(isShown("cutscene/cg_skip"));
    // Holding the screen plays it three times as fast, letting go at normal speed.
    engine->touchDown(eng::Vec2(320, 700));
    engine->step(1);
    EXPECT_FLOAT_EQ(timeScale(), CGView::kFastScale);
    engine->touchUp(eng::Vec2(320, 700));
    engine->step(1);
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);
    // It plays on to its end and closes; the enemy's pose waits half a second; the player's turn.
    ASSERT_TRUE(runUntil([&] { return story->cutScene() == nullptr; }, 200));
    ASSERT_TRUE(runUntil([&] { return c->mainState() == StatePlayerTurn; }, 120));
    // The player lifts the centre card: the action runs, then the enemy's scripted turn.
    engine->touchDown(eng::Vec2(110, 120));
    engine->step(1);
    for (int i = 1; i <= 5; ++i) {
        engine->touchMove(eng::Vec2(110, 120 + 8.0f * i));
        engine->step(1);
    }
    engine->touchUp(eng::Vec2(110, 160));
    ASSERT_TRUE(runUntil([&] { return c->currentSide() == 1; }, 60 * 20)) << "state " << c->mainState();
    // Nothing of the script was passed over. The enemy plays, leaves, and the story ends in the
    // main city (the story view goes with its scene).
    EXPECT_TRUE(story->script().skipped().empty());
    EXPECT_TRUE(runUntil([&] { return mainCity(); }, 60 * 30));
}

TEST_F(CGViewTest, TheStorysLessonIsAGuideThatPointsAtTheCardAndEndsWithTheLift) {
    NewhandGuideService* service = NewhandGuideService::getInstance();
    CGView* story = openStory();
    ASSERT_NE(story, nullptr);
    FightController* c = story->controller();
    ASSERT_TRUE(runUntil([&] { return !dialogs.empty(); }, 120));
    signal(kUpdateFightDialogFinishedCG);
    ASSERT_TRUE(runUntil([&] { return story->cutScene() == nullptr; }, 300));
    ASSERT_TRUE(runUntil([&] { return c->mainState() == StatePlayerTurn; }, 120));
    // The lesson: lift the card; the finger stands over the centre card, sliding is locked.
    NewhandGuide* lesson = service->getCurrentGuide();
    ASSERT_NE(lesson, nullptr);
    EXPECT_EQ(lesson->m_type, 31);
    ASSERT_TRUE(runUntil([&] { return lesson->m_currentStep && lesson->m_currentStep->m_shown; }, 10));
    EXPECT_EQ(lesson->m_currentStep->m_type, 79);
    EXPECT_EQ(lesson->m_currentStep->m_text, "向上拖动出牌");
    EXPECT_FLOAT_EQ(lesson->m_currentStep->m_fingerOffset.y, 300.0f);
    EXPECT_TRUE(c->guideLock(1));
    engine->touchDown(eng::Vec2(110, 120));
    engine->step(1);
    for (int i = 1; i <= 5; ++i) {
        engine->touchMove(eng::Vec2(110, 120 + 8.0f * i));
        engine->step(1);
    }
    engine->touchUp(eng::Vec2(110, 160));
    EXPECT_TRUE(runUntil([&] { return service->getCurrentGuide() != lesson || lesson->m_over; }, 60));
    EXPECT_TRUE(runUntil([&] { return mainCity(); }, 60 * 30));
    NewhandGuideService::destroy();
}

TEST_F(CGViewTest, SkippingEndsTheStoryAtOnce) {
    CGView* story = openStory();
    ASSERT_NE(story, nullptr);
    ASSERT_TRUE(runUntil([&] { return !dialogs.empty(); }, 120));
    signal(kUpdateFightDialogFinishedCG);
    ASSERT_NE(story->cutScene(), nullptr);
    EXPECT_TRUE(tap("cutscene/cg_skip"));
    EXPECT_TRUE(story->isEnded());
    EXPECT_TRUE(runUntil([&] { return mainCity(); }, 60));
}

TEST_F(CGViewTest, AMissingOrBrokenScriptEndsTheStoryInsteadOfHanging) {
    const std::string broken = writeScript("{\"cnt\": [ {\"act\": ");
    for (const std::string& url : {broken, std::string("file:///nonexistent/open_show.dat")}) {
        CGView::setScriptUrl(url);
        GameApp::setGoNextScene(true);
        CGView* story = openStory();
        ASSERT_NE(story, nullptr) << url;
        EXPECT_TRUE(runUntil([&] { return mainCity(); }, 120)) << url;
        EXPECT_TRUE(story == nullptr || FightScene::getInstance() != story);
        waitForGuard();
    }
}

}  // namespace
}  // namespace battlescenetest
