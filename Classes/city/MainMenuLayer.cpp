/*
 * Builds the main menu bar from its layout and keeps it in step with the player's data, the open
 * features, the activities and the missions. init collects the widgets, parks the main buttons at
 * the fold button, subscribes to the update bus, and then lets the use decide which parts appear.
 * After that, bus events arrive in onUpdate, which calls the matching refresh method, while
 * touches arrive by widget name in onButtonTouchEvent, which looks up the press and acts on it.
 * The fold counter is shared by toggle, foldStepDone and the touch handler: while it runs, presses
 * and further toggles are ignored.
 */
#include "Classes/city/MainMenuLayer.h"

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/model/Characters.h"
#include "Classes/app/model/ChatMessages.h"
#include "Classes/app/model/PlayerDatas.h"
#include "Classes/app/model/SaveDatas.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/city/CityWidgets.h"
#include "Classes/city/TeamDetailPopBox.h"
#include "Classes/data/Tools.h"
#include "Classes/protocol/KroActivityReplies.h"
#include "Classes/protocol/KroMissionReplies.h"
#include "Classes/protocol/KroNetworkService.h"
#include "Classes/protocol/KroNetworkServiceEvent.h"
#include "Classes/protocol/KroWorldBossReplies.h"
#include "Classes/shell/GameApp.h"
#include "Classes/shell/GameAppHooks.h"
#include "Classes/ui/KroUI.h"
#include "Classes/ui/base/UiGuide.h"
#include "platform/engine/actions/ActionComposite.h"
#include "platform/engine/actions/ActionEase.h"
#include "platform/engine/actions/ActionInstant.h"
#include "platform/engine/actions/ActionInterval.h"
#include "platform/engine/armature/Armature.h"
#include "platform/engine/armature/ArmatureAnimation.h"
#include "platform/engine/armature/ArmatureDataManager.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/ImageView.h"
#include "platform/engine/ui/LayoutReader.h"
#include "platform/engine/ui/LoadingBar.h"
#include "platform/engine/ui/Text.h"

namespace {
using Slots = MainMenuSlots;
const char* const kDayArmatureFile = "map_day.csb";
const char* const kActivityArmatureFile = "ui_huodong.csb";
const char* const kFirstChargeFile = "ui_shouchong.csb";
// Tags the first-charge armature so that later refreshes find it on its button and do not add
// another.
const int kFirstChargeTag = 95687;
const int kHeadTag = 10;
const uint32_t kClaimable = 2;
// The tip kind of the activities' red spot.
const uint32_t kActivityTip = 1;
const float kBumpScale = 1.5f;
const float kBumpSeconds = 0.2f;
const char* const kFoldedImage = "map/map-mainbutton.png";
const char* const kUnfoldedImage = "map/map-mainbutton-tanqi.png";

eng::ui::Widget* redSpot(eng::ui::Widget* button) { return CityWidgets::seek(button, "Image_redspot"); }

void setShown(eng::ui::Widget* widget, bool shown) {
    if (widget) widget->setVisible(shown);
}

// Null while there is no network handler, so callers must test the result before reading the
// activity lists.
tw::Kro::KroNetworkService* service() {
    KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    return handler ? handler->getKroNetworkService() : nullptr;
}

// One task in the claimable state is enough. Null tasks are skipped, and an activity without tasks
// has nothing to claim.
bool hasClaimable(const tw::Kro::KroActivityInfo& activity) {
    for (const auto& task : activity.tasks)
        if (task && task->state == kClaimable) return true;
    return false;
}
}  // namespace

// When init fails the layer is deleted here and the caller gets null. Otherwise it is
// autoreleased, so the caller has to add it to a parent or retain it to keep it alive.
MainMenuLayer* MainMenuLayer::create(MainMenuUse use) {
    auto* layer = new MainMenuLayer();
    if (!layer->init(use, true)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

MainMenuLayer::~MainMenuLayer() {
    unloadAnimis();
    // The listener added in init captures this layer, so it has to leave the bus before the layer
    // is gone; a later event would otherwise call into a destroyed object.
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->removeListenerByTarget(this);
    eng::ArmatureDataManager::getInstance()->removeArmatureFileInfo(kDayArmatureFile);
}

bool MainMenuLayer::init(MainMenuUse use, bool animate) {
    if (!eng::Layer::init()) return false;
    m_use = use;
    m_root = dynamic_cast<eng::ui::Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!m_root) return false;
    addChild(m_root);
    m_lowerBar = CityWidgets::seek(m_root, "Image_xzhedang");
    m_upperBar = CityWidgets::seek(m_root, "Image_szhedang");
    m_namePlate = CityWidgets::seek(m_root, "name");
    auto act = [this](const std::string& name) { onButtonTouchEvent(name); };
    // Sorts the buttons into two arrays by type: main types index m_main directly, the others
    // index m_side after subtracting kMainCount. A button the layout lacks leaves its entry null,
    // which is why later loops test each pointer. The tag starts as the slot type, but
    // initViewOpen replaces it with an activity type on the featured and exchange slots.
    for (const Slots::Slot& slot : Slots::kSlots) {
        eng::ui::Widget* button = CityWidgets::seek(m_root, slot.button);
        if (!button) continue;
        button->setTag(slot.type);
        if (Slots::isMainType(slot.type))
            m_main[slot.type] = button;
        else
            m_side[slot.type - Slots::kMainCount] = button;
    }
    m_expand = CityWidgets::seek(m_root, "Image_6");
    if (m_expand) m_expand->setTouchEnabled(true);

    m_heroSpot = redSpot(getMenuButton(Slots::BtnHeroes));
    m_missionSpot = redSpot(getMenuButton(Slots::BtnMissions));
    m_dailySpot = redSpot(getMenuButton(Slots::BtnDaily));
    if (m_dailySpot) m_dailySpot->setLocalZOrder(10);
    m_signSpot = redSpot(getMenuButton(Slots::BtnSign));
    setShown(m_signSpot, false);
    setShown(redSpot(getMenuButton(Slots::BtnActivity)), false);

    eng::ArmatureDataManager::getInstance()->addArmatureFileInfo(kDayArmatureFile);
    CityWidgets::addArmature("map_day", 0, getMenuButton(Slots::BtnDaily));

    if (auto* name = dynamic_cast<eng::ui::Text*>(CityWidgets::seek(m_root, "Label_38")))
        KroUI::setTextShadow(name, eng::Color4B(0, 0, 0, 150), eng::Size(0, -2), -2);
    static const char* const kCurrencyIcons[][2] = {
        {"ui-icon-gold", "Image_lab"}, {"ui-icon-diamond", "Image_20"}, {"ui_icon-jitui", "Image_21"}};
    for (const auto& icon : kCurrencyIcons) {
        if (auto* image = dynamic_cast<eng::ui::ImageView*>(CityWidgets::seek(m_root, icon[1]))) {
            // The still icon is made transparent instead of invisible, because an invisible node
            // would also hide the armature placed on it.
            image->setOpacity(0);
            CityWidgets::addArmature(icon[0], 0, image, -1);
        }
    }

    for (eng::ui::Widget* side : m_side)
        if (side) CityWidgets::onEnded(m_root, side->getName(), act);
    const eng::Vec2 origin = m_expand ? m_expand->getPosition() : eng::Vec2::ZERO;
    // The layout position has to be saved before the button is moved to the fold button, since
    // toggle uses m_unfolded as the target when unfolding and the start when folding. Cascading
    // opacity lets a button's children fade together with it.
    for (int i = 0; i < Slots::kMainCount; ++i) {
        eng::ui::Widget* button = m_main[i];
        if (!button) continue;
        button->setCascadeOpacityEnabled(true);
        m_unfolded[i] = button->getPosition();
        button->setPosition(origin);
        button->setOpacity(0);
        CityWidgets::onEnded(m_root, button->getName(), act);
    }
    for (const char* name :
         {"Button_jinqian", "Button_zuanshi", "Button_tili", "Image_6", "Button_vip", "Image_player_icon"})
        CityWidgets::onEnded(m_root, name, act);

    // Everything that depends on the use starts hidden here, and initWithUse then only has to
    // switch on the parts its use needs.
    setShown(m_upperBar, false);
    setShown(m_lowerBar, false);
    if (m_namePlate) {
        m_namePlate->setVisible(false);
        m_namePlate->setTouchEnabled(false);
    }
    for (eng::ui::Widget* side : m_side) {
        if (!side) continue;
        side->setVisible(false);
        side->setEnabled(false);
    }
    loadAnimis();
    addAnimis();
    m_tips[0] = CityWidgets::onEnded(m_root, "Button_tip", act);
    m_tips[1] = CityWidgets::onEnded(m_root, "Button_tip2", act);
    // The mission previews stay hidden until reLoadMission has a mission to put in them.
    for (eng::ui::Widget* tip : m_tips) setShown(tip, false);

    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->addListener(this, [this](void*, UpdateListenerEvent& e) { onUpdate(e); },
                         {kUpdateMainMenu, kUpdatePlayerInfo, kUpdateRedDot, kUpdateActivityList,
                          tw::Kro::KroNetworkServiceEvent::EventTypeGetMissionList,
                          tw::Kro::KroNetworkServiceEvent::EventTypeMissionComplete,
                          tw::Kro::KroNetworkServiceEvent::EventTypeTipShow});
    // The order matters: for the city initWithUse shows the whole row of side buttons, and
    // refreshSlots then hides those whose feature is closed or whose activity is absent. The other
    // way round, closed features would reappear.
    initWithUse(use, animate);
    refreshSlots();
    updatePlayerPro(true);
    refreshRedDots();
    return true;
}

// The uses build on each other. UseOther gets the upper bar only and leaves the main buttons
// folded and transparent; the other uses add the lower bar and unfold the main buttons; UseCity
// also gets the name plate and the side buttons, with touch switched on.
void MainMenuLayer::initWithUse(MainMenuUse use, bool animate) {
    setShown(m_upperBar, true);
    if (use == UseOther) return;
    setShown(m_lowerBar, true);
    if (use == UseCity) {
        if (m_namePlate) {
            m_namePlate->setVisible(true);
            m_namePlate->setTouchEnabled(true);
        }
        for (eng::ui::Widget* side : m_side) {
            if (!side) continue;
            side->setVisible(true);
            side->setEnabled(true);
        }
    }
    toggle(true, animate);
}

eng::ui::Widget* MainMenuLayer::getMenuButton(int type) const {
    if (Slots::isMainType(type)) return m_main[type];
    return sideButton(type);
}

// A type below kMainCount gives a negative index and one past the side buttons an index that is
// too large; both return null, so callers can pass types unchecked.
eng::ui::Widget* MainMenuLayer::sideButton(int type) const {
    const int index = type - Slots::kMainCount;
    return index >= 0 && index < Slots::kSideCount ? m_side[index] : nullptr;
}

void MainMenuLayer::refreshSlots() {
    for (unsigned slot = 0; slot < static_cast<unsigned>(Slots::kSlotCount); ++slot) initViewOpen(slot);
}

// The argument is an index into kSlots, not a button type. Main buttons need only an open feature,
// while side buttons also need the city use. Only visibility is decided here; position, opacity
// and the enabled flag belong to the fold, so a refresh can run at any time without disturbing it.
void MainMenuLayer::initViewOpen(unsigned slot) {
    if (slot >= static_cast<unsigned>(Slots::kSlotCount)) return;
    const Slots::Slot& s = Slots::kSlots[slot];
    eng::ui::Widget* button = getMenuButton(s.type);
    if (!button) return;
    PlayerDatas* player = PlayerDatas::getInstance();
    const bool open = player && player->checkViewOpen(s.view, false);
    bool visible = open && (Slots::isMainType(s.type) || m_use == UseCity);
    tw::Kro::KroNetworkService* net = service();
    // Featured slots show the normal activities by position: BtnFeatured0 takes entry 0, the next
    // type entry 1, and so on. A slot beyond the end of the list, or with a null entry, is hidden
    // even though its feature is open. The comparison relies on the featured types being the
    // highest ones.
    if (visible && s.type >= Slots::BtnFeatured0) {
        const size_t index = static_cast<size_t>(s.type - Slots::BtnFeatured0);
        const tw::Kro::KroActivityInfo* activity = net && index < net->GetNormalActivityList().size()
                                                       ? net->GetNormalActivityList()[index].Get()
                                                       : nullptr;
        if (!activity) {
            visible = false;
        } else {
            // onButtonTouchEvent reads this tag at the press to tell the activities view which
            // activity to open, so it must follow the list at each refresh.
            button->setTag(static_cast<int>(activity->activityType));
            // This method runs again with each refresh, so the armature is added only if the
            // button does not carry it yet.
            if (s.type == Slots::BtnFeatured0 && !button->getChildByTag(kFirstChargeTag)) {
                eng::ArmatureDataManager::getInstance()->addArmatureFileInfo(kFirstChargeFile);
                CityWidgets::addArmature("ui_shouchong", 0, button, 0, kFirstChargeTag);
            }
            const std::string icon = Slots::activityIconPath(activity->activityType);
            auto* b = dynamic_cast<eng::ui::Button*>(button);
            // An activity type without an icon path keeps the picture the button already has.
            if (b && !icon.empty()) b->loadTextureNormal(icon);
            setShown(redSpot(button), hasClaimable(*activity));
        }
    } else if (visible && s.type == Slots::BtnActChange) {
        // This slot shows only the first entry of the take-activity list and disappears when that
        // list is empty.
        const tw::Kro::KroActivityInfo* first =
            net && !net->GetTakeActivityList().empty() ? net->GetTakeActivityList()[0].Get() : nullptr;
        if (!first) {
            visible = false;
        } else {
            button->setTag(static_cast<int>(first->activityType));
            const std::string icon = Slots::activityIconPath(first->activityType);
            auto* b = dynamic_cast<eng::ui::Button*>(button);
            if (b && !icon.empty()) b->loadTextureNormal(icon);
        }
    }
    button->setVisible(visible);
}

void MainMenuLayer::bump(eng::Node* label) {
    if (!label) return;
    // A second change during a bump replaces the running one. Both scales are absolute, so an
    // interrupted label still ends at 1.0 and does not stay enlarged.
    label->stopAllActions();
    label->runAction(eng::Sequence::create(eng::ScaleTo::create(kBumpSeconds, kBumpScale),
                                           eng::ScaleTo::create(kBumpSeconds, 1.0f), nullptr));
}

// Writes the player's values into the widgets, then compares them with the values shown last time
// to choose which labels to bump. The m_shown fields must be updated after that comparison, and
// they are updated even when bumpChanged is false, so a silent refresh does not cause a bump
// later.
void MainMenuLayer::updatePlayerPro(bool bumpChanged) {
    PlayerDatas* p = PlayerDatas::getInstance();
    if (!p) return;
    if (m_use == UseCity) {
        CityWidgets::setNumber(m_root, "AtlasLabel_41", p->m_vipLevel);
        // Levels are stored from 0, so a stored level of 9 is displayed as 10.
        CityWidgets::setNumber(m_root, "BitmapLabel_7", static_cast<long long>(p->m_level) + 1);
    }
    // The head image is rebuilt only when its id changes, as this method runs on each player
    // update. The old one is removed by tag first, so that heads do not pile up on the icon.
    if (p->m_headId != m_shownHead) {
        m_shownHead = p->m_headId;
        if (eng::ui::Widget* icon = CityWidgets::seek(m_root, "Image_player_icon")) {
            icon->removeChildByTag(kHeadTag);
            if (eng::ui::Widget* head =
                    KroUI::createPlayerHeadImage(static_cast<int>(p->m_headId), 1.0f, 0)) {
                head->setTag(kHeadTag);
                // Touch is off on the head so that it does not take the press meant for the icon
                // below it, which opens the profile.
                head->setTouchEnabled(false);
                icon->addChild(head);
            }
        }
    }
    if (auto* bar = dynamic_cast<eng::ui::LoadingBar*>(CityWidgets::seek(m_root, "ProgressBar_4")))
        bar->setPercent(Slots::expPercent(p->m_exp, p->m_expMax));
    CityWidgets::setText(m_root, "Label_38", p->m_name);
    std::string text;
    p->getGoldStr(text);
    CityWidgets::setText(m_root, "BitmapLabel_jinqian", text);
    p->getDiamondStr(text);
    CityWidgets::setText(m_root, "BitmapLabel_zuanshi", text);
    CityWidgets::setNumber(m_root, "AtlasLabel_ti", p->m_energy);
    CityWidgets::setNumber(m_root, "AtlasLabel_li", p->m_energyMax);
    if (bumpChanged) {
        // Gold is compared as a signed 64-bit value, the same conversion used when it is stored
        // below.
        if (static_cast<long long>(p->m_gold) != m_shownGold)
            bump(CityWidgets::seek(m_root, "BitmapLabel_jinqian"));
        if (p->m_diamond != m_shownDiamond) bump(CityWidgets::seek(m_root, "BitmapLabel_zuanshi"));
        if (p->m_energy != m_shownEnergy) bump(CityWidgets::seek(m_root, "AtlasLabel_ti"));
        if (p->m_energyMax != m_shownEnergyMax) bump(CityWidgets::seek(m_root, "AtlasLabel_li"));
    }
    m_shownGold = static_cast<long long>(p->m_gold);
    m_shownDiamond = p->m_diamond;
    m_shownEnergy = p->m_energy;
    m_shownEnergyMax = p->m_energyMax;
}

// Fills the two previews from the first two main missions: preview 0 takes mission 0, preview 1
// takes mission 1. With one mission the second preview is hidden. If the mission feature is still
// closed, the method returns early and the previews stay as they were.
void MainMenuLayer::reLoadMission() {
    PlayerDatas* player = PlayerDatas::getInstance();
    KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    if (!player || !handler || !player->checkViewOpen(PlayerDatas::ViewMission, false)) return;
    const auto& missions = handler->getMainMissions();
    for (size_t i = 0; i < 2; ++i) {
        eng::ui::Widget* tip = m_tips[i];
        if (!tip) continue;
        if (i >= missions.size() || !missions[i]) {
            tip->setVisible(false);
            continue;
        }
        tw::Kro::KroMissionDetail* mission = missions[i].Get();
        tip->setVisible(true);
        if (auto* label = dynamic_cast<eng::ui::Text*>(CityWidgets::seek(tip, "Label_12"))) {
            // The string is built from pointer and length because the reply's title is the
            // protocol's own string type, not a std::string.
            label->setString(std::string(mission->title.c_str(), mission->title.Length()));
            KroUI::setTextStroke(label, eng::Color3B(0, 0, 0));
        }
        if (auto* image = dynamic_cast<eng::ui::ImageView*>(CityWidgets::seek(tip, "Image_jineng")))
            image->loadTexture(mission->done ? "map/map-kulo-1.png" : "map/map-kulo-2.png");
        // The swing repeats forever, so the old one is stopped before a new one starts; otherwise
        // each mission update would add another action turning the same widget.
        tip->stopAllActions();
        // The pause gets a random part so that the two previews do not swing in step: a draw of
        // 5000 gives a rest of 1.5 seconds.
        const float rest = 1.0f + static_cast<float>(Tools::getRand(10000)) / 10000.0f;
        tip->runAction(eng::RepeatForever::create(
            eng::Sequence::create(eng::RotateTo::create(0.2f, 30), eng::RotateTo::create(0.2f, -20),
                                  eng::RotateTo::create(0.1f, 0), eng::DelayTime::create(rest), nullptr)));
    }
}

// Folds or unfolds the main buttons. A call during a running fold, or one asking for the state the
// bar is already in, does nothing. m_expanded changes at the start of the motion, so it names the
// state being moved to, not the one on screen.
void MainMenuLayer::toggle(bool expand, bool animate) {
    if (m_toggleCounter != kNoFold || expand == m_expanded) return;
    m_expanded = expand;
    const eng::Vec2 origin = m_expand ? m_expand->getPosition() : eng::Vec2::ZERO;
    // Without animation the end state is set at once and the counter stays at kNoFold, so presses
    // are accepted immediately.
    if (!animate) {
        for (int i = 0; i < Slots::kMainCount; ++i) {
            eng::ui::Widget* b = m_main[i];
            if (!b) continue;
            b->stopAllActions();
            b->setOpacity(expand ? 255 : 0);
            b->setPosition(expand ? m_unfolded[i] : origin);
            b->setEnabled(expand);
        }
        return;
    }
    if (auto* image = dynamic_cast<eng::ui::ImageView*>(m_expand))
        image->loadTexture(expand ? kUnfoldedImage : kFoldedImage);
    // The counter has to be 0 before the loop, since foldStepDone ignores calls while it is
    // kNoFold. From here until the last button is counted, presses and toggles are locked out.
    m_toggleCounter = 0;
    for (int i = 0; i < Slots::kMainCount; ++i) {
        eng::ui::Widget* b = m_main[i];
        if (!b) {
            // A missing button counts as finished straight away. Without this the counter would
            // never reach kMainCount and the bar would stay locked.
            foldStepDone();
            continue;
        }
        b->stopAllActions();
        // Each button is put at the start of its motion explicitly, so the fold does not depend on
        // where an earlier action left it.
        b->setOpacity(expand ? 0 : 255);
        b->setPosition(expand ? origin : m_unfolded[i]);
        b->setEnabled(expand);
        eng::FiniteTimeAction* motion;
        if (expand)
            motion =
                eng::Spawn::create(eng::EaseSineOut::create(eng::MoveTo::create(kFoldSeconds, m_unfolded[i])),
                                   eng::EaseSineOut::create(eng::FadeIn::create(kFoldSeconds)), nullptr);
        else
            motion = eng::Spawn::create(eng::EaseSineIn::create(eng::MoveTo::create(kFoldSeconds, origin)),
                                        eng::EaseSineIn::create(eng::FadeOut::create(kFoldSeconds)), nullptr);
        // Counting comes after the motion in the sequence, so the lock lasts until the buttons
        // have arrived.
        b->runAction(
            eng::Sequence::create(motion, eng::CallFunc::create([this] { foldStepDone(); }), nullptr));
    }
}

void MainMenuLayer::foldStepDone() {
    if (m_toggleCounter == kNoFold) return;
    // The step that brings the count to kMainCount resets it to kNoFold, which ends the fold and
    // lets presses through again.
    if (++m_toggleCounter >= Slots::kMainCount) m_toggleCounter = kNoFold;
}

// Handles a press by widget name: Slots::pressOf gives its kind, target view, guide step and
// record flag. Presses are dropped while the bar is folding, for names without an entry, and when
// the app does not exist. Kinds that do more than open a view return from the switch; the rest
// fall through to the jump at the end.
void MainMenuLayer::onButtonTouchEvent(const std::string& widget) {
    if (m_toggleCounter != kNoFold) return;
    const Slots::Press* press = Slots::pressOf(widget);
    GameApp* app = GameApp::peekInstance();
    if (!press || !app) return;
    UiGuide* guide = UiGuide::get();
    if (press->kind == Slots::PressExpand) {
        // The guide hears of this button only when the press folds an unfolded bar; unfolding
        // reports nothing. The call must come before toggle, which flips m_expanded.
        if (guide && m_expanded) guide->doStep(press->guideStep, press->guideFlag);
        toggle(!m_expanded, true);
        return;
    }
    // The guide step is reported before the view changes, and a step of 0 means the press has
    // none.
    if (guide && press->guideStep) guide->doStep(press->guideStep, press->guideFlag);
    switch (press->kind) {
        case Slots::PressBuyGold:
            app->queryBuyGold(true);
            return;
        case Slots::PressBuyEnergy:
            app->queryBuyEnergy();
            return;
        case Slots::PressProfile:
            CityWidgets::show(TeamDetailPopBox::create(), true);
            return;
        case Slots::PressActivity: {
            eng::ui::Widget* button = CityWidgets::seek(m_root, widget);
            // The activity type is handed over before the jump, so that it is already set when the
            // activities view opens. The tag is the one initViewOpen stored on the button.
            if (GameAppHooks::get().views.setActivityType && button)
                GameAppHooks::get().views.setActivityType(button->getTag());
            app->jumpView(PlayerDatas::ViewActivities, true, false);
            return;
        }
        case Slots::PressTip: {
            // The preview's mission is looked up at the press: the list may have been replaced.
            const size_t index = widget == "Button_tip" ? 0 : 1;
            KroNetworkHandler* handler = KroNetworkHandler::getInstance();
            const tw::Kro::KroMissionDetail* mission = handler && index < handler->getMainMissions().size()
                                                           ? handler->getMainMissions()[index].Get()
                                                           : nullptr;
            // A finished mission leads to the mission view. An unfinished one, or none at that
            // index, leads to the view in the press entry.
            if (mission && mission->done)
                app->jumpView(PlayerDatas::ViewMission, true, false);
            else
                app->jumpView(static_cast<PlayerDatas::ViewFlag>(press->view), false, false);
            return;
        }
        default:
            break;
    }
    const bool jumped = app->jumpView(static_cast<PlayerDatas::ViewFlag>(press->view), press->animate, false);
    SaveDatas* saves = SaveDatas::getInstance();
    // The visit is recorded only if the jump succeeded and the press has a nonzero record value,
    // so a refused jump does not mark the feature as opened.
    if (jumped && press->recorded && saves && saves->m_gamePlayerData)
        saves->m_gamePlayerData->openView(press->recorded);
}

// Hero and chat spots come from their own models and are refreshed even without player data; the
// mission, daily and sign-in spots need it. New chat messages light the spot only while the chat
// view is closed.
void MainMenuLayer::refreshRedDots() {
    PlayerDatas* p = PlayerDatas::getInstance();
    if (Characters* roster = Characters::getInstance()) setShown(m_heroSpot, roster->hasWork());
    if (ChatMessages* chat = ChatMessages::getInstance())
        setShown(redSpot(sideButton(Slots::BtnChat)), !chat->isInChatView() && chat->isNew());
    if (!p) return;
    setShown(m_missionSpot, p->m_bCompleteTask);
    setShown(m_dailySpot, p->m_bCompleteDayTask);
    setShown(m_signSpot, p->m_bCanSign);
}

void MainMenuLayer::onUpdate(UpdateListenerEvent& event) {
    using E = tw::Kro::KroNetworkServiceEvent;
    switch (event.type) {
        case E::EventTypeGetMissionList:
        case E::EventTypeMissionComplete:
            if (m_use == UseCity) reLoadMission();
            break;
        case E::EventTypeTipShow: {
            auto* net = static_cast<UpdateTypeNetworkEventHandValue&>(event).getEvent();
            // The event's own type is checked before the static_cast below, because that cast does
            // no check at run time and another event class would be read wrongly.
            if (!net || net->type != tw::Kro::KroTipShowNotifyEvent::kOwnType) break;
            auto* tips = static_cast<tw::Kro::KroTipShowNotifyEvent*>(net);
            // Only tips of the activity kind change the spot; a notice without one leaves it as it
            // is.
            for (const auto& tip : tips->tips)
                if (tip && tip->tipId == kActivityTip)
                    setShown(redSpot(sideButton(Slots::BtnActivity)), tip->state != 0);
            break;
        }
        case kUpdatePlayerInfo:
            updatePlayerPro(true);
            break;
        case kUpdateRedDot:
            refreshRedDots();
            break;
        case kUpdateActivityList: {
            // refreshSlots updates the slots' own pictures and spots first. The general activity
            // button is then lit if at least one entry of the full activity list has something to
            // claim, so it also covers activities without a slot on the bar.
            refreshSlots();
            bool claimable = false;
            if (tw::Kro::KroNetworkService* net = service())
                for (const auto& a : net->GetActivityList()) claimable = claimable || (a && hasClaimable(*a));
            setShown(redSpot(sideButton(Slots::BtnActivity)), claimable);
            break;
        }
        case kUpdateMainMenu:
            refreshSlots();
            break;
        default:
            break;
    }
}

void MainMenuLayer::loadAnimis() {
    eng::ArmatureDataManager::getInstance()->addArmatureFileInfo(kActivityArmatureFile);
}

// The one entry of the list has count 0: its file is loaded, no instance placed.
void MainMenuLayer::addAnimis() {}

// Counterpart of loadAnimis, called from the destructor, which also runs when init fails before
// loadAnimis was reached.
void MainMenuLayer::unloadAnimis() {
    eng::ArmatureDataManager::getInstance()->removeArmatureFileInfo(kActivityArmatureFile);
}
