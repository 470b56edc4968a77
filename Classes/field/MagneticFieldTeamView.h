// The team bonuses the heroes standing in the player's field give together: twelve rows, each
// the sum over the field's active relationships, green when it adds something.
#pragma once

#include "Classes/ui/base/PopBox.h"

class CCharacterData;
namespace eng {
namespace ui {
class ListView;
}
}  // namespace eng

class MagneticFieldTeamView : public PopBox {
  public:
    static constexpr const char* kLayout = "shetuandata.csb";

    static MagneticFieldTeamView* create();
    bool init() override;
    std::string getDescription() const override { return "MagneticFieldTeamView"; }
    void reLoad();
    // A team bonus row's value (1/10000) on a fighter standing for a field, and its colour.
    static int bonusValue(const CCharacterData& fighter, int index);
    static eng::Color3B bonusColour(int value);
    eng::ui::ListView* rows() const { return m_list; }

  protected:
    MagneticFieldTeamView() = default;

  private:
    eng::ui::Widget* m_root = nullptr;
    eng::ui::ListView* m_list = nullptr;
};
