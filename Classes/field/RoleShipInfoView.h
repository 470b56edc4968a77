// One hero's relationships as they stand in a field: its name, job, kind, stars and card art, and
// for each of its four relationships whether it holds, with the partners, the stars or the count
// of its kind that the relationship asks for. The player's own hero standing in the field can be
// taken out from here.
#pragma once

#include "Classes/ui/base/PopBox.h"
#include "framework/core/Ref.h"

class CCharacterData;
class FormationData;
class GuideStep;
namespace eng {
class Sprite;
}

class RoleShipInfoView : public PopBox {
  public:
    // Whose field the hero is seen in: the player's own, or another player's (the hero is then
    // linked to that player's formation).
    enum PlayerType { PlayerSelf = 0, PlayerOther = 1 };
    static constexpr const char* kLayout = "field_attribute.csb";
    static constexpr const char* kCircleArmature = "ui_playerdata_ch";
    static constexpr const char* kLineArmature = "ui_cichang_linelight";
    static constexpr int kGuideTag = 2457;
    static constexpr int kNameTag = 100;

    static RoleShipInfoView* create(CCharacterData* hero, PlayerType type = PlayerSelf);
    virtual bool init(CCharacterData* hero, PlayerType type);
    std::string getDescription() const override { return "RoleShipInfoView"; }
    void onButtonTouchEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    void reLoad();

  protected:
    RoleShipInfoView() = default;
    ~RoleShipInfoView() override;

  private:
    bool inField(unsigned heroId) const;
    unsigned kindInField(unsigned kind) const;
    void showPartners(eng::ui::Widget* holder, const unsigned (&partners)[3]);
    bool doGuideStep(GuideStep* step, bool onlyAsked);

    tw::Ref<CCharacterData> m_hero;  // kept: a hero made for the panel has no other owner
    PlayerType m_type = PlayerSelf;
    eng::ui::Widget* m_root = nullptr;
    eng::Sprite* m_card = nullptr;
};
