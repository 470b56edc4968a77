/*
 * Checks the process-wide scene manager: when a frame runs, how points convert between pixels,
 * world and viewport, and who keeps objects alive during callbacks. Each test takes the manager
 * from GetSceneManager(), hands it scenes, cameras or a gate, drives Update() by hand and reads
 * back what happened. Because that state is shared, the fixture's TearDown() detaches it after
 * each test. No GL context is needed, as nothing here draws.
 */
#include "framework/gkro/scene/SceneManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/gkro/scene/EffectActions.h"
#include "framework/gkro/scene/SceneGlobals.h"
#include "tests/framework/gkro/scene/ActionTestSupport.h"

namespace tw {
namespace GKro {
namespace {

using test::CountOf;
using test::RecordingAction;

struct Gate : IFrameGate {
    bool suspended = false;
    bool IsSuspended() override { return suspended; }
};

class SceneManagerTest : public ::testing::Test {
  protected:
    void TearDown() override {
        SceneManager& sm = GetSceneManager();
        // The gate and callback contexts are locals of a test body, so the manager and the globals
        // must forget them before the next test runs.
        sm.SetScene(nullptr);
        sm.SetCamera(nullptr);
        sm.SetFrameGate(nullptr);
        ResetSceneGlobals();
    }
};

TEST_F(SceneManagerTest, TheGateHoldsFramesBackAndASceneChangeInAFrameIsSafe) {
    std::vector<std::string> log;
    SceneManager& sm = GetSceneManager();
    Gate gate;
    sm.SetFrameGate(&gate);
    Ref<Scene> scene(new Scene());
    scene->RunAction(new RecordingAction(-1, &log));
    sm.SetScene(scene.Get());
    sm.Update(0.1);
    gate.suspended = true;
    sm.Update(0.1);
    sm.Render();  // suspended, and without renderer or camera anyway: nothing
    EXPECT_EQ(CountOf(log, "S"), 1);

    // A scene that replaces itself during its own update lives to the end of it.
    gate.suspended = false;
    struct Replace {
        static void On(void*, ActionTargetObject*) { GetSceneManager().SetScene(new Scene()); }
    };
    scene->RunAction(new CallbackAction(CallbackAction::Fn(&Replace::On, nullptr)));
    // Kept only to compare addresses, never dereferenced. The replacement is allocated while the
    // old scene still exists, so the two addresses cannot coincide.
    Scene* old = scene.Get();
    scene = nullptr;  // only the manager holds it now
    sm.Update(0.1);
    EXPECT_NE(sm.GetScene().Get(), old);
    EXPECT_EQ(CountOf(log, "D"), 1);
}

TEST_F(SceneManagerTest, PixelsMapOntoTheViewportOverTheCameraRectangle) {
    SceneManager& sm = GetSceneManager();
    Point2 p{50, 25};
    sm.PixelsToViewport(&p, 1);  // without a camera: untouched
    EXPECT_EQ(p.x, 50);
    Ref<Camera> cam(new Camera());
    cam->SetViewRect(Rect(0, 0, 200, 100), -1, 1);
    sm.SetCamera(cam.Get());
    // x maps as 2 * x / 200 - 1 and y as 1 - 2 * y / 100, so y flips: (50, 25) gives (-0.5, 0.5).
    Point2 q[3] = {{0, 0}, {200, 100}, {50, 25}};
    sm.PixelsToViewport(q, 3);
    EXPECT_FLOAT_EQ(q[0].x, -1);
    EXPECT_FLOAT_EQ(q[0].y, 1);
    EXPECT_FLOAT_EQ(q[1].x, 1);
    EXPECT_FLOAT_EQ(q[1].y, -1);
    EXPECT_FLOAT_EQ(q[2].x, -0.5f);
    EXPECT_FLOAT_EQ(q[2].y, 0.5f);
    Point2 w{50, 25};
    sm.ScreenToWorld(&w, 1);
    EXPECT_NEAR(w.x, 50, 1e-4);
    EXPECT_NEAR(w.y, 25, 1e-4);
    // Points convert in place, so this starts from the world point left by ScreenToWorld().
    sm.WorldToScreen(&w, 1);
    EXPECT_NEAR(w.x, -0.5f, 1e-5);
}

TEST_F(SceneManagerTest, TheControlClickCallbackGetsAHeldControl) {
    struct Seen {
        RenderableObject* control = nullptr;
        int count = 0;
        static void On(void* ctx, const Ref<RenderableObject>& c) {
            auto* self = static_cast<Seen*>(ctx);
            self->control = c.Get();
            self->count = c->GetRefCount();
        }
    } seen;
    Ref<Layer> control(new Layer());
    FireControlClick(control.Get());  // an empty callback: nothing
    SetControlClickCallback(ControlClickCallback(&Seen::On, &seen));
    FireControlClick(control.Get());
    EXPECT_EQ(seen.control, control.Get());
    // One count is the local Ref, the other the Ref passed to the callback.
    EXPECT_EQ(seen.count, 2);
}

TEST_F(SceneManagerTest, AnAttachedLayoutUpdatesWhenMarkedAndHearsOfTheNodesEnd) {
    struct Item : IAttachedLayoutItem {
        bool marked = false;
        int updates = 0;
        RenderableObject* detached = nullptr;
        bool NeedsUpdate() const override { return marked; }
        void UpdateLayout() override {
            ++updates;
            marked = false;
        }
        void DetachFromNode(RenderableObject* node) override { detached = node; }
    } item;
    // Declared after the item, so the item outlives the node that calls it through a plain
    // pointer.
    Ref<Layer> node(new Layer());
    node->SetLayoutItem(&item);
    node->Update(0.1);
    item.marked = true;
    node->Update(0.1);
    // UpdateLayout() cleared the mark, so this update must not lay out again.
    node->Update(0.1);
    EXPECT_EQ(item.updates, 1);
    Layer* raw = node.Get();
    node = nullptr;
    EXPECT_EQ(item.detached, raw);
}

}  // namespace
}  // namespace GKro
}  // namespace tw
