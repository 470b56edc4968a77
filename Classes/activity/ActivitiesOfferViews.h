// The fixed-slot offer pages: the meal energy (three cells, one per meal, with marks for claimed
// and missed meals) and the first recharge (its rewards and one button that claims, or leads to
// the recharge screen while a recharge is still needed).
#pragma once

#include <string>

#include "Classes/activity/ActivitiesViewBase.h"

class ActivitiesEnergyView : public ActivitiesViewBase {
  public:
    static constexpr const char* kLayout = "shaoji.csb";
    static const int kCells = 3;
    static const int kButtonTagBase = 1000;
    // Presses count only this long after the page has entered.
    static constexpr float kReadyDelay = 0.1f;

    static ActivitiesEnergyView* create(ActivitiesOwner* owner, tw::Kro::KroActivityInfo* activity);
    bool init(ActivitiesOwner* owner, tw::Kro::KroActivityInfo* activity) override;
    void reload(bool fromSetUp) override;
    void onEnter() override;
    void onButtonTouchEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    bool isReady() const { return m_ready; }
    std::string getDescription() const override { return "ActivitiesEnergyView"; }

  protected:
    friend class ActivitiesViewBase;
    ActivitiesEnergyView() = default;
    ~ActivitiesEnergyView() override = default;

  private:
    bool m_ready = false;
};

class ActivitiesFirstChargeView : public ActivitiesViewBase {
  public:
    static constexpr const char* kLayout = "hdshouchong.csb";

    static ActivitiesFirstChargeView* create(ActivitiesOwner* owner, tw::Kro::KroActivityInfo* activity);
    bool init(ActivitiesOwner* owner, tw::Kro::KroActivityInfo* activity) override;
    void reLoad(bool fromSetUp);
    void onButtonTouchEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    std::string getDescription() const override { return "ActivitiesFirstChargeView"; }

  protected:
    friend class ActivitiesViewBase;
    ActivitiesFirstChargeView() = default;
    ~ActivitiesFirstChargeView() override = default;
    void refresh(bool fromSetUp) override { reLoad(fromSetUp); }

  private:
    eng::RefPtr<eng::ui::Widget> m_rewardTemplate;
};
