// The field's level-up: the next level, the slots and attribute caps it adds and what it costs,
// and the request; its answer closes this popup and the attributes popup and tells the field
// screen to play the level-up.
#pragma once

#include "Classes/ui/base/PopBox.h"

class FTableView;
class UpdateListenerEvent;

class MagneticFieldUpgradeView : public PopBox {
  public:
    static constexpr const char* kLayout = "field_upgrade.csb";

    static MagneticFieldUpgradeView* create();
    bool init() override;
    std::string getDescription() const override { return "MagneticFieldUpgradeView"; }
    void onButtonTouchEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    void onUpdate(UpdateListenerEvent& event);
    void reLoad();
    FTableView* gains() const { return m_table; }

  protected:
    MagneticFieldUpgradeView() = default;
    ~MagneticFieldUpgradeView() override;

  private:
    eng::ui::Widget* m_root = nullptr;
    FTableView* m_table = nullptr;
};
