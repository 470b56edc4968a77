// The head icon of one fighter: head picture, quality background and frame, grade overlay, star
// row, level badge, the head glow from quality 2 on, and on request an hp bar, a death mark, the
// recommended badge, gray rendering and a press-and-hold hero tip. Cloned from CommonUIS's
// "Panel_role_icon".
#pragma once

#include <string>

#include "framework/core/Ref.h"
#include "platform/engine/base/RefPtr.h"
#include "platform/engine/ui/ImageView.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/Widget.h"

class CCharacterData;
class TouchTip;

class RoleIconLayer : public eng::ui::Widget {
  public:
    // Tags of the panel's children.
    enum Tag {
        TagHeadGlow = 23456,
        TagRecommended = 23457,
        TagHpBar = 23458,
        TagDeathMark = 23459,
        TagGradeOverlay = 23460,
        TagFirstStar = 1587,
    };
    // Hero ids from this one on are the alternate look of hero id - 500.
    static const int kAlternateHeroBase = 500;
    static const unsigned kTipUserData = 10;

    static RoleIconLayer* create(CCharacterData* hero);
    bool init(CCharacterData* hero);
    void updateData(CCharacterData* hero);
    void showLevel(bool show);
    void showDeath(bool show);
    void showHp(bool show);
    void showRecommended(bool show);
    void setIconGray(bool gray);
    void showTouchTip(bool enable, bool withVoice);

    CCharacterData* getHero() const { return m_hero.Get(); }
    eng::ui::Widget* getPanel() const { return m_panel.get(); }
    // The head's file name part: the definition's image, "p%03d" for the alternate looks.
    static std::string headName(const CCharacterData& hero);
    std::string getDescription() const override { return "RoleIconLayer"; }

  protected:
    RoleIconLayer() = default;
    ~RoleIconLayer() override;
    using eng::ui::Widget::init;

  private:
    void updateStars();
    void updateFrames(int quality);
    eng::Node* createHeroTip();
    // The overlay sprite on the panel, made when missing.
    eng::Sprite* gradeOverlay();
    void removeStars();

    bool m_voice = false;
    tw::Ref<CCharacterData> m_hero;
    eng::RefPtr<eng::ui::Widget> m_panel;
    eng::ui::ImageView* m_char = nullptr;  // children of the panel
    eng::ui::ImageView* m_bg = nullptr;
    eng::ui::ImageView* m_frame = nullptr;
    eng::ui::Widget* m_lvBadge = nullptr;
    eng::ui::Widget* m_lvLabel = nullptr;  // a text or a bitmap-font label
    eng::RefPtr<TouchTip> m_touchTip;
    eng::RefPtr<eng::Node> m_headGlow;
};
