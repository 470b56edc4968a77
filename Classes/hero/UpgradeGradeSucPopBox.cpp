/*
 * Builds the popup shown after a hero's upgrade and animates the step from the old state to the
 * new. init loads the layout, fills the attribute rows, then builds one of two armature effects by
 * upgrade type; rows and effects set the live hero against a copy lowered by one step. The upgrade
 * must therefore already be applied to the hero when the popup is created. The destructor gives
 * back the sprite sheet, the armature files and the guide listener, using the stored type, sheet
 * name and flag to know what to undo.
 */
#include "Classes/hero/UpgradeGradeSucPopBox.h"

#include <cstdio>

#include "Classes/app/services/SoundService.h"
#include "Classes/hero/HeroGrowth.h"
#include "Classes/shell/GameAppHooks.h"
#include "Classes/ui/KroUI.h"
#include "Classes/ui/base/CommonUIS.h"
#include "Classes/ui/base/UiGuide.h"
#include "Classes/ui/icons/ItemIconWidget.h"
#include "Classes/ui/popups/TipMessagePopBox.h"
#include "framework/io/PlatformFiles.h"
#include "platform/engine/actions/ActionComposite.h"
#include "platform/engine/actions/ActionInterval.h"
#include "platform/engine/armature/Armature.h"
#include "platform/engine/armature/ArmatureAnimation.h"
#include "platform/engine/armature/ArmatureDataManager.h"
#include "platform/engine/resources/SpriteFrameCache.h"
#include "platform/engine/scene/Sprite.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/Layout.h"
#include "platform/engine/ui/LayoutReader.h"
#include "platform/engine/ui/Text.h"

namespace {

const char* const kLayout = "peopledetail.csb";
const float kFadeIn = 0.3f;
const float kMaterialHeight = 50;
const float kMaterialRow = 55;
const char kAdvanceFile[] = "ui_jinjie.csb";
const char kAdvance[] = "ui_jinjie";
const char kEvolutionFile[] = "ui_jinhua.csb";
const char kEvolution[] = "ui_jinhua";
const char kEmptyStar[] = "MianScene/equipment-empty.png";
const float kCardScale = 1.5f;
const float kCardDrop = 65;
const float kStarsScale = 0.65f;
const float kStarsDrop = 100;
const int kStarDisplays = 3;  // the small stars' last display

// A missing bone is passed over, so an effect lacking one part still shows the rest.
void showDisplay(eng::Armature* a, const char* bone, int index) {
    if (eng::Bone* b = a->getBone(bone)) b->changeDisplayWithIndex(index, true);
}

// Every display of the bone, when it is a sprite, starts again from the picture file.
void setBoneTexture(eng::Armature* a, const char* bone, const char* file) {
    eng::Bone* b = a->getBone(bone);
    for (int i = 0; b && i < static_cast<int>(b->getDisplayCount()); ++i)
        if (auto* sprite = dynamic_cast<eng::Sprite*>(b->getDisplay(i)))
            sprite->setTexture(std::string(file));
}

using eng::ui::Helper;

std::string number(long long v) { return HeroGrowth::numberText("%lld", v); }

}  // namespace

// Returns null when init fails. Otherwise the box is autoreleased, so the caller must show or
// retain it.
UpgradeGradeSucPopBox* UpgradeGradeSucPopBox::create(CharacterItem* hero, CharUpgradeType type) {
    auto* box = new UpgradeGradeSucPopBox();
    if (!box->init(hero, type)) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

bool UpgradeGradeSucPopBox::init(CharacterItem* hero, CharUpgradeType type) {
    if (!PopBox::init() || !hero) return false;
    if (SoundService* sound = SoundService::getInstance())
        sound->playEffect("sound/" + hero->m_image + "_2.mp3", false);
    setName("UpgradeGradeSucPopBox");  // scripts reach its rows by this name
    m_hero = hero;
    m_type = type;
    m_root = dynamic_cast<eng::ui::Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!m_root) return false;
    addChild(m_root);
    // A name from the tables in a path: a plain base name or no sheet.
    if (tw::IsPlainBaseName(hero->m_image.c_str(), static_cast<int>(hero->m_image.size()))) {
        // Stored only when the sheet is requested; an empty name tells the destructor that there
        // is nothing to remove.
        m_plist = "cards/" + hero->m_image + ".plist";
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(m_plist);
    }
    // The row is a template that showProInfo clones. Hidden here, it stays out of sight even when
    // showProInfo returns early.
    if (eng::ui::Widget* row = Helper::seekWidgetByName(m_root, "Panel_34")) row->setVisible(false);
    if (eng::ui::Widget* ok = Helper::seekWidgetByName(m_root, "Button_queding")) registerBtnClose(ok);
    showProInfo();
    if (eng::ui::Widget* holder = Helper::seekWidgetByName(m_root, "Image_juese")) {
        if (type == Advance)
            buildAdvance(holder);
        else
            buildEvolution(holder);
    }
    // The listener is keyed by this popup and captures it, so the destructor must remove it or the
    // guide would call into a freed object. The second callback points the confirm step at the OK
    // button.
    if (UiGuide* guide = UiGuide::get())
        guide->pushListener(
            this, [](NewhandGuide*) { return false; },
            [this](GuideStep* step, bool flag) {
                UiGuide* g = UiGuide::get();
                if (g && step && !flag && g->getStepType(step) == kStepConfirm)
                    if (eng::ui::Widget* ok = Helper::seekWidgetByName(m_root, "Button_queding"))
                        g->showStep(step, ok);
                return false;
            });
    return true;
}

void UpgradeGradeSucPopBox::buildAdvance(eng::ui::Widget* holder) {
    eng::ArmatureDataManager::getInstance()->addArmatureFileInfo(kAdvanceFile);
    eng::Armature* a = eng::Armature::create(kAdvance);
    if (!a) return;
    // Set before the movement plays, because tintFromEvent does nothing while it is null.
    m_effect = a;
    tw::Ref<CharacterItem> before = beforeCopy();
    a->setNormalizedPosition(eng::Vec2(0.5f, 0.5f));
    // For a hero now at grade 4 the copy holds 3, so display 4 is shown, the same index the
    // turning badge takes later.
    showDisplay(a, "ui_jinjie_andvance", static_cast<int>(before->m_grade) + 1);
    // Captured by value, so the badge made when the burst ends does not read the hero again.
    const int grade = static_cast<int>(m_hero->m_grade);
    // When the burst is over the new grade's badge stays, turning.
    a->getAnimation()->setMovementEventCallFunc(
        [holder, grade](eng::Armature*, eng::MovementEventType type, const std::string&) {
            if (type != eng::MovementEventType::COMPLETE) return;
            eng::Armature* loop = eng::Armature::create(kAdvance);
            if (!loop) return;
            loop->setNormalizedPosition(eng::Vec2(0.5f, 0.5f));
            loop->getAnimation()->playWithIndex(1);
            showDisplay(loop, "ui_jinjie_andvance", grade);
            // Added at the default order 0, beneath the burst, which is added at 1.
            holder->addChild(loop);
        });
    a->getAnimation()->setFrameEventCallFunc(
        [this](eng::Bone* bone, const std::string& text, int, int) { tintFromEvent(bone, text); });
    // Both callbacks are in place before this, so events at the very start of the movement reach
    // them.
    a->getAnimation()->playWithIndex(0);
    for (const char* bone : {"ui_card", "ui_card11", "ui_card11_light"})
        showDisplay(a, bone, before->getQuality());
    for (const char* bone : {"ui_card11a", "ui_card_02"}) showDisplay(a, bone, m_hero->getQuality() - 1);
    KroUI::setBoneSpriteFrame(a, "ui_character", m_hero->m_image + "-1.png");
    holder->addChild(a, 1);
}

// Recolours one bone for the hero's new quality. With quality 3 the third finished entry of the
// event text is taken; a text with fewer entries leaves the bone as it is.
void UpgradeGradeSucPopBox::tintFromEvent(eng::Bone* bone, const std::string& text) {
    if (!bone || !m_effect) return;
    const std::string entry = HeroGrowth::qualityColourEntry(text, m_hero->getQuality());
    if (entry.empty()) return;
    const unsigned rgb = KroUI::getStringColor(entry.c_str());
    if (rgb > 0xFFFFFFu) return;  // no colour written there
    // Each shift brings one channel into the low byte, which the cast keeps: 0xFF8040 gives 255,
    // 128 and 64.
    const eng::Color3B colour(static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                              static_cast<uint8_t>(rgb));
    // The key frames carry it on, so the movement does not paint the bone back.
    if (eng::MovementBoneData* frames =
            m_effect->getMovementBoneData(m_effect->getAnimation()->getCurrentMovementID(), bone->getName()))
        for (eng::FrameData& f : frames->frames) f.color = colour;
    bone->setColor(colour);
}

void UpgradeGradeSucPopBox::buildEvolution(eng::ui::Widget* holder) {
    eng::ArmatureDataManager::getInstance()->addArmatureFileInfo(kEvolutionFile);
    // Taken once and noted in the flag, so that the destructor gives it back once.
    if (!m_holdsCardFile) CommonUIS::addCommonCharArmature();
    m_holdsCardFile = true;
    tw::Ref<CharacterItem> before = beforeCopy();
    const eng::Size size = holder->getContentSize();
    if (eng::Armature* card = KroUI::createCommonCharacterArm()) {
        m_cardArm = card;
        card->setScale(kCardScale);
        card->getAnimation()->play("normal");
        card->setPosition(eng::Vec2(size.width / 2, size.height / 2 - kCardDrop));
        KroUI::updateCommonCharacterArm(card, m_hero);
        // Done after the card is filled from the hero, so the empty picture is the last one set on
        // the star bone. The effect added later lies over it.
        setBoneTexture(card, "star", kEmptyStar);
        holder->addChild(card);
    }
    eng::Armature* stars = eng::Armature::create(kEvolution);
    if (!stars) return;
    m_effect = stars;
    eng::ui::Widget* box = eng::ui::Widget::create();
    // The wrapper carries the smaller scale, while the armature inside stays at 1.
    box->setScale(kStarsScale);
    stars->getAnimation()->playWithIndex(0);
    stars->setScale(1.0f);
    // A hero now at 5 stars gives 4 here: the small bones are held at display 3, while the two
    // bones set after them take display 4.
    const int star = before->m_star;
    for (const char* bone : {"ui_jinhua_l1", "ui_jinhua_l", "ui_jinhua_s1", "ui_jinhua_s"})
        showDisplay(stars, bone, star < kStarDisplays ? star : kStarDisplays);
    for (const char* bone : {"ui_jinhua_w", "ui_jinhua_yuanshi"}) showDisplay(stars, bone, star);
    box->addChild(stars);
    box->setPosition(eng::Vec2(size.width / 2, size.height / 2 - kStarsDrop));
    holder->addChild(box);
}

UpgradeGradeSucPopBox::~UpgradeGradeSucPopBox() {
    if (m_type == Advance) {
        eng::ArmatureDataManager::getInstance()->removeArmatureFileInfo(kAdvanceFile);
    } else {
        eng::ArmatureDataManager::getInstance()->removeArmatureFileInfo(kEvolutionFile);
    }
    if (m_holdsCardFile) CommonUIS::removeCommonCharArmature();
    if (UiGuide* guide = UiGuide::get()) {
        const auto& current = GameAppHooks::get().guide.currentGuideType;
        // Closing counts as confirming, but only while the growth guide is the one running. The
        // hook may be unset, hence the test before it is called.
        if (current && current() == kGrowthGuide) guide->doStep(kStepConfirm, UiGuide::kFlagAdvance);
        guide->removeListener(this);
    }
    if (!m_plist.empty()) eng::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(m_plist);
}

// Works on a clone, so the roster's hero keeps its new values. Grade 4 becomes 3 and star 2
// becomes 1; a value of 0 stays, because there is no lower step.
tw::Ref<CharacterItem> UpgradeGradeSucPopBox::beforeCopy() const {
    tw::Ref<CharacterItem> copy = m_hero->clone();
    if (m_type == Advance) {
        if (copy->m_grade != 0) copy->m_grade -= 1;
    } else if (copy->m_star > 0) {
        copy->m_star -= 1;
    }
    return copy;
}

void UpgradeGradeSucPopBox::showProInfo() {
    eng::ui::Widget* model = Helper::seekWidgetByName(m_root, "Panel_34");
    eng::ui::Widget* holder = Helper::seekWidgetByName(m_root, "Image_3");
    if (!model || !holder) return;
    tw::Ref<CharacterItem> before = beforeCopy();
    float delay = kFirstRowDelay;
    float stacked = 0;
    for (const HeroGrowth::GainRow& r : HeroGrowth::gainRows(*before, *m_hero)) {
        eng::ui::Widget* row = model->clone();
        row->setOpacity(0);
        row->setVisible(true);
        row->runAction(
            eng::Sequence::create(eng::DelayTime::create(delay), eng::FadeIn::create(kFadeIn), nullptr));
        // Advanced before the labels are checked, so a skipped row leaves a gap in time but none
        // in height.
        delay += kRowStep;
        auto* left = Helper::seekByName<eng::ui::Text*>(row, "Label_left");
        auto* right = Helper::seekByName<eng::ui::Text*>(row, "Label_right");
        auto* gain = Helper::seekByName<eng::ui::Text*>(row, "Label_right_1");
        if (!left || !right || !gain) continue;
        left->setString(CommonUIS::getCharacterProName(static_cast<CharacterProType>(r.proType)) + ":");
        right->setString(number(r.before));
        gain->setString(" +" + number(r.gain));
        const float height = row->getContentSize().height;
        // A clone starts at the template's position and moves down by the heights already placed:
        // with rows 40 high, by 0, 40 and 80.
        row->setPositionY(row->getPositionY() - stacked);
        stacked += height;
        holder->addChild(row);
    }
    model->setVisible(false);
}

PopBox* UpgradeGradeSucPopBox::createMaterials(const std::vector<tw::Ref<ItemValue>>& items) {
    // The callback holds its own copy of the list, so the item references stay alive until the
    // popup has built its content.
    return TipMessagePopBox::create(
        "附魔材料返还",
        [items](TipMessagePopBox*, eng::ui::Widget* container) -> eng::Node* {
            eng::ui::Layout* layout = eng::ui::Layout::create();
            float y = 0;
            for (const tw::Ref<ItemValue>& item : items) {
                BagItemIconWidget* icon = BagItemIconWidget::create(item.Get());
                // Skipped before y moves, so a missing icon leaves no empty row.
                if (!icon) continue;
                const float h = icon->getContentSize().height;
                // Fits the icon to a height of 50: one that is 100 high is halved. A height of 0
                // keeps scale 1 and avoids the division.
                const float scale = h > 0 ? kMaterialHeight / h : 1.0f;
                icon->setScale(scale);
                icon->setAnchorPoint(eng::Vec2(0, 0.5f));
                // Anchored at mid-height, so 25 is half of the fitted 50; the first three rows
                // have their centres at 25, 80 and 135.
                icon->setPosition(eng::Vec2(0, y + 25));
                layout->addChild(icon);
                const std::string name = item->getItem() ? item->getItem()->m_name : "";
                auto* text = eng::ui::Text::create(name + "x" + number(item->m_count), "hk.TTF", 25);
                text->setAnchorPoint(eng::Vec2(0, 0.5f));
                // The content size does not include the scale, so it is multiplied in: an icon 100
                // wide at scale 0.5 puts the text at 60.
                text->setPosition(eng::Vec2(icon->getContentSize().width * scale + 10, y + 25));
                layout->addChild(text);
                y += kMaterialRow;
            }
            const float width = container ? container->getContentSize().width - 20 : 0;
            // The height is the sum of the rows, 165 for three materials. The width leaves 10 free
            // on both sides of the container.
            layout->setContentSize(eng::Size(width, y));
            layout->setPosition(eng::Vec2(10, 0));
            return layout;
        },
        nullptr);
}
