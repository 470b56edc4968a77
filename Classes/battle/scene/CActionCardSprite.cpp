/*
 * Builds a card sprite from a skill's picture and lays a named, coloured face and a shadow over
 * it. create looks up the skill, createWithImage makes the bare sprite with its hidden shadow, and
 * setSkillId adds the face. The gray and shadow setters change the look afterwards.
 */
#include "Classes/battle/scene/CActionCardSprite.h"

#include "Classes/battle/scene/BattleNames.h"
#include "Classes/data/CSkill.h"
#include "Classes/ui/KroUI.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/ImageView.h"
#include "platform/engine/ui/LayoutReader.h"
#include "platform/engine/ui/Text.h"

const char* const CActionCardSprite::kFaceLayout = "actioncard.csb";
const char* const CActionCardSprite::kShadowImage = "FightScene/card-shadow.png";

namespace {
constexpr int kFaceZ = 2;
constexpr unsigned char kShadowShown = 10;
struct FrameColour {
    const char* effect;
    unsigned char r, g, b;
};
const FrameColour kColours[4] = {{"red_card_effect.png", 101, 53, 51},
                                 {"green_card_effect.png", 37, 64, 6},
                                 {"purple_card_effect.png", 56, 39, 97},
                                 {"yellow_card_effect.png", 101, 53, 51}};
}  // namespace

// Any dot in the name counts as an extension: "a1" becomes "actioncards/a1.png", while "a1.jpg"
// keeps its ending.
std::string CActionCardSprite::imagePath(const std::string& imageName) {
    std::string path = "actioncards/" + imageName;
    if (imageName.find('.') == std::string::npos) path += ".png";
    return path;
}

CActionCardSprite* CActionCardSprite::createWithImage(const std::string& imageFile) {
    auto* s = new CActionCardSprite();
    // Until autorelease is called the sprite belongs to this function, so a failed load must
    // delete it here.
    if (!s->initWithFile(imageFile)) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    s->m_shadow = eng::Sprite::create(kShadowImage);
    if (s->m_shadow) {
        s->m_shadow->setOpacity(0);
        s->m_shadow->setVisible(false);
        eng::Size size = s->getContentSize();
        s->m_shadow->setPosition(eng::Vec2(size.width / 2, size.height / 2));
        s->addChild(s->m_shadow);
    }
    return s;
}

CActionCardSprite* CActionCardSprite::create(int cardId) {
    const CSkill* skill = CSkill::getSkill(cardId);
    if (!skill) return nullptr;
    CActionCardSprite* s = createWithImage(imagePath(skill->m_image));
    if (s) s->setSkillId(cardId, skill);
    return s;
}

void CActionCardSprite::setSkillId(int cardId, const CSkill* skill) {
    m_cardId = cardId;
    if (!skill) return;
    // The face is built once and reused, so a second call only changes its name and colours. If
    // the layout cannot be loaded, the card id is still set and the next call tries again.
    if (!m_face) {
        m_face = dynamic_cast<eng::ui::Widget*>(eng::ui::LayoutReader::createNode(kFaceLayout));
        if (!m_face) return;
        m_face->setTouchEnabled(false);
        addChild(m_face, kFaceZ);
    }
    // The second character of the image name picks the row: '3' gives index 2, purple.
    const FrameColour& c = kColours[battlenames::cardColour(skill->m_image.c_str())];
    if (auto* name = eng::ui::Helper::seekByName<eng::ui::Text*>(m_face, "Label_5")) {
        name->setTextColor(eng::Color4B(c.r, c.g, c.b, 255));
        name->setString(skill->m_cardName);
    }
    if (auto* frame = eng::ui::Helper::seekByName<eng::ui::ImageView*>(m_face, "effect"))
        frame->loadTexture(std::string("actioncards/") + c.effect);
}

void CActionCardSprite::setGrayMode(GrayMode mode) {
    // Skips the walk over the node when the mode is already set.
    if (mode == m_gray) return;
    m_gray = mode;
    KroUI::setGrayWithNode(this, mode == GrayOn);
}

void CActionCardSprite::setShadowAlpha(unsigned char alpha) {
    if (!m_shadow) return;
    m_shadow->setOpacity(alpha);
    // A nearly clear shadow is hidden altogether: 9 hides it, 10 shows it.
    m_shadow->setVisible(alpha >= kShadowShown);
}
