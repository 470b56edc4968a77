/*
 * Checks the manager that shows, hides and stacks modal panels over a root layer. Pushing a panel
 * adds a dim behind it and may start a transition; while that runs, user interaction is blocked,
 * and follow-up work such as removing the panel or calling the hook happens in a later frame. The
 * stack also decides which nodes may receive touches. The manager is a single shared object and
 * the block is global, so the fixture resets both around each test. Nothing moves until a test
 * updates the scene.
 */
#include "framework/gkro/ui/UIManager.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/gkro/scene/Camera.h"
#include "framework/gkro/scene/EffectActions.h"
#include "framework/gkro/scene/Layer.h"
#include "framework/gkro/scene/SceneGlobals.h"
#include "framework/gkro/scene/SceneManager.h"
#include "framework/gkro/scene/TouchDispatch.h"
#include "framework/gkro/ui/Control.h"

namespace tw {
namespace GKro {
namespace {

// The manager over a 640 × 480 root in a scene; frames are stepped by hand.
class UIManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetSceneGlobals();
        ui_ = UIManager::GetInstance();
        // The manager may still hold panels from an earlier test, so it is emptied before it gets
        // this test's root. The root has to be in the scene, because updating the scene is what
        // runs the transitions.
        ui_->Reset();
        scene_ = new Scene();
        root_ = new Layer();
        root_->SetSize(640, 480);
        scene_->AddChild(root_.Get());
        ui_->SetRootLayer(root_.Get());
    }
    void TearDown() override {
        ui_->Reset();
        ResetSceneGlobals();
    }
    Ref<Panel> MakePanel(float x, float y, float w, float h) {
        Ref<Panel> p(new Panel());
        p->SetPosition(x, y);
        p->SetSize(w, h);
        return p;
    }
    // The first frame of an action only starts its clock.
    void Frames(int count, double dt) {
        for (int i = 0; i < count; ++i) scene_->Update(dt);
    }
    // Returns a plain pointer taken from the stack entry, so a test that looks at the dim after
    // closing its panel must hold a reference of its own.
    RenderableObject* Background(int index) const { return ui_->GetStack()[size_t(index)].background.Get(); }

    UIManager* ui_ = nullptr;
    Ref<Scene> scene_;
    Ref<Layer> root_;
};

// The scene and the root stay accepted because they lie on the way down to the panel; the panel
// below and a sibling do not. Closing b makes a the top panel again, and its subtree is accepted
// once more.
TEST_F(UIManagerTest, OnlyTheTopPanelItsSubtreeAndItsAncestorsAreAccepted) {
    Ref<Panel> a = MakePanel(0, 0, 100, 100), b = MakePanel(50, 50, 100, 100);
    Ref<Panel> aChild = MakePanel(0, 0, 10, 10), bChild = MakePanel(0, 0, 10, 10),
               other = MakePanel(0, 0, 5, 5);
    a->AddChild(aChild.Get());
    b->AddChild(bChild.Get());
    root_->AddChild(other.Get());
    EXPECT_TRUE(ui_->Accept(a.Get()));
    ui_->PushModalUI(a.Get(), true, kTransitionNone, 0, 0, nullptr);
    ui_->PushModalUI(b.Get(), true, kTransitionNone, 0, 0, nullptr);
    EXPECT_EQ(ui_->GetModalCount(), 2);
    EXPECT_TRUE(a->IsModalRoot());

    // withB is the answer while b is on top, withA the one after b has closed.
    struct Case {
        const char* what;
        RenderableObject* node;
        bool withB, withA;
    } cases[] = {
        {"top panel", b.Get(), true, false},       {"its child", bChild.Get(), true, false},
        {"the root", root_.Get(), true, true},     {"the scene", scene_.Get(), true, true},
        {"the panel below", a.Get(), false, true}, {"its child", aChild.Get(), false, true},
        {"a sibling", other.Get(), false, false},
    };
    for (const Case& c : cases) EXPECT_EQ(ui_->Accept(c.node), c.withB) << c.what;
    ui_->CloseModalUI(b.Get(), kTransitionNone, 0, 0, nullptr);
    for (const Case& c : cases) {
        // b is on its way out of the tree by now, so its two rows are checked only while it is on
        // top.
        if (c.node != b.Get() && c.node != bChild.Get()) {
            EXPECT_EQ(ui_->Accept(c.node), c.withA) << c.what;
        }
    }
    EXPECT_EQ(ui_->GetModalCount(), 1);
    // Even without an animation the panel leaves the tree during the next frame, not inside the
    // call.
    Frames(1, 0);
    EXPECT_EQ(b->GetParent(), nullptr) << "closed at once without an animation";
    // Finds the panel to close from a node inside it, here the child of a.
    ui_->CloseModalUIContaining(aChild.Get(), kTransitionNone, 0, 0, nullptr);
    EXPECT_FALSE(ui_->HasModalUI());
    EXPECT_FALSE(ui_->IsModalActive());
    EXPECT_TRUE(ui_->Accept(other.Get()));
}

// Closing the only modal panel with a zoom: it shrinks to nothing in 0.15 s and leaves, its dim
// fades from 0.35 to 0 with it and leaves; touches reach nothing until the unblock has run.
TEST_F(UIManagerTest, ClosingWithAZoomShrinksFadesBlocksAndRemoves) {
    Ref<Panel> p = MakePanel(100, 100, 200, 100);
    p->SetTouchEnabled(true);
    ui_->PushModalUI(p.Get(), true, kTransitionZoom, 0, 0, nullptr);
    Ref<RenderableObject> dim(Background(0));
    ASSERT_TRUE(dim);
    EXPECT_EQ(dim->GetParent(), root_.Get());
    EXPECT_EQ(p->GetPrevSibling(), dim.Get()) << "the panel goes right after its dim";
    EXPECT_TRUE(IsUserInteractionBlocked());
    // This frame only starts the clock, so the zoom is still at scale 0. The next three add 3 ×
    // 0.05 = 0.15 s, the whole zoom.
    Frames(1, 0);
    EXPECT_FLOAT_EQ(p->GetScaleX(), 0);
    Frames(3, 0.05);
    EXPECT_FLOAT_EQ(p->GetScaleX(), 1);
    EXPECT_FLOAT_EQ(p->GetX(), 100);
    EXPECT_NEAR(dim->GetAlpha(), 0.35f, 1e-6);
    // The block is lifted in a frame after the one that ends the zoom.
    Frames(1, 0.01);
    EXPECT_FALSE(IsUserInteractionBlocked());

    ui_->CloseModalUI(p.Get(), kTransitionZoom, 0, 0, nullptr);
    EXPECT_FALSE(ui_->HasModalUI());
    EXPECT_EQ(ui_->GetModalCount(), 0);
    EXPECT_TRUE(IsUserInteractionBlocked());
    TouchEvent touch;
    touch.count = 1;
    // (200, 150) is the centre of the panel, which takes touches and is still in the tree, so it
    // is the block that makes the dispatch fail.
    touch.points[0].x = touch.points[0].prevX = 200;
    touch.points[0].y = touch.points[0].prevY = 150;
    EXPECT_FALSE(DispatchTouch(scene_.Get(), touch, ui_));
    // The first of these frames starts the clock, so 0.075 s of 0.15 have passed and both panel
    // and dim are halfway. The next frame completes the animation, and the two short ones leave
    // time for the removal and the unblock.
    Frames(2, 0.075);
    EXPECT_GT(p->GetScaleX(), 0);
    EXPECT_GT(dim->GetAlpha(), 0);
    Frames(1, 0.075);
    EXPECT_NEAR(p->GetScaleX(), 0, 1e-5);
    EXPECT_NEAR(dim->GetAlpha(), 0, 1e-5);
    Frames(2, 0.01);
    EXPECT_EQ(p->GetParent(), nullptr);
    EXPECT_EQ(dim->GetParent(), nullptr);
    EXPECT_FALSE(IsUserInteractionBlocked());
    EXPECT_EQ(root_->ChildCount(), 0);
}

// Each kind's path: where the panel starts, where it is halfway (roughly) and where it ends.
TEST_F(UIManagerTest, SlidesZoomsAndFadesStartAndEndWhereTheKindSays) {
    struct Case {
        const char* what;
        int kind;
        bool show;
        float px, py;  // the point of a zoom to a point
        float startX, startY, endX, endY, endScale, endAlpha;
    } cases[] = {
        {"slide in from the right", kTransitionSlideRight, true, 0, 0, 740, 50, 100, 50, 1, 1},
        {"slide in from the left", kTransitionSlideLeft, true, 0, 0, -540, 50, 100, 50, 1, 1},
        {"slide in from below", kTransitionSlideDown, true, 0, 0, 100, 530, 100, 50, 1, 1},
        {"slide in from above", kTransitionSlideUp, true, 0, 0, 100, -430, 100, 50, 1, 1},
        {"slide out to the right", kTransitionSlideRight, false, 0, 0, 100, 50, 740, 50, 1, 1},
        {"slide out upward", kTransitionSlideUp, false, 0, 0, 100, 50, 100, -430, 1, 1},
        // 40 × 20 at (100, 50): the scaled centre ends on the point.
        {"zoom out to a point", kTransitionZoomToPoint, false, 10, 20, 100, 50, 10, 20, 0, 1},
        {"zoom out to its centre", kTransitionZoomAlso, false, 0, 0, 100, 50, 120, 60, 0, 1},
        {"fade out", kTransitionFade, false, 0, 0, 100, 50, 100, 50, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui_->Reset();
        ui_->SetRootLayer(root_.Get());
        Ref<Panel> p = MakePanel(100, 50, 40, 20);
        // The panel is put into the tree directly and never pushed, so showing and hiding work
        // without a stack entry.
        root_->AddChild(p.Get());
        if (c.show)
            ui_->ShowUI(p.Get(), c.kind, c.px, c.py, nullptr);
        else
            ui_->HideModalUI(p.Get(), c.kind, c.px, c.py, nullptr);
        // Checked before any frame: a panel sliding in must already be at its start, or it would
        // flash at its final place first.
        EXPECT_FLOAT_EQ(p->GetX(), c.startX);
        EXPECT_FLOAT_EQ(p->GetY(), c.startY);
        Frames(1, 0);
        // 5 × 0.05 = 0.25 s is the full length of a slide or a fade and more than the 0.15 s of a
        // zoom.
        Frames(5, 0.05);
        EXPECT_FLOAT_EQ(p->GetScaleX(), c.endScale);
        EXPECT_FLOAT_EQ(p->GetAlpha(), c.endAlpha);
        if (c.endScale == 0) {
            // At scale 0 the position has shifted with the scaling, so the centre is compared
            // instead.
            Point2 centre = GetScaledCenter(p.Get());
            EXPECT_FLOAT_EQ(centre.x, c.endX);
            EXPECT_FLOAT_EQ(centre.y, c.endY);
        } else {
            EXPECT_FLOAT_EQ(p->GetX(), c.endX);
            EXPECT_FLOAT_EQ(p->GetY(), c.endY);
        }
        EXPECT_EQ(p->GetParent(), root_.Get()) << "hiding keeps the panel in the tree";
        Frames(1, 0.01);
        EXPECT_FALSE(IsUserInteractionBlocked());
        // Takes the panel out so that the next case starts with an empty root.
        p->RemoveFromParent();
    }
}

// Collects the calls in one string, so the tests check their order as well as their number. The
// functions are static and get the log through the context pointer, as the hook and the callback
// action expect.
struct HookLog {
    std::string text;
    static void On(void* ctx, RenderableObject* panel, bool shown) {
        auto* self = static_cast<HookLog*>(ctx);
        self->text += std::string(panel ? panel->GetName() : "?") + (shown ? " shown " : " hidden ");
    }
    static void OnAction(void* ctx, ActionTargetObject*) { static_cast<HookLog*>(ctx)->text += "action "; }
};

// A kind without animation runs the caller's action and the hook on the next frame, blocks
// nothing, leaves the dim clear (it fades in only with a transition) and takes it away on hiding
// rather than leaving it over the screen.
TEST_F(UIManagerTest, AKindWithoutAnimationStillRunsTheActionAndTheHook) {
    HookLog log;
    ui_->SetShowUIHook(ShowUIHook(&HookLog::On, &log));
    Ref<Panel> p = MakePanel(0, 0, 10, 10);
    p->SetName("p");
    // 9 selects no animation here. The panel goes on the stack, yet there is no block and no
    // active modal state.
    ui_->PushModalUI(p.Get(), false, 9, 0, 0,
                     new CallbackAction(CallbackAction::Fn(&HookLog::OnAction, &log)));
    EXPECT_FALSE(IsUserInteractionBlocked());
    EXPECT_FALSE(ui_->IsModalActive());
    EXPECT_TRUE(ui_->HasModalUI());
    Ref<RenderableObject> dim(Background(0));
    ASSERT_TRUE(dim);
    EXPECT_EQ(dim->GetAlpha(), 0.0f);
    // A frame of no length is enough, and the caller's action runs before the hook.
    Frames(1, 0);
    EXPECT_EQ(dim->GetAlpha(), 0.0f) << "not faded in later either";
    EXPECT_EQ(log.text, "action p shown ");
    // The dim goes inside the call, while the hook waits for the next frame and the panel itself
    // stays in the tree.
    ui_->HideModalUI(p.Get(), kTransitionNone, 0, 0, nullptr);
    EXPECT_EQ(dim->GetParent(), nullptr) << "no dim is left over the screen";
    Frames(1, 0);
    EXPECT_EQ(log.text, "action p shown p hidden ");
    EXPECT_EQ(p->GetParent(), root_.Get());
}

// A transition whose panel goes away before it ends still lifts the interaction block.
TEST_F(UIManagerTest, ATransitionDroppedUnfinishedEndsTheBlock) {
    {
        Ref<Panel> p = MakePanel(0, 0, 10, 10);
        ui_->ShowUI(p.Get(), kTransitionFade, 0, 0, nullptr);
        EXPECT_TRUE(IsUserInteractionBlocked());
        // The first frame starts the clock, so just 0.05 of the fade's 0.25 s have passed when the
        // panel is taken out.
        Frames(2, 0.05);
        p->RemoveFromParent();
    }
    // Checked after the scope, when neither the tree nor the test holds the panel any more. Its
    // unfinished transition can no longer reach its end, so dropping it has to lift the block;
    // otherwise touches would stay dead for good.
    EXPECT_FALSE(IsUserInteractionBlocked());
}

TEST_F(UIManagerTest, TheManagerIsOneRegisteredObjectWithTheDefaultTimings) {
    EXPECT_EQ(UIManager::GetInstance(), ui_);
    EXPECT_STREQ(ui_->GetClassInfo()->name, "tw::GKro::UIManager");
    // This is 0.15 stored as a float and widened to double, so an exact comparison with 0.15 would
    // fail; 0.25 is the same in both types.
    EXPECT_EQ(ui_->GetZoomDuration(), 0.15000000596046448);
    EXPECT_EQ(ui_->GetFadeDuration(), 0.25);
    EXPECT_EQ(ui_->GetSlideDuration(), 0.25);
    EXPECT_FLOAT_EQ(ui_->GetDimAlpha(), 0.35f);
}

}  // namespace
}  // namespace GKro
}  // namespace tw
