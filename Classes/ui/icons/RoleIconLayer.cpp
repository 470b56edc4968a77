/*
 * Draws a hero's head icon on a panel cloned from a template. init looks up the panel's named
 * parts once, and updateData then fills in head picture, level, stars and frames for each hero it
 * is given. Stars, grade overlay, glow, hp bar, death mark and badge are added at run time as
 * panel children and found again by their tags, so repeated calls reuse or replace them instead of
 * piling up. updateData does not refresh the hp bar, the death mark or the recommended badge;
 * these change only through their own show calls. The tip reads the stored hero when it opens.
 */
#include "Classes/ui/icons/RoleIconLayer.h"

#include <cstdio>

#include "Classes/app/services/SoundService.h"
#include "Classes/battle/model/CCharacterData.h"
#include "Classes/ui/KroUI.h"
#include "Classes/ui/feedback/TouchTip.h"
#include "Classes/ui/icons/IconRules.h"
#include "Classes/ui/icons/IconTemplates.h"
#include "platform/engine/armature/armature.h"
#include "platform/engine/resources/SpriteFrame.h"
#include "platform/engine/scene/Sprite.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/LayoutReader.h"
#include "platform/engine/ui/LoadingBar.h"

namespace {

const char* const kStarImage = "selectplayer/0-selectplayer-card1-star.png";
const char* const kRecommendedImage = "touxiang/cichang-tuijian.png";
const char* const kAlternateFrame = "common/touxiang-6-0.png";
const char* const kAlternateOverlay = "common/touxiang-6-1.png";
const char* const kHeadGlowArmature = "ui_icon_touxiang";
const char* const kHeadGlowBone = "ui_icon_kuangzi";
// Also the offset of the glow's displays: quality 2 uses display 0, quality 3 display 1.
const int kFirstGlowQuality = 2;
const int kStarZ = 8;
const int kOverlayZ = 8;
const int kGlowZ = 7;
const int kMarkZ = 10;
// Far above the other z orders here (7 to 10), so the badge covers the glow, stars, overlay and
// marks.
const int kRecommendedZ = 987655;
const eng::Vec2 kOverlayPosition(108, 108);
const eng::Color3B kDeadTint(136, 136, 136);

// Templates may use either label class. A null label fails both casts, so callers can pass a
// lookup result unchecked.
void setLabelText(eng::Node* label, const std::string& text) {
    if (auto* t = dynamic_cast<eng::ui::Text*>(label))
        t->setString(text);
    else if (auto* b = dynamic_cast<eng::ui::TextBMFont*>(label))
        b->setString(text);
}

// snprintf cuts the text at 31 characters instead of overrunning the buffer; the short patterns
// used here stay well below that.
std::string format(const char* pattern, int value) {
    char text[32];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

}  // namespace

RoleIconLayer* RoleIconLayer::create(CCharacterData* hero) {
    auto* w = new RoleIconLayer();
    if (!w->init(hero)) {
        delete w;
        return nullptr;
    }
    w->autorelease();
    return w;
}

RoleIconLayer::~RoleIconLayer() {}

// A missing panel is not a failure: the icon then stays empty, and the other methods check for the
// panel or for its parts.
bool RoleIconLayer::init(CCharacterData* hero) {
    if (!eng::ui::Widget::init()) return false;
    m_panel = IconTemplates::cloneRoleIcon();
    if (m_panel) {
        addChild(m_panel.get());
        setContentSize(m_panel->getContentSize());
        m_lvBadge = eng::ui::Helper::seekWidgetByName(m_panel.get(), "Image_lv");
        if (m_lvBadge) m_lvBadge->setVisible(false);
        m_lvLabel = eng::ui::Helper::seekWidgetByName(m_panel.get(), "Label_lv");
        // The casts give null when a part is missing or is not an image, so each use of these
        // pointers checks first.
        m_bg =
            dynamic_cast<eng::ui::ImageView*>(eng::ui::Helper::seekWidgetByName(m_panel.get(), "Image_bg"));
        m_char =
            dynamic_cast<eng::ui::ImageView*>(eng::ui::Helper::seekWidgetByName(m_panel.get(), "Image_char"));
        m_frame = dynamic_cast<eng::ui::ImageView*>(
            eng::ui::Helper::seekWidgetByName(m_panel.get(), "Image_frame"));
    }
    // Comes after the lookups, because updateData writes into the parts found above.
    updateData(hero);
    return true;
}

std::string RoleIconLayer::headName(const CCharacterData& hero) {
    // With the base of 500, id 512 gives "p012" and id 500 gives "p000"; id 499 still uses the
    // hero's own image name.
    if (hero.m_heroId >= static_cast<unsigned>(kAlternateHeroBase))
        return format("p%03d", static_cast<int>(hero.m_heroId) - kAlternateHeroBase);
    return hero.m_image;
}

void RoleIconLayer::updateData(CCharacterData* hero) {
    // Stored before the early returns and the redraw: updateStars and updateFrames read m_hero
    // without a null check. A null hero only hides the panel, and its children stay for the next
    // hero.
    m_hero = hero;
    if (!m_panel) return;
    m_panel->setVisible(hero != nullptr);
    if (!hero) return;
    // Touches are meant for this widget, where showTouchTip turns them on, not for the cloned
    // panel.
    m_panel->setTouchEnabled(false);
    if (m_char) m_char->loadTexture("icon/item/head-" + headName(*hero) + ".png");
    showLevel(true);
    updateStars();
    updateFrames(hero->getQuality());
}

void RoleIconLayer::removeStars() {
    // Goes through every possible star tag, because m_hero is already the new hero and the earlier
    // star count is no longer known.
    for (int k = 0; k < IconRules::kMaxStars; ++k) m_panel->removeChildByTag(TagFirstStar + k);
}

void RoleIconLayer::updateStars() {
    // A refresh replaces the row: the stars of the earlier hero never stay behind.
    removeStars();
    // Only measures the star image for the spacing and is never added to the panel; without the
    // image the width counts as 0.
    eng::Sprite* probe = eng::Sprite::create(kStarImage);
    float imageWidth = probe ? probe->getContentSize().width : 0;
    std::vector<float> xs =
        IconRules::heroStarXs(m_panel->getContentSize().width, imageWidth, m_hero->m_star);
    for (size_t k = 0; k < xs.size(); ++k) {
        eng::Sprite* star = eng::Sprite::create(kStarImage);
        if (!star) break;
        star->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        star->setPosition(eng::Vec2(xs[k], IconRules::kStarY));
        // Tags run on from TagFirstStar without gaps, which is what removeStars relies on.
        m_panel->addChild(star, kStarZ, TagFirstStar + static_cast<int>(k));
    }
}

eng::Sprite* RoleIconLayer::gradeOverlay() {
    auto* overlay = dynamic_cast<eng::Sprite*>(m_panel->getChildByTag(TagGradeOverlay));
    if (!overlay) {
        // Starts without a picture; updateFrames gives it a sprite frame or a texture right after.
        overlay = eng::Sprite::create();
        overlay->setPosition(kOverlayPosition);
        m_panel->addChild(overlay, kOverlayZ, TagGradeOverlay);
    }
    return overlay;
}

void RoleIconLayer::updateFrames(int quality) {
    if (m_hero->m_heroId < static_cast<unsigned>(kAlternateHeroBase)) {
        // Qualities and grades come from table data: unknown ones leave the frame as it is.
        eng::SpriteFrame* bg = IconTemplates::headQualityFrame(IconRules::headQualityFrameIndex(quality));
        if (m_bg && bg) m_bg->loadTexture(bg->getName(), eng::ui::Widget::TextureResType::PLIST);
        // The frame follows the quality, while the overlay below follows the hero's exact grade,
        // so heroes of one quality can share a frame and still differ in overlay.
        eng::SpriteFrame* frame = IconTemplates::headGradeFrame(IconRules::firstGradeOfQuality(quality));
        if (m_frame && frame) m_frame->loadTexture(frame->getName(), eng::ui::Widget::TextureResType::PLIST);
        eng::SpriteFrame* overlay =
            IconTemplates::headGradeFrame(IconRules::gradeOverlayIndex(static_cast<int>(m_hero->m_grade)));
        // Without a frame for this grade the overlay is removed, or the one of an earlier hero
        // would remain.
        if (overlay)
            gradeOverlay()->setSpriteFrame(overlay);
        else
            m_panel->removeChildByTag(TagGradeOverlay);
    } else {
        // Alternate looks use one fixed frame and overlay whatever their quality or grade.
        if (m_frame) m_frame->loadTexture(kAlternateFrame);
        gradeOverlay()->setTexture(kAlternateOverlay);
    }
    if (quality < kFirstGlowQuality) {
        m_panel->removeChildByTag(TagHeadGlow);
        // The member holds a reference of its own, so removing the child alone would keep the glow
        // alive.
        m_headGlow = nullptr;
    } else if (!m_panel->getChildByTag(TagHeadGlow)) {
        eng::Armature* glow = eng::Armature::create(kHeadGlowArmature);
        if (glow) {
            const eng::Size& size = m_panel->getContentSize();
            glow->setPosition(eng::Vec2(size.width * 0.5f, size.height * 0.5f));
            m_panel->addChild(glow, kGlowZ, TagHeadGlow);
            if (eng::Bone* bone = glow->getBone(kHeadGlowBone))
                bone->changeDisplayWithIndex(quality - kFirstGlowQuality, false);
            glow->getAnimation()->playWithIndex(0, -1, 1);
            m_headGlow = glow;
        }
    }
}

void RoleIconLayer::showLevel(bool show) {
    if (m_lvBadge) m_lvBadge->setVisible(show);
    // Levels are stored from zero: a stored 0 reads "1" and a stored 29 reads "30". Hiding touches
    // only the badge and leaves the label's text.
    if (show && m_hero && m_lvLabel)
        setLabelText(m_lvLabel, format("%d", static_cast<int>(m_hero->m_level) + 1));
}

void RoleIconLayer::showDeath(bool show) {
    if (!m_panel) return;
    eng::Node* mark = m_panel->getChildByTag(TagDeathMark);
    if (show) {
        if (mark) {
            mark->setVisible(true);
        } else if (eng::ui::Widget* dead = IconTemplates::cloneDeadMark()) {
            m_panel->addChild(dead, kMarkZ, TagDeathMark);
        }
    } else if (mark) {
        // Hidden rather than removed, so the next show reuses the same mark instead of cloning
        // again.
        mark->setVisible(false);
    }
}

void RoleIconLayer::showHp(bool show) {
    if (!m_panel) return;
    eng::Node* bar = m_panel->getChildByTag(TagHpBar);
    // Three outcomes: not asked for or no hero hides both bar and mark, hp below 1 shows the mark
    // without a bar, and anything else shows the bar without the mark.
    if (!show || !m_hero) {
        showDeath(false);
        if (bar) bar->setVisible(false);
        return;
    }
    if (m_hero->getCurHp() < 1) {
        showDeath(true);
        if (bar) bar->setVisible(false);
        if (m_char) m_char->setColor(kDeadTint);
        return;
    }
    showDeath(false);
    if (bar) {
        // The bar is cloned on first need and reused afterwards. The clone may fail, hence the
        // null test before the green part is looked up.
        bar->setVisible(true);
    } else if ((bar = IconTemplates::cloneBloodPanel())) {
        m_panel->addChild(bar, kMarkZ, TagHpBar);
    }
    if (auto* green = dynamic_cast<eng::ui::LoadingBar*>(
            bar ? eng::ui::Helper::seekNodeByName(bar, "ProgressBar_green") : nullptr))
        green->setPercent(IconRules::hpPercent(m_hero->getCurHp(), m_hero->m_maxHp));
}

void RoleIconLayer::showRecommended(bool show) {
    if (!m_panel) return;
    if (!show) {
        m_panel->removeChildByTag(TagRecommended);
        return;
    }
    // One badge is enough: a second show leaves the existing one alone.
    if (m_panel->getChildByTag(TagRecommended)) return;
    eng::Sprite* badge = eng::Sprite::create(kRecommendedImage);
    if (!badge) return;
    badge->setAnchorPoint(eng::Vec2(0, 0));
    m_panel->addChild(badge, kRecommendedZ, TagRecommended);
}

void RoleIconLayer::setIconGray(bool gray) {
    // Grays only the background, frame and head renderers; stars, overlay, glow and marks keep
    // their colours.
    for (eng::ui::ImageView* image : {m_bg, m_frame, m_char})
        if (image) KroUI::setGrayWithNode(image->getVirtualRenderer(), gray);
}

void RoleIconLayer::showTouchTip(bool enable, bool withVoice) {
    m_voice = withVoice;
    setTouchEnabled(enable);
    if (!enable) return;
    // Lets go of the earlier tip first; a direct assignment would create the new one while the old
    // was still held. The callback reads m_hero when it runs, so a later updateData needs no new
    // tip.
    m_touchTip = nullptr;
    m_touchTip = TouchTip::create(
        this, [this](eng::ui::Widget*, unsigned) { return createHeroTip(); }, kTipUserData);
}

eng::Node* RoleIconLayer::createHeroTip() {
    if (!m_hero) return nullptr;
    auto* tip = dynamic_cast<eng::ui::Widget*>(eng::ui::LayoutReader::createNode("item_tip.csb"));
    if (!tip) return nullptr;
    // Played only once the layout has loaded, so a tip that fails to build stays silent. The sound
    // goes by the hero's image name, also for alternate looks, where headName differs.
    if (m_voice) SoundService::getInstance()->playEffect("sound/" + m_hero->m_image + "_2.mp3", false);
    if (eng::ui::Widget* head = eng::ui::Helper::seekWidgetByName(tip, "Image_head")) {
        // A full icon of its own inside the tip. It gets no showTouchTip call, so it opens no
        // further tip.
        if (RoleIconLayer* icon = RoleIconLayer::create(m_hero.Get())) {
            icon->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
            icon->setScale(0.8f);
            const eng::Size& size = head->getContentSize();
            icon->setPosition(eng::Vec2(size.width * 0.5f, size.height * 0.5f));
            head->addChild(icon);
        }
    }
    setLabelText(eng::ui::Helper::seekWidgetByName(tip, "Label_name"), m_hero->m_name);
    setLabelText(eng::ui::Helper::seekWidgetByName(tip, "Label_lv"),
                 format("LV.%d", static_cast<int>(m_hero->m_level) + 1));
    for (const char* hidden : {"Image_gold", "Label_money"})
        if (eng::ui::Widget* w = eng::ui::Helper::seekWidgetByName(tip, hidden)) w->setVisible(false);
    if (auto* info = dynamic_cast<eng::ui::Text*>(eng::ui::Helper::seekWidgetByName(tip, "Label_info"))) {
        const eng::Size old = info->getContentSize();
        // The width stays fixed and height 0 leaves the height open, so the description wraps into
        // as many lines as it needs before it is measured.
        info->setTextAreaSize(eng::Size(old.width, 0));
        info->setString(m_hero->m_desc);
        info->setContentSize(eng::Size(old.width, info->getAutoRenderSize().height));
        float oldHeight = old.height;
        // With an old height of 40 and a rendered height of 100 the growth is 60, and a background
        // 200 high becomes 260. A shorter text gives a negative growth and shrinks both
        // backgrounds.
        float growth = info->getContentSize().height - oldHeight;
        for (const char* grown : {"Image_info_bg", "Image_bg"}) {
            if (eng::ui::Widget* w = eng::ui::Helper::seekWidgetByName(tip, grown)) {
                eng::Size s = w->getContentSize();
                w->setContentSize(eng::Size(s.width, s.height + growth));
            }
        }
    }
    return tip;
}
