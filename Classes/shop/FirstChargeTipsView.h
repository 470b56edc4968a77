// The prompt for a player who has never recharged and runs out of diamonds: it leads to the VIP
// popup's recharge tab and stays open behind it.
#pragma once

#include "Classes/ui/base/PopBox.h"

class GuideStep;

class FirstChargeTipsView : public PopBox {
  public:
    static constexpr const char* kLayout = "shortage.csb";
    static constexpr int kStepAnyPlace = 16;
    static constexpr int kAnyPlaceZ = 24557;

    static FirstChargeTipsView* create();
    bool init() override;
    void onButtonTouchEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    std::string getDescription() const override { return "FirstChargeTipsView"; }

  protected:
    FirstChargeTipsView() = default;
    ~FirstChargeTipsView() override;

  private:
    bool onStep(GuideStep* step, bool flagged);
    eng::ui::Widget* m_root = nullptr;
};
