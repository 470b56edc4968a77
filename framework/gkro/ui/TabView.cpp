/*
 * Joins a tab bar and a page stack so that position n in one belongs to position n in the other.
 * Init builds both and is called by the methods that need them, so callers need no set order. A
 * tap arrives through the bar's listener interface and moves the selection and the page together.
 */
#include "framework/gkro/ui/TabView.h"

#include "framework/gkro/ui/BoxLayout.h"
#include "framework/gkro/ui/LayoutObject.h"

namespace tw {
namespace GKro {

TW_DEFINE_CLASS(TabView, Control, "tw::GKro::TabView")

namespace {
constexpr uint16_t kAlignBits = kFillHorizontally | kFillVertically;
}  // namespace

TabView::~TabView() {
    // The bar is detached only if it still reports to this view, so a listener set by someone else
    // stays in place.
    if (m_tabBar && m_tabBar->GetListener() == this) m_tabBar->SetListener(nullptr);
}

bool TabView::Init() {
    if (m_tabBar) return true;
    m_tabBar = new TabBar();
    m_pages = new StackedContainer();
    m_tabBar->SetListener(this);
    Ref<VBoxLayout> box(new VBoxLayout());
    AddChild(m_tabBar.Get());
    AddChild(m_pages.Get());
    // An alignment chosen before the bar existed takes effect here; later changes go through
    // SetTabAlign.
    box->AddObject(m_tabBar.Get(), static_cast<uint16_t>(m_tabAlign | kExpandHorizontally));
    box->AddObject(m_pages.Get(), static_cast<uint16_t>(kFillHorizontally | kFillVertically |
                                                        kExpandHorizontally | kExpandVertically));
    SetLayout(box.Get());
    return true;
}

void TabView::AddTab(const Ref<TabBarItem>& item, const Ref<Control>& page) {
    Init();
    // Pages are found by tab index, so item and page must be added in pairs; the bar ignores a
    // null item.
    m_tabBar->AddItem(item);
    m_pages->AddItem(page.Get());
}

void TabView::ActivateTab(int index) {
    Init();
    m_pages->SetCurrentIndex(index, true);
}

void TabView::SetTabAlign(LayoutFlags align) {
    if (align == m_tabAlign) return;
    m_tabAlign = align;
    if (!m_tabBar) return;
    if (auto* item = dynamic_cast<LayoutObject*>(m_tabBar->GetLayoutItem())) {
        LayoutParams& p = item->Params();
        // Only the alignment bits are replaced, which keeps the expand flag given in Init.
        p.flags = static_cast<uint16_t>((p.flags & ~kAlignBits) | (align & kAlignBits));
    }
}

void TabView::OnTabBarItemSelected(TabBar* bar, const Ref<TabBarItem>& item) {
    if (!bar) return;
    // The listener may let the view go.
    Ref<TabView> self(this);
    const int index = bar->IndexOf(item.Get());
    // Tab and page are switched before the listener is told, so it sees the new state and may
    // change it again.
    bar->SetSelectedIndex(index);
    ActivateTab(index);
    if (m_listener) m_listener->OnTabBarItemSelected(bar, item);
}

}  // namespace GKro
}  // namespace tw
