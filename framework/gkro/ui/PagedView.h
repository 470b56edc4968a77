#pragma once

#include <cstdint>
#include <vector>

#include "framework/core/Ref.h"
#include "framework/gkro/ui/ContentControls.h"
#include "framework/gkro/ui/SlideDetector.h"
#include "framework/gkro/ui/UITransitionActions.h"

namespace tw {
namespace GKro {

class PagedView;

// Told of page changes: at once when a change starts, and when the page has come into view.
class IPagedViewListener {
  public:
    virtual void OnPageChanging(PagedView* view, unsigned oldPage, unsigned newPage) = 0;
    virtual void OnPageChanged(PagedView* view, unsigned page) = 0;

  protected:
    virtual ~IPagedViewListener() {}
};

// A horizontal strip of pages as wide as the view: follows a drag, snaps to a page or flips to
// the next one on a fast swipe, can loop around.
class PagedView : public ControlWithContent {
    TW_DECLARE_CLASS(PagedView)
  public:
    enum PagedFlag : uint8_t { kLooping = 0x1, kDragging = 0x2, kOffsetPending = 0x4 };
    static constexpr unsigned kNotFound = 0x7FFFFFFF;
    static constexpr float kDragThreshold = 4.0f;
    // A swipe flips a page from this fraction of the width per second.
    static constexpr float kFlipSpeed = 0.125f;
    static constexpr float kEasing = 0.3f;

    PagedView();

    void RunActions(double dt) override;
    bool OnTouchEvent(const TouchEvent& view) override;
    // Also a drag that loses the capture to another node ends, and the strip snaps.
    void OnTouchCaptureLost() override;
    void DoLayout() override;
    Size2 GetMinimumSize() override { return {}; }
    Size2 GetMaximumSize() override;
    Size2 GetPreferredSize() override;

    void AddPage(Control* page) { InsertPage(GetPageCount(), page); }
    void InsertPage(unsigned index, Control* page);
    void RemovePage(unsigned index);
    unsigned GetPageCount() const { return static_cast<unsigned>(m_pages.size()); }
    Control* GetPage(unsigned index) const { return index < m_pages.size() ? m_pages[index].Get() : nullptr; }
    unsigned IndexOf(const Control* page) const;

    // With distance 0 the page is put in view at once; otherwise the strip is animated by that
    // distance.
    void SetCurrentPage(unsigned page, float distance);
    unsigned GetCurrentPage() const { return m_current; }
    void SnapToPage(bool animated);

    float GetScrollOffset() const { return m_offset; }
    void SetScrollOffset(float offset) { m_offset = offset; }
    float GetOffsetInPages() const;
    unsigned GetPageAt(float offset) const;
    float NormalizeOffset(float offset) const;
    void UpdatePages(bool relayout);
    bool IntersectsView(RenderableObject* node) const;

    IPagedViewListener* GetListener() const { return m_listener; }
    void SetListener(IPagedViewListener* listener) { m_listener = listener; }
    bool IsLooping() const { return (m_pagedFlags & kLooping) != 0; }
    void SetLooping(bool on) { SetPagedFlag(kLooping, on); }
    bool IsDragging() const { return (m_pagedFlags & kDragging) != 0; }
    double GetPageAnimationDuration() const { return m_duration; }
    void SetPageAnimationDuration(double d) { m_duration = d; }
    bool IsScrolling() const;

  protected:
    ~PagedView() override = default;

    void SetPagedFlag(uint8_t bit, bool on) {
        m_pagedFlags = static_cast<uint8_t>(on ? (m_pagedFlags | bit) : (m_pagedFlags & ~bit));
    }
    // Looping, or a single page: the strip repeats.
    bool Wraps() const { return IsLooping() || m_pages.size() == 1; }
    float PageWidth() const { return GetLocalBounds().Width(); }
    void EndDrag();
    void FinishSwipe();

    uint8_t m_pagedFlags = 0;
    std::vector<Ref<Control>> m_pages;
    double m_duration = 0.25;
    Rect m_viewRect;
    unsigned m_current = 0;
    float m_offset = 0;
    SlideDetector m_slide;
    Point2 m_touchStart;
    float m_dragStartOffset = 0;
    IPagedViewListener* m_listener = nullptr;
};

// Tells the view's listener that the current page is in view.
class PagedViewCallChangedAction : public ActionWithDuration {
    TW_DECLARE_CLASS(PagedViewCallChangedAction)
  public:
    PagedViewCallChangedAction() = default;
    void Update(float progress) override;
    bool IsDone() const override { return !m_target || ActionWithDuration::IsDone(); }

  protected:
    ~PagedViewCallChangedAction() override = default;
};

struct PagedViewScrollPropertySetter {
    static float Get(ActionTargetObject* target);
    static void Set(ActionTargetObject* target, float offset);
};
using PagedViewScrollAnimator = UIAnimator<float, PagedViewScrollPropertySetter, InterpolationIn>;

}  // namespace GKro
}  // namespace tw
