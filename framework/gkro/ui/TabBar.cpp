/*
 * Lays out, draws and hit-tests a row of tabs, and turns touches into taps. GetTabRect is the
 * single source of tab geometry: drawing uses it directly, and touches reach it through GetTabAt.
 * A press captures the touch and stores the tab under it; the release looks the tab up again and
 * calls the listener if both agree. The selected index changes the layout as well as the colours,
 * because the selected tab has its own width.
 */
#include "framework/gkro/ui/TabBar.h"

#include "framework/gkro/render/G2DGraphics.h"
#include "framework/gkro/scene/SceneGlobals.h"
#include "framework/gkro/scene/Sprite.h"
#include "framework/gkro/ui/UIToolkit.h"

namespace tw {
namespace GKro {

TW_DEFINE_CLASS(TabBarItem, ::tw::BaseRefObject, "tw::GKro::TabBarItem")
TW_DEFINE_CLASS(TabBar, Control, "tw::GKro::TabBar")

Size2 TabBar::GetPreferredSize() {
    // Without this case the unsigned size() - 1 would wrap round to a huge count.
    if (m_items.empty()) return {0, m_barHeight};
    return {static_cast<float>(m_items.size() - 1) * m_tabWidth + m_selectedTabWidth, m_barHeight};
}

void TabBar::AddItem(const Ref<TabBarItem>& item) {
    // Null items are dropped here, which lets DrawTab and its callers use each stored item without
    // a check.
    if (item) m_items.push_back(item);
}

int TabBar::IndexOf(const TabBarItem* item) const {
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].Get() == item) return static_cast<int>(i);
    return -1;
}

TabBarItem* TabBar::GetItem(int index) const {
    return index >= 0 && index < GetItemCount() ? m_items[size_t(index)].Get() : nullptr;
}

Rect TabBar::GetTabRect(int i) const {
    const Point2 ref = GetRefPointPixels();
    float x0, width;
    // Only tabs after the selected one are shifted by its different width. With widths 16 and 18,
    // tab 1 selected and a zero reference point, tabs 0, 1 and 2 span 0 to 16, 16 to 34 and 34 to
    // 50.
    if (i <= m_selected) {
        x0 = static_cast<float>(i) * m_tabWidth - ref.x;
        width = i == m_selected ? m_selectedTabWidth : m_tabWidth;
    } else {
        x0 = static_cast<float>(i - 1) * m_tabWidth - ref.x + m_selectedTabWidth;
        width = m_tabWidth;
    }
    return Rect(x0, -ref.y, x0 + width, m_barHeight - ref.y);
}

int TabBar::GetTabAt(float x, float y) const {
    for (int i = 0; i < GetItemCount(); ++i) {
        const Rect r = GetTabRect(i);
        // The exclusive end gives a shared edge to the right-hand tab: in a row where tab 0 ends
        // at 16, x = 16 hits tab 1.
        if (r.x0 <= x && x < r.x1 && r.y0 <= y && y < r.y1) return i;
    }
    return -1;
}

bool TabBar::OnTouchEvent(const TouchEvent& view) {
    if (view.count <= 0) {
        SetPressed(false);
        ReleaseTouchCapture(this);
        return true;
    }
    if (!IsPressed()) {
        for (int i = 0; i < view.count && i < TouchEvent::kMaxPoints; ++i) {
            const TouchPoint& p = view.points[i];
            if (p.state != kTouchBegan) continue;
            SetPressed(true);
            // The bar follows its finger wherever it goes, whatever the capture flag says.
            SetTouchCapture(this);
            // The id singles out this finger in later events, so other fingers neither move nor
            // end the press.
            m_trackedTouch = p.id;
            m_pressedTab = GetTabAt(p.x, p.y);
            break;
        }
        return true;
    }
    const TouchPoint* p = FindTracked(view);
    if (!p) {
        SetPressed(false);
        ReleaseTouchCapture(this);
    } else if (p->state == kTouchCancelled) {
        SetPressed(false);
    } else if (p->state == kTouchEnded) {
        SetPressed(false);
        ReleaseTouchCapture(this);
        const int t = GetTabAt(p->x, p->y);
        // A press and a release that both miss the tabs give -1 twice, which match, so the range
        // test is what keeps them from counting as a tap.
        if (t == m_pressedTab && t >= 0 && t < GetItemCount() && m_listener) {
            // The listener may drop the bar's last other reference.
            Ref<TabBar> self(this);
            Ref<TabBarItem> item = m_items[size_t(t)];
            m_listener->OnTabBarItemSelected(this, item);
        }
    }
    return true;
}

void TabBar::DrawSelf(G2DGraphics* g) {
    DrawBackground(g);
    // The background is already drawn by now; only the tabs are skipped when the bar is hidden or
    // fully transparent.
    if (!(m_flags & kFlagDrawn) || !IsVisible() || !(GetEffectiveAlpha(this) > 0)) return;
    for (int i = 0; i < GetItemCount(); ++i)
        DrawTab(g, m_items[size_t(i)].Get(), GetTabRect(i), i == m_selected);
}

void TabBar::DrawTab(G2DGraphics* g, TabBarItem* item, const Rect& r, bool selected) {
    const float alpha = GetEffectiveAlpha(this);
    g->SetBlendFunc(GetSrcBlend(), GetDstBlend());
    g->SetMatrix(GetTopMatrix());
    DrawImageInRect(g, selected ? m_selectedBackground.Get() : m_unselectedBackground.Get(), r, 0, alpha,
                    true);
    DrawIconAndText(g, m_font.Get(), item->GetTitle().c_str(),
                    selected ? m_selectedTextColor : m_unselectedTextColor,
                    selected ? m_selectedEffectColor : m_unselectedEffectColor, item->GetIcon(), r, m_spacing,
                    GetIconPosition(), 0, alpha);
    g->SetDrawColor(1, 0, 1, 1);
    g->DrawRect(r.x0, r.y0, r.Width(), r.Height());
}

}  // namespace GKro
}  // namespace tw
