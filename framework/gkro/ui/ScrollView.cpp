/*
 * Scrolls a single content node inside a clipped view. Drags, flings and animations write
 * m_offset, and PositionContent moves the content accordingly. When a drag ends outside the
 * limits, ScrollTo animates the content back; when it ends inside them, the finger's speed becomes
 * m_velocity, which RunActions uses up step by step. A new touch stops either kind of movement,
 * and kScrollingActionTag marks the animated kind.
 */
#include "framework/gkro/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "framework/gkro/render/G2DGraphics.h"
#include "framework/gkro/scene/SceneGlobals.h"
#include "framework/gkro/ui/UIToolkit.h"

namespace tw {
namespace GKro {

TW_DEFINE_CLASS(ScrollView, ControlWithContent, "tw::GKro::ScrollView")

namespace {
constexpr float kPi = 3.14159265358979f;
// Share of a pull past the edge that is shown when the pull is small; the cosine in RubberBand
// lowers it further.
constexpr float kElastic = 0.5f * 0.9f;

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
}  // namespace

// Maps offset o, for a view of length v over content of length c, to the offset to show. Hard
// edges clamp: with v 100 and c 300, 250 becomes 200. Soft edges follow with growing resistance:
// 50 past an edge shows about 20.8, and from a full view length on it stays at about 31.8.
float RubberBand(float o, float v, float c, bool hard) {
    if (hard) {
        // The far end is corrected before the near one, so content shorter than the view ends at 0
        // and not at a negative offset.
        if (o + v > c) o = c - v;
        return o < 0 ? 0 : o;
    }
    // A view without extent has nothing to stretch over (and nothing to divide by).
    if (!(v > 0)) return o;
    if (o < 0) {
        float e = std::max(-v, o);
        return e * kElastic * std::cos((e / v) * -kPi / 4);
    }
    if (o + v > c) {
        // Content that fits in the view rests at 0, so the pull is measured from 0 and not from c
        // - v, which would be negative.
        if (v >= c) {
            float a = std::min(o, v);
            return a * kElastic * std::cos((a / v) * kPi / 4);
        }
        float f = std::min(o + v - c, v);
        return (c - v) + f * kElastic * std::cos((f / v) * kPi / 4);
    }
    return o;
}

ScrollView::ScrollView() { SetClipping(true); }

Size2 ScrollView::GetContentSize() const {
    if (!m_content) return {};
    return {m_content->GetWidth(), m_content->GetHeight()};
}

void ScrollView::SetContent(RenderableObject* content) {
    if (content == m_content.Get()) return;
    // The old content is detached while m_content still refers to it. Content that had another
    // parent is left there, both here and when it is set.
    if (m_content && m_content->GetParent() == this) RemoveChild(m_content.Get());
    m_content = content;
    if (content && !content->GetParent()) AddChild(content);
    PositionContent(false);
}

void ScrollView::SetScrollDirections(bool vertical, bool horizontal) {
    SetScrollFlags(kScrollVertical, vertical);
    SetScrollFlags(kScrollHorizontal, horizontal);
}

bool ScrollView::CanScrollVertically() const {
    // The small margin keeps a rounding difference between equal sizes from making the view
    // scrollable.
    return HasScrollFlags(kScrollVertical) && GetContentSize().height > GetLocalBounds().Height() + 0.01f;
}

bool ScrollView::CanScrollHorizontally() const {
    return HasScrollFlags(kScrollHorizontal) && GetContentSize().width > GetLocalBounds().Width() + 0.01f;
}

// An axis without its scroll flag passes through unchanged.
Point2 ScrollView::ElasticOffset(float x, float y) const {
    if (!m_content) return {};
    Rect view = GetLocalBounds();
    Size2 c = GetContentSize();
    bool hard = HasScrollFlags(kHardEdges);
    if (HasScrollFlags(kScrollVertical)) y = RubberBand(y, view.Height(), c.height, hard);
    if (HasScrollFlags(kScrollHorizontal)) x = RubberBand(x, view.Width(), c.width, hard);
    return {x, y};
}

// Limits each axis to the content's excess over the view: content of 300 in a view of 100 allows 0
// to 200. The inner maximum makes the range 0 to 0 when the content is smaller.
Point2 ScrollView::ClampOffset(float x, float y) const {
    if (!m_content) return {x, y};
    Rect view = GetLocalBounds();
    Size2 c = GetContentSize();
    return {Clamp(x, 0, std::max(0.0f, c.width - view.Width())),
            Clamp(y, 0, std::max(0.0f, c.height - view.Height()))};
}

void ScrollView::SetScrollOffset(float x, float y) {
    m_offset = ElasticOffset(x, y);
    PositionContent(false);
}

void ScrollView::SetScrollOffsetRaw(float x, float y) {
    m_offset = {x, y};
    PositionContent(false);
}

void ScrollView::PositionContent(bool relayout) {
    if (!m_content) return;
    Rect view = GetLocalBounds();
    Point2 d = GetDisplayedOffset();
    // A growing offset moves the content left and up.
    float x = view.x0 - d.x, y = view.y0 - d.y;
    SetFrame(m_content.Get(), Rect(x, y, x + m_content->GetWidth(), y + m_content->GetHeight()));
    if (relayout) m_content->DoLayout();
}

void ScrollView::ScrollTo(float x, float y, double duration) {
    // The target is limited first, so neither the jump nor the animation ends outside the content.
    Point2 target = ClampOffset(x, y);
    if (!(duration > 0)) {
        SetScrollOffset(target.x, target.y);
        return;
    }
    // An older animation would go on writing m_offset against the new one.
    GetActionGroup().StopActionsWithTag(kScrollingActionTag);
    AnimVec2 end;
    end.v[0] = target.x;
    end.v[1] = target.y;
    auto* a = new ScrollViewScrollAnimator(duration, AnimVec2{}, end, kEasing, true);
    a->SetTag(kScrollingActionTag);
    RunAction(a);
    PositionContent(false);
}

void ScrollView::RunActions(double dt) {
    ControlWithContent::RunActions(dt);
    m_indicatorAlpha = 0;
    // The timer keeps the indicators visible for a while after a drag. While it is at least
    // kIndicatorFade they have full strength, then they fade in proportion: with half of
    // kIndicatorFade left, alpha is half of kIndicatorAlpha.
    if (m_indicatorTimer > 0) m_indicatorTimer -= dt;
    if (IsDragging()) {
        m_indicatorTimer = kIndicatorTime;
        m_indicatorAlpha = kIndicatorAlpha;
    } else if (m_indicatorTimer >= kIndicatorFade) {
        m_indicatorAlpha = kIndicatorAlpha;
    } else if (m_indicatorTimer > 0) {
        m_indicatorAlpha = static_cast<float>(m_indicatorTimer / kIndicatorFade) * kIndicatorAlpha;
    }

    if (m_velocity.x == 0 && m_velocity.y == 0) return;
    // A frame that took no time (or a clock that went back) neither moves nor slows the fling.
    if (!(dt > 0)) return;
    Point2 clamped = ClampOffset(m_offset.x, m_offset.y);
    if (clamped.x != m_offset.x || clamped.y != m_offset.y) {
        Rect view = GetLocalBounds();
        float hw = view.Width() / 2, hh = view.Height() / 2;
        // Past the edge the fling is braked hard: its speed is halved and held within half the
        // view's size. In a view 100 wide, 300 becomes 150 and is then cut to 50.
        m_velocity.x = Clamp(m_velocity.x / 2, -hw, hw);
        m_velocity.y = Clamp(m_velocity.y / 2, -hh, hh);
    } else {
        m_velocity.x *= kFlingDecay;
        m_velocity.y *= kFlingDecay;
    }
    // Repeated shrinking alone would take very long to reach zero; below this speed the axis
    // stops.
    if (std::fabs(m_velocity.x) < kFlingStop) m_velocity.x = 0;
    if (std::fabs(m_velocity.y) < kFlingStop) m_velocity.y = 0;
    if (m_velocity.x != 0 || m_velocity.y != 0) {
        m_offset.x += static_cast<float>(dt * m_velocity.x);
        m_offset.y += static_cast<float>(dt * m_velocity.y);
        PositionContent(false);
        return;
    }
    // The fling has just ended. If it carried the content past an edge, an animation brings it
    // back.
    clamped = ClampOffset(m_offset.x, m_offset.y);
    if (clamped.x != m_offset.x || clamped.y != m_offset.y) ScrollTo(clamped.x, clamped.y, kSpringBack);
}

void ScrollView::EndDrag() {
    // The flag is cleared before the capture goes, so a loss notice caused by the release finds no
    // drag and does not settle a second time.
    SetScrollFlags(kDragging, false);
    ClearDragOwner(this);
    ReleaseTouchCapture(this);
}

void ScrollView::Settle() {
    // Without the recorded speed no fling can follow; the content springs back if it is outside,
    // else it stays put.
    m_slide.Cancel();
    Point2 clamped = ClampOffset(m_offset.x, m_offset.y);
    if (clamped.x != m_offset.x || clamped.y != m_offset.y) ScrollTo(clamped.x, clamped.y, kSpringBack);
}

void ScrollView::OnTouchCaptureLost() {
    SetPressed(false);
    if (!IsDragging()) return;
    // Does the work of EndDrag except for releasing the capture, which is already gone.
    SetScrollFlags(kDragging, false);
    ClearDragOwner(this);
    Settle();
}

bool ScrollView::OnTouchEvent(const TouchEvent& view) {
    if (!m_content) return false;
    int n = std::min(std::max(view.count, 0), static_cast<int>(TouchEvent::kMaxPoints));
    bool anyBegan = false;
    for (int i = 0; i < n; ++i) anyBegan = anyBegan || view.points[i].state == kTouchBegan;
    if (IsScrolling()) {
        // While an animation runs, events are ignored until a new finger comes down; that one
        // stops the content where it is.
        if (IsPressed() || !anyBegan) return false;
        GetActionGroup().StopActionsWithTag(kScrollingActionTag);
    }
    m_slide.OnTouchEvent(view);
    if (HasTouchCapture(this)) {
        if (!IsDragging())
            EndDrag();
        else
            PositionContent(false);
    }
    if (n == 0) {
        // Every pointer gone at once: a drag ends here too, or it would keep the drag owner.
        m_slide.Cancel();
        SetPressed(false);
        bool wasDragging = IsDragging();
        EndDrag();
        if (wasDragging) Settle();
        return false;
    }
    // Contact ends a fling, so a finger put down holds the content still. It also leaves both
    // speeds at zero for the release below.
    m_velocity = {0, 0};
    if (!IsPressed()) {
        for (int i = 0; i < n; ++i) {
            const TouchPoint& p = view.points[i];
            if (p.state != kTouchBegan) continue;
            SetPressed(true);
            m_trackedTouch = p.id;
            m_touchStart = {p.x, p.y};
            break;
        }
        return IsDragging();
    }
    const TouchPoint* p = FindTracked(view);
    if (p && p->state == kTouchMoved) {
        bool someDirection = HasScrollFlags(kScrollVertical) || HasScrollFlags(kScrollHorizontal);
        // A drag owned by another node keeps this one from starting, so nested scrollers do not
        // move together.
        if (!IsDragging() && someDirection && !GetDragOwner()) {
            float dx = p->x - m_touchStart.x, dy = p->y - m_touchStart.y;
            if (std::sqrt(dx * dx + dy * dy) > kDragThreshold) {
                SetScrollFlags(kDragging, true);
                // Restarting the measurement here keeps the content from jumping by the distance
                // spent on the threshold.
                m_touchStart = {p->x, p->y};
                m_dragStartOffset = m_offset;
                SetTouchCapture(this);
                SetDragOwner(this);
                m_indicatorTimer = kIndicatorTime;
            }
        }
        if (IsDragging()) {
            // The content follows the finger, so the offset goes the other way: from a start of
            // 80, moving 30 to the right gives 50. No limit is applied here; the release brings an
            // offset outside the range back.
            if (HasScrollFlags(kScrollHorizontal)) m_offset.x = m_dragStartOffset.x - (p->x - m_touchStart.x);
            if (HasScrollFlags(kScrollVertical)) m_offset.y = m_dragStartOffset.y - (p->y - m_touchStart.y);
            PositionContent(false);
        }
    } else if (!p || p->state == kTouchEnded || p->state == kTouchCancelled) {
        // A tracked finger that is missing from the event counts as lifted.
        SetPressed(false);
        if (IsDragging()) {
            EndDrag();
            Point2 clamped = ClampOffset(m_offset.x, m_offset.y);
            if (clamped.x != m_offset.x || clamped.y != m_offset.y) {
                ScrollTo(clamped.x, clamped.y, kSpringBack);
            } else {
                float vx = 0, vy = 0;
                m_slide.GetSlide(&vx, &vy);
                // The offset moves against the finger, hence the sign. An axis with nothing to
                // scroll gets no speed.
                if (CanScrollHorizontally() && vx != 0) m_velocity.x = -vx;
                if (CanScrollVertically() && vy != 0) {
                    m_velocity.y = -vy;
                    SetScrollFlags(kFlingStartedVertically, true);
                }
            }
        }
    }
    return IsDragging();
}

void ScrollView::DoLayout() {
    // Only a Control can answer layout questions; for other content this is null and its size is
    // left alone.
    Control* c = DynamicCast<Control>(m_content.Get());
    if (HasScrollFlags(kFitContentWidth) && c) {
        Rect view = GetLocalBounds();
        Size2 s;
        if (c->HasHeightForWidth()) {
            s = {view.Width(), c->GetHeightForWidth(view.Width())};
        } else if (c->HasWidthForHeight()) {
            s = {c->GetWidthForHeight(view.Height()), view.Height()};
        } else {
            Size2 pref = c->GetPreferredSize();
            // The content is at least as wide as the view: a preferred 80 by 500 in a view 100
            // wide becomes 100 by 500.
            s = {std::max(view.Width(), pref.width), pref.height};
        }
        if (s.width != c->GetWidth() || s.height != c->GetHeight()) c->SetSize(s.width, s.height);
    }
    // View or content may have changed size, so an offset that was valid before can now lie
    // outside; this also drops any stretch.
    m_offset = ClampOffset(m_offset.x, m_offset.y);
    PositionContent(true);
}

// Replaces the axes flagged as following the content and keeps the caller's values for the others.
Size2 ScrollView::FromContent(Size2 s) const {
    if (!m_content) return s;
    if (HasScrollFlags(kWidthFromContent)) s.width = m_content->GetWidth();
    if (HasScrollFlags(kHeightFromContent)) s.height = m_content->GetHeight();
    return s;
}

namespace {
// One indicator along an axis: the bar's start and end within [lo, hi] of a view of `extent`
// over content of `content`, scrolled by `offset`.
void IndicatorSpan(float lo, float hi, float track, float content, float offset, float thickness,
                   float* start, float* end) {
    // The bar's length relates to the track as the view does to the content. For a view and track
    // of 100 over content of 400 the bar is 25 long, and offset 200 puts it at 50 to 75.
    float extent = hi - lo;
    float length = content > 0 ? track * extent / content : track;
    float t = track;
    if (length < thickness) {
        // A bar shorter than its thickness is lengthened to it, and the travel shrinks by the same
        // amount so that it still fits at the far end.
        t -= thickness - length;
        length = thickness;
    }
    float s = lo + (content > 0 ? t * offset / content : 0);
    s = Clamp(s, lo, hi - thickness);
    // Pulled past the far end the bar is cut off: in the example above, offset 340 gives 85 to
    // 100. It never gets shorter than its thickness there.
    float e = Clamp(s + length, lo + thickness, hi);
    *start = s;
    *end = e;
}
}  // namespace

Rect ScrollView::GetHorizontalIndicatorRect() const {
    Rect view = GetLocalBounds();
    float track = view.Width();
    // Leaves the corner free when the other bar is shown as well, so the two do not cross.
    if (HasScrollFlags(kShowVerticalIndicator) && CanScrollVertically()) track -= m_indicatorThickness;
    float s, e;
    IndicatorSpan(view.x0, view.x1, track, GetContentSize().width, m_offset.x, m_indicatorThickness, &s, &e);
    return Rect(s, view.y1 - m_indicatorThickness, e, view.y1);
}

Rect ScrollView::GetVerticalIndicatorRect() const {
    Rect view = GetLocalBounds();
    float track = view.Height();
    if (HasScrollFlags(kShowHorizontalIndicator) && CanScrollHorizontally()) track -= m_indicatorThickness;
    float s, e;
    IndicatorSpan(view.y0, view.y1, track, GetContentSize().height, m_offset.y, m_indicatorThickness, &s, &e);
    return Rect(view.x1 - m_indicatorThickness, s, view.x1, e);
}

void ScrollView::AfterDraw(G2DGraphics* g) {
    // RunActions sets this alpha, so between uses of the view nothing is drawn.
    if (!(m_indicatorAlpha > 0)) return;
    bool horizontal = HasScrollFlags(kShowHorizontalIndicator) && CanScrollHorizontally();
    bool vertical = HasScrollFlags(kShowVerticalIndicator) && CanScrollVertically();
    if (!horizontal && !vertical) return;
    g->SetBlendFunc(GetSrcBlend(), GetDstBlend());
    g->SetMatrix(GetTopMatrix());
    g->SetDrawColor(0, 0, 0, m_indicatorAlpha);  // black: the same premultiplied
    if (horizontal) {
        Rect r = GetHorizontalIndicatorRect();
        g->FillRect(r.x0, r.y0, r.Width(), r.Height());
    }
    if (vertical) {
        Rect r = GetVerticalIndicatorRect();
        g->FillRect(r.x0, r.y0, r.Width(), r.Height());
    }
}

AnimVec2 ScrollViewScrollPropertySetter::Get(ActionTargetObject* target) {
    AnimVec2 v;
    if (ScrollView* view = DynamicCast<ScrollView>(target)) {
        v.v[0] = view->GetScrollOffset().x;
        v.v[1] = view->GetScrollOffset().y;
    }
    return v;
}

// Stores the animated value unchanged. The elastic setter would bend it: on the way back from -50
// in a view of 100 it would store about -20.8 and the content would jump.
void ScrollViewScrollPropertySetter::Set(ActionTargetObject* target, const AnimVec2& offset) {
    if (ScrollView* view = DynamicCast<ScrollView>(target))
        view->SetScrollOffsetRaw(offset.v[0], offset.v[1]);
}

}  // namespace GKro
}  // namespace tw
