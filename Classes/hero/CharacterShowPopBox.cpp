/*
 * Shows one hero in full and lets the player page through the owned heroes, equip slots, and ask
 * for a grade-up or star-up. init loads the layout and hands the hero to onUpdateCharacter, which
 * fills the widgets and runs again on paging and when the hero data changes. A confirmed request
 * stores a clone of the hero in m_before and goes to the server; the reply comes back through the
 * update bus to onUpdate, which starts the animations and then the result popups. The destructor
 * tells the hero list that the popup is gone and whether m_changed was set.
 */
#include "Classes/hero/CharacterShowPopBox.h"

#include <cstdio>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/bus/UpdateListenerEvent.h"
#include "Classes/app/model/BagItems.h"
#include "Classes/app/model/PlayerDatas.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/app/net/KroNetworkUitls.h"
#include "Classes/app/services/SoundService.h"
#include "Classes/app/services/StatisticsService.h"
#include "Classes/data/CCharacterFragmentData.h"
#include "Classes/data/Tools.h"
#include "Classes/equip/EquipLoadPopBox.h"
#include "Classes/hero/CharAttributePopBox.h"
#include "Classes/hero/CharacterJobIntro.h"
#include "Classes/hero/HeroGrowth.h"
#include "Classes/hero/HeroListPause.h"
#include "Classes/hero/UpgradeGradeSucPopBox.h"
#include "Classes/protocol/KroExchangeReplies.h"
#include "Classes/protocol/KroNetworkServiceEvent.h"
#include "Classes/shell/GameApp.h"
#include "Classes/shell/GameAppHooks.h"
#include "Classes/shell/GameAppScreens.h"
#include "Classes/ui/KroUI.h"
#include "Classes/ui/base/CommonUIS.h"
#include "Classes/ui/base/MessageTipBox.h"
#include "Classes/ui/base/UiGuide.h"
#include "Classes/ui/icons/ItemIconWidget.h"
#include "framework/io/PlatformFiles.h"
#include "platform/engine/actions/ActionComposite.h"
#include "platform/engine/actions/ActionEase.h"
#include "platform/engine/actions/ActionInstant.h"
#include "platform/engine/actions/ActionInterval.h"
#include "platform/engine/armature/Armature.h"
#include "platform/engine/armature/ArmatureAnimation.h"
#include "platform/engine/armature/ArmatureDataManager.h"
#include "platform/engine/resources/FileUtils.h"
#include "platform/engine/resources/SpriteFrameCache.h"
#include "platform/engine/scene/Sprite.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/ImageView.h"
#include "platform/engine/ui/LayoutReader.h"
#include "platform/engine/ui/LoadingBar.h"
#include "platform/engine/ui/Text.h"

namespace {

const char* const kLayout = "playerdata.csb";
// Widgets whose touches go to onButtonTouchEvent, which tells them apart by these names. The close
// button, Button_60, is wired to the same handler separately in init.
const char* const kButtons[] = {"Button_33",  "Button_36",   "Button_57",    "Button_43",    "Button_44",
                                "Image_left", "Image_right", "Button_touch", "Button_shenqi"};
// Seconds from the grade-up reply until the page arrows return; they are hidden when the request
// is confirmed.
const float kArrowsBackAfter = 3.0f;
// The worn items need 0.1 + 0.1 + 0.5 = 0.7 s to shake and fly into the card, so the first stat
// text appears 0.1 s before they are gone.
const float kGradeTextsStart = 0.6f;
const float kTextStep = 0.3f;
const int kRiseRandom = 30;
// init loads these and the destructor removes the same list, so a new effect file needs only an
// entry here.
const char* const kEffectFiles[] = {"ui_equip_1.csb", "ui_equip_2.csb", "ui_playerdata_ch.csb"};
const char* const kRings = "ui_playerdata_ch";
// The worn items' flight into the card on a grade-up.
const float kShake = 0.1f;
const float kShakeAngle = 2.0f;
const float kFlight = 0.5f;

// A normalized position of 0.5, 0.5 keeps the armature in the middle of whatever parent it gets.
// With a null parent it comes back unattached, so the caller has to hold a reference to it until
// it is added somewhere.
eng::Armature* centredArmature(const char* name, eng::Node* parent, int z) {
    eng::Armature* a = eng::Armature::create(name);
    if (!a) return nullptr;
    a->setNormalizedPosition(eng::Vec2(0.5f, 0.5f));
    if (parent) parent->addChild(a, z);
    return a;
}

using eng::ui::Helper;

eng::ui::Widget* child(eng::Node* root, const char* name) {
    return Helper::seekByName<eng::ui::Widget*>(root, name);
}

// Joins two counts with a slash: 3 and 10 give "3/10".
std::string pair(long long a, long long b) {
    return HeroGrowth::numberText("%lld", a) + "/" + HeroGrowth::numberText("%lld", b);
}

void setBitmapText(eng::Node* root, const char* name, const std::string& text) {
    if (auto* label = Helper::seekByName<eng::ui::TextBMFont*>(root, name)) label->setString(text);
}

// The wait is an action on the node itself, so it ends with the node's actions. That is why
// callers can pass this as the node and capture this in the call.
void later(eng::Node* node, float delay, const std::function<void()>& call) {
    node->runAction(
        eng::Sequence::create(eng::DelayTime::create(delay), eng::CallFunc::create(call), nullptr));
}

// Popups are made by kind and one integer, so a caller that needs to pass more has to pack it into
// arg. Nothing opens when the factory returns null.
void openPopup(GameApp::PopupKind kind, int arg, bool animate) {
    if (PopBox* box = GameAppScreens::createPopup(kind, arg))
        GameApp::getInstance()->showPopBox(box, animate);
}

void toast(const char* text) { GameApp::getInstance()->showMessage(text, CharacterShowPopBox::kToastTenths); }

void playSound(const char* path, bool loop) {
    if (SoundService* sound = SoundService::getInstance()) sound->playEffect(path, loop);
}

void clickView(const char* name) {
    if (StatisticsService* s = StatisticsService::getInstance()) s->clickView(name);
}

}  // namespace

// A failed init deletes the box right here, so the destructor also runs on a half-built one. If
// the layout was what failed, the list is already known and still gets its closing updates.
CharacterShowPopBox* CharacterShowPopBox::create(CharacterItem* hero, HeroListPause* list) {
    auto* box = new CharacterShowPopBox();
    if (!box->init(hero, list)) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

// The order matters: effect files before any armature is created, and the card, slots, stars and
// page list before onUpdateCharacter, which reads them all. A null hero fails before the list is
// touched.
bool CharacterShowPopBox::init(CharacterItem* hero, HeroListPause* list) {
    if (!PopBox::init() || !hero) return false;
    m_list = list;
    if (list) {
        // The interface pointer serves for calls, while asRef gives the engine object behind it;
        // CharacterListView, for one, returns itself.
        m_listRef = list->asRef();
        // The list is paused before the rest is built. Nothing in this class resumes it directly;
        // the destructor only dispatches the closing updates.
        list->setPauseRefreshList(true);
    }
    for (const char* file : kEffectFiles) eng::ArmatureDataManager::getInstance()->addArmatureFileInfo(file);
    m_root = dynamic_cast<eng::ui::Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!m_root) return false;
    addChild(m_root);
    KroUI::setTextShadowByName("Label_6", m_root, eng::Color4B(0, 0, 0, 150), eng::Size(0, -2), 2);
    // The card sprite sits at z 2 so that the glow added by createEffects at z 3 covers it. It has
    // no picture until onUpdateCharacter finds one.
    if (eng::ui::Widget* people = child(m_root, "Image_people")) {
        m_card = eng::Sprite::create();
        m_card->setNormalizedPosition(eng::Vec2(0.5f, 0.5f));
        people->addChild(m_card, 2);
    }
    // Hidden until updateSkill, at the end of onUpdateCharacter, decides whether the mark applies.
    if (eng::ui::Widget* red = child(m_root, "Image_red")) red->setVisible(false);
    // The card's rings: the back one and the front one.
    if (eng::Armature* back = centredArmature(kRings, child(m_root, "Image_quan_bg"), 0))
        back->getAnimation()->playWithIndex(1);
    if (eng::Armature* front = centredArmature(kRings, child(m_root, "Image_quan_front"), 0))
        front->getAnimation()->playWithIndex(0);
    // Slots have a handler of their own because they are identified by widget pointer and not by
    // name.
    auto equipTouch = [this](eng::Ref* s, eng::ui::Widget::TouchEventType t) {
        onEquipButtonTouchEvent(s, t);
    };
    for (int slot = 0; slot < CharacterItem::kSlots; ++slot) {
        // Slots count from 0 in code but from 1 in the layout, so slot 0 is Image_equip1. A
        // missing widget stays null in m_slots, and the users of the array check for that.
        m_slots[slot] = child(m_root, HeroGrowth::numberText("Image_equip%lld", slot + 1).c_str());
        if (!m_slots[slot]) continue;
        m_slots[slot]->setTouchEnabled(true);
        m_slots[slot]->addTouchEventListener(equipTouch);
    }
    for (int star = 0; star < 5; ++star)
        m_stars[star] = child(m_root, HeroGrowth::numberText("Image_s%lld", star + 1).c_str());
    setName("CharacterShowPopBox");
    clickView("CharacterDetailView");
    auto touch = [this](eng::Ref* s, eng::ui::Widget::TouchEventType t) { onButtonTouchEvent(s, t); };
    for (const char* name : kButtons)
        if (eng::ui::Widget* w = child(m_root, name)) w->addTouchEventListener(touch);
    createEffects();
    // Paging runs over owned heroes only. The list has to be filled before onUpdateCharacter,
    // which searches it for the hero's page index.
    if (Characters* roster = Characters::getInstance())
        roster->fliterItems(m_pages, [](CharacterItem* h) { return h->isHas(); });
    onUpdateCharacter(hero);
    if (eng::ui::Widget* close = child(m_root, "Button_60")) close->addTouchEventListener(touch);
    // Three server replies and three local updates are subscribed with this as the target, the key
    // by which the destructor removes them. A type added to onUpdate must be added here too, or it
    // never arrives.
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->addListener(
            this, [this](void*, UpdateListenerEvent& e) { onUpdate(e); },
            {static_cast<int32_t>(tw::Kro::KroNetworkServiceEvent::EventTypeCharacterUpgradeGrade),
             static_cast<int32_t>(tw::Kro::KroNetworkServiceEvent::EventTypeCharacterUpgradeStar),
             static_cast<int32_t>(tw::Kro::KroNetworkServiceEvent::EventTypeEquipChar), kUpdateCharChanged,
             kUpdateSkillPopClosed, kUpdateBagChanged});
    if (UiGuide* guide = UiGuide::get()) {
        for (int slot = 0; slot < CharacterItem::kSlots; ++slot) {
            const ItemValue* worn = hero->m_wornItems[slot].Get();
            // A slot may hold an item whose count is 0, and that counts as empty. For each slot
            // really filled, the equip steps are marked done, since the player has evidently been
            // through them.
            if (worn && worn->m_count != 0) {
                guide->doStep(kStepEquipSlot, UiGuide::kFlagForce);
                guide->doStep(kStepPutOn, UiGuide::kFlagForce);
            }
        }
        if (hero->isCanUpgradeGrade()) guide->jumpToStep(kStepGradeUp);
        // The second callback places the guide's pointer on this popup's widgets through
        // doGuideStep. The destructor removes the listener, as both callbacks belong to this
        // object and the second captures it.
        guide->pushListener(
            this, [](NewhandGuide*) { return false; },
            [this](GuideStep* step, bool flag) { return doGuideStep(step, flag); });
    }
    return true;
}

// This object leaves the bus before it dispatches, so it cannot receive its own closing updates
// while being destroyed. Without a list no closing update is sent.
CharacterShowPopBox::~CharacterShowPopBox() {
    if (UiGuide* guide = UiGuide::get()) {
        guide->doStep(kStepClose, UiGuide::kFlagAdvance);
        guide->removeListener(this);
    }
    SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance();
    if (bus) bus->removeListenerByTarget(this);
    if (m_list && bus) {
        bus->dispatchListener(kUpdateHeroDetailClosed);
        // The second update carries the outcome: kUpdateHeroPopClosed if something was changed
        // while the popup was open, kUpdateHeroDetailClosed2 if not.
        bus->dispatchListener(m_changed ? kUpdateHeroPopClosed : kUpdateHeroDetailClosed2);
    }
    // Paging may have loaded several card sheets; each successful load was recorded in m_plists,
    // and they are released only now.
    for (const std::string& plist : m_plists)
        eng::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(plist);
    for (const char* file : kEffectFiles)
        eng::ArmatureDataManager::getInstance()->removeArmatureFileInfo(file);
}

void CharacterShowPopBox::createEffects() {
    // The card's glow waits hidden over the card; the slot's glow has no place until an equip.
    m_cardEffect = centredArmature("ui_equip_2", child(m_root, "Image_people"), 3);
    if (m_cardEffect) {
        eng::Armature* card = m_cardEffect.get();
        card->setVisible(false);
        // The callback is stored inside the armature it refers to. Capturing a counted reference
        // there would make the armature hold itself alive, so a raw pointer is used.
        card->getAnimation()->setMovementEventCallFunc(
            [card](eng::Armature*, eng::MovementEventType type, const std::string&) {
                if (type == eng::MovementEventType::COMPLETE) card->setVisible(false);
            });
    }
    m_equipEffect = centredArmature("ui_equip_1", nullptr, 0);
    if (m_equipEffect) {
        eng::Armature* card = m_cardEffect.get();
        // The glows are chained: when the one on the slot completes, it reveals the card's glow
        // and starts it, and the callback above hides that one when it completes. If the card's
        // glow could not be created, the chain ends with the slot.
        m_equipEffect->getAnimation()->setMovementEventCallFunc(
            [card](eng::Armature*, eng::MovementEventType type, const std::string&) {
                if (type != eng::MovementEventType::COMPLETE || !card) return;
                card->setVisible(true);
                card->getAnimation()->playWithIndex(0);
            });
    }
}

// Rewrites every part that depends on the hero, reusing the widgets already there, so it may be
// called any number of times. A null hero leaves the popup as it was.
void CharacterShowPopBox::onUpdateCharacter(CharacterItem* hero) {
    if (!hero) return;
    m_hero = hero;
    // The slot icons below receive a pointer to m_slotHero, so it must name the new hero before
    // they are updated.
    m_slotHero.hero = hero;
    // Stays -1 if the hero is not among the owned ones, and HeroGrowth::page then gets -1 as the
    // current page.
    m_pageIndex = -1;
    for (size_t i = 0; i < m_pages.size(); ++i)
        if (m_pages[i].Get() == hero) m_pageIndex = static_cast<int>(i);

    const std::string plist = "cards/" + hero->m_image + ".plist";
    // A name from the tables in a path: a plain base name or no card picture.
    if (tw::IsPlainBaseName(hero->m_image.c_str(), static_cast<int>(hero->m_image.size())) &&
        eng::FileUtils::getInstance()->isFileExist(plist) &&
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plist)) {
        // Recorded only after a successful load, so the destructor releases exactly what was added
        // here.
        m_plists.push_back(plist);
        if (eng::SpriteFrame* frame =
                eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(hero->m_image + "-1.png"))
            if (auto* sprite = dynamic_cast<eng::Sprite*>(m_card)) sprite->setSpriteFrame(frame);
    }
    for (int slot = 0; slot < CharacterItem::kSlots; ++slot) {
        eng::ui::Widget* w = m_slots[slot];
        ItemValue* worn = hero->m_wornItems[slot].Get();
        if (!w || !worn) continue;
        // The icon is found again by its tag and updated in place. Creating one on each call would
        // stack icons in the slot with every page turn.
        if (auto* icon = dynamic_cast<CharacterItemIcon*>(w->getChildByTag(kSlotIconTag))) {
            icon->updateData(worn, &m_slotHero, false);
        } else if (CharacterItemIcon* made = CharacterItemIcon::create(worn, &m_slotHero)) {
            made->setPosition(eng::Vec2(w->getContentSize().width / 2, w->getContentSize().height / 2));
            w->addChild(made, 0, kSlotIconTag);
        }
    }
    // Stars count from 0, so m_star 0 lights one star and m_star 2 lights the first three.
    for (int k = 0; k < 5; ++k)
        if (m_stars[k]) m_stars[k]->setVisible(hero->m_star >= k);
    if (auto* plate = Helper::seekByName<eng::ui::ImageView*>(m_root, "Image_name_bg")) {
        plate->loadTexture(HeroGrowth::numberText("name-kuang-%lld.png", hero->getQuality()),
                           eng::ui::Widget::TextureResType::PLIST);
        // The name picture is a child under tag 100. The old one has to go first, or the names of
        // paged heroes would pile up on the plate. The file name pads the id to three digits: hero
        // 7 uses name-p007.png.
        plate->removeChildByTag(100);
        if (eng::Sprite* name =
                eng::Sprite::create(HeroGrowth::numberText("icon/item/name-p%03lld.png", hero->m_heroId))) {
            name->setNormalizedPosition(eng::Vec2(0.5f, 0.5f));
            plate->addChild(name, 0, 100);
        }
    }
    if (auto* job = Helper::seekByName<eng::ui::ImageView*>(m_root, "Image_job"))
        job->loadTexture(HeroGrowth::numberText("touxiang/job-s%lld.png", hero->m_role));
    // Class values above 3 share picture 3.
    if (auto* kind = Helper::seekByName<eng::ui::ImageView*>(m_root, "Image_zy"))
        kind->loadTexture(HeroGrowth::numberText("zy-%lld.png", hero->m_jobClass > 3 ? 3 : hero->m_jobClass),
                          eng::ui::Widget::TextureResType::PLIST);
    if (eng::ui::Widget* label = child(m_root, "Label_6")) label->setVisible(false);

    // The level is stored from 0 and shown from 1: a stored 9 reads as 10.
    setBitmapText(m_root, "BitmapLabel_14",
                  HeroGrowth::numberText("%lld", static_cast<long long>(hero->m_level) + 1));
    // The full formula: the flag that limits the power to its attack terms is off for it.
    const bool attackOnly = hero->m_bAssist;
    hero->m_bAssist = false;
    setBitmapText(m_root, "BitmapLabel_12", HeroGrowth::numberText("%lld", hero->getFightPower()));
    // The flag is put back at once, because the hero is no copy and other holders of the same
    // object would see it changed.
    hero->m_bAssist = attackOnly;
    setBitmapText(m_root, "BitmapLabel_13", pair(hero->m_experience, hero->m_nextExperience));

    const HeroGrowth::State state = HeroGrowth::of(*hero);
    eng::ui::Widget* count = child(m_root, "BitmapLabel_8");
    eng::ui::Widget* top = child(m_root, "Image_dingji");
    auto* bar = Helper::seekByName<eng::ui::LoadingBar*>(m_root, "ProgressBar_25");
    // Below full stars the bar and the text show fragments held against needed. At full stars
    // there is no next target, so the text gives way to the Image_dingji widget and the bar is
    // simply full.
    if (!state.fullStar) {
        if (count) count->setVisible(true);
        setBitmapText(m_root, "BitmapLabel_8", pair(state.held, state.needed));
        if (top) top->setVisible(false);
        if (bar)
            bar->setPercent(static_cast<float>(HeroGrowth::detailFragmentPercent(state.held, state.needed)));
    } else {
        if (count) count->setVisible(false);
        if (top) top->setVisible(true);
        if (bar) bar->setPercent(100);
    }
    if (eng::ui::Widget* step = child(m_root, "Image_grade_count")) {
        const int grade = hero->getQualityGrade();
        step->setVisible(grade >= 1);
        CommonUIS* ui = CommonUIS::getInstance();
        auto* image = dynamic_cast<eng::ui::ImageView*>(step);
        // Grades count from 1 and frames from 0, so grade 1 takes frame 0 and the highest usable
        // grade is kCardQualityFrames. Above that the widget keeps the picture it had.
        if (grade >= 1 && ui && image && grade < CommonUIS::kCardQualityFrames + 1 &&
            ui->cardQualityFrames[grade - 1])
            image->loadTexture(ui->cardQualityFrames[grade - 1]->getName(),
                               eng::ui::Widget::TextureResType::PLIST);
    }
    guideForHero(hero);
    eng::ui::Widget* gradeUp = child(m_root, "Button_33");
    eng::ui::Widget* starUp = child(m_root, "Button_36");
    if (gradeUp) {
        // A button disappears once its kind of growth is complete; its red spot and pulse appear
        // only while the step can be taken now.
        gradeUp->setVisible(!state.fullGrade);
        if (eng::ui::Widget* spot = child(gradeUp, "Image_redspot")) spot->setVisible(state.canGradeUp);
        pulse(gradeUp, state.canGradeUp);
    }
    if (starUp) {
        starUp->setVisible(!state.fullStar);
        starUp->setTouchEnabled(!state.fullStar);
        if (eng::ui::Widget* spot = child(starUp, "Image_redspot")) spot->setVisible(state.canStarUp);
        pulse(starUp, state.canStarUp);
    }
    updateSkill();
}

// Called on every refresh with the wanted state, so a pulse already running is left alone and does
// not jump back to its start. One cycle takes 0.7 + 0.7 = 1.4 s.
void CharacterShowPopBox::pulse(eng::ui::Widget* button, bool on) {
    if (on) {
        if (button->getActionByTag(kPulseTag)) return;
        auto* grow = eng::Spawn::create(eng::ScaleTo::create(0.7f, 1.05f),
                                        eng::TintTo::create(0.7f, 255, 255, 0), nullptr);
        auto* shrink = eng::Spawn::create(eng::ScaleTo::create(0.7f, 1.0f),
                                          eng::TintTo::create(0.7f, 186, 186, 186), nullptr);
        eng::Action* action = eng::RepeatForever::create(eng::Sequence::create(grow, shrink, nullptr));
        action->setTag(kPulseTag);
        button->runAction(action);
        return;
    }
    // Stopping can catch the button at any size or tint, and the cycle itself ends on grey 186, so
    // scale and colour are reset by hand.
    button->stopActionByTag(kPulseTag);
    button->setScale(1.0f);
    button->setColor(eng::Color3B(255, 255, 255));
}

// Kept apart from onUpdateCharacter so that closing the skill popup refreshes this one mark and
// not the whole view.
void CharacterShowPopBox::updateSkill() {
    if (eng::ui::Widget* red = child(m_root, "Image_red"))
        red->setVisible(m_hero && m_hero->isCanUpgradeSkill());
}

void CharacterShowPopBox::enablePageButton(bool on) {
    for (const char* name : {"Image_left", "Image_right"})
        if (eng::ui::Widget* w = child(m_root, name)) w->setVisible(on);
}

// Acts only on the release of a touch. The m_hero check here is what lets askGradeUp, askStarUp
// and showFragmentSources use m_hero without testing it.
void CharacterShowPopBox::onButtonTouchEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type) {
    if (type != eng::ui::Widget::TouchEventType::ENDED || !m_hero) return;
    auto* w = dynamic_cast<eng::ui::Widget*>(sender);
    if (!w) return;
    const std::string& name = w->getName();
    GameApp* app = GameApp::getInstance();
    const int heroId = static_cast<int>(m_hero->m_heroId);
    UiGuide* guide = UiGuide::get();
    if (name == "Button_33") {
        if (guide) guide->doStep(kStepGradeUp, UiGuide::kFlagAdvance);
        askGradeUp();
    } else if (name == "Button_36") {
        askStarUp();
    } else if (name == "Button_57") {
        showFragmentSources();
    } else if (name == "Button_43") {
        if (PopBox* box = CharAttributePopBox::create(m_hero.Get())) app->showPopBox(box, true);
    } else if (name == "Button_44") {
        if (guide) guide->doStep(kStepSkills, UiGuide::kFlagAdvance);
        clickView("CharacterSkill");
        openPopup(GameApp::PopupSkillUpgrade, heroId, true);
    } else if (name == "Button_shenqi") {
        openPopup(GameApp::PopupGodWeapon, heroId, true);
    } else if (name == "Button_touch") {
        if (CharacterJobIntro* box = CharacterJobIntro::create()) app->showPopBox(box, true);
    } else if (name == "Image_left") {
        showPage(-1);
    } else if (name == "Image_right") {
        showPage(1);
    } else if (name == "Button_60") {
        close(false);
    }
}

// HeroGrowth::page turns the current index, the number of pages and a step of -1 or 1 into the new
// index; a negative result means there is nowhere to go, and the popup stays as it is.
void CharacterShowPopBox::showPage(int step) {
    const int page = HeroGrowth::page(m_pageIndex, static_cast<int>(m_pages.size()), step);
    if (page >= 0) onUpdateCharacter(m_pages[page].Get());
}

// Only a hero with full equipment gets as far as the confirmation; otherwise a toast explains why.
// Nothing is sent until the player confirms.
void CharacterShowPopBox::askGradeUp() {
    clickView("UpgradeCharacterGrade");
    if (!m_hero->isFullEquip()) {
        toast("穿齐了装备才可以进阶");
        return;
    }
    const std::string text = Tools::getFormatString("确定给%s进阶？", m_hero->m_name.c_str());
    // The query's callback holds a counted reference, so this popup outlives the query even if it
    // is closed first.
    eng::RefPtr<CharacterShowPopBox> self(this);
    MessageTipBox* box =
        MessageTipBox::createQuery(text, [self](MessageTipBox*, MessageTipBox::MessageBoxEvent e) {
            if (e == MessageTipBox::MessageBoxEventConfirm && self->m_hero) {
                // The clone must be taken before the request: flyWornItems needs the items worn
                // before the grade-up, and without m_before the reply plays no animation.
                self->m_before = self->m_hero->clone();
                if (KroNetworkHandler* h = KroNetworkHandler::getInstance())
                    h->onReqUpgradeCharacterGrade(self->m_hero->m_heroId);
                // Paging is blocked until after the reply, so that m_hero is still the hero who
                // was upgraded when the animation runs.
                self->enablePageButton(false);
            }
            return true;
        });
    if (box) GameApp::getInstance()->showPopBox(box, true);
}

void CharacterShowPopBox::askStarUp() {
    clickView("UpgradeCharacterStar");
    const uint32_t held = m_hero->getFragmentCount();
    const uint32_t needed = m_hero->getNextFragmentCount();
    // Exactly the needed number is enough: 20 held of 20 passes, 19 gets the toast.
    if (held < needed) {
        toast("碎片不足无法进化");
        return;
    }
    const std::string text = Tools::getFormatString(
        "确定花费%u金币给%s进化？",
        static_cast<unsigned>(CharacterItem::getCharacterUpgradeStarCost(m_hero->m_star)),
        m_hero->m_name.c_str());
    eng::RefPtr<CharacterShowPopBox> self(this);
    MessageTipBox* box =
        MessageTipBox::createQuery(text, [self](MessageTipBox*, MessageTipBox::MessageBoxEvent e) {
            if (e == MessageTipBox::MessageBoxEventConfirm && self->m_hero) {
                self->m_before = self->m_hero->clone();
                if (KroNetworkHandler* h = KroNetworkHandler::getInstance())
                    h->onReqUpgradeCharacterStar(self->m_hero->m_heroId);
            }
            return true;
        });
    if (box) GameApp::getInstance()->showPopBox(box, true);
}

void CharacterShowPopBox::showFragmentSources() {
    // Tries the hero id as the fragment's item id first, then looks the fragment up by hero in the
    // table. If neither gives an item, nothing opens.
    tw::Ref<ItemBase> base =
        KroNetworkUitls::createItemBase(m_hero->m_heroId, tw::Kro::KroPlayerItemTypeHeroFragment);
    // Tables whose fragment ids are not the hero ids still name the hero in the fragment row.
    if (!base)
        if (const CCharacterFragmentData* row =
                CCharacterFragmentData::getDataByCharacterId(m_hero->m_heroId))
            base = KroNetworkUitls::createItemBase(row->m_id, tw::Kro::KroPlayerItemTypeHeroFragment);
    if (!base) return;
    // The popup's own definition: the table's row keeps its needed count.
    tw::Ref<ItemBase> own = base->clone();
    // The needed count depends on the hero's next star, so it is written over the clone's value,
    // while the held count goes on the ItemValue below.
    own->m_pieceCount = m_hero->getNextFragmentCount();
    tw::Ref<ItemValue> item = ItemValue::create(own.Get());
    if (!item) return;
    item->m_count = m_hero->getFragmentCount();
    if (const auto& show = GameAppHooks::get().views.showItemSource) show(item.Get());
}

// The slot is found by comparing the sender with m_slots, and its index travels on to the equip
// popup.
void CharacterShowPopBox::onEquipButtonTouchEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type) {
    if (type != eng::ui::Widget::TouchEventType::ENDED || !m_hero) return;
    int slot = 0;
    for (int i = 0; i < CharacterItem::kSlots; ++i)
        if (sender == m_slots[i]) slot = i;
    if (UiGuide* guide = UiGuide::get()) {
        guide->doStep(kStepEquipSlot, UiGuide::kFlagAdvance);
        guide->doStep(kStepEmptySlot, UiGuide::kFlagAdvance);
        int worn = 0;
        for (const tw::Ref<ItemValue>& w : m_hero->m_wornItems) worn += w && w->m_count != 0;
        // With a single slot left empty and an item available for the tapped slot, the guide jumps
        // straight to the put-on step.
        if (worn == CharacterItem::kSlots - 1 && m_hero->checkCanEquip(slot)) guide->jumpToStep(kStepPutOn);
    }
    // Hero and slot share one integer: hero 13 and slot 4 make 134. This works only while slot
    // numbers stay below 10.
    PopBox* box = GameAppScreens::createPopup(GameApp::PopupEquipLoading,
                                              static_cast<int>(m_hero->m_heroId) * 10 + slot);
    if (!box) return;
    if (auto* loading = dynamic_cast<EquipLoadPopBox*>(box)) {
        // The counted reference keeps this popup alive for as long as the equip popup holds the
        // callback, which plays the glow on the slot that was filled.
        eng::RefPtr<CharacterShowPopBox> self(this);
        loading->onEquipped = [self](unsigned filled) { self->playEquipAnimi(filled); };
    }
    GameApp::getInstance()->showPopBox(box, true);
}

void CharacterShowPopBox::onUpdate(UpdateListenerEvent& event) {
    using Event = tw::Kro::KroNetworkServiceEvent;
    switch (event.type) {
        case static_cast<int32_t>(Event::EventTypeCharacterUpgradeGrade): {
            // Items from an earlier grade-up are dropped, then the reply's items are converted.
            // This has to come before playAdvancedAnimi, whose delayed call reads m_returned.
            m_returned.clear();
            auto* reply = static_cast<UpdateTypeNetworkEventHandValue&>(event).getEvent();
            if (auto* grade = static_cast<tw::Kro::KroCharacterUpgradeGradeEvent*>(reply))
                for (const tw::Ref<tw::Kro::KroPlayerItem>& record : grade->items)
                    if (tw::Ref<ItemValue> v = KroNetworkUitls::createItemValue(record.Get()))
                        m_returned.push_back(v);
            playSound("sound/charUpQuality.mp3", false);
            playAdvancedAnimi();
            // Ends the paging block that askGradeUp began. A star-up never hides the arrows, so
            // its case below has no counterpart.
            later(this, kArrowsBackAfter, [this] { enablePageButton(true); });
            break;
        }
        case static_cast<int32_t>(Event::EventTypeEquipChar):
            // The piece just put on may have filled the last slot.
            if (m_hero && m_hero->isCanUpgradeGrade())
                if (UiGuide* guide = UiGuide::get()) guide->jumpToStep(kStepGradeUp);
            break;
        case static_cast<int32_t>(Event::EventTypeCharacterUpgradeStar):
            playSound("sound/charStar.mp3", false);
            playEvolutionAnimi();
            break;
        case kUpdateCharChanged:
            // The set of owned heroes may have changed, so the pages are rebuilt first;
            // onUpdateCharacter then finds the current hero's new index in them.
            m_pages.clear();
            if (Characters* roster = Characters::getInstance())
                roster->fliterItems(m_pages, [](CharacterItem* h) { return h->isHas(); });
            onUpdateCharacter(m_hero.Get());
            break;
        case kUpdateSkillPopClosed:
            updateSkill();
            break;
        case kUpdateBagChanged:
            // Nothing is redrawn for a bag change; it only decides which closing update the
            // destructor sends.
            m_changed = true;
            break;
        default:
            break;
    }
}

// The slot is unsigned, so a negative number from a caller turns into a huge one and is rejected
// by the same range check.
void CharacterShowPopBox::playEquipAnimi(unsigned slot) {
    if (slot >= CharacterItem::kSlots) return;
    eng::Armature* effect = m_equipEffect.get();
    // One armature serves all slots. It must leave its old parent before it is added again, and
    // m_equipEffect keeps it alive in between.
    if (effect && effect->getParent()) effect->removeFromParent();
    eng::ui::Widget* w = m_slots[slot];
    if (!w) return;
    m_changed = true;
    if (!effect) return;
    const eng::Vec2 centre(w->getContentSize().width / 2, w->getContentSize().height / 2);
    // The effect is a child of the root and not of the slot, so the slot's centre goes through
    // world coordinates into the root's space.
    effect->setPosition(m_root->convertToNodeSpace(w->convertToWorldSpace(centre)));
    effect->setVisible(false);
    m_root->addChild(effect, kEffectZ);
    // The effect waits hidden until the delay is over, then plays once; its completion callback
    // starts the card's glow.
    m_root->runAction(eng::Sequence::create(eng::DelayTime::create(kEquipEffectDelay),
                                            eng::CallFunc::create([effect] {
                                                effect->setVisible(true);
                                                effect->getAnimation()->playWithIndex(0);
                                            }),
                                            nullptr));
}

// Flies a copy of each item worn before the grade-up from its slot into the card. The items come
// from m_before, because m_hero may already have its new state; the real icons stay where they
// are.
void CharacterShowPopBox::flyWornItems() {
    if (!m_card || !m_card->getParent()) return;
    const eng::Vec2 card = m_card->getParent()->convertToWorldSpace(m_card->getPosition());
    for (int slot = 0; slot < CharacterItem::kSlots; ++slot) {
        eng::ui::Widget* w = m_slots[slot];
        eng::Node* icon = w ? w->getChildByTag(kSlotIconTag) : nullptr;
        ItemValue* worn = m_before->m_wornItems[slot].Get();
        if (!icon || !worn) continue;
        BagItemIconWidget* flying = BagItemIconWidget::create(worn);
        if (!flying) continue;
        const eng::Vec2 from = w->convertToWorldSpace(icon->getPosition());
        flying->setName("FlyingItem");
        flying->setPosition(m_root->convertToNodeSpace(from));
        m_root->addChild(flying, kEffectZ);
        // Each copy tilts to 2 degrees, then to -2, then moves and shrinks to nothing over 0.5 s
        // and removes itself, so no cleanup is needed elsewhere. The offset is a difference of two
        // world positions.
        flying->runAction(eng::Sequence::create(
            eng::RotateTo::create(kShake, kShakeAngle), eng::RotateTo::create(kShake, -kShakeAngle),
            eng::EaseIn::create(
                eng::Spawn::create(eng::EaseIn::create(eng::MoveBy::create(kFlight, card - from), 2),
                                   eng::EaseIn::create(eng::ScaleTo::create(kFlight, 0), 2), nullptr),
                2),
            eng::RemoveSelf::create(), nullptr));
    }
}

// Does nothing for a reply that no confirmed request in this popup preceded, as there is then no
// earlier state to show.
void CharacterShowPopBox::playAdvancedAnimi() {
    if (!m_before) return;
    m_changed = true;
    flyWornItems();
    const float d = playProChangeAnimi(kGradeTextsStart);
    // The result popups wait until the stat texts are through: with three changed stats, 0.6 + 3 *
    // 0.3 = 1.5 s. The returned materials are shown first, if there are any, then the success
    // popup.
    later(this, d, [this] {
        if (!m_returned.empty()) {
            std::vector<tw::Ref<ItemValue>> items = m_returned;
            if (PopBox* box = UpgradeGradeSucPopBox::createMaterials(items))
                GameApp::getInstance()->showPopBox(box, true);
        }
        openSuccess(UpgradeGradeSucPopBox::Advance);
    });
}

void CharacterShowPopBox::playEvolutionAnimi() {
    if (!m_before) return;
    // No items fly on a star-up, so the texts start at once; two changed stats open the success
    // popup after 0.6 s.
    const float d = playProChangeAnimi(0);
    later(this, d, [this] { openSuccess(UpgradeGradeSucPopBox::Evolution); });
}

void CharacterShowPopBox::openSuccess(int kind) {
    if (!m_hero) return;
    if (UpgradeGradeSucPopBox* box = UpgradeGradeSucPopBox::create(
            m_hero.Get(), static_cast<UpgradeGradeSucPopBox::CharUpgradeType>(kind)))
        GameApp::getInstance()->showPopBox(box, true);
}

// Lets one text per changed stat rise over the card, each 0.3 s after the last, and returns the
// time at which the next would have started. Callers use that as the delay for what follows;
// without a hero or card they get their own delay back.
float CharacterShowPopBox::playProChangeAnimi(float delay) {
    if (!m_hero || !m_card) return delay;
    tw::Ref<CharacterItem> copy = m_hero->clone();
    // The comparison is made with a clone set one grade lower, so the hero itself is not touched.
    if (copy->m_grade != 0) copy->m_grade = m_hero->m_grade - 1;
    // Each type number supplies the text's name and the equipment addition, and the getter beside
    // it the stat's value, so the two must stay matched.
    struct Pro {
        CharacterProType type;
        int (CCharacterData::*get)(int);
    } const pros[] = {{static_cast<CharacterProType>(0), &CCharacterData::getHp},
                      {static_cast<CharacterProType>(1), &CCharacterData::getPhyAttack},
                      {static_cast<CharacterProType>(2), &CCharacterData::getMagAttack},
                      {static_cast<CharacterProType>(3), &CCharacterData::getPhyDef},
                      {static_cast<CharacterProType>(4), &CCharacterData::getMagDef}};
    for (const Pro& p : pros) {
        // The equipment addition is taken off the current value before comparing: 520 now, 20 from
        // equipment and 450 on the clone give a change of 50.
        const long long change = static_cast<long long>((m_hero.Get()->*p.get)(0)) -
                                 m_hero->getProEquipAddition(p.type) - (copy.Get()->*p.get)(0);
        // An unchanged stat shows no text and takes up no time in the sequence.
        if (change == 0) continue;
        auto* text = eng::ui::Text::create(CommonUIS::getCharacterProName(p.type) + " +" +
                                               HeroGrowth::numberText("%lld", change < 0 ? -change : change),
                                           "air", 25);
        text->setVisible(false);
        text->setColor(eng::Color3B(0, 255, 0));
        text->setPosition(eng::Vec2(m_card->getContentSize().width / 2 + Tools::getRand(kRiseRandom),
                                    170 + Tools::getRand(kRiseRandom)));
        m_card->addChild(text);
        // The text stays hidden for its delay, then climbs 80 units in 0.6 s and removes itself.
        // As the next one starts after 0.3 s, two are usually in view together.
        text->runAction(eng::Sequence::create(eng::DelayTime::create(delay), eng::Show::create(),
                                              eng::MoveBy::create(0.6f, eng::Vec2(0, 80)),
                                              eng::RemoveSelf::create(), nullptr));
        delay += kTextStep;
    }
    return delay;
}

// Runs on every refresh, so paging to another hero can move the guide on as well.
void CharacterShowPopBox::guideForHero(CharacterItem* hero) {
    UiGuide* guide = UiGuide::get();
    if (!guide || !hero) return;
    if (hero->isFullEquip()) guide->jumpToStep(kStepGradeUp);
    PlayerDatas* player = PlayerDatas::getInstance();
    if (!player || player->m_level < kSkillGuideLevel) return;
    for (int i = 0; i < CharacterItem::kSkillSlots; ++i) {
        // One skill below the limit for the hero's level is enough to offer the skill guide; the
        // loop stops there so that it is offered once per call.
        if (hero->m_skillLevels[i] <
            CharacterItem::getSkillUpgradeLimitLv(static_cast<int>(hero->m_level), i)) {
            guide->offerGuide(kSkillGuide, 1);
            break;
        }
    }
}

// Picks the widget a guide step should point at. False means the step is not one of this popup's;
// a step it knows returns true even when no widget fits at the moment.
bool CharacterShowPopBox::doGuideStep(GuideStep* step, bool flag) {
    UiGuide* guide = UiGuide::get();
    if (!guide || !step) return false;
    eng::Node* target = nullptr;
    switch (guide->getStepType(step)) {
        case kStepEquipSlot:
            // Searches from the first slot for one that can be equipped now, whereas the
            // empty-slot step below searches from the last slot backwards and accepts any empty
            // one.
            for (int slot = 0; m_hero && slot < CharacterItem::kSlots && !target; ++slot)
                if (m_hero->checkCanEquip(slot)) target = m_slots[slot];
            break;
        case kStepEmptySlot:
            for (int slot = CharacterItem::kSlots - 1; m_hero && slot >= 0 && !target; --slot) {
                const ItemValue* worn = m_hero->m_wornItems[slot].Get();
                if (!worn || worn->m_count == 0) target = m_slots[slot];
            }
            break;
        case kStepGradeUp:
            if (m_hero) target = child(m_root, "Button_33");
            break;
        case kStepSkills:
            if (m_hero) target = child(m_root, "Button_44");
            break;
        case kStepClose:
            target = child(m_root, "Button_60");
            break;
        default:
            return false;
    }
    // With flag set the step is only acknowledged, and the pointer is not moved.
    if (!flag && target) guide->showStep(step, target);
    return true;
}
