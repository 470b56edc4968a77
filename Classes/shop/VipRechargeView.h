// The VIP popup's recharge tab: the server's wares, each row handing its ware to the channel's
// payment; the header's bar runs once per level gained since the last refresh.
#pragma once

#include "Classes/shop/VipBaseView.h"
#include "platform/engine/base/RefPtr.h"
#include "platform/engine/ui/ListView.h"

class UpdateListenerEvent;

class VipRechargeView : public VipBaseView {
  public:
    static constexpr const char* kLayout = "chongzhijiemian.csb";
    static constexpr float kBarSeconds = 0.3f;

    static VipRechargeView* create(VipTabHost* host);
    bool init(VipTabHost* host) override;
    void addUI() override;
    void reLoad() override;
    void onButtonTouchEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type) override;
    void onUpdate(UpdateListenerEvent& event);
    eng::ui::ListView* getList() const { return m_list; }
    std::string getDescription() const override { return "VipRechargeView"; }

  protected:
    VipRechargeView() = default;
    ~VipRechargeView() override;

  private:
    void runBar(int levelsGained, float percent);
    void buildWares();

    eng::ui::ListView* m_list = nullptr;
    eng::RefPtr<eng::ui::Widget> m_template;
    unsigned m_lastLevel = 0;
};
