#pragma once

#include <cstdint>
#include <vector>

#include "framework/core/Ref.h"
#include "framework/core/StringT.h"
#include "framework/gkro/render/G2DImage.h"
#include "framework/gkro/render/IFont3D.h"
#include "framework/gkro/ui/Control.h"
#include "framework/gkro/ui/UIToolkit.h"

namespace tw {
namespace GKro {

// One tab: an icon (may be null) and a title.
class TabBarItem : public BaseRefObject {
    TW_DECLARE_CLASS(TabBarItem)
  public:
    TabBarItem() = default;
    TabBarItem(G2DImageBase* icon, const char* title) : m_icon(icon), m_title(title) {}

    G2DImageBase* GetIcon() const { return m_icon.Get(); }
    void SetIcon(G2DImageBase* icon) { m_icon = icon; }
    const tw::String& GetTitle() const { return m_title; }
    void SetTitle(const char* title) { m_title = title; }

  protected:
    ~TabBarItem() override = default;

    Ref<G2DImageBase> m_icon;
    tw::String m_title;
};

class TabBar;

// Told of a tap on a tab (pressed and released on the same tab).
class ITabBarItemListener {
  public:
    virtual void OnTabBarItemSelected(TabBar* bar, const Ref<TabBarItem>& item) = 0;

  protected:
    virtual ~ITabBarItemListener() {}
};

// A row of tabs, the selected one wider. It reports taps and leaves the selection to its
// listener.
class TabBar : public Control {
    TW_DECLARE_CLASS(TabBar)
  public:
    TabBar() = default;

    void DrawSelf(G2DGraphics* g) override;
    // Always handled: a press remembers the tab under it, a release on that same tab reports it.
    bool OnTouchEvent(const TouchEvent& view) override;
    void OnTouchCaptureLost() override { SetPressed(false); }
    Size2 GetMinimumSize() override { return {0, m_barHeight}; }
    Size2 GetMaximumSize() override { return {kUnboundedSize, m_barHeight}; }
    Size2 GetPreferredSize() override;
    bool HasHeightForWidth() override { return false; }

    void AddItem(const Ref<TabBarItem>& item);
    int IndexOf(const TabBarItem* item) const;
    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    TabBarItem* GetItem(int index) const;
    // A plain store: nothing is redrawn or reported.
    void SetSelectedIndex(int index) { m_selected = index; }
    int GetSelectedIndex() const { return m_selected; }
    // The tab's rectangle in the bar's own space (its reference point at the origin).
    Rect GetTabRect(int index) const;
    // The first tab holding the point (ends exclusive), or −1.
    int GetTabAt(float x, float y) const;
    int GetPressedTab() const { return m_pressedTab; }

    void SetListener(ITabBarItemListener* listener) { m_listener = listener; }
    ITabBarItemListener* GetListener() const { return m_listener; }
    void SetTabWidths(float tab, float selected) { m_tabWidth = tab, m_selectedTabWidth = selected; }
    void SetBarHeight(float height) { m_barHeight = height; }
    void SetSpacing(float spacing) { m_spacing = spacing; }
    // IconPosition, as for buttons.
    void SetIconPosition(int position) {
        m_iconFlags = static_cast<uint8_t>((m_iconFlags & ~0x3) | (position & 0x3));
    }
    int GetIconPosition() const { return m_iconFlags & 0x3; }
    void SetBackgrounds(G2DImageBase* selected, G2DImageBase* unselected) {
        m_selectedBackground = selected;
        m_unselectedBackground = unselected;
    }
    // Null: the toolkit's default font.
    void SetFont(IFont3D* font) { m_font = font; }
    void SetTextColors(const Color4& selected, const Color4& unselected) {
        m_selectedTextColor = selected;
        m_unselectedTextColor = unselected;
    }
    void SetEffectColors(const Color4& selected, const Color4& unselected) {
        m_selectedEffectColor = selected;
        m_unselectedEffectColor = unselected;
    }

  protected:
    ~TabBar() override = default;

    // The background stretched over the tab, its icon and title, and the tab's outline.
    void DrawTab(G2DGraphics* g, TabBarItem* item, const Rect& r, bool selected);

    std::vector<Ref<TabBarItem>> m_items;
    ITabBarItemListener* m_listener = nullptr;
    float m_tabWidth = 16.0f;
    float m_selectedTabWidth = 18.0f;
    float m_barHeight = 16.0f;
    float m_spacing = 4.0f;
    int m_selected = 0;
    uint8_t m_iconFlags = kIconLeft;
    Ref<G2DImageBase> m_selectedBackground, m_unselectedBackground;
    Ref<IFont3D> m_font;
    Color4 m_selectedTextColor{1, 1, 1, 1};
    Color4 m_unselectedTextColor{0.8f, 0.8f, 0.8f, 1};
    Color4 m_selectedEffectColor{0, 0, 0, 0};
    Color4 m_unselectedEffectColor{0, 0, 0, 0};
    int m_pressedTab = -1;
};

}  // namespace GKro
}  // namespace tw
