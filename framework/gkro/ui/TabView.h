#pragma once

#include "framework/core/Ref.h"
#include "framework/gkro/ui/ContentControls.h"
#include "framework/gkro/ui/Control.h"
#include "framework/gkro/ui/TabBar.h"
#include "framework/gkro/ui/UIToolkit.h"

namespace tw {
namespace GKro {

// A tab bar over a stack of pages in a vertical box: a tap on a tab selects it and shows its page.
// The bar and the pages are made on first use.
class TabView : public Control, public ITabBarItemListener {
    TW_DECLARE_CLASS(TabView)
  public:
    TabView() = default;

    // Makes the bar and the page stack and lays them out (once). Always true.
    bool Init();
    // The first page added is shown, later ones hidden until their tab is selected.
    void AddTab(const Ref<TabBarItem>& item, const Ref<Control>& page);
    // Shows that page; an index outside the pages changes nothing.
    void ActivateTab(int index);
    // The bar's alignment in its row (the low four flag bits); the bar keeps expanding.
    void SetTabAlign(LayoutFlags align);
    LayoutFlags GetTabAlign() const { return m_tabAlign; }
    // Selects the item's tab and page, then tells the view's listener.
    void OnTabBarItemSelected(TabBar* bar, const Ref<TabBarItem>& item) override;

    TabBar* GetTabBar() const { return m_tabBar.Get(); }
    StackedContainer* GetPages() const { return m_pages.Get(); }
    void SetListener(ITabBarItemListener* listener) { m_listener = listener; }
    ITabBarItemListener* GetListener() const { return m_listener; }

  protected:
    // The bar may outlive the view: it no longer reports to it.
    ~TabView() override;

    Ref<TabBar> m_tabBar;
    Ref<StackedContainer> m_pages;
    LayoutFlags m_tabAlign = kAlignLeft;
    ITabBarItemListener* m_listener = nullptr;
};

}  // namespace GKro
}  // namespace tw
