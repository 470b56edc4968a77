/*
 * Builds the main city and routes what happens in it. init loads the layout, finds the widgets and
 * wires the touches; the first finished transition starts the bus and guide listeners, the frame
 * update and the loading of the map armatures, one file after another. When the last file is in,
 * the armatures are placed and the server is asked for missions and the world boss. From then on
 * presses, bus events, guide steps and frames act on the same widgets, and most look-ups may have
 * found nothing, so their results are tested before use.
 */
#include "Classes/city/GameMainCityView.h"

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/model/PlayerDatas.h"
#include "Classes/app/model/SaveDatas.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/app/services/KroChannelService.h"
#include "Classes/city/CityBuildings.h"
#include "Classes/city/CityWidgets.h"
#include "Classes/city/MainMenuHosts.h"
#include "Classes/city/MainMenuLayer.h"
#include "Classes/city/ModifyNickNamePopBox.h"
#include "Classes/data/Tools.h"
#include "Classes/protocol/KroGameServerCommands.h"
#include "Classes/protocol/KroNetworkServiceEvent.h"
#include "Classes/protocol/KroWorldBossReplies.h"
#include "Classes/shell/GameApp.h"
#include "Classes/shell/GameAppHooks.h"
#include "Classes/shell/GameAppScreens.h"
#include "Classes/ui/base/MessageTipBox.h"
#include "Classes/ui/base/PopBox.h"
#include "Classes/ui/base/UiGuide.h"
#include "platform/engine/actions/ActionComposite.h"
#include "platform/engine/actions/ActionInstant.h"
#include "platform/engine/actions/ActionInterval.h"
#include "platform/engine/armature/Armature.h"
#include "platform/engine/armature/ArmatureAnimation.h"
#include "platform/engine/armature/ArmatureDataManager.h"
#include "platform/engine/core/Director.h"
#include "platform/engine/input/EventDispatcher.h"
#include "platform/engine/input/EventListener.h"
#include "platform/engine/scene/Layer.h"
#include "platform/engine/ui/ActionTimeline.h"
#include "platform/engine/ui/Layout.h"
#include "platform/engine/ui/LayoutReader.h"

namespace {
using E = tw::Kro::KroNetworkServiceEvent;
const char* const kIdleHintFile = "publish/ui_effect/ui_guide.csb";
const int kIdleHintMovement = 2;
const float kSwingSeconds = 10.0f;
const float kSwingDegrees = 20.0f;
const float kWhiteFadeSeconds = 1.0f;
const int kGuideHeroBar = 36;
const int kGuideBarFree = 254;

eng::ui::Widget* widgetOf(eng::Node* node) { return dynamic_cast<eng::ui::Widget*>(node); }

// Widgets are hidden or shown with their touch.
void setAvailable(eng::ui::Widget* widget, bool on) {
    if (!widget) return;
    widget->setVisible(on);
    widget->setTouchEnabled(on);
}
}  // namespace

bool GameMainCityView::m_bCGEnter = false;

eng::Scene* GameMainCityView::createScene() {
    GameMainCityView* scene = create();
    if (scene) scene->setName("GameMainCityView");
    return scene;
}

GameMainCityView* GameMainCityView::create() {
    auto* scene = new GameMainCityView();
    // autorelease comes only after a successful init, because a failed scene is deleted directly.
    if (!scene->init()) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

GameMainCityView::~GameMainCityView() {
    // The bus and the guide hold callbacks that capture this scene, so both are told to drop them
    // before it goes.
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->removeListenerByTarget(this);
    if (UiGuide* guide = UiGuide::get()) guide->removeListener(this);
    unloadAnimis();
}

bool GameMainCityView::init() {
    if (!KroScene::init()) return false;
    // The listeners hang on a layer of their own, whose z order sets their priority against the
    // scene's other nodes.
    eng::Layer* touchLayer = eng::Layer::create();
    addChild(touchLayer, kTouchLayerZ);
    auto* listener = eng::EventListenerTouchOneByOne::create();
    // Touches are not swallowed, so one touch can both drag the rings and press a building;
    // onButtonTouchEvent tells the two apart afterwards.
    listener->setSwallowTouches(false);
    listener->onTouchBegan = [this](eng::Touch* t, eng::Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](eng::Touch* t, eng::Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](eng::Touch* t, eng::Event* e) { onTouchEnded(t, e); };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                               touchLayer);
    auto* keys = eng::EventListenerKeyboard::create();
    keys->onKeyReleased = [](eng::KeyCode code, eng::Event*) {
        if (code != eng::KeyCode::KEY_BACK && code != eng::KeyCode::KEY_BACKSPACE) return;
        if (KroChannelService* channel = KroChannelService::getInstance()) channel->exit();
    };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys,
                                                                                               touchLayer);

    m_root = widgetOf(eng::ui::LayoutReader::createNode(kLayout));
    if (!m_root) return false;
    // Anchored at the middle of its lower edge, the layout stays centred and stands on the bottom
    // of the screen whatever the width.
    m_root->setAnchorPoint(eng::Vec2(0.5f, 0.0f));
    m_root->setPosition(eng::Vec2(getContentSize().width * 0.5f, 0.0f));
    addChild(m_root);
    m_menu = MainMenuHosts::attach(MainMenuHosts::HostCity, this);

    // Index i holds "level_2" to "level_5", so index 3 is the outer ring and matches the order of
    // kFactors. A ring the layout lacks stays null.
    for (int i = 0; i < CityRingMotion::kRings; ++i)
        m_rings[i] = CityWidgets::seek(m_root, "level_" + std::to_string(i + 2));
    m_background = CityWidgets::seek(m_rings[CityRingMotion::kRings - 1], "bg_02");
    m_mailSpot = CityWidgets::seek(CityWidgets::seek(m_root, "Button_mail"), "Image_redspot");
    m_barSpot = CityWidgets::seek(CityWidgets::seek(m_root, "Button_jiuba"), "Image_redspot");
    // Both dots stay hidden until a red-dot event reads the player data.
    for (eng::ui::Widget* spot : {m_mailSpot, m_barSpot})
        if (spot) spot->setVisible(false);
    m_smuggler = CityWidgets::seek(m_root, CityBuildings::kSmuggler.button);
    m_darkShop = CityWidgets::seek(m_root, CityBuildings::kDarkShop.button);
    if (m_bCGEnter) {
        // Cleared at once, so that only this entry fades in from white and later ones do not.
        m_bCGEnter = false;
        eng::LayerColor* white = eng::LayerColor::create(eng::Color4B(255, 255, 255, 255));
        addChild(white, kFadeZ);
        white->runAction(eng::Sequence::create(eng::FadeOut::create(kWhiteFadeSeconds),
                                               eng::RemoveSelf::create(), nullptr));
    }
    // Has to follow the two look-ups above, since it sets the visibility of the shops they found.
    updateShopWidgets();
    m_bossTime = CityWidgets::seek(m_root, "Image_shijian");
    if (m_bossTime) m_bossTime->setVisible(false);
    for (const CityBuildings::Building& b : CityBuildings::kBuildings) {
        eng::ui::Widget* button = CityWidgets::onEnded(
            m_root, b.button, [this](const std::string& name) { onButtonTouchEvent(name); });
        // A touch between a building's walls reaches what stands behind it; the hidden shops take
        // their whole box.
        if (button && b.opens != CityBuildings::OpensHiddenShop) button->setAlphaTouchEnabled(true);
        // Gives the building its gray or normal look from the start, before any event arrives.
        initViewOpen(b.view);
    }
    return true;
}

void GameMainCityView::onEnter() {
    KroScene::onEnter();
    GameAppHooks::attachBanner(this);
}

void GameMainCityView::onEnterTransitionDidFinish() {
    resetTip();
    KroScene::onEnterTransitionDidFinish();
    // This hook runs again whenever the scene returns to the front, so the set-up is guarded by a
    // flag; a second pass would add the listeners and load the files twice.
    if (!m_setUpDone) {
        loadAnimis();
        scheduleUpdate();
        if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance()) {
            // The listener is added before the red-dot event is sent below, so the scene receives
            // that event itself and sets both dots at once.
            bus->addListener(this, [this](void*, UpdateListenerEvent& e) { onUpdate(e); },
                             {E::EventTypeShopShowStatus, kUpdateRedDot, kUpdateVipLvUp,
                              kUpdateShopRefreshTime, kUpdateWorldBossTick});
            bus->dispatchListener(kUpdateRedDot);
        }
        m_swing = CityWidgets::seek(m_root, "level_1");
        // From 0 the node turns to -20 in 10 s, jumps to +20, waits 1 s and turns back to 0 in 10
        // s. Each 21 s round ends where the next begins.
        if (m_swing)
            m_swing->runAction(eng::RepeatForever::create(eng::Sequence::create(
                eng::RotateTo::create(kSwingSeconds, -kSwingDegrees),
                eng::CallFunc::create([this] { m_swing->setRotation(kSwingDegrees); }),
                eng::DelayTime::create(1.0f), eng::RotateTo::create(kSwingSeconds, 0), nullptr)));
        if (UiGuide* guide = UiGuide::get()) {
            guide->pushListener(
                this,
                [guide](NewhandGuide* g) { return CityBuildings::acceptsGuide(guide->getGuideType(g)); },
                [this](GuideStep* step, bool skip) { return showGuideStep(step, skip); });
        }
        m_setUpDone = true;
    }
    // Measured only after the transition, which can move the scene and with it the world
    // positions. It stands outside the set-up block so that a failed attempt is repeated on the
    // next entry.
    if (!m_motion.hasBounds()) computeBounds();
}

void GameMainCityView::onExit() {
    KroScene::onExit();
    // The hint is put away on leaving, and the countdown starts from its full length on return.
    resetTip();
}

// ---- map armatures

void GameMainCityView::loadAnimis() {
    // The unlock effect is loaded at once, ahead of the chain of map files, so a building can play
    // it while the map is still loading.
    m_unlockEffect.prepare();
    m_loadIndex = 0;
    loadAsynAnimi();
}

void GameMainCityView::loadAsynAnimi() {
    // m_loadIndex must be below the number of entries; loadAnimiCallback tests that before it asks
    // for the next file.
    const CityBuildings::MapArmature entry =
        CityBuildings::parseArmatureEntry(CityBuildings::kMapArmatures[m_loadIndex]);
    // The scene is held by the director while it waits; the completion comes on the engine thread.
    eng::RefPtr<GameMainCityView> self(this);
    // The callback holds a counted reference, so leaving the city during a load does not destroy
    // the scene under it.
    eng::ArmatureDataManager::getInstance()->addArmatureFileInfoAsync(
        entry.file, [self](float progress) { self->loadAnimiCallback(progress); });
}

void GameMainCityView::loadAnimiCallback(float) {
    // Each call counts as one finished file, whatever the progress value. With three entries the
    // index goes to 1 and 2, each starting the next load, and at 3 the code below runs once.
    if (++m_loadIndex < static_cast<unsigned>(CityBuildings::kMapArmatureCount)) {
        loadAsynAnimi();
        return;
    }
    // Set before the boss information is requested, because reloadWorldBossTime ignores ticks
    // until the armatures are in.
    m_armaturesLoaded = true;
    // Placing has to wait for the whole chain, as addArmature gives null for an armature that is
    // not registered.
    addAnimis();
    if (auto* timeline = eng::ui::LayoutReader::createTimeline(kLayout)) {
        m_root->runAction(timeline);
        timeline->play("Animation0", true);
    }
    if (KroNetworkHandler* handler = KroNetworkHandler::getInstance()) {
        handler->onReqMissionList(0);
        handler->SendCommand(
            tw::Ref<tw::Kro::KroGameServerCommand>(new tw::Kro::KroGameServerWorldBossGetInfoCommand()),
            false, 1.0f);
    }
    // The popup for the nickname comes up on each load of the city until the naming guide is over.
    if (!GameAppHooks::guideOver(kNamingGuide)) CityWidgets::show(ModifyNickNamePopBox::create(), true);
}

void GameMainCityView::addAnimis() {
    for (const char* text : CityBuildings::kMapArmatures) {
        const CityBuildings::MapArmature entry = CityBuildings::parseArmatureEntry(text);
        // A count below 2 looks for a widget with the armature's own name; a count of 3 looks for
        // the name with _1, _2 and _3. Hosts the layout lacks are skipped, and all hosts of an
        // entry play the same armature.
        for (int k = 1; k <= entry.count; ++k) {
            const std::string host = entry.count < 2 ? entry.name : entry.name + "_" + std::to_string(k);
            if (eng::ui::Widget* widget = CityWidgets::seek(m_root, host))
                CityWidgets::addArmature(entry.name, 0, widget);
        }
    }
    if (eng::ui::Widget* light = CityWidgets::seek(m_root, "Image_light3"))
        CityWidgets::addArmature("ui_map_1_icon_07_light2", 0, light);
}

void GameMainCityView::unloadAnimis() {
    eng::ArmatureDataManager* data = eng::ArmatureDataManager::getInstance();
    // The entries are parsed just as for loading, so the file names match the registered ones.
    for (const char* text : CityBuildings::kMapArmatures)
        data->removeArmatureFileInfo(CityBuildings::parseArmatureEntry(text).file);
    // This file was registered by prepare, outside the list of map armatures.
    data->removeArmatureFileInfo(CityUnlockEffect::kFile);
}

// ---- buildings

eng::ui::Widget* GameMainCityView::getBuilding(unsigned viewId) const {
    // Null for a view that no building stands for, which callers such as showNewhand test.
    const std::string name = CityBuildings::getViewButtonName(viewId);
    return name.empty() ? nullptr : CityWidgets::seek(m_root, name);
}

void GameMainCityView::onButtonTouchEvent(const std::string& button) {
    // A drag that ends on a building is no press. The moved flag stays up until the next touch
    // begins, so it does not matter whether the button or the touch layer hears of the release
    // first.
    if (m_motion.isMoved()) return;
    const int index = CityBuildings::indexOfButton(button);
    GameApp* app = GameApp::peekInstance();
    if (index == CityBuildings::kNone || !app) return;
    const CityBuildings::Building& b = CityBuildings::kBuildings[index];
    UiGuide* guide = UiGuide::get();
    const auto view = static_cast<PlayerDatas::ViewFlag>(b.view);
    switch (b.opens) {
        case CityBuildings::OpensHiddenShop:
            pressHiddenShop(button);
            return;
        case CityBuildings::OpensArena: {
            if (guide) {
                // This building has two guide steps, and a press reports both. That happens before
                // the lock check, so they are reported even while the arena is locked.
                guide->doStep(b.guideStep, UiGuide::kFlagAdvance);
                guide->doStep(b.secondStep, UiGuide::kFlagAdvance);
            }
            PlayerDatas* player = PlayerDatas::getInstance();
            if (player && player->checkViewOpen(b.view, true)) {
                // The building leads to the mode chooser, without the enter animation; the arena's
                // own view (the ranked arena) opens from there.
                if (PopBox* chooser = GameAppScreens::createPopup(GameApp::PopupArenaModes, 0)) {
                    app->showPopBox(chooser, false);
                    openView(b.view);
                }
            }
            return;
        }
        case CityBuildings::OpensHeroBar: {
            if (guide) guide->doStep(b.guideStep, UiGuide::kFlagAdvance);
            const GameAppHooks::Guide& hooks = GameAppHooks::get().guide;
            // The hooks may be unset, so each is tested before its call. The request goes out only
            // while guide 36 is current and guide 254 is not over yet.
            if (hooks.currentGuideType && hooks.currentGuideType() == kGuideHeroBar &&
                !GameAppHooks::guideOver(kGuideBarFree) && hooks.reqOver)
                hooks.reqOver(kGuideBarFree);
            // openView follows a successful jump only, so a refused one leaves the save and the
            // running effects alone.
            if (app->jumpView(view, true, false)) openView(b.view);
            return;
        }
        case CityBuildings::OpensCampaign:
            if (guide) guide->doStep(b.guideStep, UiGuide::kFlagAdvance);
            // The result of the jump is not used here, and the view is not marked as opened.
            app->jumpView(view, false, false);
            return;
        case CityBuildings::OpensJump:
            if (guide) guide->doStep(b.guideStep, UiGuide::kFlagAdvance);
            if (app->jumpView(view, false, false)) openView(b.view);
            return;
    }
}

void GameMainCityView::pressHiddenShop(const std::string& button) {
    const CityBuildings::HiddenShop* shop = CityBuildings::hiddenShopOf(button);
    PlayerDatas* player = PlayerDatas::getInstance();
    GameApp* app = GameApp::peekInstance();
    if (!shop || !player || !app) return;
    // Compares addresses, so hiddenShopOf must answer a pointer to the record itself and not to a
    // copy.
    const bool smuggler = shop == &CityBuildings::kSmuggler;
    // An open shop is entered directly. A closed one that can be summoned asks for confirmation
    // with its price, and one that is neither does nothing.
    if (smuggler ? player->isSumgglerShopOpen() : player->isDarkShopOpen()) {
        if (UiGuide* guide = UiGuide::get()) guide->doStep(42, UiGuide::kFlagAdvance);
        app->jumpView(static_cast<PlayerDatas::ViewFlag>(shop->view), false, false);
        return;
    }
    if (!(smuggler ? player->isSumgglerShopCanSummon() : player->isDarkShopCanSummon())) return;
    // Copied out so that the dialog's callback captures a plain number and depends on neither the
    // scene nor the shop record.
    const unsigned type = shop->shopType;
    MessageTipBox* query =
        MessageTipBox::createQuery(Tools::getFormatString(shop->query, shop->price),
                                   [type](MessageTipBox*, MessageTipBox::MessageBoxEvent e) {
                                       // Looked up when the player answers, as the dialog may have
                                       // been open for a while.
                                       KroNetworkHandler* handler = KroNetworkHandler::getInstance();
                                       if (e == MessageTipBox::MessageBoxEventConfirm && handler)
                                           handler->onReqShopOpen(type);
                                       return true;
                                   });
    CityWidgets::show(query, true);
}

void GameMainCityView::updateShopWidgets() {
    PlayerDatas* p = PlayerDatas::getInstance();
    // A shop that can be summoned is shown as well, since pressing it is how it gets opened.
    // Without player data both shops are hidden and take no touch.
    setAvailable(m_smuggler, p && (p->isSumgglerShopOpen() || p->isSumgglerShopCanSummon()));
    setAvailable(m_darkShop, p && (p->isDarkShopOpen() || p->isDarkShopCanSummon()));
}

void GameMainCityView::backToRoot() {
    const auto& children = getChildren();
    // Goes from the last child to the first: closing or removing a child can shorten the live
    // list, and a forward loop would then skip the one that moves up.
    for (ssize_t i = static_cast<ssize_t>(children.size()) - 1; i >= 0; --i) {
        eng::Node* child = children.at(static_cast<size_t>(i));
        // Children below the popup level are kept.
        if (child->getLocalZOrder() < kPopupZ) continue;
        if (auto* box = dynamic_cast<PopBox*>(child))
            box->close(true);
        else
            child->removeFromParent();
    }
}

// ---- bus, world boss, idle hint

void GameMainCityView::onUpdate(UpdateListenerEvent& event) {
    PlayerDatas* p = PlayerDatas::getInstance();
    switch (event.type) {
        case E::EventTypeShopShowStatus:
            updateShopWidgets();
            if (!p) break;
            // Each entry that passes gets its own popup, so two hidden shops opening together show
            // two.
            for (const tw::Kro::ShopShowInfo& shop : p->m_shopShowInfos)
                if (shop.open && shop.shopFlag != 0 &&
                    (shop.shopKind == CityBuildings::kSmuggler.shopType ||
                     shop.shopKind == CityBuildings::kDarkShop.shopType))
                    CityWidgets::show(GameAppScreens::createPopup(GameApp::PopupHiddenShopOpened,
                                                                  static_cast<int>(shop.shopKind)),
                                      true);
            break;
        case kUpdateRedDot:
            // Without player data the dots go out.
            if (m_mailSpot) m_mailSpot->setVisible(p && p->m_bNewMail);
            if (m_barSpot) m_barSpot->setVisible(p && p->isBarFree());
            break;
        case kUpdateVipLvUp:
        case kUpdateShopRefreshTime:
            updateShopWidgets();
            break;
        case kUpdateWorldBossTick:
            reloadWorldBossTime();
            break;
        default:
            break;
    }
}

void GameMainCityView::reloadWorldBossTime() {
    KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    const tw::Kro::KroWorldBossNofifyInfo* boss = handler ? handler->getWorldBossNotice().Get() : nullptr;
    eng::ui::Widget* building = CityWidgets::seek(m_root, "Button_xunhuisai");
    // A tick that comes too early is dropped, and a later one brings the display up to date.
    if (!boss || !m_armaturesLoaded || !building) return;
    // In state 0 the countdown shows and the portals go; in any other state the countdown is
    // hidden and the portals stand.
    if (boss->bossState == 0) {
        if (m_bossTime) m_bossTime->setVisible(true);
        for (int tag : {kPortalTag, kPortalBackTag})
            if (auto* portal = dynamic_cast<eng::Armature*>(building->getChildByTag(tag)))
                portal->runAction(eng::RemoveSelf::create());
        CityWidgets::setText(m_bossTime, "Label_daojishi", Tools::getTimeDownString(boss->timeLeftMs / 1000));
        return;
    }
    if (m_bossTime) m_bossTime->setVisible(false);
    const struct {
        int tag;
        const char* movement;
    } kPortals[] = {{kPortalTag, "ol"}, {kPortalBackTag, "bg"}};
    for (const auto& portal : kPortals) {
        // Ticks repeat, so a portal found under its tag is left running instead of being added
        // again.
        if (dynamic_cast<eng::Armature*>(building->getChildByTag(portal.tag))) continue;
        // addArmature starts movement 0, which the portal's named movement then replaces.
        if (eng::Armature* a = CityWidgets::addArmature("ui_map_shijiezhimen", 0, building, 0, portal.tag))
            a->getAnimation()->play(portal.movement);
    }
}

void GameMainCityView::resetTip() {
    // Refilling the countdown also arms the hint again: once shown, it stays at or below 0 and
    // update leaves it alone.
    m_idleCountdown = kIdleHintSeconds;
    if (m_idleHint) m_idleHint->setVisible(false);
}

void GameMainCityView::update(float dt) {
    // The fling answers 0 once it has died out, and a new touch stops it because begin sets the
    // velocity to 0.
    if (float turn = m_motion.step()) updateRotation(turn);
    KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    tw::Kro::KroPlayerInfo* record = handler ? handler->getKroPlayerInfo() : nullptr;
    const GameAppHooks::Guide& guide = GameAppHooks::get().guide;
    const bool guideRuns = guide.currentGuideType && guide.currentGuideType() >= 0;
    // The countdown runs only above the hint level and while no guide is current. A guide that
    // starts in between pauses it and does not refill it.
    if (m_idleCountdown > 0 && record && record->level > kIdleHintLevel && !guideRuns) {
        m_idleCountdown -= dt;
        if (m_idleCountdown <= 0) {
            // The hint is created on first use and then kept, hidden or shown. Its file is
            // registered just before, as addArmature needs it.
            if (!m_idleHint) {
                eng::ArmatureDataManager::getInstance()->addArmatureFileInfo(kIdleHintFile);
                m_idleHint = CityWidgets::addArmature("ui_guide", kIdleHintMovement,
                                                      CityWidgets::seek(m_root, "Button_fuben"));
            }
            if (m_idleHint) {
                m_idleHint->setVisible(true);
                m_idleHint->getAnimation()->playWithIndex(kIdleHintMovement);
            }
        }
    }
    m_refreshCountdown -= dt;
    // Refills even when there is no network handler, so the request is tried once per period and
    // not on each frame.
    if (m_refreshCountdown < 0) {
        if (handler) handler->onReqUpdatePlayerInfo();
        m_refreshCountdown = kPlayerRefreshSeconds;
    }
}

// ---- guide

bool GameMainCityView::showGuideStep(GuideStep* step, bool skip) {
    // Disabled input is tested before skip, so even a skipped step is answered with false
    // meanwhile. Otherwise a skipped step is accepted without showing anything.
    if (isInputDisabled()) return false;
    if (skip) return true;
    UiGuide* guide = UiGuide::get();
    if (!guide || !step) return false;
    const int type = guide->getStepType(step);
    // A result of 0 means that the step belongs to no building, and the menu steps are tried next.
    if (unsigned view = CityBuildings::buildingViewOfStep(type)) {
        showNewhand(view, step);
        return true;
    }
    if (type == CityBuildings::kStepExpand) {
        // With the menu already open there is nothing to point at, so the step is completed at
        // once.
        if (m_menu && m_menu->isExpanded())
            guide->doStep(CityBuildings::kStepExpand, UiGuide::kFlagAdvance);
        else if (m_menu && m_menu->getExtandButton())
            guide->showStep(step, m_menu->getExtandButton());
        return true;
    }
    if (const CityBuildings::MenuStep* menuStep = CityBuildings::menuStepOf(type)) {
        if (!m_menu) return false;
        // A closed menu is only opened in this call; the pointer and the effect are placed when a
        // later call finds it expanded.
        if (!m_menu->isExpanded()) {
            m_menu->toggle(true, true);
            return true;
        }
        if (eng::ui::Widget* button = m_menu->getMenuButton(menuStep->buttonType))
            guide->showStep(step, button);
        if (!isViewOpen(menuStep->view)) playViewOpenAnimi(menuStep->view, true);
        return true;
    }
    return false;
}

void GameMainCityView::showNewhand(unsigned viewId, GuideStep* step) {
    if (eng::ui::Widget* button = getBuilding(viewId)) {
        // The text box moves clear of the buildings that stand low on the ring.
        float x = 0, y = 0;
        CityBuildings::guideTextOffset(viewId, &x, &y);
        if (UiGuide* guide = UiGuide::get())
            guide->showStepAt(step, button, true, eng::Vec2(0, 0), eng::Vec2(x, y));
        // Turns the rings to bring the building towards the top, as far as the bounds allow.
        rotateToNode(button);
    }
    // Refreshed even if the building was not found above, in which case it does nothing. The
    // effect then plays only for a view the save has not marked as opened.
    initViewOpen(viewId);
    if (!isViewOpen(viewId)) playViewOpenAnimi(viewId, true);
}

bool GameMainCityView::isGuideBoxUp() const {
    // Asks the scene on top, which need not be this one; without any scene no box counts as up.
    eng::Scene* top = GameApp::getTopScene();
    return top && top->getChildByName(kGuideBox);
}
