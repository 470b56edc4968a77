// The sprite of one action card on the strip: its picture, a face (a copy of the shared card
// layout "actioncard.csb": the card's name in its colour and the coloured frame) and a shadow.
#pragma once

#include <string>

#include "platform/engine/scene/Sprite.h"

class CSkill;
namespace eng {
namespace ui {
class Widget;
}
}  // namespace eng

class CActionCardSprite : public eng::Sprite {
  public:
    static const char* const kFaceLayout;
    static const char* const kShadowImage;
    enum GrayMode { GrayOff = 0, GrayOn = 1 };

    // Null when the card id names no skill.
    static CActionCardSprite* create(int cardId);
    static CActionCardSprite* createWithImage(const std::string& imageFile);
    // The picture of a card's image name ("actioncards/" + name, ".png" added when it has none).
    static std::string imagePath(const std::string& imageName);

    void setSkillId(int cardId, const CSkill* skill);
    void setGrayMode(GrayMode mode);
    void setShadowAlpha(unsigned char alpha);

    int cardId() const { return m_cardId; }
    GrayMode grayMode() const { return m_gray; }
    eng::ui::Widget* face() const { return m_face; }
    eng::Sprite* shadow() const { return m_shadow; }
    std::string getDescription() const override { return "CActionCardSprite"; }

  private:
    int m_cardId = 0;
    eng::ui::Widget* m_face = nullptr;
    eng::Sprite* m_shadow = nullptr;
    GrayMode m_gray = GrayOff;
};
