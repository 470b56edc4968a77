/*
 * Runs two popups of the arena: a chooser that leads to the live or the ranked mode, and the live
 * lobby. The chooser reads the pressed button's name and passes the jump to GameApp. The lobby
 * asks the server for its record in init, stays tiny until the answer reaches onUpdate, and is
 * then filled by reLoad from that record and the local line-up. m_searchPending links a search
 * pressed with an incomplete line-up to the later search event on the bus, so that the search can
 * follow the editing.
 */
#include "Classes/arena/PvpView.h"

#include <string>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/model/CharacterItem.h"
#include "Classes/app/model/Characters.h"
#include "Classes/app/model/PlayerDatas.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/arena/ArenaPopups.h"
#include "Classes/arena/ArenaReplayView.h"
#include "Classes/arena/PvpLobbyRules.h"
#include "Classes/arena/PvpSearch.h"
#include "Classes/city/MainMenuHosts.h"
#include "Classes/data/Tools.h"
#include "Classes/protocol/KroNetworkServiceEvent.h"
#include "Classes/protocol/KroPvpRecords.h"
#include "Classes/shell/GameApp.h"
#include "Classes/shell/GameAppScreens.h"
#include "Classes/ui/base/UiGuide.h"
#include "Classes/ui/icons/RoleIconLayer.h"
#include "Classes/ui/popups/HelpTipPopBox.h"
#include "Classes/ui/widgets/NamedWidgets.h"
#include "platform/engine/actions/ActionInstant.h"
#include "platform/engine/actions/ActionInterval.h"
#include "platform/engine/armature/Armature.h"
#include "platform/engine/armature/ArmatureDataManager.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/LayoutReader.h"

using eng::ui::Helper;
using eng::ui::Widget;
using Ev = tw::Kro::KroNetworkServiceEvent;

namespace {
constexpr int kLiveLineUp = 1;  // the live row of the saved line-ups, and the editor's mode for it
constexpr int kIconTag = 100;
constexpr int kHelpKey = 2;
constexpr int kLiveShop = 2;
constexpr int kGuideRanked = 54;
constexpr int kGuideLive = 69;
constexpr int kGuideTapAnywhere = 16;
constexpr int kGuideLayerZ = 24557;

void helpRow(unsigned key) { ArenaPopups::show(HelpTipPopBox::createForHelp(key), true); }
}  // namespace

// ---- the chooser --------------------------------------------------------------------------------

ArenaModeSelectPopBox* ArenaModeSelectPopBox::create() {
    // A popup whose init fails has not been autoreleased yet, so it is deleted here and null is
    // returned.
    auto* box = new ArenaModeSelectPopBox();
    if (!box->init()) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

bool ArenaModeSelectPopBox::init() {
    if (!PopBox::init()) return false;
    auto* root = dynamic_cast<Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!root) return false;
    addChild(root);
    setName("ArenaModeSelectPopBox");
    MainMenuHosts::attach(MainMenuHosts::HostArenaModes, root);
    ArenaPopups::bind(root, {"Button_81", "Button_82", "Button_83"},
                      [this](eng::Ref* s, Widget::TouchEventType t) { onButtonTouchEvent(s, t); });
    eng::ArmatureDataManager::getInstance()->addArmatureFileInfo(kGlowArmatureFile);
    // The glow goes onto Image_86, Image_87 and Image_88. A missing image or a failed armature
    // leaves just that one without it.
    for (int i = 86; i <= 88; ++i) {
        Widget* holder = Helper::seekWidgetByName(root, "Image_" + std::to_string(i));
        eng::Armature* glow = holder ? eng::Armature::create("ui_image_gg") : nullptr;
        if (!glow) continue;
        glow->setScale(2.0f);
        glow->setPosition(eng::Vec2(holder->getContentSize().width / 2, holder->getContentSize().height / 2));
        glow->getAnimation()->playWithIndex(0);
        holder->addChild(glow);
    }
    addTouchEventListener(root, Helper::seekWidgetByName(root, "Image_bg"));
    if (Widget* close = Helper::seekWidgetByName(root, "Button_8")) registerBtnClose(close);
    // The second callback captures root, a child of this popup, so the listener must not outlive
    // the popup; the destructor removes it.
    if (UiGuide* guide = UiGuide::get())
        guide->pushListener(
            this, [](NewhandGuide*) { return false; },
            [root](GuideStep* step, bool shown) {
                UiGuide* g = UiGuide::get();
                if (!g || shown) return false;
                const int type = g->getStepType(step);
                // A live step points to Button_81 and a ranked step to Button_82. Other step types
                // give null, and nothing is shown for them.
                const char* target = type == kGuideRanked ? "Button_82"
                                     : type == kGuideLive ? "Button_81"
                                                          : nullptr;
                if (Widget* w = target ? Helper::seekWidgetByName(root, target) : nullptr)
                    g->showStep(step, w);
                return false;
            });
    return true;
}

ArenaModeSelectPopBox::~ArenaModeSelectPopBox() {
    eng::ArmatureDataManager::getInstance()->removeArmatureFileInfo(kGlowArmatureFile);
    if (UiGuide* guide = UiGuide::get()) guide->removeListener(this);
}

// Acts only when endedName yields a name. Without a GameApp the press is dropped, even for the
// button that would just show a toast.
void ArenaModeSelectPopBox::onButtonTouchEvent(eng::Ref* sender, Widget::TouchEventType type) {
    const std::string* name = ArenaPopups::endedName(sender, type);
    GameApp* app = GameApp::peekInstance();
    if (!name || !app) return;
    // Fetched up front, so that the branches need nothing from this popup once jumpView has been
    // called.
    UiGuide* guide = UiGuide::get();
    if (*name == "Button_81") {
        app->jumpView(PlayerDatas::ViewPvp, true, false);
        if (guide) guide->doStep(kGuideLive, UiGuide::kFlagAdvance);
    } else if (*name == "Button_82") {
        app->jumpView(PlayerDatas::ViewArena, true, false);
        if (guide) guide->doStep(kGuideRanked, UiGuide::kFlagAdvance);
    } else if (*name == "Button_83") {
        ArenaPopups::toast(kClosedModeText);
    }
}

// ---- the live lobby -----------------------------------------------------------------------------

PvpView* PvpView::create() {
    auto* view = new PvpView();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool PvpView::init() {
    if (!PopBox::init()) return false;
    // Grows when the first record arrives.
    setScale(kStartScale);
    m_root = dynamic_cast<Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!m_root) return false;
    addChild(m_root);
    // Hidden until a record tells the place; reLoad then decides which flag is seen.
    for (const char* flag : {"1st", "2nd", "3rd"}) NamedWidgets::show(m_root, flag, false);
    setName("PvpView");
    ArenaPopups::bind(m_root, {"shop", "record", "question", "kapai", "sousuo", "tiaozheng"},
                      [this](eng::Ref* s, Widget::TouchEventType t) { onButtonTouchEvent(s, t); });
    if (Widget* close = Helper::seekWidgetByName(m_root, "close")) registerBtnClose(close);
    // Two of the types are network answers and two are local notices of the client. The listener
    // is added before the request below, so the answer finds the lobby listening.
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->addListener(
            this, [](void* target, UpdateListenerEvent& e) { static_cast<PvpView*>(target)->onUpdate(e); },
            {Ev::EventTypePvpListReplays, Ev::EventTypePvpGetSelfInfo, kUpdatePvpSearchOpen,
             kUpdateBattleLeftPvp});
    if (KroNetworkHandler* net = ArenaPopups::net()) net->onReqPvpInfo();
    if (UiGuide* guide = UiGuide::get())
        guide->pushListener(
            this, [](NewhandGuide*) { return false; },
            [this](GuideStep* step, bool shown) {
                UiGuide* g = UiGuide::get();
                // The layer is made only for the tap-anywhere step and only while the lobby is
                // running. It is not made twice: a repeated call finds click_any_place by its name
                // and leaves.
                if (!g || shown || !isRunning() || g->getStepType(step) != kGuideTapAnywhere ||
                    Helper::seekWidgetByName(m_root, "click_any_place"))
                    return false;
                Widget* any = Widget::create();
                any->setName("click_any_place");
                // As large as the root and centred on it, so a tap anywhere on the lobby's area
                // can land here. It then reaches onButtonTouchEvent under the name given above.
                any->setContentSize(m_root->getContentSize());
                any->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
                any->setPosition(
                    eng::Vec2(m_root->getContentSize().width / 2, m_root->getContentSize().height / 2));
                any->setTouchEnabled(true);
                any->addTouchEventListener(
                    [this](eng::Ref* s, Widget::TouchEventType t) { onButtonTouchEvent(s, t); });
                m_root->addChild(any, kGuideLayerZ);
                g->showStep(step, any);
                return false;
            });
    return true;
}

// Both the bus and the guide hold callbacks that use this object, so it has to leave both.
PvpView::~PvpView() {
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->removeListenerByTarget(this);
    if (UiGuide* guide = UiGuide::get()) guide->removeListener(this);
}

// figures must hold three values. They go to Label_week_0 up to Label_week_2, while Label_week_3
// gets a rate worked out from the first two alone. If the layout lacks the row, nothing is
// written.
void PvpView::fillRow(const char* rowName, const uint32_t figures[3]) {
    Widget* row = Helper::seekWidgetByName(m_root, rowName);
    if (!row) return;
    for (int i = 0; i < 3; ++i)
        NamedWidgets::setText(row, "Label_week_" + std::to_string(i), std::to_string(figures[i]));
    NamedWidgets::setText(row, "Label_week_3", PvpLobbyRules::winRateText(figures[0], figures[1]));
}

// Shows the record the network handler holds and requests nothing itself. Without a record it
// returns early, which leaves a new lobby at its start scale. It can run many times, so each step
// has to replace what an earlier run showed.
void PvpView::reLoad() {
    KroNetworkHandler* net = ArenaPopups::net();
    const tw::Kro::KroPvpInfo* r = net ? net->getLiveBattleInfo().Get() : nullptr;
    if (!r) return;
    // The growth from 0.01 to full size takes 0.2 seconds and happens for the first record only;
    // later runs change just the contents.
    if (!m_scaledIn) {
        runAction(eng::ScaleTo::create(0.2f, 1.0f));
        m_scaledIn = true;
    }
    NamedWidgets::setText(m_root, "Label_45", std::to_string(r->score));
    NamedWidgets::setText(m_root, "BitmapLabel_3", std::to_string(r->value16));
    NamedWidgets::setText(m_root, "Label_81", std::to_string(r->value8));
    NamedWidgets::setText(m_root, "Label_83", Tools::getDate(r->date));
    // rank counts from 0: rank 0 shows the flag of place 0, and rank 5 matches none of them, so
    // all three are hidden.
    for (uint32_t place = 0; place < 3; ++place)
        NamedWidgets::show(m_root, PvpLobbyRules::placeFlag(place), place == r->rank);
    NamedWidgets::loadImage(m_root, "Image_20", PvpLobbyRules::placePicture(r->rank));
    NamedWidgets::show(m_root, "others", PvpLobbyRules::showsPlaceNumber(r->rank));
    // The number shown counts from 1 and is widened to 64 bits before the addition: rank 3 reads
    // "4", and the largest 32-bit rank reads "4294967296" instead of wrapping to "0".
    if (PvpLobbyRules::showsPlaceNumber(r->rank))
        NamedWidgets::setText(m_root, "others", std::to_string(static_cast<uint64_t>(r->rank) + 1));
    fillRow("top", r->statsA);
    fillRow("button", r->statsB);
    PlayerDatas* player = PlayerDatas::getInstance();
    Characters* roster = Characters::getInstance();
    int64_t total = 0;
    for (int i = 0; i < 4; ++i) {
        Widget* seat = Helper::seekWidgetByName(m_root, "Image_head_" + std::to_string(i));
        if (!seat) continue;
        // The old icon is found by its tag and goes first. Otherwise reloads would pile icons up,
        // and a place emptied in the editor would keep its former hero.
        seat->removeChildByTag(kIconTag);
        const uint32_t id = player ? player->m_lineUps[kLiveLineUp][i] : 0;
        CharacterItem* hero = id && roster ? roster->getHasCharacter(id) : nullptr;
        if (!hero) continue;
        // The power is added before the icon is made, so a failed icon does not lower the total.
        total += hero->getFightPower();
        if (RoleIconLayer* icon = RoleIconLayer::create(hero)) {
            icon->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
            icon->setPosition(eng::Vec2(seat->getContentSize().width / 2, seat->getContentSize().height / 2));
            seat->addChild(icon, 1, kIconTag);
        }
    }
    NamedWidgets::setText(m_root, "BitmapLabel_44", std::to_string(total));
}

void PvpView::onUpdate(UpdateListenerEvent& event) {
    switch (event.type) {
        case Ev::EventTypePvpGetSelfInfo: {
            const tw::Kro::KroNetworkServiceEvent* answer =
                static_cast<UpdateTypeNetworkEventHandValue&>(event).getEvent();
            // A refused record (the handler has shown the server's text) must not leave an
            // invisible lobby standing over the screen.
            if (answer && answer->result != 0)
                close(true);
            else
                reLoad();
            break;
        }
        case Ev::EventTypePvpListReplays:
            // The replay list opens on this answer, not on the press of "record", and its mode is
            // set before it is shown.
            if (ArenaReplayView* replays = ArenaReplayView::create()) {
                replays->setMode(ReplayRules::ModeLive);
                ArenaPopups::show(replays, true);
            }
            break;
        case kUpdatePvpSearchOpen:
            reLoad();
            // The same event comes from PvpSearch after a time-out. The flag is not cleared here,
            // so while it is set each such event opens another search; without it the lobby is
            // only refreshed.
            if (m_searchPending) ArenaPopups::show(PvpSearch::create(), false);
            break;
        case kUpdateBattleLeftPvp:
            // Only asks again: the fresh record comes back as EventTypePvpGetSelfInfo and is shown
            // then.
            if (KroNetworkHandler* net = ArenaPopups::net()) net->onReqPvpInfo();
            break;
        default:
            break;
    }
}

// Both callers settle m_searchPending before coming here, since it decides what the next search
// event does.
void PvpView::openLineUpEditor() {
    if (KroNetworkHandler* net = ArenaPopups::net()) net->setCurrentSection(nullptr);
    ArenaPopups::show(GameAppScreens::createPopup(GameApp::PopupSelectPlayer, kLiveLineUp), false);
}

void PvpView::onButtonTouchEvent(eng::Ref* sender, Widget::TouchEventType type) {
    const std::string* name = ArenaPopups::endedName(sender, type);
    if (!name) return;
    KroNetworkHandler* net = ArenaPopups::net();
    if (*name == "kapai") {
        const tw::Kro::KroPvpInfo* record = net ? net->getLiveBattleInfo().Get() : nullptr;
        // A record without a card group opens nothing.
        if (record && record->cardGroup) ArenaPopups::showCards(record->cardGroup.Get(), record->idList);
    } else if (*name == "question") {
        helpRow(kHelpKey);
    } else if (*name == "record") {
        if (net) net->onReqPvpReplayList(0, 30);
    } else if (*name == "shop") {
        ArenaPopups::show(GameAppScreens::createPopup(GameApp::PopupStore, kLiveShop), false);
    } else if (*name == "sousuo") {
        PlayerDatas* player = PlayerDatas::getInstance();
        // Full means that all four ids are non-zero. With 12, 7, 0, 5 the third turn makes full
        // false and ends the loop, so the editor opens instead of a search. A missing player
        // counts as not full and takes the same way.
        bool full = player != nullptr;
        for (int i = 0; full && i < 4; ++i) full = player->m_lineUps[kLiveLineUp][i] != 0;
        if (full) {
            ArenaPopups::show(PvpSearch::create(), false);
        } else {
            m_searchPending = true;
            openLineUpEditor();
        }
    } else if (*name == "tiaozheng") {
        // A plain edit withdraws an earlier wish to search, so a search event after it only
        // refreshes the lobby.
        m_searchPending = false;
        openLineUpEditor();
    } else if (*name == "click_any_place") {
        if (UiGuide* guide = UiGuide::get()) guide->doStep(kGuideTapAnywhere, UiGuide::kFlagAdvance);
        // sender is the full-size layer itself. It leaves through an action instead of being
        // removed directly inside its own touch callback.
        static_cast<Widget*>(sender)->runAction(eng::RemoveSelf::create());
    }
}
