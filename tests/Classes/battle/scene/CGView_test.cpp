// The opening story battle on screen, played from the sample world's script: fighters walk in, the
// dialog waits for its close, the cut-scene stops, resumes and closes, holding speeds it up, the
// player is taught to play a card, the enemy plays, and the main city opens; skipping ends it at
// once, and a missing or broken script ends it instead of leaving an empty battle.
#include "Classes/battle/scene/CGView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/bus/UpdateListenerEvent.h"
#include "Classes/data/Tools.h"
#include "Classes/guide/GuideStep.h"
#include "Classes/guide/NewhandGuide.h"
#include "Classes/guide/NewhandGuideService.h"
#include "Classes/shell/GameAppHooks.h"
#include "framework/io/FileStream.h"
#include "platform/engine/armature/Armature.h"
#include "platform/engine/armature/ArmatureDataManager.h"
#include "platform/engine/audio/AudioEngine.h"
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
        // A stand-in box that records the text it was given (the command, with its lines).
        BattlePopups::installed().dialogText = [this](const std::string& text) -> eng::Node* {
            dialogs.push_back(text);
            eng::Node* n = eng::Node::create();
            n->setName("dialog");
            return n;
        };
        GameAppHooks::get().views.enterCityFromStory = [this] { ++whiteFades; };
    }
    void TearDown() override {
        GameAppHooks::get().views.enterCityFromStory = nullptr;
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

    std::vector<std::string> dialogs;
    int whiteFades = 0;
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
    // Its background plays both of its ambient animations, in a loop.
    for (const char* ambient : {"7_combat_fx", "scene7"}) {
        auto* a = dynamic_cast<eng::Armature*>(find(ambient));
        ASSERT_NE(a, nullptr) << ambient;
        EXPECT_EQ(a->getParent()->getName(), "Image_7") << ambient;
        EXPECT_TRUE(a->getAnimation()->isPlaying()) << ambient;
    }
    EXPECT_TRUE(dialogs.empty());
    ASSERT_TRUE(runUntil([&] { return !dialogs.empty(); }, 120));
    ASSERT_EQ(dialogs.size(), 1u);
    // The box was given the command's own lines.
    EXPECT_NE(dialogs[0].find("\"cn\":\"有人来了，小心！\""), std::string::npos) << dialogs[0];
    EXPECT_NE(find("dialog"), nullptr);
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

// Each command of the script runs once, in order: the states the battle passes through show the
// player's turn and the enemy's scripted turn each played once, with one go-on after each action.
TEST_F(CGViewTest, EveryCommandOfTheScriptRunsOnceInOrderWithTheEnemysScriptedTurn) {
    std::vector<int> goOns;
    SystemUpdateDispatcher::getInstance()->addListener(
        this, kUpdateCGScriptPoint, [&goOns](void*, UpdateListenerEvent&) { goOns.push_back(1); });
    eng::AudioEngine::getInstance()->clearJournal();
    CGView* story = openStory();
    ASSERT_NE(story, nullptr);
    FightController* c = story->controller();
    std::vector<std::pair<int, int>> states;  // (state, side) as entered
    ASSERT_TRUE(runUntil([&] { return !dialogs.empty(); }, 120));
    // The enemy that "cls" takes away carries a buff the script's turns do not run down.
    tw::Ref<CCharacterData> enemy(c->team(1).m_roles.at(0));
    tw::Ref<CSkillEffect> buff(new CSkillEffect());
    buff->m_type = EffectAttrPhyAttack;
    buff->m_value = 100;
    buff->m_rounds = 9;
    buff->m_chance = 10000;
    ASSERT_TRUE(enemy->addBuff(buff.Get()));
    signal(kUpdateFightDialogFinishedCG);
    ASSERT_TRUE(runUntil([&] { return c->mainState() == StatePlayerTurn; }, 400));
    EXPECT_EQ(c->currentSide(), 0);
    engine->touchDown(eng::Vec2(110, 120));
    engine->step(1);
    for (int i = 1; i <= 5; ++i) {
        engine->touchMove(eng::Vec2(110, 120 + 8.0f * i));
        engine->step(1);
    }
    engine->touchUp(eng::Vec2(110, 160));
    ASSERT_TRUE(runUntil(
        [&] {
            if (FightScene::getInstance() != story) return mainCity();  // the story went with its scene
            if (states.empty() || states.back() != std::make_pair(c->mainState(), c->currentSide()))
                states.emplace_back(c->mainState(), c->currentSide());
            return mainCity();
        },
        60 * 40));
    // The player's card, then the enemy's: its choice, the roll, the card taken and played; no
    // start of an action passes on the scripted turns.
    // (The script's wait after the player's action gives way to the enemy's turn in the same frame.)
    std::vector<std::pair<int, int>> want = {{StateCardTaken, 0}, {StateCardPlayed, 0}, {StateAutoChoice, 1},
                                             {StateRoll, 1},      {StateCardTaken, 1},  {StateCardPlayed, 1},
                                             {StateStoryWait, 1}};
    std::vector<std::pair<int, int>> seen;
    for (const auto& s : states)
        if (s.first != StateActionStart && s.first != StateLoading) seen.push_back(s);
    for (const auto& s : states) EXPECT_NE(s.first, StateActionStart);
    EXPECT_EQ(seen, want);
    EXPECT_EQ(goOns.size(), 2u) << "one go-on after each action";
    EXPECT_TRUE(enemy->getBuffs().empty()) << "cls cleared the leaving fighter's buffs";
    // The cut-scene's sound event played; the city opens with its white fade.
    bool sound = false;
    for (const auto& call : eng::AudioEngine::getInstance()->getJournal())
        sound = sound || call.path == "sound/cg1.mp3";
    EXPECT_TRUE(sound);
    EXPECT_EQ(whiteFades, 1);
    SystemUpdateDispatcher::getInstance()->removeListenerByTarget(this);
}

// The cut-scenes of a script as the player sees them: each plays its movement, its end drives the
// script, and once closed it leaves the screen with its file. A cut-scene shown again right after
// its close keeps its file through the first one's clean-up; a missing file or a second close
// passes without a picture.
TEST_F(CGViewTest, ACutScenePlaysItsMovementAndGoesWithItsFileOnceClosed) {
    const std::string file = "cg_open.csb";
    struct Case {
        const char* name;
        const char* commands;
        int cutScenes;
    } cases[] = {
        {"shown and closed", R"({"act": "img", "fn": "cg_open"}, {"act": "cot"}, {"act": "iot"})", 1},
        {"shown again at once",
         R"({"act": "img", "fn": "cg_open"}, {"act": "iot"}, {"act": "img", "fn": "cg_open"}, {"act": "cot"},
            {"act": "iot"})",
         2},
        {"missing file", R"({"act": "img", "fn": "cg_none"}, {"act": "iot"})", 0},
        {"closed twice", R"({"act": "img", "fn": "cg_open"}, {"act": "cot"}, {"act": "iot"}, {"act": "iot"})",
         1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        CGView::setScriptUrl(writeScript(std::string(R"({"cnt": [)") + k.commands + R"(, {"act": "end"}]})"));
        GameApp::setGoNextScene(true);
        CGView* story = openStory();
        ASSERT_NE(story, nullptr);
        // Every frame: how many cut-scenes stand in the tree, which movement the shown one plays.
        std::vector<std::string> played;
        size_t mostShown = 0;
        bool fileHeldWhileShown = true;
        ASSERT_TRUE(runUntil(
            [&] {
                if (FightScene::getInstance() != story) return mainCity();
                size_t shown = 0;
                engine->runningScene()->enumerateChildren("//cutscene",
                                                          [&](eng::Node*) { return ++shown, false; });
                mostShown = std::max(mostShown, shown);
                if (auto* a = dynamic_cast<eng::Armature*>(story->cutScene())) {
                    fileHeldWhileShown = fileHeldWhileShown &&
                                         eng::ArmatureDataManager::getInstance()->isArmatureFileLoaded(file);
                    std::string m = a->getAnimation()->getCurrentMovementID();
                    if (a->getAnimation()->isPlaying() && (played.empty() || played.back() != m))
                        played.push_back(m);
                }
                return mainCity();
            },
            60 * 10));
        EXPECT_EQ(played, std::vector<std::string>(k.cutScenes ? 1 : 0, "play"));
        EXPECT_LE(mostShown, 2u) << "a closed cut-scene stays at most until its clean-up";
        EXPECT_TRUE(fileHeldWhileShown);
        EXPECT_FALSE(eng::ArmatureDataManager::getInstance()->isArmatureFileLoaded(file));
        waitForGuard();
    }
}

// The sample script's cut-scene through its life: shown, driven to its end by its own movement
// event, gone from the tree in the clean-up's frame, its file dropped while the battle plays on.
TEST_F(CGViewTest, TheSampleCutScenesEndGoesOnWithTheScriptAndItsCleanUpRemovesIt) {
    CGView* story = openStory();
    ASSERT_NE(story, nullptr);
    ASSERT_TRUE(runUntil([&] { return !dialogs.empty(); }, 120));
    signal(kUpdateFightDialogFinishedCG);
    auto* cut = dynamic_cast<eng::Armature*>(story->cutScene());
    ASSERT_NE(cut, nullptr);
    eng::RefPtr<eng::Node> hold(cut);
    EXPECT_EQ(cut->getTag(), CGView::kCutSceneTag);
    EXPECT_EQ(cut->getAnimation()->getCurrentMovementID(), "play");
    EXPECT_TRUE(eng::ArmatureDataManager::getInstance()->isArmatureFileLoaded("cg_open.csb"));
    // It stops, resumes ("cot") and plays to its end: the end closes it ("iot") and the enemy's pose
    // follows at once, waiting on its timer.
    ASSERT_TRUE(runUntil([&] { return story->cutScene() == nullptr; }, 200));
    const StoryScript& script = story->script();
    ASSERT_GE(script.cursor(), 2u);
    EXPECT_EQ(script.commands()[script.cursor() - 2].kind, StoryCommand::CloseCutScene);
    EXPECT_EQ(script.commands()[script.cursor() - 1].kind, StoryCommand::RoleState);
    EXPECT_EQ(script.wait(), StoryScript::WaitTimer);
    // The clean-up runs in this view's next step: then the node and its file are gone.
    engine->step(1);
    EXPECT_EQ(cut->getParent(), nullptr);
    EXPECT_EQ(engine->runningScene()->findChildByNameRecursive("cutscene"), nullptr);
    EXPECT_FALSE(eng::ArmatureDataManager::getInstance()->isArmatureFileLoaded("cg_open.csb"));
    EXPECT_EQ(story->cutScenes(), 1);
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
    // The lesson: lift the card; the finger stands over the centre card, sliding is locked. The
    // guide service takes it up on its next frame.
    ASSERT_TRUE(runUntil([&] { return service->getCurrentGuide() != nullptr; }, 10));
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
