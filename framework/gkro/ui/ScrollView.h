#pragma once

#include <cstdint>

#include "framework/core/Ref.h"
#include "framework/gkro/ui/ContentControls.h"
#include "framework/gkro/ui/SlideDetector.h"
#include "framework/gkro/ui/UITransitionActions.h"

namespace tw {
namespace GKro {

// The overscroll mapping of the views: offset o of a view of extent v over content of extent c.
// Hard edges stop at the ends; elastic ones move about 0.45 of the overshoot, less as it nears a
// whole view.
float RubberBand(float o, float v, float c, bool hard);

// The tag of a view's own scroll animation (the "scrolling" action): a view stops it before it
// starts another and while a finger takes over.
constexpr int kScrollingActionTag = 0x5C011;

// Scrolls one content object under the finger in one or two directions: drag, fling with a
// per-frame deceleration, elastic edges that spring back, and fading indicators.
class ScrollView : public ControlWithContent {
    TW_DECLARE_CLASS(ScrollView)
  public:
    enum ScrollFlag : uint16_t {
        kFlingStartedVertically = 0x1,
        kDragging = 0x2,
        kScrollVertical = 0x4,
        kScrollHorizontal = 0x8,
        kShowVerticalIndicator = 0x10,
        kShowHorizontalIndicator = 0x20,
        kFitContentWidth = 0x40,
        kWidthFromContent = 0x80,
        kHeightFromContent = 0x100,
        kHardEdges = 0x200,
    };
    static constexpr uint16_t kFlagsAtConstruction = 0x74;
    static constexpr float kDragThreshold = 4.0f;
    static constexpr double kIndicatorTime = 1.3;
    static constexpr double kIndicatorFade = 0.3;
    static constexpr float kIndicatorAlpha = 0.8f;
    static constexpr float kFlingDecay = 0.9f;
    static constexpr float kFlingStop = 4.0f;
    static constexpr double kSpringBack = 0.3;
    static constexpr float kEasing = 0.3f;

    ScrollView();

    void RunActions(double dt) override;
    bool OnTouchEvent(const TouchEvent& view) override;
    // Also a drag that loses the capture to another node ends, and the content settles.
    void OnTouchCaptureLost() override;
    void DoLayout() override;
    Size2 GetMinimumSize() override { return FromContent(Control::GetMinimumSize()); }
    Size2 GetMaximumSize() override { return FromContent(Control::GetMaximumSize()); }
    Size2 GetPreferredSize() override { return FromContent(Control::GetPreferredSize()); }
    void DrawSelf(G2DGraphics* g) override { DrawBackground(g); }
    void AfterDraw(G2DGraphics* g) override;

    virtual Size2 GetContentSize() const;
    // The offset as shown: the stored one through the elastic mapping.
    virtual Point2 GetDisplayedOffset() const { return ElasticOffset(m_offset.x, m_offset.y); }
    // Stores the elastic mapping of the offset.
    virtual void SetScrollOffset(float x, float y);
    virtual void ScrollTo(float x, float y, double duration);
    virtual void ScrollBy(float dx, float dy, double duration) {
        ScrollTo(m_offset.x + dx, m_offset.y + dy, duration);
    }
    virtual Point2 ElasticOffset(float x, float y) const;
    virtual Rect GetHorizontalIndicatorRect() const;
    virtual Rect GetVerticalIndicatorRect() const;

    void SetContent(RenderableObject* content);
    RenderableObject* GetContent() const { return m_content.Get(); }
    void SetScrollDirections(bool vertical, bool horizontal);
    bool CanScrollVertically() const;
    bool CanScrollHorizontally() const;
    Point2 GetScrollOffset() const { return m_offset; }
    void SetScrollOffsetRaw(float x, float y);
    // Each axis within [0, content − view]; unchanged without content.
    Point2 ClampOffset(float x, float y) const;
    void PositionContent(bool relayout);
    void FlashIndicators() { m_indicatorTimer = kIndicatorTime; }

    uint16_t GetScrollFlags() const { return m_scrollFlags; }
    bool HasScrollFlags(uint16_t bits) const { return (m_scrollFlags & bits) == bits; }
    void SetScrollFlags(uint16_t bits, bool on) {
        m_scrollFlags = static_cast<uint16_t>(on ? (m_scrollFlags | bits) : (m_scrollFlags & ~bits));
    }
    bool IsDragging() const { return HasScrollFlags(kDragging); }
    Point2 GetVelocity() const { return m_velocity; }
    void SetVelocity(float vx, float vy) { m_velocity = {vx, vy}; }
    float GetIndicatorAlpha() const { return m_indicatorAlpha; }
    double GetIndicatorTimer() const { return m_indicatorTimer; }
    bool IsScrolling() const { return GetActionGroup().HasActionWithTag(kScrollingActionTag); }

  protected:
    ~ScrollView() override = default;

    Size2 FromContent(Size2 s) const;
    // The drag is over: dragging bit, drag owner and capture given back (the capture last, so
    // that losing it finds no drag).
    void EndDrag();
    // Springs back into range after a drag that ended without a release.
    void Settle();

    Ref<RenderableObject> m_content;
    Point2 m_offset;
    uint16_t m_scrollFlags = kFlagsAtConstruction;
    Point2 m_touchStart;
    Point2 m_dragStartOffset;
    Point2 m_velocity;
    double m_indicatorTimer = 0;
    float m_indicatorAlpha = 0;
    float m_indicatorThickness = 5.0f;
    SlideDetector m_slide;
};

// Both offsets of a scroll view, for its scroll animator.
struct ScrollViewScrollPropertySetter {
    static AnimVec2 Get(ActionTargetObject* target);
    static void Set(ActionTargetObject* target, const AnimVec2& offset);
};
using ScrollViewScrollAnimator = UIAnimator<AnimVec2, ScrollViewScrollPropertySetter, InterpolationIn>;

}  // namespace GKro
}  // namespace tw
