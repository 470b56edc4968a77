// One field attribute's activation: its value against the level's cap, the field information's
// three numbers and the count of the activation item, and two options that each send one
// activation; every answer adds what it gained and floats it over the bar.
#pragma once

#include <cstdint>

#include "Classes/protocol/KroPlayerInfo.h"
#include "Classes/ui/base/PopBox.h"

class UpdateListenerEvent;

class MagneticFieldUpgradeAttributeView : public PopBox {
  public:
    static constexpr const char* kLayout = "field_jifaqn.csb";
    static constexpr uint32_t kActivationItem = 801;
    static constexpr const char* kFailed = "失败！";

    static MagneticFieldUpgradeAttributeView* create(int index);
    virtual bool init(int index);
    std::string getDescription() const override { return "MagneticFieldUpgradeAttributeView"; }
    void onButtonTouchEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    void onUpdate(UpdateListenerEvent& event);
    void reLoad(unsigned gained, bool animate);
    uint32_t value() const { return m_values[m_index]; }

  protected:
    MagneticFieldUpgradeAttributeView() = default;
    ~MagneticFieldUpgradeAttributeView() override;

  private:
    eng::ui::Widget* m_root = nullptr;
    int m_index = 0;
    uint32_t m_values[tw::Kro::KroPlayerInfo::kFieldAttributeCount] = {};
};
