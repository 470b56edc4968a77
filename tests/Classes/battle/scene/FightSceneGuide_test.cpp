// The newbie guide and the music in a battle on screen: the battle shows the finger of the step
// the running guide is at (the slide to the next card, the action-power bar), locks the strip to
// the lesson, reports the step when the player did it, and plays the battle's music while it
// lasts and the lobby's after it.
#include <gtest/gtest.h>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/bus/UpdateListenerEvent.h"
#include "Classes/guide/GuideStep.h"
#include "Classes/guide/NewhandGuide.h"
#include "Classes/guide/NewhandGuideService.h"
#include "Classes/ui/feedback/TouchTip.h"
#include "platform/engine/audio/AudioEngine.h"
#include "tests/Classes/battle/scene/BattleSceneTest.h"

namespace battlescenetest {
namespace {

class FightSceneGuideTest : public BattleSceneTest {
  protected:
    void TearDown() override {
        if (service) {
            service->removeListener(owner.get());
            NewhandGuideService::destroy();
            if (owner) owner->removeFromParent();
            owner = nullptr;
        }
        BattleSceneTest::TearDown();
    }
    // A guide of `type` with these steps, made current by a screen that takes it (as the campaign
    // map takes the first battles' guides before the battle opens).
    NewhandGuide* runGuide(int type, const std::vector<int>& steps) {
        service = NewhandGuideService::getInstance();
        service->pushGuide(type, steps.at(0), "");
        NewhandGuide* g = service->getGuide(type);
        for (size_t i = 1; i < steps.size(); ++i) g->addStep(steps[i]);
        service->doGuide(type, 1);
        owner = eng::Node::create();
        engine->runningScene()->addChild(owner.get());
        service->pushListener(
            owner.get(), [type](NewhandGuide* guide) { return guide->m_type == type; },
            [](GuideStep*, bool) { return false; });
        engine->step(1);
        EXPECT_EQ(service->getCurrentGuide(), g);
        return g;
    }
    FightScene* playersTurn() {
        campaignStage(2, {4}, 400);
        FightScene* battle = openBattle();
        if (!battle) return nullptr;
        FightController* c = battle->controller();
        if (!runUntil([c] { return c->mainState() == StatePlayerTurn; }, 60 * 20)) return nullptr;
        return battle;
    }
    int stepOf(NewhandGuide* g) const { return g->m_currentStep ? g->m_currentStep->m_type : 0; }

    NewhandGuideService* service = nullptr;
    eng::RefPtr<eng::Node> owner;
};

TEST_F(FightSceneGuideTest, TheSlideLessonLocksTheLiftAndReportsTheStepOnTheNextCard) {
    NewhandGuide* g = runGuide(2, {80, 85});
    int reached = 0;
    SystemUpdateDispatcher::getInstance()->addListener(
        this, kUpdateCGScriptPoint, [&reached](void*, UpdateListenerEvent&) { ++reached; });
    FightScene* battle = playersTurn();
    ASSERT_NE(battle, nullptr);
    FightController* c = battle->controller();
    engine->step(2);
    ASSERT_TRUE(g->m_currentStep && g->m_currentStep->m_shown);
    // The finger stands at the right edge of the centre card, 300 up.
    EXPECT_FLOAT_EQ(g->m_currentStep->m_fingerOffset.y, 300.0f);
    EXPECT_GT(g->m_currentStep->m_fingerOffset.x, CardStrip::kCentreX);
    // The guide's first battle is played by hand: no auto-fight box.
    EXPECT_FALSE(isShown("CheckBox_autofight"));
    EXPECT_TRUE(c->guideLock(0));
    // A drag upwards lifts nothing while the slide is taught.
    ASSERT_TRUE(battle->onStripTouchBegan(eng::Vec2(110, 100)));
    battle->onStripTouchMoved(eng::Vec2(110, 200));
    EXPECT_FLOAT_EQ(battle->strip().lift(), 0.0f);
    battle->onStripTouchEnded();
    EXPECT_EQ(c->mainState(), StatePlayerTurn);
    // A swipe to the next card (the side can pay for it): once the strip rests there the step is done.
    c->team(0).m_actionPower = 3000;
    battle->refreshStrip(c->freeIndex(), c->freeIndex(), 3);
    ASSERT_TRUE(battle->onStripTouchBegan(eng::Vec2(200, 100)));
    battle->onStripTouchMoved(eng::Vec2(150, 100));
    battle->onStripTouchMoved(eng::Vec2(100, 100));
    battle->onStripTouchEnded();
    ASSERT_TRUE(runUntil([g, this] { return stepOf(g) != 80; }, 60))
        << "strip at " << battle->strip().current() << ", battle at " << c->centreIndex() << ", state "
        << c->mainState() << ", shown " << g->m_currentStep->m_shown;
    EXPECT_EQ(battle->strip().current(), 1);
    EXPECT_EQ(c->centreIndex(), 1);
    EXPECT_EQ(reached, 1);
    SystemUpdateDispatcher::getInstance()->removeListenerByTarget(this);
}

TEST_F(FightSceneGuideTest, TheActionPowerStepPointsAtTheBarAndEndsWhenItsTipIsHeld) {
    NewhandGuide* g = runGuide(4, {81, 85});
    FightScene* battle = playersTurn();
    ASSERT_NE(battle, nullptr);
    engine->step(2);
    ASSERT_TRUE(g->m_currentStep && g->m_currentStep->m_shown);
    EXPECT_EQ(g->m_currentStep->m_clickNode.get(), find("myenergy"));
    eng::Node* energy = find("myenergy");
    eng::Vec2 at = energy->getParent()->convertToWorldSpace(energy->getPosition());
    engine->touchDown(at);
    engine->touchUp(at);
    EXPECT_EQ(stepOf(g), 85);
}

TEST_F(FightSceneGuideTest, ABattlePlaysItsMusicAndTheLobbysAfterIt) {
    campaignStage(2, {4}, 40);
    FightScene* battle = openBattle();
    ASSERT_NE(battle, nullptr);
    eng::AudioEngine* audio = eng::AudioEngine::getInstance();
    EXPECT_EQ(audio->getBackgroundMusicPath(), FightScene::kFightMusic);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    app->gobackScene();
    ASSERT_TRUE(runUntil([] { return FightScene::getInstance() == nullptr; }, 120));
    const std::string& lobby = audio->getBackgroundMusicPath();
    EXPECT_EQ(lobby.rfind("sound/BG-0", 0), 0u) << lobby;
}

}  // namespace
}  // namespace battlescenetest
