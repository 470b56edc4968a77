// Another player's magnetic field, read-only: who it is, the field's level, its five attribute
// values, the twelve team bonuses it gives and the heroes in its slots (at most 16).
#pragma once

#include "Classes/protocol/KroBattleRecords.h"
#include "Classes/ui/base/PopBox.h"
#include "framework/core/Ref.h"

class OtherPlayerMagneticView : public PopBox {
  public:
    static constexpr const char* kLayout = "field_geren.csb";
    static constexpr const char* kCoreArmature = "ui_cichang_stone";
    static constexpr int kMaxSlots = 16;

    static OtherPlayerMagneticView* create(const tw::Ref<tw::Kro::KroOtherPlayerMagneticData>& record);
    virtual bool init(const tw::Ref<tw::Kro::KroOtherPlayerMagneticData>& record);
    std::string getDescription() const override { return "OtherPlayerMagneticView"; }
    eng::ui::Widget* slotImage(int slot) const;
    // A tapped hero opens its relationships as they stand in this player's field.
    void onButtonTouchEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type);

  protected:
    OtherPlayerMagneticView() = default;
    ~OtherPlayerMagneticView() override;

  private:
    eng::ui::Widget* m_root = nullptr;
    tw::Ref<tw::Kro::KroOtherPlayerMagneticData> m_record;
};
