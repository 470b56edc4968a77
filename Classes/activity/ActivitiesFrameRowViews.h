// The pages whose rows are built one per frame: the VIP shop (a badge, four numbers, the rewards
// and a claim or recharge button per task) and the growth fund (a header for the fund itself, the
// first task, and a claim row for each later task).
#pragma once

#include <string>

#include "Classes/activity/ActivitiesViewBase.h"

namespace eng {
namespace ui {
class ListView;
}
}  // namespace eng

class ActivitiesVipShopView : public ActivitiesViewBase {
  public:
    static constexpr const char* kLayout = "vipshop.csb";

    static ActivitiesVipShopView* create(ActivitiesOwner* owner, tw::Kro::KroActivityInfo* activity);
    bool init(ActivitiesOwner* owner, tw::Kro::KroActivityInfo* activity) override;
    void reLoad(bool fromSetUp);
    void createItem(int index);
    void update(float dt) override;
    void onButtonTouchEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    std::string getDescription() const override { return "ActivitiesVipShopView"; }

  protected:
    friend class ActivitiesViewBase;
    ActivitiesVipShopView() = default;
    ~ActivitiesVipShopView() override = default;
    void refresh(bool fromSetUp) override { reLoad(fromSetUp); }

  private:
    eng::ui::ListView* m_list = nullptr;
    int m_nextRow = -1;
};

class ActivitiesFoundationView : public ActivitiesViewBase {
  public:
    static constexpr const char* kLayout = "foundation.csb";
    static constexpr const char* kBoughtText = "购买成功！丰厚奖励等着您领取！";

    static ActivitiesFoundationView* create(ActivitiesOwner* owner, tw::Kro::KroActivityInfo* activity);
    bool init(ActivitiesOwner* owner, tw::Kro::KroActivityInfo* activity) override;
    void reLoad(bool fromSetUp);
    void reLoadItem0();
    void createItem(int index);
    void update(float dt) override;
    void onButtonTouchEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    std::string getDescription() const override { return "ActivitiesFoundationView"; }

  protected:
    friend class ActivitiesViewBase;
    ActivitiesFoundationView() = default;
    ~ActivitiesFoundationView() override = default;
    void onClaimed(tw::Kro::KroGetEnergyEvent& answer) override;
    void refresh(bool fromSetUp) override { reLoad(fromSetUp); }

  private:
    eng::ui::ListView* m_list = nullptr;
    int m_lastPressed = -1;  // 0 the fund itself, else a row
    int m_nextRow = -1;
};
