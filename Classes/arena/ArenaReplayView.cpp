/*
 * Lists the player's recorded arena battles and leads from a row to the replay of its battle. The
 * rows are built once the list's enter transition ends, each tagged with its entry's index in the
 * network handler's list. A tap stores the chosen entry in the handler and opens PvpVsInfo, at
 * once or after a request for the missing details. PvpVsInfo shows both teams, obtains the replay
 * data if the handler does not already hold it, and starts the fight scene. Both popups hear
 * replies through the event bus and leave it in their destructors.
 */
#include "Classes/arena/ArenaReplayView.h"

#include <string>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/model/CharacterItem.h"
#include "Classes/app/model/ChatMessages.h"
#include "Classes/app/model/PlayerDatas.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/app/net/KroNetworkUitls.h"
#include "Classes/arena/ArenaPopups.h"
#include "Classes/battle/model/FightSceneMode.h"
#include "Classes/data/Tools.h"
#include "Classes/protocol/KroNetworkServiceEvent.h"
#include "Classes/protocol/KroPvpReplays.h"
#include "Classes/shell/GameApp.h"
#include "Classes/ui/KroUI.h"
#include "Classes/ui/feedback/ScrollBar.h"
#include "Classes/ui/icons/RoleIconLayer.h"
#include "Classes/ui/text/ShownText.h"
#include "Classes/ui/widgets/NamedWidgets.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/LayoutReader.h"
#include "platform/engine/ui/ListView.h"

using eng::ui::Helper;
using eng::ui::Widget;
using Ev = tw::Kro::KroNetworkServiceEvent;

namespace {
const char* const kCell = "Image_replay_item";
constexpr size_t kSides = 2;

// Reads the handler's list afresh and checks the bounds each time, because a tag may be older than
// the list. The pointer is borrowed, and is null for an empty slot as well as for an index past
// the end.
const tw::Kro::KroPvpReplayListInfo* entryAt(unsigned index) {
    KroNetworkHandler* net = ArenaPopups::net();
    if (!net || index >= net->getReplayList().size()) return nullptr;
    return net->getReplayList()[index].Get();
}

// Without a player model the share text is built with an empty name.
std::string playerName() {
    PlayerDatas* player = PlayerDatas::getInstance();
    return player ? player->m_name : std::string();
}
}  // namespace

// ---- the list -----------------------------------------------------------------------------------

ArenaReplayView* ArenaReplayView::create() {
    auto* view = new ArenaReplayView();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool ArenaReplayView::init() {
    if (!PopBox::init()) return false;
    m_root = dynamic_cast<Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!m_root) return false;
    addChild(m_root);
    setName("ArenaReplayView");
    // The template row is hidden from the start, so that it does not show during the enter
    // transition, before the real rows exist.
    NamedWidgets::show(m_root, kCell, false);
    addTouchEventListener(m_root, Helper::seekWidgetByName(m_root, "Image_2"));
    if (Widget* close = Helper::seekWidgetByName(m_root, "Button_close")) registerBtnClose(close);
    return true;
}

// A reply can arrive after the list is closed, and the bus must not call into a deleted view.
ArenaReplayView::~ArenaReplayView() {
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->removeListenerByTarget(this);
}

// Registers for the details reply and builds the rows only now, so neither happens while the popup
// is still moving in. The registration comes before the widget checks, so it stands even when no
// list can be built.
void ArenaReplayView::onPopboxEnterTransitionDidFinish() {
    PopBox::onPopboxEnterTransitionDidFinish();
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->addListener(this, Ev::EventTypePvpReplayInfo, [](void* target, UpdateListenerEvent& e) {
            static_cast<ArenaReplayView*>(target)->onUpdate(e);
        });
    auto* list = dynamic_cast<eng::ui::ListView*>(Helper::seekWidgetByName(m_root, "ListView_replay"));
    Widget* model = Helper::seekWidgetByName(m_root, kCell);
    KroNetworkHandler* net = ArenaPopups::net();
    if (!list || !model || !net) return;
    list->setClippingType(eng::ui::Layout::ClippingType::SCISSOR);
    if (ScrollBar* bar = ScrollBar::create(list)) bar->setOverMaskTexture("common/zhezhao-2.png");
    auto handler = [this](eng::Ref* s, Widget::TouchEventType t) { onButtonTouchEvent(s, t); };
    // Each cell and its buttons carry the entry's place in the handler's list.
    for (unsigned i = 0; i < net->getReplayList().size(); ++i) {
        // Empty slots are skipped without renumbering: for A, null, C the two rows carry tags 0
        // and 2, and entryAt(2) still finds C.
        if (!net->getReplayList()[i]) continue;
        Widget* cell = model->clone();
        // The clone is taken from the hidden template and has to be made visible itself.
        cell->setVisible(true);
        cell->setTouchEnabled(true);
        cell->setTag(static_cast<int>(i));
        cell->addTouchEventListener(handler);
        // The buttons are sought under the cell and not under the root, since the rows all use the
        // same names. They need the tag as well, because the handler reads it from the widget that
        // was touched.
        for (const char* name : {"Button_share", "Button_replay"})
            if (Widget* b = Helper::seekWidgetByName(cell, name)) {
                b->setTag(static_cast<int>(i));
                b->setTouchEnabled(true);
                b->addTouchEventListener(handler);
            }
        fillCell(cell, i);
        // Added after it has been filled, so the list receives a finished row.
        list->pushBackCustomItem(cell);
    }
    model->setVisible(false);
}

void ArenaReplayView::fillCell(Widget* cell, unsigned index) {
    const tw::Kro::KroPvpReplayListInfo* e = entryAt(index);
    if (!e) return;
    NamedWidgets::loadImage(cell, "Image_10", ReplayRules::resultPicture(e->outcome));
    // The cast gives the change its sign before the rule sees it: a negative change held in
    // unsigned form as 4294967293 becomes -3.
    NamedWidgets::setText(cell, "BitmapLabel_39",
                          std::to_string(ReplayRules::shownChange(static_cast<int32_t>(e->rankChange))));
    NamedWidgets::setText(cell, "Label_13", Tools::getDateString(e->time));
    NamedWidgets::loadImage(cell, "Image_8", ReplayRules::arrowPicture(e->outcome));
    if (Widget* holder = Helper::seekWidgetByName(cell, "Image_7"))
        if (Widget* head = KroUI::createPlayerHeadImage(static_cast<int>(e->opponentHead), 1.0f, 0))
            holder->addChild(head);
    NamedWidgets::setText(cell, "Label_9", ShownText::cut(e->opponentName.c_str(), ShownText::kName));
    // The stored level starts at 0, so 0 is shown as "Lv1".
    NamedWidgets::setText(cell, "Label_17", "Lv" + std::to_string(e->opponentLevel + 1));
}

// One handler serves the rows and their buttons: the widget's name picks the action and its tag
// picks the entry. A tap on the row itself replays, just as its replay button does.
void ArenaReplayView::onButtonTouchEvent(eng::Ref* sender, Widget::TouchEventType type) {
    const std::string* name = ArenaPopups::endedName(sender, type);
    if (!name) return;
    // The static cast is sound because endedName() has already found the sender to be a widget.
    const int tag = static_cast<Widget*>(sender)->getTag();
    // Refused before the conversion to unsigned, which would turn -1 into a huge index.
    if (tag < 0) return;
    if (*name == "Button_share")
        share(static_cast<unsigned>(tag));
    else if (*name == "Button_replay" || *name == kCell)
        replay(static_cast<unsigned>(tag));
}

// Posts the battle to the world channel. The message carries the replay id beside the text, and
// the sub type follows from this list's mode.
void ArenaReplayView::share(unsigned index) {
    const tw::Kro::KroPvpReplayListInfo* e = entryAt(index);
    KroNetworkHandler* net = ArenaPopups::net();
    if (!e || !net) return;
    net->onReqShareReplay(ChatMessageData::ChannelWorld,
                          static_cast<ChatMessageData::ChatSubType>(ReplayRules::shareSubType(m_mode)),
                          ReplayRules::shareText(playerName(), e->opponentName.c_str(), e->outcome),
                          e->replayId);
}

// Opens the battle page directly when the entry already has both sides, and otherwise asks the
// server for them; onUpdate() then opens the page when the details event arrives.
void ArenaReplayView::replay(unsigned index) {
    KroNetworkHandler* net = ArenaPopups::net();
    const tw::Kro::KroPvpReplayListInfo* e = entryAt(index);
    if (!e || !net) return;
    // Must come before the page is created, since PvpVsInfo::init() takes its battle from the
    // handler and not from a parameter.
    net->setReplayListInfo(e);
    if (e->players.size() == kSides) {
        ArenaPopups::show(PvpVsInfo::create(m_mode == ReplayRules::ModeRanked), true);
        return;
    }
    net->onReqPvpGetReplayInfo(m_mode, e->replayId);
}

// The event's content is not read; the page finds its battle in the handler. A failed create()
// gives null, which show() ignores.
void ArenaReplayView::onUpdate(UpdateListenerEvent&) {
    ArenaPopups::show(PvpVsInfo::create(m_mode == ReplayRules::ModeRanked), true);
}

// ---- one battle ---------------------------------------------------------------------------------

PvpVsInfo* PvpVsInfo::create(bool ranked) {
    auto* view = new PvpVsInfo();
    if (!view->init(ranked)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

// Fills one panel per side from the battle the handler holds at this moment. Without a battle the
// page still opens, with the layout's own contents and working close buttons.
bool PvpVsInfo::init(bool ranked) {
    if (!PopBox::init()) return false;
    m_ranked = ranked;
    auto* root = dynamic_cast<Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!root) return false;
    addChild(root);
    setName("PvpVsInfo");
    KroUI::setTextShadowByName("Label_34", root, eng::Color4B(255, 255, 255, 150), eng::Size(0, -2), 2);
    KroUI::setTextShadowByName("Label_36", root, eng::Color4B(0, 0, 0, 150), eng::Size(0, -2), 2);
    KroNetworkHandler* net = ArenaPopups::net();
    // A counted reference keeps this battle for the page even if another entry is chosen in the
    // handler later.
    m_battle = net ? net->getReplayListInfo() : tw::Ref<tw::Kro::KroPvpReplayListInfo>();
    if (m_battle) {
        // Bounded by both the data and the two panels: an entry with one side leaves the second
        // panel as laid out, and further sides are ignored.
        for (size_t i = 0; i < m_battle->players.size() && i < kSides; ++i) {
            const tw::Kro::KroPvpReplayInfo* side = m_battle->players[i].Get();
            Widget* panel = Helper::seekWidgetByName(root, "Image_team_" + std::to_string(i));
            if (!side || !panel) continue;
            if (Widget* holder = Helper::seekWidgetByName(panel, "Image_head"))
                if (Widget* head = KroUI::createPlayerHeadImage(static_cast<int>(side->head), 1.0f, 0))
                    holder->addChild(head);
            // The result picture depends on the battle's flag and on which side this is, so each
            // panel gets its own.
            NamedWidgets::loadImage(panel, "Image_result",
                                    ReplayRules::sidePicture(m_battle->infoFlag, static_cast<unsigned>(i)));
            NamedWidgets::setText(panel, "Label_lv", "Lv" + std::to_string(side->level + 1));
            NamedWidgets::setText(panel, "Label_name", side->name.c_str());
            // Seats are numbered by place in the list alone, so team[2] goes to Image_head_2
            // whatever its side value.
            for (size_t j = 0; j < side->team.size(); ++j) {
                Widget* seat = Helper::seekWidgetByName(panel, "Image_head_" + std::to_string(j));
                tw::Ref<CharacterItem> hero = KroNetworkUitls::createByDefCharacter(side->team[j].Get());
                // A missing seat or a hero that cannot be built leaves only that place empty; the
                // rest of the team is still drawn.
                if (!seat || !hero) continue;
                if (RoleIconLayer* icon = RoleIconLayer::create(hero.Get())) {
                    icon->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
                    icon->setPosition(
                        eng::Vec2(seat->getContentSize().width / 2, seat->getContentSize().height / 2));
                    seat->addChild(icon);
                }
            }
        }
    }
    ArenaPopups::bind(root, {"Button_replay", "Button_cancel", "Button_close"},
                      [this](eng::Ref* s, Widget::TouchEventType t) { onButtonTouchEvent(s, t); });
    // Registered as soon as the page is built, so the listener is in place before a tap can
    // request the replay data.
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->addListener(this, Ev::EventTypePvpGetReplay, [](void* target, UpdateListenerEvent& e) {
            static_cast<PvpVsInfo*>(target)->onUpdate(e);
        });
    return true;
}

PvpVsInfo::~PvpVsInfo() {
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->removeListenerByTarget(this);
}

// Starts the replay from data the handler already holds; without data it returns before closing
// anything, so the page stays open. With leaveBattle the current scene is left first, then the
// replay is handed to the application, and the change to the fight scene comes last.
void PvpVsInfo::startReplay(bool leaveBattle) {
    KroNetworkHandler* net = ArenaPopups::net();
    GameApp* app = GameApp::peekInstance();
    if (!net || !app || !net->getReplayData()) return;
    // A reference of its own keeps the data alive through the closing and the scene changes, even
    // if the handler drops its copy.
    tw::Ref<tw::Kro::KroPvpReplayData> data = net->getReplayData();
    close(true);
    if (leaveBattle) app->gobackScene();
    app->initPvpReplay(data.Get(), m_ranked);
    app->gotoFight(FightModeReplay);
}

void PvpVsInfo::onButtonTouchEvent(eng::Ref* sender, Widget::TouchEventType type) {
    const std::string* name = ArenaPopups::endedName(sender, type);
    if (!name) return;
    KroNetworkHandler* net = ArenaPopups::net();
    GameApp* app = GameApp::peekInstance();
    if (*name == "Button_replay") {
        // In mode 1 the page replays at once and leaves the current scene first, without comparing
        // replay ids.
        if (m_mode == 1) {
            startReplay(true);
        } else if (net && m_battle) {
            const tw::Kro::KroPvpReplayData* held = net->getReplayData().Get();
            // Data already fetched is reused when its id matches: holding replay 7, a tap for
            // battle 7 starts at once, while battle 8 sends a request and is started by
            // onUpdate().
            if (held && held->replayId == m_battle->replayId)
                startReplay(false);
            else
                net->onReqPvpReplay(m_battle->replayId);
        }
    } else if (*name == "Button_cancel" || *name == "Button_close") {
        // Both buttons close the page. In mode 1 they also go back one scene, so closing ends the
        // visit to the scene beneath.
        if (m_mode == 1) {
            close(true);
            if (app) app->gobackScene();
        } else {
            close(false);
        }
    }
}

// The replay data event lands here after the request made by the replay button. It follows the
// same path as startReplay(false), except that the page is closed with false.
void PvpVsInfo::onUpdate(UpdateListenerEvent&) {
    KroNetworkHandler* net = ArenaPopups::net();
    GameApp* app = GameApp::peekInstance();
    // Checked before the page closes, so an event that leaves the handler without data changes
    // nothing on screen.
    if (!net || !app || !net->getReplayData()) return;
    tw::Ref<tw::Kro::KroPvpReplayData> data = net->getReplayData();
    close(false);
    app->initPvpReplay(data.Get(), m_ranked);
    app->gotoFight(FightModeReplay);
}
