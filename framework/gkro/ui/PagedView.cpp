/*
 * Scrolls a row of pages by one pixel offset, m_offset, where page i starts at i times the view
 * width. Drags, snaps and the scroll animation just change that offset; UpdatePages, run by
 * DoLayout and after the actions in RunActions, turns it into page frames and visibility.
 * SetCurrentPage runs its animation under kScrollingActionTag, and the touch code finds and stops
 * a running scroll by that tag. The distance it takes is counted from m_offset, so the offset must
 * be brought into the strip before the distance is worked out.
 */
#include "framework/gkro/ui/PagedView.h"

#include <algorithm>
#include <cmath>

#include "framework/gkro/scene/CompositeActions.h"
#include "framework/gkro/scene/SceneGlobals.h"
#include "framework/gkro/ui/ScrollView.h"
#include "framework/gkro/ui/UIToolkit.h"

namespace tw {
namespace GKro {

TW_DEFINE_CLASS(PagedView, ControlWithContent, "tw::GKro::PagedView")
TW_DEFINE_CLASS(PagedViewCallChangedAction, ActionWithDuration, "tw::GKro::PagedViewCallChangedAction")

namespace {
constexpr float kUnbounded = 65536.0f;

// The comparisons are strict, so rectangles that merely share an edge do not overlap: a page
// starting at x 100 stays hidden in a view that ends at 100.
bool Overlaps(const Rect& a, const Rect& b) {
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}
}  // namespace

PagedView::PagedView() { SetClipping(true); }

void PagedView::InsertPage(unsigned index, Control* page) {
    if (!page) return;
    // A page that already has a parent stays with it and is just listed here; RemovePage makes the
    // matching check before it detaches one.
    if (!page->GetParent()) AddChild(page);
    index = std::min(index, GetPageCount());
    m_pages.insert(m_pages.begin() + index, Ref<Control>(page));
}

void PagedView::RemovePage(unsigned index) {
    if (index >= m_pages.size()) return;
    // This reference keeps the page alive after the erase, as the parent check and RemoveChild
    // still need it.
    Ref<Control> page = m_pages[index];
    m_pages.erase(m_pages.begin() + index);
    if (page->GetParent() == this) RemoveChild(page.Get());
}

unsigned PagedView::IndexOf(const Control* page) const {
    for (size_t i = 0; i < m_pages.size(); ++i)
        if (m_pages[i].Get() == page) return static_cast<unsigned>(i);
    return kNotFound;
}

float PagedView::GetOffsetInPages() const {
    float w = PageWidth();
    return w > 0 ? m_offset / w : 0;
}

bool PagedView::IsScrolling() const { return GetActionGroup().HasActionWithTag(kScrollingActionTag); }

// Brings an offset back to an equal place on the strip. With three pages of 100 the strip is 300
// long: when it wraps, -50 becomes 250; when it does not, -50 stays, so that the edge can stretch,
// while -250 becomes 50. An offset that is not finite, or a strip no longer than 1, is passed
// through.
float PagedView::NormalizeOffset(float o) const {
    float w = PageWidth();
    float L = w * static_cast<float>(m_pages.size());
    if (L <= 1 || !std::isfinite(o)) return o;
    // Whole strips at once rather than one at a time: a far-off offset must not take forever.
    if (Wraps()) return o - L * std::floor(o / L);
    // Without looping an offset more than a page past either end comes back by whole strips.
    if (o <= -w) o += L * (std::floor((-w - o) / L) + 1);
    if (o >= L + w) o -= L * (std::floor((o - L - w) / L) + 1);
    return o;
}

// Finds the page nearest to an offset by adding half a page before rounding down. With three pages
// of 100, offset 260 gives 310: a wrapping strip brings that to 10 and answers page 0, a plain one
// stops at the last page, 2.
unsigned PagedView::GetPageAt(float o) const {
    float w = PageWidth();
    unsigned n = GetPageCount();
    if (w < 1 || n == 0) return 0;
    if (Wraps()) {
        float p = std::floor(NormalizeOffset(o + w / 2) / w);
        // Written as a negation so that NaN also ends here; converting NaN or a negative number to
        // unsigned is undefined.
        if (!(p >= 0)) return 0;
        return static_cast<unsigned>(p) % n;
    }
    float c = o + w / 2;
    if (!(c >= 0)) return 0;
    return static_cast<unsigned>(std::min(std::floor(c / w), static_cast<float>(n - 1)));
}

// Tests against the bounds stored by the last UpdatePages that found a usable width, not against
// the current ones.
bool PagedView::IntersectsView(RenderableObject* node) const {
    if (!node || !(m_viewRect.Width() > 0) || !(m_viewRect.Height() > 0)) return false;
    Rect r = GetLocalRect(node);
    return Overlaps(r, m_viewRect);
}

void PagedView::UpdatePages(bool relayout) {
    float w = PageWidth();
    // Without a width the pending flag must survive, so this return comes before it is looked at.
    if (w <= 1) return;
    Rect view = GetLocalBounds();
    m_viewRect = view;
    unsigned n = GetPageCount();
    // The page was chosen while the view had no width; its offset can be worked out now.
    if (m_pagedFlags & kOffsetPending) {
        m_offset = static_cast<float>(m_current) * w;
        SetPagedFlag(kOffsetPending, false);
    }
    // Everything is hidden first, and place() shows again just the pages that reach into the view.
    for (auto& p : m_pages) p->SetVisible(false);
    if (n == 0) return;
    // The stretch at the ends goes into this copy alone. m_offset keeps the unstretched value,
    // which dragging and snapping calculate with.
    float shown = m_offset;
    if (!IsLooping() && n >= 2) shown = RubberBand(m_offset, w, static_cast<float>(n) * w, false);
    auto place = [&](unsigned i, float x) {
        Control* page = m_pages[i].Get();
        Rect frame(x, view.y0, x + w, view.y1);
        if (!Overlaps(frame, view)) return;
        SetFrame(page, frame);
        page->SetVisible(true);
        if (relayout) page->DoLayout();
    };
    float x0 = view.x0 - shown;
    for (unsigned i = 0; i < n; ++i) place(i, x0 + static_cast<float>(i) * w);
    if (!Wraps()) return;
    // The strip repeats: pages past the last to the right, from the last backwards to the left.
    float L = static_cast<float>(n) * w;
    // With three pages of 100 and offset 250 in a view from 0 to 100, x0 is -250 and page 2 covers
    // -50 to 50. The next copy starts at 50, which is slot 3, so page 0 follows. The added half
    // absorbs rounding errors in x.
    for (float x = x0 + L; x < view.x1; x += w) {
        unsigned i = static_cast<unsigned>(std::floor((x - x0) / w + 0.5f)) % n;
        place(i, x);
    }
    for (float x = x0 - w; x + w > view.x0; x -= w) {
        float k = std::floor((x0 - x) / w + 0.5f);  // pages to the left of page 0
        // The outer remainder turns n back into 0 when k is a multiple of n. With three pages and
        // offset -30, the copy at x -70 has k 1 and shows page 2.
        unsigned i = (n - static_cast<unsigned>(k) % n) % n;
        place(i, x);
    }
}

// Each page is first laid out at the full view size, including those out of sight, so UpdatePages
// can later move them without another layout.
void PagedView::DoLayout() {
    Rect view = GetLocalBounds();
    for (auto& p : m_pages) {
        SetFrame(p.Get(), view);
        p->DoLayout();
        p->SetVisible(false);
    }
    UpdatePages(false);
    if (m_layout) Control::DoLayout();
}

void PagedView::RunActions(double dt) {
    // Actions run first, so an offset they animate is placed in the same step.
    ControlWithContent::RunActions(dt);
    UpdatePages(false);
}

Size2 PagedView::GetMaximumSize() {
    Size2 s;
    for (auto& p : m_pages) {
        Size2 m = p->GetMaximumSize();
        s.width = std::max(s.width, m.width);
        s.height = std::max(s.height, m.height);
    }
    s.width = std::min(s.width, kUnbounded);
    s.height = std::min(s.height, kUnbounded);
    return s;
}

Size2 PagedView::GetPreferredSize() {
    Size2 s;
    for (auto& p : m_pages) {
        Size2 m = p->GetPreferredSize();
        s.width = std::max(s.width, m.width);
        s.height = std::max(s.height, m.height);
    }
    return s;
}

void PagedView::SetCurrentPage(unsigned page, float d) {
    bool notify = false;
    if (page != m_current && m_listener) {
        // The listener is called before m_current changes, so a query from inside it still gets
        // the old page.
        m_listener->OnPageChanging(this, m_current, page);
        notify = true;
    }
    m_current = page;
    float w = PageWidth();
    if (d == 0) {
        m_offset = static_cast<float>(page) * w;
        if (w <= 1) SetPagedFlag(kOffsetPending, true);
        if (notify) m_listener->OnPageChanged(this, page);
        return;
    }
    m_offset = NormalizeOffset(m_offset);
    // Stopping the earlier scroll keeps two animations from writing the offset in turn.
    GetActionGroup().StopActionsWithTag(kScrollingActionTag);
    auto* seq = new ActionSeq();
    seq->AddChild(new PagedViewScrollAnimator(m_duration, 0, m_offset + d, kEasing, true));
    // Being second in the sequence, this runs once the scroll is over. A snap back to the same
    // page adds no such call.
    if (notify) seq->AddChild(new PagedViewCallChangedAction());
    seq->SetTag(kScrollingActionTag);
    RunAction(seq);
}

void PagedView::SnapToPage(bool animated) {
    m_offset = NormalizeOffset(m_offset);
    unsigned p = GetPageAt(m_offset);
    float d = 0;
    if (animated) {
        float w = PageWidth();
        d = static_cast<float>(p) * w - m_offset;
        // Takes the short way round the seam. With three pages of 100 and offset 260 the nearest
        // page is 0: going back would be -260, so the distance becomes 300 - 260 = 40.
        if (Wraps() && std::fabs(d) > w / 2) d = static_cast<float>(p) * w + GetPageCount() * w - m_offset;
    }
    SetCurrentPage(p, d);
}

// The capture goes last, so that losing it finds no drag.
void PagedView::EndDrag() {
    SetPagedFlag(kDragging, false);
    ClearDragOwner(this);
    ReleaseTouchCapture(this);
}

void PagedView::OnTouchCaptureLost() {
    SetPressed(false);
    if (!IsDragging()) return;
    SetPagedFlag(kDragging, false);
    ClearDragOwner(this);
    // The recorded speed is dropped, since a lost capture should end in a snap and not in a page
    // flip.
    m_slide.Cancel();
    SnapToPage(true);
}

// The finger lifted after a drag: a fast swipe flips a page, anything else snaps.
void PagedView::FinishSwipe() {
    float vx = 0, vy = 0;
    m_slide.GetSlide(&vx, &vy);
    float w = PageWidth();
    unsigned n = GetPageCount();
    float L = static_cast<float>(n) * w;
    // At a width of 400 a swipe needs a speed of 50 to count as fast. The test for n also keeps n
    // - 1 below from wrapping around.
    bool fast = std::fabs(vx) >= w * kFlipSpeed && n > 0;
    // A positive speed is a finger moving right, which brings in the previous page.
    if (fast && vx > 0 && (Wraps() || m_current > 0)) {
        unsigned target;
        if (m_current == 0) {
            if (m_offset < 0) m_offset += L;
            target = n - 1;
        } else {
            target = m_current - 1;
        }
        SetCurrentPage(target, static_cast<float>(target) * w - m_offset);
    } else if (fast && vx < 0 && (Wraps() || m_current + 1 < n)) {
        unsigned target = m_current + 1;
        if (target >= n) {
            target = 0;
            // Moves the offset one strip back so that the distance runs forward over the seam.
            // With three pages of 100, offset 230 becomes -70 and the distance to page 0 is 70,
            // not -230.
            if (m_offset >= static_cast<float>(n - 1) * w) m_offset -= L;
        }
        SetCurrentPage(target, static_cast<float>(target) * w - m_offset);
    } else {
        SnapToPage(true);
    }
}

bool PagedView::OnTouchEvent(const TouchEvent& view) {
    int n = std::min(std::max(view.count, 0), static_cast<int>(TouchEvent::kMaxPoints));
    const TouchPoint* began = nullptr;
    for (int i = 0; i < n && !began; ++i)
        if (view.points[i].state == kTouchBegan) began = &view.points[i];
    if (IsScrolling()) {
        if (IsPressed() || !began) return false;
        GetActionGroup().StopActionsWithTag(kScrollingActionTag);
        // A finger landing on a moving strip catches it: the drag starts without the threshold, so
        // lifting the finger goes through FinishSwipe and the strip does not stay between two
        // pages.
        SetPagedFlag(kDragging, true);
        m_offset = NormalizeOffset(m_offset);
        m_dragStartOffset = m_offset;
    }
    m_slide.OnTouchEvent(view);
    if (HasTouchCapture(this) && !IsDragging()) EndDrag();
    if (n == 0) {
        // Every pointer gone at once: a drag ends here too, or it would keep the drag owner.
        m_slide.Cancel();
        SetPressed(false);
        bool wasDragging = IsDragging();
        EndDrag();
        if (wasDragging) SnapToPage(true);
        return false;
    }
    if (!IsPressed()) {
        if (began) {
            SetPressed(true);
            m_trackedTouch = began->id;
            m_touchStart = {began->x, began->y};
            m_offset = NormalizeOffset(m_offset);
            m_dragStartOffset = m_offset;
        }
        return IsDragging();
    }
    const TouchPoint* p = FindTracked(view);
    float w = PageWidth();
    if (p && p->state == kTouchMoved) {
        if (IsDragging()) {
            float o = m_dragStartOffset - (p->x - m_touchStart.x);
            if (!IsLooping() && GetPageCount() >= 2) o = std::min(std::max(o, -w), GetPageCount() * w);
            m_offset = NormalizeOffset(o);
        } else if (!GetDragOwner()) {
            float dx = p->x - m_touchStart.x, dy = p->y - m_touchStart.y;
            if (std::sqrt(dx * dx + dy * dy) > kDragThreshold) {
                SetPagedFlag(kDragging, true);
                // The drag is counted from here, not from the first contact, so the strip does not
                // jump by the distance used up by the threshold.
                m_touchStart = {p->x, p->y};
                m_dragStartOffset = m_offset;
                SetTouchCapture(this);
                SetDragOwner(this);
            }
        }
    } else if (!p || p->state == kTouchEnded || p->state == kTouchCancelled) {
        SetPressed(false);
        if (IsDragging()) {
            // EndDrag leaves the slide detector alone, so FinishSwipe can still read the speed.
            EndDrag();
            FinishSwipe();
        }
    }
    return IsDragging();
}

void PagedViewCallChangedAction::Update(float /*progress*/) {
    PagedView* view = DynamicCast<PagedView>(m_target);
    // Once: the action forgets its target, which also ends it.
    m_target = nullptr;
    // The listener is looked up now, so one removed during the scroll is not called.
    if (view && view->GetListener()) view->GetListener()->OnPageChanged(view, view->GetCurrentPage());
}

float PagedViewScrollPropertySetter::Get(ActionTargetObject* target) {
    PagedView* view = DynamicCast<PagedView>(target);
    return view ? view->GetScrollOffset() : 0;
}

// The offset is stored as it comes, without normalizing: an animation over the seam may run up to
// 300 on a strip of 300, and UpdatePages shows the repeated page there.
void PagedViewScrollPropertySetter::Set(ActionTargetObject* target, float offset) {
    if (PagedView* view = DynamicCast<PagedView>(target)) view->SetScrollOffset(offset);
}

}  // namespace GKro
}  // namespace tw
