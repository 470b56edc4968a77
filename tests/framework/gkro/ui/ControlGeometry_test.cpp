/*
 * Checks sizes, positions and a few input rules of the UI controls against numbers worked out by
 * hand. The kit's font, layout and image report fixed sizes, so expected values can be written as
 * plain figures. The tests go from the content rectangle and layout answers, through alignment,
 * frames and preferred sizes, to stacked items, slide velocity and the drag owner. The default
 * font and the drag owner are shared by the whole program, so the tests that use them put them in
 * a known state.
 */
#include <gtest/gtest.h>

#include "framework/gkro/scene/SceneGlobals.h"
#include "framework/gkro/ui/ContentControls.h"
#include "framework/gkro/ui/Control.h"
#include "framework/gkro/ui/ImageView.h"
#include "framework/gkro/ui/PushButton.h"
#include "framework/gkro/ui/SlideDetector.h"
#include "framework/gkro/ui/UIToolkit.h"
#include "tests/framework/gkro/ui/UITestKit.h"

namespace tw {
namespace GKro {
namespace {

using test::FixedFont;
using test::FixedLayout;
using test::SizedImage;

void ExpectRect(const Rect& got, float x0, float y0, float x1, float y1) {
    EXPECT_FLOAT_EQ(got.x0, x0);
    EXPECT_FLOAT_EQ(got.y0, y0);
    EXPECT_FLOAT_EQ(got.x1, x1);
    EXPECT_FLOAT_EQ(got.y1, y1);
}

Ref<G2D9PatchImage> Patch(int16_t l, int16_t t, int16_t r, int16_t b) {
    Ref<G2D9PatchImage> p(new G2D9PatchImage());
    p->padLeft = l;
    p->padTop = t;
    p->padRight = r;
    p->padBottom = b;
    return p;
}

// The content rectangle of a 100 × 50 control: the nine-patch's padding, else the node's bounds,
// both less the reference point; explicit insets win over the padding once their flag is set.
TEST(ControlGeometryTest, TheContentRectangleComesFromPaddingOrInsets) {
    // Padding 4, 6, 8, 10 on 100 × 50 leaves 4 to 100 - 8 = 92 and 6 to 50 - 10 = 40. The
    // reference point (10, 5) then shifts that to (-6, 1, 82, 35) without changing its size, and
    // the insets reported stay 4, 6, 8, 10.
    struct Case {
        const char* what;
        bool ninePatch, explicitInsets;
        float refX, refY;
        Rect content;
        Control::Insets insets;
    } cases[] = {
        {"nine-patch padding", true, false, 0, 0, {4, 6, 92, 40}, {4, 6, 8, 10}},
        {"explicit insets over the padding", true, true, 0, 0, {1, 1, 99, 49}, {1, 1, 1, 1}},
        {"padding less the reference point", true, false, 10, 5, {-6, 1, 82, 35}, {4, 6, 8, 10}},
        {"no background", false, false, 10, 5, {-10, -5, 90, 45}, {0, 0, 0, 0}},
        {"no background, explicit insets", false, true, 0, 0, {1, 1, 99, 49}, {1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ref<Control> control(new Control());
        control->SetSize(100, 50);
        control->SetRefPoint(c.refX, c.refY);
        if (c.ninePatch) control->SetBackgroundImage(Patch(4, 6, 8, 10).Get());
        // Set in every row, also those that expect padding or plain bounds: the values alone must
        // have no effect until the flag is on.
        control->SetInsets({1, 1, 1, 1});
        control->SetExplicitInsets(c.explicitInsets);
        Rect r = control->GetLocalBounds();
        ExpectRect(r, c.content.x0, c.content.y0, c.content.x1, c.content.y1);
        Control::Insets in = control->GetContentInsets();
        EXPECT_EQ(in.left, c.insets.left);
        EXPECT_EQ(in.top, c.insets.top);
        EXPECT_EQ(in.right, c.insets.right);
        EXPECT_EQ(in.bottom, c.insets.bottom);
    }
}

// Without a layout a control answers (0, 0), unbounded and its own size; with one, the layout's
// answers, and laying out hands the layout the content rectangle.
TEST(ControlGeometryTest, SizesComeFromTheLayoutElseTheDefaults) {
    Ref<Control> control(new Control());
    control->SetSize(70, 20);
    EXPECT_EQ(control->GetMinimumSize().width, 0);
    EXPECT_EQ(control->GetMaximumSize().height, kUnboundedSize);
    EXPECT_EQ(control->GetPreferredSize().width, 70);
    EXPECT_FALSE(control->HasHeightForWidth());
    EXPECT_EQ(control->GetHeightForWidth(10), 0);
    control->DoLayout();  // nothing to lay out

    Ref<FixedLayout> layout(new FixedLayout());
    control->SetLayout(layout.Get());
    EXPECT_EQ(layout->host, control.Get());
    EXPECT_EQ(control->GetMinimumSize().height, 2);
    EXPECT_EQ(control->GetMaximumSize().width, 300);
    EXPECT_EQ(control->GetPreferredSize().height, 40);
    EXPECT_EQ(control->GetHeightForWidth(10), 20);
    EXPECT_EQ(control->GetWidthForHeight(10), 5);
    control->SetInsets({2, 3, 4, 5});
    control->SetExplicitInsets(true);
    control->DoLayout();
    // The 70 × 20 control less insets 2, 3, 4, 5 ends at 70 - 4 = 66 and 20 - 5 = 15.
    ExpectRect(layout->GetGeometry(), 2, 3, 66, 15);
    control->SetLayout(nullptr);
    EXPECT_EQ(control->GetPreferredSize().width, 70);
}

TEST(ControlGeometryTest, AlignSizePlacesASizeAsItsFlagsSay) {
    // Without flags the size is kept and centred: (100 - 20) / 2 = 40 and (50 - 10) / 2 = 20.
    // Under 0x20F a 10 × 10 size grows by the smaller of 100 / 10 and 50 / 10, to 50 × 50, centred
    // from 25 to 75. kKeepAspect alone changes nothing. A zero width, of the size or of the box,
    // gives an empty rectangle at the origin.
    struct Case {
        uint32_t flags;
        float w, h;
        Rect out;
    } cases[] = {
        {0, 20, 10, {40, 20, 60, 30}},
        {0x20F, 20, 10, {0, 0, 100, 50}},
        {0x20F, 10, 10, {25, 0, 75, 50}},
        {kFillHorizontally | kAlignTop, 20, 10, {0, 0, 100, 10}},
        {kAlignRight | kAlignBottom, 20, 10, {80, 40, 100, 50}},
        {kAlignLeft | kFillVertically, 20, 10, {0, 0, 20, 50}},
        {kKeepAspect, 20, 10, {40, 20, 60, 30}},
        {0, 0, 10, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        ExpectRect(AlignSize(Rect(0, 0, 100, 50), c.w, c.h, c.flags), c.out.x0, c.out.y0, c.out.x1, c.out.y1);
    }
    ExpectRect(AlignSize(Rect(0, 0, 0, 50), 20, 10, 0), 0, 0, 0, 0);
}

TEST(ControlGeometryTest, SetFrameSizesAndPlacesByTheReferencePoint) {
    Ref<Control> c(new Control());
    c->SetRefPointProportion(0.5f, 0.5f);
    // Setting the reference point may have raised the flag already; cleared here, it can be raised
    // only by SetFrame.
    c->SetFlags(RenderableObject::kFlagTransformChanged, false);
    // The position is that of the reference point: 10 + 0.5 × 40 = 30 and 20 + 0.5 × 20 = 30.
    SetFrame(c.Get(), Rect(10, 20, 50, 40));
    EXPECT_EQ(c->GetWidth(), 40);
    EXPECT_EQ(c->GetHeight(), 20);
    EXPECT_EQ(c->GetX(), 30);
    EXPECT_EQ(c->GetY(), 30);
    EXPECT_TRUE(c->IsTransformChanged());
    c->SetFlags(RenderableObject::kFlagTransformChanged, false);
    SetFrame(c.Get(), Rect(10, 20, 50, 40));
    EXPECT_FALSE(c->IsTransformChanged());
}

// A title and its icon: the pair's size, and where each is drawn when centred in a rectangle.
TEST(ControlGeometryTest, IconAndTitleAreMeasuredAsAPair) {
    Ref<FixedFont> font(new FixedFont());
    Ref<SizedImage> icon(new SizedImage(8, 12));
    // FixedFont gives 6 per character and a height of 10, so "abc" is 18 × 10. Beside the 8 × 12
    // icon with gap 4 the pair is 8 + 4 + 18 = 30 wide and keeps the text's height of 10; stacked
    // it is 12 + 4 + 10 = 26 high. An empty title measures zero even with an icon.
    struct Case {
        const char* title;
        bool icon;
        int position;
        Size2 size;
    } cases[] = {
        {"", true, kIconLeft, {0, 0}},       {"abc", false, kIconLeft, {18, 10}},
        {"abc", true, kIconLeft, {30, 10}},  {"abc", true, kIconRight, {30, 10}},
        {"abc", true, kIconAbove, {18, 26}}, {"abc", true, kIconBelow, {18, 26}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.title) + " " + std::to_string(c.position));
        Size2 s = MeasureIconAndText(font.Get(), c.title, c.icon ? icon.Get() : nullptr, 4, c.position);
        EXPECT_EQ(s.width, c.size.width);
        EXPECT_EQ(s.height, c.size.height);
    }
    // Without a font of its own the default font measures.
    EXPECT_EQ(MeasureIconAndText(nullptr, "ab", nullptr, 4, 0).width, 0);
    SetDefaultFont(font.Get());
    EXPECT_EQ(MeasureIconAndText(nullptr, "ab", nullptr, 4, 0).width, 12);
    // The default font is program-wide state; left set, it would reach later tests.
    SetDefaultFont(nullptr);
}

// A button's preferred size: the content with the nine-patch's padding; a plain image's own size;
// the content alone without an image or with the padding turned off; the own size when fixed.
TEST(ControlGeometryTest, AButtonPrefersItsContentAroundItsBackground) {
    Ref<FixedFont> font(new FixedFont());
    // The title measures 18 × 10, so the padding brings it to 30 × 26. The plain image answers
    // with its own 50 × 20, and a fixed button gives its 90 × 33 as both minimum and preferred
    // size, with 90 as its maximum width.
    struct Case {
        const char* what;
        int background;  // 0 none, 1 nine-patch, 2 plain image
        bool noPadding, fixed;
        Size2 preferred, minimum;
    } cases[] = {
        {"no image", 0, false, false, {18, 10}, {0, 0}},
        {"nine-patch", 1, false, false, {18 + 4 + 8, 10 + 6 + 10}, {0, 0}},
        {"nine-patch, padding off", 1, true, false, {18, 10}, {0, 0}},
        {"plain image", 2, false, false, {50, 20}, {0, 0}},
        {"fixed", 1, false, true, {90, 33}, {90, 33}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ref<PushButton> b(new PushButton());
        b->SetSize(90, 33);
        b->SetFont(font.Get());
        b->SetTitle("abc");
        PushButton::Appearance look;
        if (c.background == 1) look.image = Patch(4, 6, 8, 10).Get();
        if (c.background == 2) look.image = new SizedImage(50, 20);
        b->SetNormalAppearance(look);
        b->SetContentPaddingIgnored(c.noPadding);
        b->SetButtonFixedSize(c.fixed);
        Size2 p = b->GetPreferredSize(), m = b->GetMinimumSize();
        EXPECT_EQ(p.width, c.preferred.width);
        EXPECT_EQ(p.height, c.preferred.height);
        EXPECT_EQ(m.width, c.minimum.width);
        EXPECT_EQ(m.height, c.minimum.height);
        EXPECT_EQ(b->GetMaximumSize().width, c.fixed ? 90 : kUnboundedSize);
    }
}

TEST(ControlGeometryTest, AnImageViewPrefersItsImageWithInsetsAndShrinksWhereItFills) {
    Ref<ImageView> v(new ImageView());
    EXPECT_FALSE(v->HasFlags(RenderableObject::kFlagAcceptsTouches));
    EXPECT_EQ(v->GetPreferredSize().width, 0);
    v->SetImage(new SizedImage(20, 10));
    v->SetInsets({1, 2, 3, 4});
    v->SetExplicitInsets(true);
    EXPECT_EQ(v->GetPreferredSize().width, 24);
    EXPECT_EQ(v->GetPreferredSize().height, 16);
    // Filling across lets the image shrink to nothing that way, leaving the insets 1 + 3 = 4; the
    // height, which is not filled, stays 10 + 2 + 4 = 16.
    v->SetAlignment(kFillHorizontally);
    EXPECT_EQ(v->GetMinimumSize().width, 4);
    EXPECT_EQ(v->GetMinimumSize().height, 16);
    EXPECT_EQ(v->GetMaximumSize().width, kUnboundedSize);
    v->SetSize(7, 8);
    v->SetFixedSize(true);
    EXPECT_EQ(v->GetPreferredSize().width, 7);
}

TEST(ControlGeometryTest, AStackedContainerShowsOnlyItsCurrentItem) {
    Ref<StackedContainer> s(new StackedContainer());
    s->SetSize(60, 40);
    Ref<Control> items[3] = {new Control(), new Control(), new Control()};
    for (auto& item : items) s->AddItem(item.Get());
    auto visible = [&] {
        std::string v;
        for (auto& item : items) v += item->IsVisible() ? 'V' : '-';
        return v;
    };
    EXPECT_EQ(visible(), "V--");
    EXPECT_EQ(items[1]->GetParent(), s.Get());
    s->SetCurrentIndex(2, true);
    EXPECT_EQ(visible(), "--V");
    EXPECT_EQ(items[2]->GetWidth(), 60);
    EXPECT_EQ(items[1]->GetWidth(), 0) << "only the current item is laid out";
    // One below and one past the last index: both are ignored and the current item stays.
    for (int bad : {-1, 3}) {
        s->SetCurrentIndex(bad, true);
        EXPECT_EQ(s->GetCurrentIndex(), 2);
    }
    EXPECT_EQ(s->IndexOf(items[1].Get()), 1);
    EXPECT_EQ(s->IndexOf(s.Get()), -1);
    Ref<Control> extra(new Control());
    // Unlike AddItem, InsertItem leaves the parent unset, as the null check below shows.
    s->InsertItem(0, extra.Get());
    EXPECT_EQ(s->IndexOf(extra.Get()), 0);
    EXPECT_EQ(extra->GetParent(), nullptr);
    s->InsertItem(99, extra.Get());  // past the end: appended, not written out of range
    EXPECT_EQ(s->GetItemCount(), 5);
}

// The slide velocity from the newest recent sample that lies elsewhere; none from a finger held
// still, from one that rests too long before lifting, or from a sample at the ending time.
TEST(ControlGeometryTest, TheSlideDetectorMeasuresTheLastMoveOfTheFinger) {
    struct Move {
        TouchPointState state;
        float x;
        double t;
    };
    // In the steady swipe the last step gives (30 - 20) / 0.1 = 100. In the second row the sample
    // at 0.1 has the final x and is passed over, so the first one gives 10 / 0.15. A rest of 0.4
    // before lifting, no movement, or equal times leave the stored velocity alone, whereas a
    // cancelled touch sets it to 0.
    struct Case {
        const char* what;
        std::vector<Move> moves;
        float vx;
    } cases[] = {
        {"steady swipe",
         {{kTouchBegan, 0, 0}, {kTouchMoved, 10, 0.1}, {kTouchMoved, 20, 0.2}, {kTouchEnded, 30, 0.3}},
         100},
        {"held still briefly: the sample before the stop counts",
         {{kTouchBegan, 0, 0}, {kTouchMoved, 10, 0.1}, {kTouchEnded, 10, 0.15}},
         10 / 0.15f},
        {"rested too long", {{kTouchBegan, 0, 0}, {kTouchMoved, 10, 0.1}, {kTouchEnded, 20, 0.5}}, -1},
        {"never moved", {{kTouchBegan, 5, 0}, {kTouchMoved, 5, 0.05}, {kTouchEnded, 5, 0.1}}, -1},
        {"no times from the platform", {{kTouchBegan, 0, 0}, {kTouchMoved, 10, 0}, {kTouchEnded, 20, 0}}, -1},
        {"cancelled", {{kTouchBegan, 0, 0}, {kTouchMoved, 10, 0.1}, {kTouchCancelled, 20, 0.15}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SlideDetector d;
        // A velocity from an earlier slide, to see which cases leave it alone (−1 in the table).
        TouchEvent e;
        e.count = 1;
        e.points[0].id = 9;
        // A slide from 0 to -7 in 0.1 stores -70, the value the rows marked -1 must still read.
        for (auto m : {Move{kTouchBegan, 0, 0}, Move{kTouchEnded, -7, 0.1}}) {
            e.points[0].state = m.state;
            e.points[0].x = m.x;
            e.points[0].time = m.t;
            d.OnTouchEvent(e);
        }
        // Another touch id, so the detector must follow the new finger and not the one of the
        // first slide.
        e.points[0].id = 4;
        for (const Move& m : c.moves) {
            e.points[0].state = m.state;
            e.points[0].x = m.x;
            e.points[0].time = m.t;
            // Only the event that begins the touch returns true; moves, ends and cancels return
            // false.
            EXPECT_EQ(d.OnTouchEvent(e), m.state == kTouchBegan);
        }
        float vx, vy;
        d.GetSlide(&vx, &vy);
        EXPECT_NEAR(vx, c.vx == -1 ? -70 : c.vx, 1e-3);
        EXPECT_EQ(vy, 0);
        d.GetSlide(&vx, &vy);
        EXPECT_EQ(vx, 0) << "read once";
    }
}

// A UI layer is drawn in screen space and lays out its children over its bounds.
TEST(ControlGeometryTest, AUILayerIsAbsoluteAndLaysOutOverItsBounds) {
    // Made by the class's factory and checked before any setter, so the flags are those a new
    // layer starts with.
    Ref<UILayer> layer(static_cast<UILayer*>(UILayer::s_classInfo.CreateObject()));
    EXPECT_TRUE(layer->HasFlags(RenderableObject::kFlagAbsolute));
    EXPECT_FALSE(layer->HasFlags(RenderableObject::kFlagInheritTransform));
    layer->SetSize(320, 200);
    layer->SetRefPoint(20, 10);
    Ref<FixedLayout> layout(new FixedLayout());
    layer->SetLayout(layout.Get());
    layer->DoLayout();
    // The bounds 320 × 200 less the reference point (20, 10) run from -20 to 300 and from -10 to
    // 190.
    ExpectRect(layout->GetGeometry(), -20, -10, 300, 190);
}

// The drag owner never outlives its node.
TEST(ControlGeometryTest, TheDragOwnerIsForgottenWhenItsNodeGoes) {
    ResetSceneGlobals();
    Ref<Control> other(new Control());
    {
        // This Ref holds the node until the inner scope ends. Were the owner itself counted as a
        // reference, the node would live on and the final check would fail.
        Ref<Control> dragging(new Control());
        SetDragOwner(dragging.Get());
        // Clearing on behalf of a node that is not the owner must change nothing.
        ClearDragOwner(other.Get());
        EXPECT_EQ(GetDragOwner(), dragging.Get());
    }
    EXPECT_EQ(GetDragOwner(), nullptr);
}

}  // namespace
}  // namespace GKro
}  // namespace tw
