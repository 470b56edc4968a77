#include "Classes/ui/base/KroScene.h"

#include <gtest/gtest.h>

#include "Classes/ui/base/PopBox.h"
#include "Classes/ui/base/UiShell.h"
#include "platform/engine/eng.h"
#include "platform/engine/test/EngineTest.h"
#include "platform/engine/test/ScreenTest.h"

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

// A scene with a button, a popup on it, and another scene pushed over it and popped again (a
// battle entered from a popup and left). The scene's actions wait while it lies beneath, so a
// popup's removal does too.
class Pop : public PopBox {
  public:
    static Pop* create() {
        auto* p = new Pop();
        p->init();
        p->autorelease();
        return p;
    }
};

enum class Closed { Never, JustBeforeThePush, WhileBeneath };

struct BeneathCase {
    const char* name;
    bool animated;  // shown and closed with the animation
    Closed closed;
};

const BeneathCase kBeneathCases[] = {
    {"left open: it comes back", true, Closed::Never},
    {"closed just before the push", false, Closed::JustBeforeThePush},
    {"closed with its animation just before the push", true, Closed::JustBeforeThePush},
    {"closed at once while beneath", false, Closed::WhileBeneath},
    {"closed with its animation while beneath", true, Closed::WhileBeneath},
};

class KroScenePopupsTest : public eng::test::ScreenTest {};

TEST_F(KroScenePopupsTest, APopupClosedBeforeTheSceneComesBackNeverShowsAgain) {
    for (const BeneathCase& c : kBeneathCases) {
        SCOPED_TRACE(c.name);
        KroScene* scene = KroScene::create();
        int presses = 0;
        auto* button = eng::ui::Button::create();
        button->ignoreContentAdaptWithSize(false);
        button->setContentSize(eng::Size(100, 100));
        button->setPosition(eng::Vec2(60, 60));
        button->setName("btn_under");
        button->setTouchEnabled(true);
        button->addTouchEventListener([&presses](eng::Ref*, eng::ui::Widget::TouchEventType t) {
            if (t == eng::ui::Widget::TouchEventType::ENDED) ++presses;
        });
        scene->addChild(button);
        showScreen(scene);
        eng::RefPtr<Pop> pop = Pop::create();
        pop->m_keepOpen = true;
        UiShell::showPopBox(pop.get(), c.animated);
        ASSERT_TRUE(runUntil([&pop] { return pop->isPopboxEnterTransitionDidFinish(); }, 60));

        // Pushed within a frame, as a server's answer pushes a battle: an action run then first
        // steps in the next frame, when the scene already lies beneath.
        eng::Director::getInstance()->getScheduler()->performFunctionInMainThread([&c, &pop] {
            if (c.closed == Closed::JustBeforeThePush) pop->close(!c.animated);
            eng::Director::getInstance()->pushScene(eng::Scene::create());
        });
        engine->step(1);
        ASSERT_NE(engine->runningScene(), scene);
        if (c.closed == Closed::WhileBeneath) pop->close(!c.animated);
        engine->advance(1.0f);
        ASSERT_EQ(pop->getParent(), scene) << "beneath, nothing of it has run";

        eng::Director::getInstance()->popScene();
        for (int frame = 1; frame <= 20; ++frame) {
            engine->step(1);
            ASSERT_EQ(engine->runningScene(), scene);
            if (c.closed == Closed::Never) {
                EXPECT_EQ(popupNodes().size(), 2u) << "frame " << frame;
                EXPECT_EQ(pop->getParent(), scene);
            } else {
                EXPECT_TRUE(popupNodes().empty()) << "frame " << frame;
                EXPECT_EQ(pop->getParent(), nullptr);
                EXPECT_EQ(pop->getBackgroundColorLayer()->getParent(), nullptr);
            }
            // From the first frame back, a tap reaches the scene only when no popup stands over it.
            if (frame == 1) {
                tapAt(eng::Vec2(60, 60));
                EXPECT_EQ(presses, c.closed == Closed::Never ? 0 : 1);
            }
        }
        if (pop->getParent()) {
            pop->close(true);
            engine->step(1);
        }
    }
}

}  // namespace
