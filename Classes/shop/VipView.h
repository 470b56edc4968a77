// The VIP popup: a recharge tab (the wares the server sells for money) and a privileges tab (the
// fifteen levels' pages), sharing one header with the level, the recharged total against the next
// level's and what is still missing. Tabs are made on first use and kept while the popup lives.
#pragma once

#include <string>

#include "Classes/shop/VipRules.h"
#include "Classes/ui/base/PopBox.h"
#include "platform/engine/base/RefPtr.h"
#include "platform/engine/ui/Layout.h"
#include "platform/engine/ui/LoadingBar.h"
#include "platform/engine/ui/Text.h"

class VipView;

// The header and close and tab buttons both tabs share.
class VipBaseView : public eng::ui::Layout {
  public:
    enum Kind { KindNone = -1, KindIntro = 0, KindRecharge = 1 };

    virtual bool init(VipView* host);
    // Makes the tab's layout root and sets the kind.
    virtual void addUI() {}
    virtual void reLoad() {}
    virtual void onButtonTouchEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type);

    int getKind() const { return m_kind; }
    eng::ui::Widget* getRoot() const { return m_root; }
    void onEnter() override;
    void onExit() override;

  protected:
    VipBaseView() = default;
    using eng::ui::Layout::init;
    // The header figures of the player's level and experience; the experience text goes to
    // `expLabel`. The bar is left to the tab.
    VipRules::Figures showHeader(const char* expLabel);
    static unsigned playerVipLevel();
    static unsigned playerVipExp();

    eng::ui::Widget* m_root = nullptr;
    eng::ui::Text* m_toNext = nullptr;  // "Label_recharge_d"
    eng::ui::Widget* m_level = nullptr;
    eng::ui::Widget* m_nextLevel = nullptr;
    eng::ui::LoadingBar* m_bar = nullptr;
    VipView* m_host = nullptr;
    int m_kind = KindNone;
};

class VipView : public PopBox {
  public:
    enum Tab { TabIntro = 0, TabRecharge = 1 };

    // True from a VIP popup's set-up until its destruction: views 6 and 51 then open nothing.
    static bool m_bInit;

    static VipView* create();
    using PopBox::init;
    bool init(int unused);
    void selectType(int tab);
    int getShownTab() const { return m_shown; }
    VipBaseView* getTab(int tab) const;
    std::string getDescription() const override { return "VipView"; }

  protected:
    VipView() = default;
    ~VipView() override;

  private:
    int m_shown = -1;
    eng::RefPtr<VipBaseView> m_intro;
    eng::RefPtr<VipBaseView> m_recharge;
};
