#include "Classes/ui/base/KroScene.h"

#include <gtest/gtest.h>

#include "platform/engine/eng.h"
#include "platform/engine/test/EngineTest.h"

namespace {

class KroSceneTest : public eng::test::EngineTest {
  protected:
    eng::EventDispatcher* dispatcher() { return engine->director()->getEventDispatcher(); }
};

TEST_F(KroSceneTest, InputIsOffFromTheSetUpUntilTheEnterFinished) {
    engine->runScene();
    KroScene* scene = KroScene::create();
    ASSERT_NE(scene, nullptr);
    EXPECT_FALSE(dispatcher()->isEnabled());
    EXPECT_TRUE(scene->isInputDisabled());
    engine->director()->replaceScene(eng::TransitionFade::create(0.5f, scene));
    engine->step(20);
    EXPECT_FALSE(dispatcher()->isEnabled());
    engine->advance(0.5f);
    EXPECT_EQ(engine->runningScene(), scene);
    EXPECT_TRUE(dispatcher()->isEnabled());
    EXPECT_FALSE(scene->isInputDisabled());
}

TEST_F(KroSceneTest, WithoutATransitionInputComesBackAtTheEnter) {
    engine->runScene(KroScene::create());
    EXPECT_TRUE(dispatcher()->isEnabled());
}

TEST_F(KroSceneTest, ASceneDestroyedBeforeItsTransitionLeavesInputOn) {
    engine->runScene();
    KroScene::create();  // never shown: the pool takes it at the end of the frame
    EXPECT_FALSE(dispatcher()->isEnabled());
    engine->step(1);
    EXPECT_TRUE(dispatcher()->isEnabled());
}

TEST_F(KroSceneTest, OfTwoEnteringScenesTheFirstToFinishTurnsInputOn) {
    engine->runScene();
    eng::RefPtr<KroScene> later = KroScene::create();
    KroScene* first = KroScene::create();
    engine->director()->replaceScene(first);
    engine->step(1);
    EXPECT_TRUE(dispatcher()->isEnabled());
    EXPECT_TRUE(later->isInputDisabled());
    later.reset();
    EXPECT_TRUE(dispatcher()->isEnabled());
}

}  // namespace
