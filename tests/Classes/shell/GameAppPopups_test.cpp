// Popups on the running scene, the toast queue and the network-waiting layer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/shell/GameApp.h"
#include "Classes/ui/feedback/ShowMessageItem.h"
#include "Classes/ui/feedback/ToastMessageLayer.h"
#include "tests/Classes/shell/ShellScreenTest.h"

namespace {

using shelltest::ProbeBox;

// Drives the controller through its public calls, steps a virtual 60-frames-a-second engine and
// reads back what hangs on the running scene. A toast passes from showMessage into a queue, is put
// on screen by a later frame and stays counted in the queue until it ends, so a queue size here
// includes the toast being shown. The waiting layer is a single object that is attached, revealed
// after a delay and detached again. SetUp keeps the scene that the tests compare parents with, so
// a test that pushes or pops scenes must not expect that field to follow.
class GameAppPopupsTest : public shelltest::ShellScreenTest {
  protected:
    void SetUp() override {
        ShellScreenTest::SetUp();
        scene = engine->runningScene() ? engine->runningScene() : engine->runScene();
    }
    // The text of the toast on screen, "" when none.
    std::string toastText() const {
        ToastMessageLayer* t = app->getCurToast();
        // The text is read from the item attached to the layer. A layer carrying another kind of
        // object, or none, also gives "", the same answer as no toast.
        auto* item = t ? dynamic_cast<ShowMessageItem*>(t->getUserObject()) : nullptr;
        return item ? item->getText() : "";
    }
    // Each toast shown in turn with the frames it stood, until the queue is empty.
    std::vector<std::pair<std::string, int>> playToasts(int maxFrames = 2000) {
        std::vector<std::pair<std::string, int>> shown;
        ToastMessageLayer* current = nullptr;
        for (int frame = 0; frame < maxFrames; ++frame) {
            engine->step(1);
            ToastMessageLayer* now = app->getCurToast();
            // Toasts are told apart by layer pointer, not by text, so two in a row with the same
            // words still count as two. As current starts null, the first toast seen adds its
            // entry before the next line counts a frame on shown.back().
            if (now && now != current) shown.push_back({toastText(), 0});
            if (now) ++shown.back().second;
            current = now;
            // Both conditions are needed: between two toasts there may be no layer while the queue
            // still holds the next one.
            if (!now && app->getToastQueueSize() == 0) break;
        }
        return shown;
    }
    eng::Scene* scene = nullptr;
};

TEST_F(GameAppPopupsTest, APopupComesWithItsDimmingLayerUnlessItsSwitchIsOff) {
    for (bool dimmed : {true, false}) {
        SCOPED_TRACE(dimmed ? "dimmed" : "plain");
        eng::RefPtr<ProbeBox> box = ProbeBox::create(0, 0);
        box->setBackgroundAlpha(dimmed);
        // Counting the scene's children catches a dimming layer left behind, which a check of the
        // popup's own parent would miss: two more children when dimmed, one more when plain, and
        // none once closed.
        const size_t before = scene->getChildrenCount();
        app->showPopBox(box.get(), true);
        EXPECT_EQ(box->getParent(), scene);
        EXPECT_TRUE(box->m_entered);
        EXPECT_TRUE(box->m_animated);
        EXPECT_EQ(scene->getChildrenCount(), before + (dimmed ? 2 : 1));
        if (dimmed) {
            EXPECT_EQ(box->getBackgroundColorLayer()->getParent(), scene);
        }
        box->close(true);
        engine->step(2);
        EXPECT_EQ(scene->getChildrenCount(), before);
    }
    // No scene: nothing is shown.
    eng::RefPtr<ProbeBox> box = ProbeBox::create(0, 0);
    // This overload takes the scene as its first argument. Given null, it must leave the popup
    // untouched, neither attached nor entered.
    app->showPopBox(nullptr, box.get(), false);
    EXPECT_EQ(box->getParent(), nullptr);
    EXPECT_FALSE(box->m_entered);
}

TEST_F(GameAppPopupsTest, ANewlyOpenFeatureShowsItsPopupWithoutAnimation) {
    app->viewOpen(14);
    ASSERT_EQ(probes.size(), 1u);
    EXPECT_EQ(probes[0]->m_kind, GameApp::PopupViewOpen);
    EXPECT_EQ(probes[0]->m_arg, 14);
    EXPECT_EQ(probes[0]->getParent(), scene);
    EXPECT_FALSE(probes[0]->m_animated);
}

TEST_F(GameAppPopupsTest, QueuedToastsShowOneAfterTheOtherEachForItsOwnTime) {
    app->showMessage("一", 10);
    app->showMessage("二", 30);
    app->showMessage("三", 15);
    app->showMessage("", 30);  // ignored
    // Three are queued although no frame has run yet: showMessage only queues, and the step that
    // follows puts the first on screen.
    EXPECT_EQ(app->getToastQueueSize(), 3u);
    engine->step(1);
    EXPECT_EQ(toastText(), "一");
    EXPECT_EQ(app->getCurToast()->getParent(), scene);
    EXPECT_EQ(app->getCurToast()->getLocalZOrder(), 1000000);
    EXPECT_EQ(lastToast(), "一");

    std::vector<std::pair<std::string, int>> shown = playToasts();
    ASSERT_EQ(shown.size(), 3u);
    // The pop-in of 0.3 s, then the duration in tenths of a second, at 60 frames a second.
    const std::pair<const char*, int> expected[] = {{"一", 78}, {"二", 198}, {"三", 108}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(shown[i].first, expected[i].first);
        // For a duration of 10 the sum is (0.3 + 1.0) * 60 = 78 frames, for 30 it is 198. The
        // tolerance also covers the first toast, whose first frame was spent in the step before
        // playToasts began counting.
        EXPECT_NEAR(shown[i].second, expected[i].second, 2);
    }
    EXPECT_EQ(app->getToastQueueSize(), 0u);
}

TEST_F(GameAppPopupsTest, TheSameTextAgainEndsTheToastOnScreenAndQueuesBehindTheOthers) {
    app->showMessage("体力不足", 30);
    engine->step(10);
    ToastMessageLayer* first = app->getCurToast();
    ASSERT_NE(first, nullptr);
    app->showMessage("金币不足", 30);
    // A different text must not disturb the toast on screen; it only waits its turn.
    EXPECT_EQ(app->getCurToast(), first);
    app->showMessage("体力不足", 30);
    EXPECT_EQ(app->getCurToast(), nullptr);
    // The ended toast has left the queue and its repeat has gone to the end, so two remain, not
    // three.
    EXPECT_EQ(app->getToastQueueSize(), 2u);

    std::vector<std::pair<std::string, int>> shown = playToasts();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].first, "金币不足");
    EXPECT_EQ(shown[1].first, "体力不足");
    // The repeat stands its full (0.3 + 3.0) * 60 = 198 frames, with nothing taken off for the
    // time the first one was shown.
    EXPECT_NEAR(shown[1].second, 198, 2);
}

TEST_F(GameAppPopupsTest, ATapEndsTheToastEarlyAndTheNextFollows) {
    app->showMessage("甲", 30);
    app->showMessage("乙", 30);
    // Twenty frames are about 0.33 s, just past the pop-in. Left alone, this toast would stand
    // some 198 frames, so its successor one frame after the tap can only come from the tap.
    engine->step(20);
    EXPECT_EQ(toastText(), "甲");
    engine->tap(eng::Vec2(10, 10));
    engine->step(1);
    EXPECT_EQ(toastText(), "乙");
    EXPECT_EQ(app->getToastQueueSize(), 1u);
}

TEST_F(GameAppPopupsTest, AToastWithoutSceneWaitsAtTheFront) {
    eng::Director::getInstance()->popScene();  // the engine ends: no scene any more
    engine->step(1);
    ASSERT_EQ(GameApp::getTopScene(), nullptr);
    app->showMessage("稍后", 15);
    // The update is called directly, as there is no scene to show on. The message must stay queued
    // rather than be taken off and lost.
    app->showMessageUIUpdate();
    EXPECT_EQ(app->getCurToast(), nullptr);
    EXPECT_EQ(app->getToastQueueSize(), 1u);
}

TEST_F(GameAppPopupsTest, TheWaitingLayerShowsOnlyForARequestSlowerThanItsDelay) {
    // Hidden before its delay: never seen.
    app->showWaiting(true, 1.0f);
    eng::Layer* layer = app->getWaitLayer();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getParent(), scene);
    EXPECT_EQ(layer->getLocalZOrder(), 9000000);
    bool seen = false;
    // Fifty frames are about 0.83 s, short of the 1 s delay. Visibility is sampled after each one,
    // so a brief flash would be noticed too.
    for (int i = 0; i < 50; ++i) {
        engine->step(1);
        seen = seen || layer->isVisible();
    }
    app->showWaiting(false, 0.0f);
    // Runs well past the original delay to prove that hiding also cancels the pending reveal.
    engine->advance(2.0f);
    EXPECT_FALSE(seen);
    EXPECT_FALSE(layer->isVisible());
    EXPECT_EQ(layer->getParent(), nullptr);

    // A slow one: shown once the delay has passed, hidden and detached by the reply.
    app->showWaiting(true, 1.0f);
    EXPECT_EQ(app->getWaitLayer(), layer);  // one layer for the process
    engine->advance(0.9f);
    EXPECT_FALSE(layer->isVisible());
    engine->advance(0.2f);
    EXPECT_TRUE(layer->isVisible());
    app->showWaiting(false, 0.0f);
    EXPECT_FALSE(layer->isVisible());
    EXPECT_EQ(layer->getParent(), nullptr);
}

TEST_F(GameAppPopupsTest, ASecondShowWhileAttachedLeavesTheLayerOnTheSceneButHidden) {
    app->showWaiting(true, 1.0f);
    engine->step(10);
    // The layer is still attached from the first call. Neither that call's delay nor this one's
    // reveals it, even after 2 s; a hide has to detach it first.
    app->showWaiting(true, 1.0f);
    engine->advance(2.0f);
    eng::Layer* layer = app->getWaitLayer();
    EXPECT_EQ(layer->getParent(), scene);
    EXPECT_FALSE(layer->isVisible());
    // The next hide and show start over.
    app->showWaiting(false, 0.0f);
    app->showWaiting(true, 0.5f);
    engine->advance(0.6f);
    EXPECT_TRUE(layer->isVisible());
}

TEST_F(GameAppPopupsTest, TheWaitingLayerFollowsToTheSceneRunningAtTheNextShow) {
    app->showWaiting(true, 0.0f);
    eng::Layer* layer = app->getWaitLayer();
    eng::Scene* next = eng::Scene::create();
    eng::Director::getInstance()->pushScene(next);
    engine->step(1);
    // Pushing a scene does not move the layer by itself; the next show does.
    EXPECT_EQ(layer->getParent(), scene);
    app->showWaiting(true, 0.0f);
    EXPECT_EQ(layer->getParent(), next);
    // Shown while it stands: it takes every touch.
    app->showWaiting(false, 0.0f);
    app->showWaiting(true, 0.0f);
    engine->step(2);
    EXPECT_TRUE(layer->isVisible());
    eng::test::TapResult tap = engine->tap(eng::Vec2(320, 568));
    EXPECT_EQ(tap.taker(), layer);
}

}  // namespace
