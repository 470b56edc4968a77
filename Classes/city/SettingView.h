// The settings page from the profile card: sound effects, music and three kinds of daily
// notifications, changed at once and saved on the device when the page closes.
#pragma once

#include <string>

#include "Classes/ui/base/PopBox.h"
#include "platform/engine/ui/CheckBox.h"

class SettingData;

class SettingView : public PopBox {
  public:
    static constexpr const char* kLayout = "xitongshezhi.csb";
    // Check-box tags: one per setting byte, a press on any tag of a group sets the group.
    enum Tag { TagEffect = 1, TagMusic = 2, TagMeals = 3, TagShop = 6, TagEnergyFull = 9 };

    static SettingView* create();
    bool init() override;
    void onExit() override;
    void onCheckBoxSelectEvent(eng::Ref* sender, eng::ui::CheckBox::EventType type);

    std::string getDescription() const override { return "SettingView"; }

  protected:
    SettingView() = default;

  private:
    void showPair(const char* onLabel, const char* offLabel, bool on);

    eng::ui::Widget* m_root = nullptr;
    SettingData* m_settings = nullptr;
};
