// The field's attributes: one row a field attribute with its value against the level's cap,
// each leading to its activation, and the level-up button while a next level exists. The rows
// come with the field information the popup asks for on opening.
#pragma once

#include <cstdint>

#include "Classes/protocol/KroPlayerInfo.h"
#include "Classes/ui/base/PopBox.h"

class UpdateListenerEvent;
namespace eng {
namespace ui {
class ListView;
}
}  // namespace eng

class MagneticFieldDetailView : public PopBox {
  public:
    static constexpr const char* kLayout = "field_jifa.csb";
    static constexpr const char* kNoInfo = "MagneticFieldInfo is null";

    static MagneticFieldDetailView* create();
    bool init() override;
    std::string getDescription() const override { return "MagneticFieldDetailView"; }
    void onButtonTouchEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    void onUpdate(UpdateListenerEvent& event);
    void reLoad();
    void initMagneticBuff();
    void reLoadMagneticBuff(unsigned gained);

    eng::ui::ListView* rows() const { return m_list; }
    uint32_t value(int index) const { return m_values[index]; }

  protected:
    MagneticFieldDetailView() = default;
    ~MagneticFieldDetailView() override;

  private:
    void updateLevelUp();

    eng::ui::Widget* m_root = nullptr;
    eng::ui::ListView* m_list = nullptr;
    eng::ui::Widget* m_template = nullptr;
    uint32_t m_values[tw::Kro::KroPlayerInfo::kFieldAttributeCount] = {};
};
