// The item exchange page: each row trades up to four shown materials for an item, a limited
// number of times. A row the player cannot afford greys its button instead of sending a claim.
#pragma once

#include <string>

#include "Classes/activity/ActivitiesViewBase.h"

class ActivitiesExchangeItemView : public ActivitiesViewBase {
  public:
    static constexpr const char* kLayout = "tongyong.csb";
    static constexpr const char* kRowLayout = "hd_duihuang.csb";
    static const int kShownMaterials = 4;

    static ActivitiesExchangeItemView* create(ActivitiesOwner* owner, tw::Kro::KroActivityInfo* activity);
    bool init(ActivitiesOwner* owner, tw::Kro::KroActivityInfo* activity) override;
    void reLoad(bool fromSetUp);
    void onButtonTouchEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    std::string getDescription() const override { return "ActivitiesExchangeItemView"; }

    // Whether every shown material (the first four) is owned in the needed count.
    static bool affordable(const tw::Kro::KroActivityTask& task);

  protected:
    friend class ActivitiesViewBase;
    ActivitiesExchangeItemView() = default;
    ~ActivitiesExchangeItemView() override = default;
    void onClaimed(tw::Kro::KroGetEnergyEvent& answer) override;
    void refresh(bool fromSetUp) override { reLoad(fromSetUp); }

  private:
    void fillRow(eng::ui::Widget* row, tw::Kro::KroActivityTask* task);
};
