/*
 * Drives a scroll view with a scripted finger and hand-stepped time, and checks the offset, the
 * velocity and the position of its content. A drag moves the raw offset, the elastic mapping turns
 * that offset into the content's position, and a release starts either a fling or a spring back
 * into range. The drag owner and the touch capture are global state shared by the tests, so the
 * fixture resets them before and after each one. With a view of 400 over content of 1000 the valid
 * vertical offsets run from 0 to 600, and most expected numbers follow from that range.
 */
#include "framework/gkro/ui/ScrollView.h"

#include <gtest/gtest.h>

#include <cmath>

#include "framework/gkro/scene/SceneGlobals.h"
#include "tests/framework/gkro/ui/ViewTestKit.h"

namespace tw {
namespace GKro {
namespace {

using test::OneFinger;

TEST(RubberBandTest, MapsOvershootElasticallyOrStopsAtHardEdges) {
    // Overshoot d in a view v maps to d × 0.45 × cos(d / v × π / 4). For d = 100 and v = 400 the
    // angle is π / 16 and the result about 44.14. At a whole view the angle is π / 4 = 0.785398,
    // the last one used, so 800 above the top maps like 400, to about −127.3.
    const float k = 0.45f * std::cos(3.14159265f / 16);  // a quarter view of overshoot
    struct Case {
        const char* what;
        float o, v, c;
        bool hard;
        float expected;
    } cases[] = {
        {"in range", 250, 400, 1000, false, 250},
        {"a quarter view above the top", -100, 400, 1000, false, -100 * k},
        {"a quarter view past the end", 700, 400, 1000, false, 600 + 100 * k},
        {"short content pulled up", 100, 400, 300, false, 100 * k},
        {"more than a view above: held at a view", -800, 400, 1000, false,
         -400 * 0.45f * std::cos(0.785398f)},
        {"hard past the end", 650, 400, 1000, true, 600},
        {"hard above the top", -5, 400, 1000, true, 0},
        {"hard, short content", 10, 400, 300, true, 0},
        {"a view without extent divides by nothing", -10, 0, 100, false, -10},
    };
    // The range ends at c − v, or at 0 when the content is shorter than the view. So 700
    // overshoots the end at 600 by 100, while 100 over content of 300 overshoots 0 by the whole
    // 100.
    for (const Case& c : cases) EXPECT_NEAR(RubberBand(c.o, c.v, c.c, c.hard), c.expected, 1e-3) << c.what;
}

// A view 200 × 400 over content 200 × 1000, vertical scrolling only.
class ScrollViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetSceneGlobals();
        view_ = new ScrollView();
        view_->SetSize(200, 400);
        content_ = new RenderableObject();
        content_->SetSize(200, 1000);
        view_->SetContent(content_.Get());
    }
    void TearDown() override { ResetSceneGlobals(); }

    Ref<ScrollView> view_;
    Ref<RenderableObject> content_;
    // Has no view until a test assigns one, because view_ does not exist before SetUp.
    OneFinger finger_{nullptr};
};

TEST_F(ScrollViewTest, DragPastTheTopStretchesThenSpringsBack) {
    finger_.view = view_.Get();
    EXPECT_FALSE(finger_.Send(kTouchBegan, 50, 100, 0));
    EXPECT_TRUE(finger_.Send(kTouchMoved, 50, 110, 0.1));  // the drag starts here
    EXPECT_EQ(GetDragOwner(), view_.Get());
    EXPECT_TRUE(finger_.Send(kTouchMoved, 50, 210, 0.2));
    // The move from 100 to 110 starts the drag without scrolling; the 100 from 110 to 210 count.
    // The stored offset stays raw at −100, and the mapping shows in the content's position alone.
    EXPECT_FLOAT_EQ(view_->GetScrollOffset().y, -100);
    EXPECT_NEAR(content_->GetY(), 100 * 0.45 * std::cos(M_PI / 16), 1e-3);
    // The same 1.3 s that the indicator test below walks through: 1.0 at full alpha, then 0.3 of
    // fading.
    EXPECT_NEAR(view_->GetIndicatorTimer(), 1.3, 1e-9);

    // The release returns false although the moves of the drag were consumed. It gives up owner
    // and capture at once, while the spring runs on in later frames.
    EXPECT_FALSE(finger_.Send(kTouchEnded, 50, 210, 0.3));
    EXPECT_EQ(GetDragOwner(), nullptr);
    EXPECT_FALSE(HasTouchCapture(view_.Get()));
    EXPECT_TRUE(view_->IsScrolling());
    finger_.RunFor(0.35);
    EXPECT_FALSE(view_->IsScrolling());
    EXPECT_FLOAT_EQ(view_->GetScrollOffset().y, 0);
    EXPECT_FLOAT_EQ(content_->GetY(), 0);
}

// A drag that ends without a release of its finger still gives up the drag owner and springs
// back: when every pointer is gone at once, and when another node takes the capture.
TEST_F(ScrollViewTest, ADragEndedWithoutAReleaseLetsGoAndSpringsBack) {
    for (bool captureTaken : {false, true}) {
        // The test framework has already called SetUp once; calling it again gives each pass a new
        // view and clean globals, so the finger has to be pointed at the new view.
        SetUp();
        finger_.view = view_.Get();
        finger_.Send(kTouchBegan, 50, 100, 0);
        finger_.Send(kTouchMoved, 50, 110, 0.1);
        finger_.Send(kTouchMoved, 50, 160, 0.2);
        ASSERT_TRUE(view_->IsDragging());
        Ref<RenderableObject> other(new RenderableObject());
        if (captureTaken) {
            SetTouchCapture(other.Get());
        } else {
            // A default event carries no points, which is how the view learns that every pointer
            // is gone.
            EXPECT_FALSE(view_->OnTouchEvent(TouchEvent()));
        }
        EXPECT_FALSE(view_->IsDragging()) << captureTaken;
        EXPECT_FALSE(view_->IsPressed()) << captureTaken;
        EXPECT_EQ(GetDragOwner(), nullptr) << captureTaken;
        EXPECT_EQ(HasTouchCapture(view_.Get()), false) << captureTaken;
        finger_.RunFor(0.35);
        EXPECT_FLOAT_EQ(view_->GetScrollOffset().y, 0) << captureTaken;
        TearDown();
    }
}

TEST_F(ScrollViewTest, ShortMovesNeitherDragNorConsume) {
    finger_.view = view_.Get();
    finger_.Send(kTouchBegan, 50, 100, 0);
    // A move of 3.9 stays under the drag threshold, whereas the 10 used in the other tests passes
    // it.
    EXPECT_FALSE(finger_.Send(kTouchMoved, 50, 103.9f, 0.1));
    EXPECT_FALSE(finger_.Send(kTouchEnded, 50, 103.9f, 0.2));
    EXPECT_FALSE(view_->IsDragging());
    EXPECT_FALSE(view_->IsScrolling());
    EXPECT_FLOAT_EQ(view_->GetScrollOffset().y, 0);
}

TEST_F(ScrollViewTest, ReleaseFlingsWithTheFingersSpeed) {
    finger_.view = view_.Get();
    finger_.Send(kTouchBegan, 50, 300, 0);
    finger_.Send(kTouchMoved, 50, 290, 0.1);
    finger_.Send(kTouchMoved, 50, 200, 0.2);
    finger_.Send(kTouchEnded, 50, 195, 0.21);  // 5 up in 0.01 s
    // 290 to 200 scrolls by 90. The last 5 of the release add nothing to the offset but set the
    // speed: 5 / 0.01 s = 500, positive because an upward finger raises the offset.
    EXPECT_FLOAT_EQ(view_->GetScrollOffset().y, 90);
    EXPECT_NEAR(view_->GetVelocity().y, 500, 1e-2);
    EXPECT_EQ(view_->GetVelocity().x, 0);  // no horizontal scrolling
    EXPECT_TRUE(view_->HasScrollFlags(ScrollView::kFlingStartedVertically));
}

// One frame of a fling on a virtual clock: velocity and offset before and after.
TEST_F(ScrollViewTest, FlingFramesDecelerateOrBrakeOutOfRange) {
    struct Case {
        const char* what;
        float offset, velocity;
        double dt;
        float velocityAfter, offsetAfter;
    } cases[] = {
        {"in range: 0.9 per frame", 100, 1000, 0.1, 900, 190},
        {"the factor does not depend on the frame time", 100, 1000, 0.5, 900, 550},
        {"below 4 it stops", 100, 4.4f, 0.1, 0, 100},
        {"upwards too", 100, -1000, 0.1, -900, 10},
        {"beyond the end: halved, then held to half the view", 620, 1000, 0.1, 200, 640},
        {"beyond the end, slow: only halved", 620, -100, 0.1, -50, 615},
        {"a frame without time leaves the fling alone", 100, 1000, 0, 1000, 100},
        {"a clock that went back too", 100, 1000, -0.1, 1000, 100},
    };
    for (const Case& c : cases) {
        view_->SetScrollOffsetRaw(0, c.offset);
        view_->SetVelocity(0, c.velocity);
        view_->RunActions(c.dt);
        EXPECT_NEAR(view_->GetVelocity().y, c.velocityAfter, 1e-3) << c.what;
        EXPECT_NEAR(view_->GetScrollOffset().y, c.offsetAfter, 1e-3) << c.what;
        // Without this the fling of one case would still be in the group when the next case starts
        // its own.
        view_->GetActionGroup().RemoveAllActions();
    }
}

TEST_F(ScrollViewTest, AFlingThatEndsOutOfRangeSpringsBackToTheEnd) {
    // 620 is already 20 past the end at 600 and the speed points further out, so the fling has to
    // brake before the spring can bring the offset back.
    view_->SetScrollOffsetRaw(0, 620);
    view_->SetVelocity(0, 300);
    finger_.view = view_.Get();
    finger_.RunFor(2.0);
    EXPECT_EQ(view_->GetVelocity().y, 0);
    EXPECT_FALSE(view_->IsScrolling());
    EXPECT_FLOAT_EQ(view_->GetScrollOffset().y, 600);
    EXPECT_FLOAT_EQ(content_->GetY(), -600);
}

TEST_F(ScrollViewTest, ScrollToClampsAndAppliesTheElasticMappingAtOnce) {
    view_->ScrollTo(0, 250, 0);
    EXPECT_FLOAT_EQ(view_->GetScrollOffset().y, 250);
    view_->ScrollTo(0, 5000, 0);
    EXPECT_FLOAT_EQ(view_->GetScrollOffset().y, 600);
    view_->SetScrollOffset(0, -100);  // elastic: the stored offset is the mapped one
    EXPECT_NEAR(view_->GetScrollOffset().y, -100 * 0.45 * std::cos(M_PI / 16), 1e-3);
    // The move is relative to the stored, already mapped offset: −44.14 + 300 = 255.86, not 200.
    // Running 0.3 s covers the 0.25 s of the animation.
    view_->ScrollBy(0, 300, 0.25);
    EXPECT_TRUE(view_->IsScrolling());
    finger_.view = view_.Get();
    finger_.RunFor(0.3);
    EXPECT_NEAR(view_->GetScrollOffset().y, 300 - 100 * 0.45 * std::cos(M_PI / 16), 1e-2);
}

TEST_F(ScrollViewTest, IndicatorsFadeOnceTheDragEnds) {
    view_->FlashIndicators();
    struct Frame {
        double dt;
        float alpha;
    } frames[] = {{0.5, 0.8f}, {0.5, 0.8f}, {0.15, 0.4f}, {0.15, 0}, {0.1, 0}};
    // Alpha holds at 0.8 for 1.0 s and then falls evenly over 0.3 s, so 0.15 s into the fade it is
    // 0.4. The last frame checks that it stays at 0 instead of going negative.
    for (const Frame& f : frames) {
        view_->RunActions(f.dt);
        EXPECT_NEAR(view_->GetIndicatorAlpha(), f.alpha, 1e-4);
    }
    // A vertical bar along the right edge: 400 × 400 / 1000 long, at the offset's share.
    view_->SetScrollOffsetRaw(0, 300);
    // The top sits at 300 / 1000 of the view's 400, which is 120, and the length of 160 puts the
    // bottom at 280.
    Rect r = view_->GetVerticalIndicatorRect();
    EXPECT_FLOAT_EQ(r.x0, 195);
    EXPECT_FLOAT_EQ(r.x1, 200);
    EXPECT_FLOAT_EQ(r.y0, 120);
    EXPECT_FLOAT_EQ(r.y1, 280);
}

}  // namespace
}  // namespace GKro
}  // namespace tw
