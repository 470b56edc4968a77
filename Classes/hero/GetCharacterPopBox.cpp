/*
 * Plays the reveal of one hero's card and then lets the player leave. init() fills the layout from
 * the hero tables and keeps OK hidden. Once the popup's enter transition ends, the card animation
 * is created and its events drive the rest: the "star" frame event runs lightStars(), completion
 * runs showOk(). onOk() works as a two-step state on alreadyOwned, which the first tap clears
 * after telling what the duplicate became, so that the next tap closes. The hero is looked up
 * again by m_heroId where it is needed, and a null result skips the parts that depend on it.
 */
#include "Classes/hero/GetCharacterPopBox.h"

#include <cstdio>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/bus/UpdateListenerEvent.h"
#include "Classes/app/net/KroNetworkUitls.h"
#include "Classes/app/services/SoundService.h"
#include "Classes/data/CCharacterDataBase.h"
#include "Classes/data/CSkill.h"
#include "Classes/data/Tools.h"
#include "Classes/hero/HeroGrowth.h"
#include "Classes/protocol/KroPlayerItem.h"
#include "Classes/ui/KroUI.h"
#include "Classes/ui/base/UiGuide.h"
#include "Classes/ui/feedback/TouchTip.h"
#include "Classes/ui/icons/ItemIconWidget.h"
#include "framework/io/PlatformFiles.h"
#include "platform/engine/actions/ActionComposite.h"
#include "platform/engine/actions/ActionInstant.h"
#include "platform/engine/actions/ActionInterval.h"
#include "platform/engine/armature/Armature.h"
#include "platform/engine/armature/ArmatureAnimation.h"
#include "platform/engine/armature/ArmatureDataManager.h"
#include "platform/engine/resources/SpriteFrameCache.h"
#include "platform/engine/scene/Sprite.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/ImageView.h"
#include "platform/engine/ui/LayoutReader.h"
#include "platform/engine/ui/Text.h"

namespace {

const char* const kLayout = "uikapaizhanshi.csb";
const char* const kArmatureFile = "ui_huode_ch.csb";
const char* const kArmature = "ui_huode_ch";
const uint8_t kHeroFragmentKind = 2;

using eng::ui::Helper;

// The position is in the parent's own space: a parent of 200 by 300 puts the armature at (100,
// 150). The z settles which of two armatures in the same parent is drawn on top.
eng::Armature* centred(eng::Node* parent, int z) {
    eng::Armature* a = eng::Armature::create(kArmature);
    if (!a || !parent) return a;
    a->setPosition(eng::Vec2(parent->getContentSize().width / 2, parent->getContentSize().height / 2));
    parent->addChild(a, z);
    return a;
}

}  // namespace

GetCharacterPopBox* GetCharacterPopBox::create(unsigned heroId) {
    auto* box = new GetCharacterPopBox();
    // A box whose init() fails has not been handed to autorelease yet, so it is deleted directly.
    // After autorelease() the opener has to show or retain the box to keep it.
    if (!box->init(heroId)) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

bool GetCharacterPopBox::init(unsigned heroId) {
    if (!PopBox::init()) return false;
    m_heroId = heroId;
    m_savedSuspend = false;
    m_root = dynamic_cast<eng::ui::Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    // A missing layout is fatal, while widgets missing inside it are checked one by one below and
    // skipped.
    if (!m_root) return false;
    addChild(m_root);
    // Must come before centred() creates an armature from this file's data; the destructor takes
    // the registration out again.
    eng::ArmatureDataManager::getInstance()->addArmatureFileInfo(kArmatureFile);
    const CCharacterDataBase* hero = CCharacterDataBase::getCharacterBase(static_cast<int>(heroId));
    // The name picture needs the id alone, so it is set even when the tables have no such hero. Id
    // 7 gives name-p007.png.
    if (auto* name = Helper::seekByName<eng::ui::ImageView*>(m_root, "Image_char_name"))
        name->loadTexture(HeroGrowth::numberText("icon/item/name-p%03lld.png", heroId));
    if (hero) {
        if (auto* job = Helper::seekByName<eng::ui::ImageView*>(m_root, "Image_job"))
            job->loadTexture(HeroGrowth::numberText("touxiang/job-s%lld.png", hero->m_role));
        // Classes above 3 share the third picture: class 5 loads zy-3.png. It is a frame of a
        // loaded sheet (PLIST), not a file of its own.
        if (auto* kind = Helper::seekByName<eng::ui::ImageView*>(m_root, "Image_zy"))
            kind->loadTexture(
                HeroGrowth::numberText("zy-%lld.png", hero->m_jobClass > 3 ? 3 : hero->m_jobClass),
                eng::ui::Widget::TextureResType::PLIST);
        // The widgets count from 1 and the skill ids from 0, so m_skillIds[0] goes to Image_g1. An
        // unknown skill leaves its widget as the layout has it, without a tip.
        for (int i = 0; i < 4; ++i) {
            auto* image = Helper::seekByName<eng::ui::ImageView*>(
                m_root, HeroGrowth::numberText("Image_g%lld", i + 1).c_str());
            const CSkill* skill = CSkill::getSkill(static_cast<int>(hero->m_skillIds[i]));
            if (!image || !skill) continue;
            image->loadTexture("icon/" + skill->m_image + ".png");
            if (TouchTip* tip = KroUI::createSkillTouchTip(image, skill, 0)) {
                KroUI::aimSkillTipArrow(tip, image, 0);
                image->setUserObject(tip);
            }
        }
    }
    m_fragmentText = Helper::seekByName<eng::ui::Widget*>(m_root, "Label_fragment");
    if (auto* text = dynamic_cast<eng::ui::Text*>(m_fragmentText)) {
        // Stays hidden until onOk() has a duplicate's text to put in it.
        text->setVisible(false);
        KroUI::setTextShadow(text, eng::Color4B(0, 0, 0, 150), eng::Size(0, -2), -2);
    }
    m_ok = Helper::seekByName<eng::ui::Widget*>(m_root, "Button_ok");
    if (m_ok) {
        // Being hidden is also the state showOk() tests to tell whether OK has been brought up
        // already.
        m_ok->setVisible(false);
        m_ok->setTouchEnabled(false);
        m_ok->addTouchEventListener([this](eng::Ref* s, eng::ui::Widget::TouchEventType t) { onOk(s, t); });
    }
    setName("GetCharacterPopBox");
    return true;
}

GetCharacterPopBox::~GetCharacterPopBox() {
    eng::ArmatureDataManager::getInstance()->removeArmatureFileInfo(kArmatureFile);
    // Sent however the popup goes away, unlike kUpdateHeroCardClosed, which onOk() sends just
    // before it closes.
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->dispatchListener(kUpdateHeroPopClosed);
}

void GetCharacterPopBox::onEnter() {
    PopBox::onEnter();
    // The guide's touch blocker lets touches reach the popup while it stands.
    if (UiGuide* guide = UiGuide::get()) {
        // The guide may have been suspended already, so its state is kept for onExit() to put back
        // instead of simply clearing it.
        m_savedSuspend = guide->isSuspend();
        guide->setSuspend(true);
    }
}

void GetCharacterPopBox::onExit() {
    PopBox::onExit();
    if (UiGuide* guide = UiGuide::get()) guide->setSuspend(m_savedSuspend);
}

void GetCharacterPopBox::onPopboxEnterTransitionDidFinish() {
    PopBox::onPopboxEnterTransitionDidFinish();
    const CCharacterDataBase* hero = CCharacterDataBase::getCharacterBase(static_cast<int>(m_heroId));
    if (hero)
        if (SoundService* sound = SoundService::getInstance())
            sound->playEffect("sound/" + hero->m_image + "_2.mp3", false);
    eng::ui::Widget* holder = Helper::seekByName<eng::ui::Widget*>(m_root, "Image_texiao");
    // The card starts here and not in init(), so that its animation does not run while the popup
    // is still moving in.
    m_card = centred(holder, 2);
    if (!m_card) {
        // Without the animation the card still lets the player go on.
        showOk();
        return;
    }
    // Both callbacks are set before playWithIndex(), so no event of the movement can be missed.
    m_card->getAnimation()->setMovementEventCallFunc(
        [this](eng::Armature*, eng::MovementEventType type, const std::string&) {
            if (type == eng::MovementEventType::COMPLETE) showOk();
        });
    m_card->getAnimation()->setFrameEventCallFunc([this](eng::Bone*, const std::string& event, int, int) {
        if (event == "star") lightStars();
    });
    m_card->getAnimation()->playWithIndex(0);
    if (hero) dressCard(hero->m_image);
    // m_startStar counts from 0, as duplicateText() shows by adding 1, so this second armature
    // appears for cards of three stars or more. Its z of 3 puts it over the card's 2.
    if (hero && hero->m_startStar > 1)
        if (eng::Armature* second = centred(holder, 3)) second->getAnimation()->playWithIndex(2);
}

void GetCharacterPopBox::dressCard(const std::string& image) {
    // A name from the tables in a path: a plain base name or nothing.
    if (!tw::IsPlainBaseName(image.c_str(), static_cast<int>(image.size()))) return;
    const std::string sheet = "cards/" + image + ".plist";
    eng::SpriteFrameCache* frames = eng::SpriteFrameCache::getInstance();
    // Without the sheet the card keeps the faces it was built with, and the reveal goes on.
    if (!frames->addSpriteFramesWithFile(sheet)) return;
    // For an image named "abc" the first bone takes abc-1.png and the other two share abc-11.png.
    const struct {
        const char* bone;
        std::string frame;
    } faces[] = {{"ui_card_b_18", image + "-1.png"},
                 {"ui_card_b_19", image + "-11.png"},
                 {"ui_card_b_114c", image + "-11.png"}};
    for (const auto& face : faces) KroUI::setBoneSpriteFrame(m_card, face.bone, face.frame);
    // The displays keep the frames they took.
    frames->removeSpriteFramesFromFile(sheet);
}

void GetCharacterPopBox::lightStars() {
    const CCharacterDataBase* hero = CCharacterDataBase::getCharacterBase(static_cast<int>(m_heroId));
    if (!hero) return;
    const std::vector<std::string> places = HeroGrowth::cardStarPlaces(static_cast<int>(hero->m_startStar));
    for (size_t k = 0; k < places.size(); ++k) {
        auto* place = Helper::seekByName<eng::ui::Widget*>(m_root, places[k]);
        if (!place) continue;
        eng::Armature* star = centred(place, 0);
        if (!star) continue;
        // The armature is created up front but hidden, so nothing shows in its place before its
        // turn.
        star->setVisible(false);
        place->setUserObject(star);
        // Star k waits k times kStarStep: 0, 0.3 and 0.6 seconds for three stars. The action runs
        // on the place, which holds the star as a child, so the star is still there when the
        // callback uses the captured pointer.
        place->runAction(eng::Sequence::create(eng::DelayTime::create(kStarStep * static_cast<float>(k)),
                                               eng::CallFunc::create([star] {
                                                   star->setVisible(true);
                                                   star->getAnimation()->playWithIndex(1);
                                               }),
                                               nullptr));
    }
}

void GetCharacterPopBox::showOk() {
    // Makes repeated calls harmless: a second COMPLETE event would otherwise restart the fade on a
    // button already in use.
    if (!m_ok || m_ok->isVisible()) return;
    m_ok->setVisible(true);
    m_ok->setOpacity(0);
    eng::ui::Widget* ok = m_ok;
    // Touch comes on after the fade, so a tap during the first half second cannot skip the reveal.
    m_ok->runAction(eng::Sequence::create(
        eng::FadeIn::create(kOkFadeIn), eng::CallFunc::create([ok] { ok->setTouchEnabled(true); }), nullptr));
}

void GetCharacterPopBox::onOk(eng::Ref*, eng::ui::Widget::TouchEventType type) {
    if (type != eng::ui::Widget::TouchEventType::ENDED) return;
    // Reached on the first tap for a new hero, and on the second for a duplicate, whose first tap
    // cleared the flag below.
    if (!alreadyOwned) {
        if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
            bus->dispatchListener(kUpdateHeroCardClosed);
        close(false);
        return;
    }
    const CCharacterDataBase* hero = CCharacterDataBase::getCharacterBase(static_cast<int>(m_heroId));
    const int pieces = CCharacterDataBase::getFragPieceCount(static_cast<int>(m_heroId));
    if (hero) {
        // The text is empty when the card gave no stones, and the label then stays hidden.
        const std::string text = HeroGrowth::duplicateText(static_cast<int>(hero->m_startStar), pieces);
        if (auto* label = dynamic_cast<eng::ui::Text*>(m_fragmentText)) {
            label->setString(text);
            label->setVisible(!text.empty());
        }
    }
    // A card that becomes no stones (-1: no such count) turns the icon into nothing.
    if (rewardIcon && HeroGrowth::fragmentsGiven(pieces)) {
        // The stones are described as a mail attachment carrying the hero's own id, because
        // createItemValue() builds the icon's item from that form. If it yields nothing, the icon
        // keeps the reward it shows.
        tw::Kro::KroMailAttachment stones;
        stones.kind = kHeroFragmentKind;
        stones.id = m_heroId;
        stones.count = static_cast<uint32_t>(pieces);
        if (tw::Ref<ItemValue> item = KroNetworkUitls::createItemValue(stones))
            rewardIcon->updateData(item.Get());
    }
    // Cleared even when no text or icon could be updated, otherwise the popup could never be
    // closed with OK.
    alreadyOwned = false;
}
