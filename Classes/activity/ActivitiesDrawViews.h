// The two draw pages: the diamond wheel (ten sectors, each a diamond multiplier; the server's
// winnings pick the sector the wheel spins onto) and the lucky draw (fourteen prize slots, free
// while free draws remain). Both draw with the shared claim and ask for the list again after
// showing what was won.
#pragma once

#include <string>
#include <vector>

#include "Classes/activity/ActivitiesViewBase.h"

class ActivitiesRotaryTableView : public ActivitiesViewBase {
  public:
    static constexpr const char* kLayout = "zhuanpan.csb";
    static constexpr float kSpinSeconds = 5.0f;
    // The wheel's resting angle, kept for the process so that it reopens where it stopped.
    static int m_nRotate;

    static ActivitiesRotaryTableView* create(ActivitiesOwner* owner, tw::Kro::KroActivityInfo* activity);
    bool init(ActivitiesOwner* owner, tw::Kro::KroActivityInfo* activity) override;
    void reLoad(bool fromSetUp);
    void doRotate(int sector);
    void onButtonTouchEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type);

    bool isSpinning() const { return m_spinning; }
    uint32_t getPrice() const { return m_price; }
    std::string getDescription() const override { return "ActivitiesRotaryTableView"; }

  protected:
    friend class ActivitiesViewBase;
    ActivitiesRotaryTableView() = default;
    ~ActivitiesRotaryTableView() override;
    void onClaimed(tw::Kro::KroGetEnergyEvent& answer) override;
    void refresh(bool fromSetUp) override { reLoad(fromSetUp); }

  private:
    void onSpinEnd();
    // The reward popup of the last draw and a fresh list.
    void showDrawn();

    std::vector<tw::Kro::KroMailAttachment> m_rewards;
    eng::ui::Widget* m_wheel = nullptr;
    bool m_spinning = false;
    uint32_t m_price = 0;
};

class ActivitiesLuckyPrizeView : public ActivitiesViewBase {
  public:
    static constexpr const char* kLayout = "choujiang.csb";
    static const int kSlotCount = 14;

    static ActivitiesLuckyPrizeView* create(ActivitiesOwner* owner, tw::Kro::KroActivityInfo* activity);
    bool init(ActivitiesOwner* owner, tw::Kro::KroActivityInfo* activity) override;
    void reLoad(bool fromSetUp);
    void onButtonTouchEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    std::string getDescription() const override { return "ActivitiesLuckyPrizeView"; }

  protected:
    friend class ActivitiesViewBase;
    ActivitiesLuckyPrizeView() = default;
    ~ActivitiesLuckyPrizeView() override = default;
    void onClaimed(tw::Kro::KroGetEnergyEvent& answer) override;
    void refresh(bool fromSetUp) override { reLoad(fromSetUp); }
};
