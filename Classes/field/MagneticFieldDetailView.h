// The field's attributes: one row a field attribute with its value against the level's cap,
// each leading to its activation, and the level-up button while a next level exists. The rows
// come with the field information the popup asks for on opening.
#pragma once

#include <cstdint>

#include "Classes/protocol/KroPlayerInfo.h"
#include "Classes/ui/base/PopBox.h"

class GuideStep;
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
    // The rows shown: the five attributes, or the twelve team bonuses of the field.
    enum Mode { ModeAttributes = 0, ModeTeamBonuses = 1 };
    void selectIndex(int mode);
    int mode() const { return m_mode; }
    void reLoadTeamBuff();

    eng::ui::ListView* rows() const { return m_list; }
    uint32_t value(int index) const { return m_values[index]; }

  protected:
    MagneticFieldDetailView() = default;
    ~MagneticFieldDetailView() override;

  private:
    void updateLevelUp();
    bool doGuideStep(GuideStep* step, bool onlyAsked);

    eng::ui::Widget* m_root = nullptr;
    eng::ui::ListView* m_list = nullptr;
    eng::ui::Widget* m_template = nullptr;
    int m_mode = ModeAttributes;
    eng::ui::Widget* m_catcher = nullptr;  // the guide's tap-anywhere catcher while it stands
    uint32_t m_values[tw::Kro::KroPlayerInfo::kFieldAttributeCount] = {};
};
