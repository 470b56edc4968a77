/*
 * Drives a paged view with one simulated finger and checks its scroll offset, current page and
 * listener calls. Three pages of 320 start at 0, 320 and 640, in a strip of 960. Touches become a
 * drag, the release picks a page, and an animation carries the strip there as time runs. Tests
 * that loop over cases may call SetUp and TearDown themselves, so each of those cases begins with
 * a fresh view.
 */
#include "framework/gkro/ui/PagedView.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/gkro/scene/SceneGlobals.h"
#include "tests/framework/gkro/ui/ViewTestKit.h"

namespace tw {
namespace GKro {
namespace {

using test::OneFinger;

// Keeps both callbacks in one string, so one comparison covers which calls came, how often and in
// what order.
class PageLog : public IPagedViewListener {
  public:
    void OnPageChanging(PagedView*, unsigned from, unsigned to) override {
        log += "changing " + std::to_string(from) + ">" + std::to_string(to) + ";";
    }
    void OnPageChanged(PagedView*, unsigned page) override { log += "changed " + std::to_string(page) + ";"; }
    std::string log;
};

// Three pages of a view 320 wide.
class PagedViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetSceneGlobals();
        view_ = new PagedView();
        view_->SetSize(320, 100);
        for (int i = 0; i < 3; ++i) view_->AddPage(new Panel());
        view_->SetListener(&log_);
        view_->DoLayout();
        finger_.view = view_.Get();
    }
    void TearDown() override { ResetSceneGlobals(); }

    // A drag by `dx` (after the 5 units that start it) released at speed `vx`.
    void Swipe(float dx, float vx) {
        float start = 160, sign = dx < 0 ? -1.0f : 1.0f;
        finger_.Send(kTouchBegan, start, 50, 0);
        finger_.Send(kTouchMoved, start + 5 * sign, 50, 0.1);
        finger_.Send(kTouchMoved, start + 5 * sign + dx, 50, 0.2);
        // The last stretch takes 0.01, so it has speed vx: for dx = -20 and vx = -500 the finger
        // goes 160, 155, 135, 130.
        finger_.Send(kTouchEnded, start + 5 * sign + dx + vx * 0.01f, 50, 0.21);
    }

    Ref<PagedView> view_;
    PageLog log_;
    OneFinger finger_{nullptr};
};

TEST_F(PagedViewTest, ReleaseFlipsOnAFastSwipeAndSnapsOtherwise) {
    // A slow release goes to the nearest page: pulled 200 left, the strip is past half a page,
    // 160, and moves on to page 1. The changing call comes at release, the changed call only once
    // the animation arrives, and neither comes when the page stays the same.
    struct Case {
        const char* what;
        bool looping;
        unsigned page;
        float dx, vx;
        const char* atRelease;  // listener calls right after the release
        const char* atEnd;      // and once the animation ran
        unsigned pageAfter;
        float offsetAfter;
    } cases[] = {
        {"fast right from the first page: no page before it", false, 0, 20, 500, "", "", 0, 0},
        {"fast left: the next page", false, 0, -20, -500, "changing 0>1;", "changing 0>1;changed 1;", 1, 320},
        {"too slow (40 is the least): snaps back", false, 0, -20, -30, "", "", 0, 0},
        {"too slow past half a page: snaps forward", false, 0, -200, -30, "changing 0>1;",
         "changing 0>1;changed 1;", 1, 320},
        {"fast left from the last page: stays", false, 2, -20, -500, "", "", 2, 640},
        {"looping, fast right from the first page: the last", true, 0, 60, 500, "changing 0>2;",
         "changing 0>2;changed 2;", 2, 640},
        {"looping, fast left from the last page: the first", true, 2, -60, -500, "changing 2>0;",
         "changing 2>0;changed 0;", 0, 0},
    };
    for (const Case& c : cases) {
        SetUp();
        view_->SetLooping(c.looping);
        view_->SetCurrentPage(c.page, 0);
        // SetUp does not empty log_, so text from the previous case would remain.
        log_.log.clear();
        Swipe(c.dx, c.vx);
        EXPECT_FALSE(view_->IsDragging()) << c.what;
        EXPECT_EQ(log_.log, c.atRelease) << c.what;
        finger_.RunFor(0.4);
        EXPECT_FALSE(view_->IsScrolling()) << c.what;
        EXPECT_EQ(log_.log, c.atEnd) << c.what;
        EXPECT_EQ(view_->GetCurrentPage(), c.pageAfter) << c.what;
        // Where the strip stands: a looping strip may end a whole strip further on.
        EXPECT_NEAR(view_->NormalizeOffset(view_->GetScrollOffset()), c.offsetAfter, 1e-3) << c.what;
        TearDown();
    }
}

TEST_F(PagedViewTest, LoopingDragNormalisesAndAnimatesTheWayRound) {
    view_->SetLooping(true);
    finger_.Send(kTouchBegan, 100, 50, 0);
    // Exactly 5 units start the drag without moving the strip; only the 60 that follow count.
    EXPECT_TRUE(finger_.Send(kTouchMoved, 105, 50, 0.1));
    EXPECT_TRUE(finger_.Send(kTouchMoved, 165, 50, 0.2));
    EXPECT_FLOAT_EQ(view_->GetScrollOffset(), 900);  // −60 in a strip of 960
    // Page 2 sits left of page 0 in the loop.
    view_->RunActions(0);
    // Page 2 stands at 640 - 900 = -260, and page 0, a strip further on, at 960 - 900 = 60.
    Control* last = view_->GetPage(2);
    EXPECT_TRUE(last->IsVisible());
    EXPECT_FLOAT_EQ(last->GetX(), -260);
    EXPECT_TRUE(view_->GetPage(0)->IsVisible());
    EXPECT_FLOAT_EQ(view_->GetPage(0)->GetX(), 60);
    EXPECT_FALSE(view_->GetPage(1)->IsVisible());

    finger_.Send(kTouchEnded, 170, 50, 0.21);
    finger_.RunFor(0.125);  // part way: moving from 900 towards 640
    float mid = view_->GetScrollOffset();
    EXPECT_LT(mid, 900);
    EXPECT_GT(mid, 640);
    finger_.RunFor(0.2);
    EXPECT_FLOAT_EQ(view_->GetScrollOffset(), 640);
}

TEST_F(PagedViewTest, AShortMoveIsNoDragAndATouchStopsTheAnimation) {
    finger_.Send(kTouchBegan, 100, 50, 0);
    EXPECT_FALSE(finger_.Send(kTouchMoved, 103.9f, 50, 0.1));
    EXPECT_FALSE(finger_.Send(kTouchEnded, 103.9f, 50, 0.2));
    EXPECT_FALSE(view_->IsScrolling());
    EXPECT_EQ(log_.log, "");

    view_->SetCurrentPage(2, 640);
    EXPECT_TRUE(view_->IsScrolling());
    finger_.RunFor(0.1);
    float where = view_->GetScrollOffset();
    // A moving touch is not a new finger: refused, the animation goes on.
    EXPECT_FALSE(finger_.Send(kTouchMoved, 120, 50, 0.3));
    EXPECT_TRUE(view_->IsScrolling());
    // A new finger stops it and drags the strip from where it stands.
    EXPECT_TRUE(finger_.Send(kTouchBegan, 120, 50, 0.4));
    EXPECT_FALSE(view_->IsScrolling());
    EXPECT_FLOAT_EQ(view_->GetScrollOffset(), where);
    finger_.RunFor(0.5);
    EXPECT_FLOAT_EQ(view_->GetScrollOffset(), where);
}

TEST_F(PagedViewTest, ADragEndedWithoutAReleaseLetsGoAndSnaps) {
    // Two ways to lose the finger without a release: another object takes the touch capture, or a
    // default-built event arrives.
    for (bool captureTaken : {false, true}) {
        SetUp();
        finger_.Send(kTouchBegan, 200, 50, 0);
        finger_.Send(kTouchMoved, 190, 50, 0.1);
        finger_.Send(kTouchMoved, 10, 50, 0.2);  // 180 on: page 1 is nearest
        ASSERT_TRUE(view_->IsDragging());
        Ref<RenderableObject> other(new RenderableObject());
        if (captureTaken) {
            SetTouchCapture(other.Get());
        } else {
            EXPECT_FALSE(view_->OnTouchEvent(TouchEvent()));
        }
        EXPECT_FALSE(view_->IsDragging()) << captureTaken;
        EXPECT_EQ(GetDragOwner(), nullptr) << captureTaken;
        finger_.RunFor(0.4);
        EXPECT_EQ(view_->GetCurrentPage(), 1u) << captureTaken;
        EXPECT_FLOAT_EQ(view_->GetScrollOffset(), 320) << captureTaken;
        TearDown();
    }
}

TEST_F(PagedViewTest, PageGeometry) {
    // Half a page is 160, so 150 is still page 0 and 170 is page 1. Looping, 810 / 320 rounds to
    // 3, which is page 0 again. Without looping, whole strips come off a large offset, 2000 - 960
    // = 1040, but a negative one is kept. Near 1e30 neighbouring floats lie much further apart
    // than 960, so taking off one strip at a time would never change the value.
    struct Case {
        bool looping;
        float offset;
        unsigned page;
        float normalised;
    } cases[] = {
        {false, -170, 0, -170},
        {false, 150, 0, 150},
        {false, 170, 1, 170},
        {false, 2000, 2, 1040},
        {true, -170, 2, 790},
        {true, 1100, 0, 140},
        {true, 790, 2, 790},
        {true, 810, 0, 810},
        {false, 1e30f, 2, 1e30f - 960 * (std::floor((1e30f - 1280) / 960) + 1)},  // no endless loop
        {true, -1e30f, 0, 0},
    };
    for (const Case& c : cases) {
        view_->SetLooping(c.looping);
        EXPECT_EQ(view_->GetPageAt(c.offset), c.page) << c.offset << (c.looping ? " looping" : "");
        EXPECT_FLOAT_EQ(view_->NormalizeOffset(c.offset), c.normalised) << c.offset;
    }
    EXPECT_EQ(view_->IndexOf(view_->GetPage(1)), 1u);
    EXPECT_EQ(view_->IndexOf(nullptr), PagedView::kNotFound);
    // A page is both a list entry and a child of the view, so both counts drop.
    view_->RemovePage(1);
    EXPECT_EQ(view_->GetPageCount(), 2u);
    EXPECT_EQ(view_->ChildCount(), 2);
}

TEST_F(PagedViewTest, APageSetBeforeTheWidthIsKnownLandsOnceItIs) {
    Ref<PagedView> v = new PagedView();
    for (int i = 0; i < 3; ++i) v->AddPage(new Panel());
    // No width is set yet, so the view has to remember the page and work out 2 * 200 = 400 later.
    v->SetCurrentPage(2, 0);
    v->SetSize(200, 50);
    v->UpdatePages(false);
    EXPECT_FLOAT_EQ(v->GetScrollOffset(), 400);
    EXPECT_TRUE(v->GetPage(2)->IsVisible());
    // Page 1 ends at 200 - 400 + 200 = 0, just where the view begins, which does not count as
    // visible.
    EXPECT_FALSE(v->GetPage(1)->IsVisible());
}

}  // namespace
}  // namespace GKro
}  // namespace tw
