/*
 * Checks which scene nodes are offered a touch, in what order and in whose coordinates. Each
 * TouchNode writes its name to the fixture's log and keeps the event it was given, so a test sends
 * a touch through DispatchTouch and then compares the log and the stored views. The fixture builds
 * three overlapping nodes, back, front and inner. Capture, interceptor and the interaction block
 * are global, so the fixture resets them before and after each test.
 */
#include "framework/gkro/scene/TouchDispatch.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "framework/gkro/scene/SceneGlobals.h"
#include "framework/gkro/scene/SceneManager.h"

namespace tw {
namespace GKro {
namespace {

// A node that notes the touches it is offered.
class TouchNode : public Layer {
  public:
    // The log is borrowed and must outlive the node. Touches are switched on here because a node
    // without the flag is not offered any.
    TouchNode(const char* name, std::string* log) : m_log(log) {
        SetName(name);
        SetFlags(kFlagAcceptsTouches, true);
    }
    // The return value steers the dispatch: false passes the touch on to the next candidate. The
    // event is stored even when it is refused.
    bool OnTouchEvent(const TouchEvent& view) override {
        *m_log += std::string(GetName()) + " ";
        lastView = view;
        return handles;
    }
    bool InterceptChildTouch() override { return intercepts; }
    TouchRole GetTouchRole() const override { return role; }

    // By default a node handles what it is offered, does not intercept and has the plain role; the
    // tests change these fields directly.
    bool handles = true;
    bool intercepts = false;
    TouchRole role = TouchRole::Plain;
    TouchEvent lastView;

  protected:
    ~TouchNode() override = default;

  private:
    std::string* m_log;
};

// Fills only the first point. Equal current and previous positions stand for a pointer that has
// not moved.
TouchEvent OneTouch(float x, float y, float prevX, float prevY, TouchPointState state = kTouchMoved) {
    TouchEvent e;
    e.count = 1;
    e.points[0].id = 2013;
    e.points[0].state = state;
    e.points[0].x = x;
    e.points[0].y = y;
    e.points[0].prevX = prevX;
    e.points[0].prevY = prevY;
    return e;
}

// back (0,0 100×100) and front (20,20 40×40) under the scene, inner (10,10 10×10) in front: inner
// covers 30-40 on screen. The camera shows 100×100 pixels one to one.
class TouchDispatchTest : public ::testing::Test {
  public:
    void SetUp() override {
        ResetSceneGlobals();
        log.clear();
        // The table test calls SetUp again on the same fixture object, so the state and the log
        // have to be put back here and not only by their initializers.
        state = kTouchMoved;
        camera = new Camera();
        camera->SetViewRect(Rect(0, 0, 100, 100), -1, 1);
        scene = new Scene();
        GetSceneManager().SetCamera(camera.Get());
        GetSceneManager().SetScene(scene.Get());
        // back is added before front, so where the two siblings overlap, front is the one on top.
        back = Add(scene.Get(), "back", 0, 0, 100, 100);
        front = Add(scene.Get(), "front", 20, 20, 40, 40);
        inner = Add(front, "inner", 10, 10, 10, 10);
    }
    void TearDown() override {
        // Globals go first: a capture set by a test points at a node of the scene that is let go
        // next.
        ResetSceneGlobals();
        GetSceneManager().SetScene(nullptr);
        GetSceneManager().SetCamera(nullptr);
    }
    // The parent holds the node; the returned pointer owns nothing and is good only while the node
    // stays in the scene.
    TouchNode* Add(RenderableObject* parent, const char* name, float x, float y, float w, float h) {
        TouchNode* n = new TouchNode(name, &log);
        n->SetPosition(x, y);
        n->SetSize(w, h);
        parent->AddChild(n);
        return n;
    }

    std::string log;
    TouchPointState state = kTouchMoved;  // of the pointer the table's cases send
    Ref<Camera> camera;
    Ref<Scene> scene;
    TouchNode *back, *front, *inner;
};

// Turns away exactly one name. AcceptPoint agrees to everything, so only the node check decides.
struct NameFilter : IRenderableObjectFilter {
    const char* rejected;
    explicit NameFilter(const char* name) : rejected(name) {}
    bool Accept(RenderableObject* n) override { return !NamesMatch(n->GetName(), rejected); }
    bool AcceptPoint(RenderableObject*, float, float) override { return true; }
};

// Logs a question as "?name" and an offer as the bare name, so one string shows how the two
// interleave. On is static because the hook is a plain function with a context pointer.
struct Interceptor {
    std::string* log;
    const char* takes;
    static void On(void* ctx, RenderableObject* node, TouchInterception* in) {
        auto* self = static_cast<Interceptor*>(ctx);
        *self->log += std::string("?") + node->GetName() + " ";
        if (NamesMatch(node->GetName(), self->takes)) in->handled = true;
    }
};

TEST_F(TouchDispatchTest, DispatchFollowsTheFrontMostNodeThatTakesPart) {
    struct Case {
        const char* what;
        float x, y;
        std::function<void(TouchDispatchTest&)> setUp;
        const char* filterOut;  // a node name the filter rejects, or null
        const char* offered;    // the nodes offered the touch, in order
        bool handled;
    };
    // The points choose the candidates: (35, 35) lies in all three nodes, (25, 25) in front and
    // back, (80, 80) in back alone and (150, 150) in none.
    const Case cases[] = {
        {"the front-most node takes it", 35, 35, nullptr, nullptr, "inner ", true},
        {"a child that refuses passes it to its parent", 35, 35,
         [](TouchDispatchTest& t) { t.inner->handles = false; }, nullptr, "inner front ", true},
        {"a parent that intercepts handles it as well", 35, 35,
         [](TouchDispatchTest& t) { t.front->intercepts = true; }, nullptr, "inner front ", true},
        {"an invisible node is passed over", 35, 35, [](TouchDispatchTest& t) { t.inner->SetVisible(false); },
         nullptr, "front ", true},
        {"alpha 0 takes the subtree out", 35, 35, [](TouchDispatchTest& t) { t.front->SetAlpha(0); }, nullptr,
         "back ", true},
        {"scale 0 takes the subtree out", 35, 35, [](TouchDispatchTest& t) { t.front->SetScale(0, 1); },
         nullptr, "back ", true},
        {"a node without touches keeps its children", 35, 35,
         [](TouchDispatchTest& t) { t.front->SetFlags(RenderableObject::kFlagAcceptsTouches, false); },
         nullptr, "inner ", true},
        {"...but is not offered the touch itself", 25, 25,
         [](TouchDispatchTest& t) { t.front->SetFlags(RenderableObject::kFlagAcceptsTouches, false); },
         nullptr, "back ", true},
        {"a control without touches is out with its subtree", 35, 35,
         [](TouchDispatchTest& t) {
             // Unlike the plain node in the two cases before, a control with touches off also
             // takes its children out, so inner gets nothing.
             t.front->role = RenderableObject::TouchRole::Control;
             t.front->SetFlags(RenderableObject::kFlagAcceptsTouches, false);
         },
         nullptr, "back ", true},
        {"a content control leaves when no pointer is inside", 80, 80,
         [](TouchDispatchTest& t) { t.front->role = RenderableObject::TouchRole::ContentControl; }, nullptr,
         "back ", true},
        {"the filter takes a node out with its subtree", 35, 35, nullptr, "front", "back ", true},
        {"outside every node nothing is offered", 150, 150, nullptr, nullptr, "", false},
        {"a pointer the platform cancelled still reaches the node under it", 35, 35,
         [](TouchDispatchTest& t) { t.state = kTouchCancelled; }, nullptr, "inner ", true},
        {"nobody handles it", 35, 35,
         [](TouchDispatchTest& t) { t.inner->handles = t.front->handles = t.back->handles = false; }, nullptr,
         "inner front back ", false},
        {"the capture gets it wherever it is", 35, 35, [](TouchDispatchTest& t) { SetTouchCapture(t.back); },
         nullptr, "back ", true},
        {"a capture the filter rejects gets nothing", 35, 35,
         [](TouchDispatchTest& t) { SetTouchCapture(t.back); }, "back", "", false},
        {"blocked interaction dispatches nothing", 35, 35,
         [](TouchDispatchTest&) { BlockUserInteraction(true); }, nullptr, "", false},
    };
    for (const Case& c : cases) {
        // Undoes the previous round, or the framework's own SetUp in the first one. The
        // framework's TearDown then matches the last SetUp of the loop.
        TearDown();
        SetUp();
        // Has to follow SetUp, which replaces the nodes and the state that the case changes.
        if (c.setUp) c.setUp(*this);
        NameFilter filter(c.filterOut);
        // With no name to reject, a null filter is passed, so the NameFilter holding a null name
        // is not used.
        bool handled =
            DispatchTouch(scene.Get(), OneTouch(c.x, c.y, c.x, c.y, state), c.filterOut ? &filter : nullptr);
        EXPECT_EQ(log, c.offered) << c.what;
        EXPECT_EQ(handled, c.handled) << c.what;
    }
}

TEST_F(TouchDispatchTest, TheInterceptorIsAskedBeforeEachNodeAndMayTakeTheTouch) {
    Interceptor icpt{&log, "front"};
    SetTouchInterceptor(TouchInterceptor(&Interceptor::On, &icpt));
    // inner refuses, so the dispatch goes on to front. There the interceptor takes the touch:
    // front is asked about but not offered it, and back is not even asked about.
    inner->handles = false;
    EXPECT_TRUE(DispatchTouch(scene.Get(), OneTouch(35, 35, 35, 35), nullptr));
    EXPECT_EQ(log, "?inner inner ?front ");
}

TEST_F(TouchDispatchTest, TheViewIsInLocalSpaceAndAPointerThatLeftIsCancelled) {
    // Moved from inside inner (35, 35) to outside it (45, 35), still inside front.
    TouchEvent view;
    // inner starts at 30 on screen, so x = 45 becomes 15, outside its width of 10, and the
    // previous 35 becomes 5, inside it. A pointer that was inside and has left is kept but
    // reported as cancelled.
    BuildTouchView(inner, OneTouch(45, 35, 35, 35), false, &view);
    ASSERT_EQ(view.count, 1);
    EXPECT_EQ(view.points[0].state, kTouchCancelled);
    EXPECT_NEAR(view.points[0].x, 15, 1e-4);
    EXPECT_NEAR(view.points[0].prevX, 5, 1e-4);
    EXPECT_EQ(view.points[0].id, 2013);
    // This pointer is outside back now and was before, so it is dropped from the view.
    BuildTouchView(back, OneTouch(150, 150, 150, 150), false, &view);
    EXPECT_EQ(view.count, 0);
    BuildTouchView(back, OneTouch(150, 150, 150, 150), true, &view);  // the capture sees everything
    EXPECT_EQ(view.count, 1);

    // Dispatched, inner (no pointer inside any more) is passed over and front gets the view in
    // its own space.
    EXPECT_TRUE(DispatchTouch(scene.Get(), OneTouch(45, 35, 35, 35), nullptr));
    EXPECT_EQ(log, "front ");
    // front covers 20 to 60, so the same pointer is inside it at both positions: it stays a move,
    // at 45 - 20 = 25.
    EXPECT_EQ(front->lastView.count, 1);
    EXPECT_EQ(front->lastView.points[0].state, kTouchMoved);
    EXPECT_NEAR(front->lastView.points[0].x, 25, 1e-4);
}

TEST_F(TouchDispatchTest, AMovedCameraAndScaledNodesMapTouchesIntoTheirSpace) {
    camera->SetPosition(20, 0);  // screen x + 20 = world x
    // inner's offset and size double with its parent: 20 + 2 × 10 = 40, and it is 20 wide.
    front->SetScale(2, 2);       // front covers the world's 20..100, inner 40..60
    Point2 local;
    EXPECT_EQ(GetSceneManager().GetObjectAtScreen(30, 50, &local, nullptr), inner);  // world (50, 50)
    // Screen x = 30 is world 50, and (50 - 40) / 2 = 5. The scale has to be divided out, or the
    // result would be 10.
    EXPECT_NEAR(local.x, 5, 1e-4);
    EXPECT_NEAR(local.y, 5, 1e-4);
    // World (30, 10) is above front, which starts at y = 20, so only back is left.
    EXPECT_EQ(GetSceneManager().GetObjectAtScreen(10, 10, &local, nullptr), back);
    NameFilter noInner("inner");
    EXPECT_EQ(GetSceneManager().GetObjectAtScreen(30, 50, &local, &noInner), front);
    // With inner turned away its parent is hit instead, and the point is given in front's space:
    // (50 - 20) / 2 = 15.
    EXPECT_NEAR(local.x, 15, 1e-4);
    EXPECT_TRUE(DispatchTouch(scene.Get(), OneTouch(30, 50, 30, 50), nullptr));
    EXPECT_EQ(log, "inner ");
    // Dispatch maps the point the same way as the lookup above.
    EXPECT_NEAR(inner->lastView.points[0].x, 5, 1e-4);
}

TEST_F(TouchDispatchTest, AnAbsoluteNodeTakesTouchesWhereItIsDrawn) {
    camera->SetPosition(50, 50);  // the world moved away; the absolute node did not
    // Without this flag, screen 35 would be world 85, past front's edge at 60, and back would get
    // the touch. The flag on front also holds for its child: inner still starts at 30 on screen,
    // so 35 becomes 5.
    front->SetFlags(RenderableObject::kFlagAbsolute, true);
    EXPECT_TRUE(DispatchTouch(scene.Get(), OneTouch(35, 35, 35, 35), nullptr));
    EXPECT_EQ(log, "inner ");
    EXPECT_NEAR(inner->lastView.points[0].x, 5, 1e-4);
}

}  // namespace
}  // namespace GKro
}  // namespace tw
