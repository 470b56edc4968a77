// What the VIP popup's two tabs share: the header with the level, the recharged total against the
// next level's and what is still missing, and the close and tab buttons, which act on the host.
#pragma once

#include <string>

#include "Classes/shop/VipRules.h"
#include "platform/engine/ui/Layout.h"
#include "platform/engine/ui/LoadingBar.h"
#include "platform/engine/ui/Text.h"

// The popup that holds the tabs.
class VipTabHost {
  public:
    enum Tab { TabIntro = 0, TabRecharge = 1 };
    virtual void closeHost() = 0;
    virtual void selectType(int tab) = 0;

  protected:
    ~VipTabHost() {}
};

// The header and close and tab buttons both tabs share.
class VipBaseView : public eng::ui::Layout {
  public:
    enum Kind { KindNone = -1, KindIntro = 0, KindRecharge = 1 };

    virtual bool init(VipTabHost* host);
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
    // The next level and what is still missing for it (hidden at the top level).
    void showNextLevel(const VipRules::Figures& figures);
    static VipRules::Figures playerFigures();
    static unsigned playerVipLevel();
    static unsigned playerVipExp();

    eng::ui::Widget* m_root = nullptr;
    eng::ui::Text* m_toNext = nullptr;  // "Label_recharge_d"
    eng::ui::Widget* m_level = nullptr;
    eng::ui::Widget* m_nextLevel = nullptr;
    eng::ui::LoadingBar* m_bar = nullptr;
    VipTabHost* m_host = nullptr;
    int m_kind = KindNone;
    // The statistics page the tab reports while it stands ("" for none).
    std::string m_statisticsPage;
};
