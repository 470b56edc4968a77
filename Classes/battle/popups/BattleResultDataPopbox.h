// Both sides' fighters with the damage each dealt in the battle, counted up over a second with
// bars against one scale. Opened from the result popups' "Button_data".
#pragma once

#include <string>
#include <vector>

#include "Classes/battle/model/CCharacterData.h"
#include "Classes/battle/popups/ResultRules.h"
#include "Classes/ui/base/PopBox.h"
#include "platform/engine/ui/Widget.h"

class FightController;

class BattleResultDataPopbox : public PopBox {
  public:
    static constexpr const char* kLayout = "data.csb";
    static constexpr float kCountSeconds = 1.0f;

    // The fighters of the battle's two sides (assists included); without a battle the sides
    // GameApp set up.
    static BattleResultDataPopbox* create(const FightController* battle = nullptr);
    virtual bool init(const FightController* battle);
    void onEnter() override;

    int64_t getScale() const { return m_bars.scale(); }
    std::string getDescription() const override { return "BattleResultDataPopbox"; }

  protected:
    BattleResultDataPopbox() = default;
    ~BattleResultDataPopbox() override;

  private:
    void fillSide(const std::vector<CCharacterData*>& fighters, const char* list, const char* row);
    DamageScale m_bars{{}};
    bool m_guideWasSuspended = false;
    bool m_entered = false;
};
