// The VIP popup: a recharge tab (the wares the server sells for money) and a privileges tab (the
// fifteen levels' pages) sharing one header. Tabs are made on first use and kept while the popup
// lives.
#pragma once

#include <string>

#include "Classes/shop/VipBaseView.h"
#include "Classes/ui/base/PopBox.h"
#include "platform/engine/base/RefPtr.h"

class VipView : public PopBox, public VipTabHost {
  public:
    // True from a VIP popup's set-up until its destruction: views 6 and 51 then open nothing.
    static bool m_bInit;

    static VipView* create();
    using PopBox::init;
    bool init(int unused);
    void selectType(int tab) override;
    void closeHost() override { close(false); }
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
