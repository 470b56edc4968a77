/*
 * Runs the ranked arena screen around one record, m_record, that the server's info answer
 * delivers. init builds the widgets, subscribes to the arena events and then asks for the record;
 * onUpdate takes each answer and redraws the part it concerns. Touches arrive by widget name in
 * onButtonTouchEvent, and many of them merely send a request whose answer continues the work in
 * onUpdate. Picking an opponent is such a two-step path: selectOpponent may have to fetch the
 * detail first, and continueWithOpponent then opens either the player's detail or the line-up
 * choice. A timer running once a second counts the cool-down.
 */
#include "Classes/arena/ArenaView.h"

#include <string>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/model/CharacterItem.h"
#include "Classes/app/model/Characters.h"
#include "Classes/app/model/PlayerDatas.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/arena/ArenaPlayerInfoView.h"
#include "Classes/arena/ArenaPopups.h"
#include "Classes/arena/ArenaReplayView.h"
#include "Classes/arena/ArenaRules.h"
#include "Classes/arena/ArenaTopListView.h"
#include "Classes/protocol/KroGameServerCommands.h"
#include "Classes/protocol/KroNetworkServiceEvent.h"
#include "Classes/protocol/KroPvpRanking.h"
#include "Classes/shell/GameApp.h"
#include "Classes/shell/GameAppScreens.h"
#include "Classes/ui/KroUI.h"
#include "Classes/ui/base/MessageTipBox.h"
#include "Classes/ui/base/UiGuide.h"
#include "Classes/ui/icons/RoleIconLayer.h"
#include "Classes/ui/popups/HelpTipPopBox.h"
#include "Classes/ui/text/ShownText.h"
#include "Classes/ui/widgets/NamedWidgets.h"
#include "framework/core/Time.h"
#include "platform/engine/actions/ActionInstant.h"
#include "platform/engine/ui/ActionTimeline.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/LayoutReader.h"

using eng::ui::Helper;
using eng::ui::Widget;
using Ev = tw::Kro::KroNetworkServiceEvent;

namespace {
// Marks the icons added at run time so that a redraw can find and remove the old one; player heads
// also use it as their z-order.
constexpr int kIconTag = 100;
constexpr int kArenaLineUp = 5;      // the arena defence row of the saved line-ups
constexpr int kArenaBattleKind = 3;  // the begin request's two battle-kind words of a challenge
constexpr unsigned kTicketGate = 102;
constexpr int kHelpKey = 1;
constexpr int kGuideTapAnywhere = 16;
constexpr int kGuideEditLineUp = 56;
// Lies far above the layout's own widgets so that the tap catcher receives the touch first.
constexpr int kGuideLayerZ = 24557;
const char* const kCdKey = "arena_cd";
const eng::Color4B kLightShadow(255, 255, 255, 150);
const eng::Color4B kDarkShadow(0, 0, 0, 150);
}  // namespace

ArenaView* ArenaView::create() {
    auto* view = new ArenaView();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

// Prepares the screen without a record: the opponent cells stay hidden until the info answer
// arrives. Returning false makes create delete the view.
bool ArenaView::init() {
    if (!PopBox::init()) return false;
    m_record = nullptr;
    m_previous.clear();
    m_root = dynamic_cast<Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!m_root) return false;
    addChild(m_root);
    KroUI::setTextShadowByName("Label_68", m_root, kLightShadow, eng::Size(0, -2), 2);
    KroUI::setTextShadowByName("Label_79", m_root, kDarkShadow, eng::Size(0, -2), 2);
    // These depend on the record, so they stay hidden for now; updatePlayinfo brings back the
    // cool-down widgets while a cool-down runs.
    for (const char* name :
         {"Image_reset", "Label_nexttime", "Label_nexttime_0", "Image_huanyipi", "Image_cishu"})
        NamedWidgets::show(m_root, name, false);
    NamedWidgets::show(m_root, "Image_chongzhi", true);
    for (int i = 0; i < 4; ++i)
        if (Widget* seat = Helper::seekWidgetByName(m_root, "Image_char_" + std::to_string(i)))
            seat->setTag(i);
    auto handler = [this](eng::Ref* s, Widget::TouchEventType t) { onButtonTouchEvent(s, t); };
    for (int i = 0; i < kCells; ++i) {
        // Cells 0 to 2 hold the outgoing opponents and 3 to 5 the incoming ones. For example, i =
        // 1 gives "Image_player1" and i = 4 gives "Image_player1_0".
        const std::string name = "Image_player" + std::to_string(i % 3) + (i < 3 ? "" : "_0");
        Widget* cell = Helper::seekWidgetByName(m_root, name);
        m_cells[i] = cell;
        if (!cell) continue;
        if (i >= 3) {
            if (Widget* go = Helper::seekWidgetByName(cell, "Button_tiaozhan2")) {
                // The button carries the opponent's index, the same number its cell gets below, so
                // selectOpponent can read the tag of either one. Cell 4 and its button both have
                // tag 1.
                go->setTag(i - 3);
                go->addTouchEventListener(handler);
            }
            KroUI::setTextShadowByName("Label_26", cell, kLightShadow, eng::Size(0, -2), 2);
            cell->addTouchEventListener(handler);
        }
        // Untouchable and hidden until updatePlayerList has a player for the cell.
        cell->setTouchEnabled(false);
        cell->setTag(i % 3);
        cell->setVisible(false);
    }
    ArenaPopups::bind(m_root,
                      {"Button_mingpai", "Button_shuoming", "Button_paihang", "Button_luxiang",
                       "Button_shangdian", "Button_chongzhi", "Button_tiaozheng"},
                      handler);
    addTouchEventListener(m_root, Helper::seekWidgetByName(m_root, "Image_2"));
    if (Widget* close = Helper::seekWidgetByName(m_root, "Button_79")) registerBtnClose(close);
    setRechargeSystemName("竞技场系统");
    setName("ArenaView");
    // Subscribed before the info request below, so that its answer cannot be missed.
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->addListener(
            this, [](void* target, UpdateListenerEvent& e) { static_cast<ArenaView*>(target)->onUpdate(e); },
            {Ev::EventTypePvpRankingGetInfo, Ev::EventTypePvpRankingGetEnemyInfo,
             Ev::EventTypePvpRankingResetCD, Ev::EventTypePvpRankingRefresh, Ev::EventTypePvpRankingBuyChance,
             Ev::EventTypePvpRankingChanged, Ev::EventTypeSetLineUp, Ev::EventTypePvpListReplays});
    // The defence line-up comes from local player data and need not wait for the server.
    updateDefChars();
    if (KroNetworkHandler* net = ArenaPopups::net()) net->onReqGetPvpRankingInfo();
    // The guide callbacks capture this view, so the destructor has to remove the listener.
    if (UiGuide* guide = UiGuide::get())
        guide->pushListener(
            this, [](NewhandGuide*) { return false; },
            [this](GuideStep* step, bool shown) {
                UiGuide* g = UiGuide::get();
                // A step is shown once, and not before the popup has finished entering.
                if (!g || shown || !isPopboxEnterTransitionDidFinish()) return false;
                const int type = g->getStepType(step);
                // The search by name keeps a second catcher from being added while one is still
                // there.
                if (type == kGuideTapAnywhere && !Helper::seekWidgetByName(m_root, "click_any_place")) {
                    // This step has no widget of its own in the layout, so an empty one as large
                    // as the root is laid over the screen. A tap on it ends in onButtonTouchEvent,
                    // which completes the step and removes it.
                    Widget* any = Widget::create();
                    any->setName("click_any_place");
                    any->setContentSize(m_root->getContentSize());
                    any->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
                    any->setPosition(
                        eng::Vec2(m_root->getContentSize().width / 2, m_root->getContentSize().height / 2));
                    any->setTouchEnabled(true);
                    any->addTouchEventListener(
                        [this](eng::Ref* s, Widget::TouchEventType t) { onButtonTouchEvent(s, t); });
                    m_root->addChild(any, kGuideLayerZ);
                    g->showStep(step, any);
                } else if (type == kGuideEditLineUp) {
                    if (Widget* edit = Helper::seekWidgetByName(m_root, "Button_tiaozheng"))
                        g->showStep(step, edit);
                }
                return false;
            });
    return true;
}

// The bus, the timer and the guide all hold callbacks into this view, so each is released here.
ArenaView::~ArenaView() {
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->removeListenerByTarget(this);
    unschedule(kCdKey);
    if (UiGuide* guide = UiGuide::get()) guide->removeListener(this);
}

void ArenaView::onPopboxEnterTransitionDidFinish() {
    PopBox::onPopboxEnterTransitionDidFinish();
    // Calls updateCD once a second, starting after the enter transition.
    schedule([this](float dt) { updateCD(dt); }, 1.0f, kCdKey);
}

void ArenaView::updateCD(float) {
    // tick works on the held record with the current time in milliseconds, and the texts are
    // redrawn only when it reports true.
    if (m_record && ArenaRules::tick(*m_record, tw::GetCurrentTimeMillis())) updatePlayinfo();
}

// Redraws everything that depends on the record except the opponents. Without a record it leaves
// the screen alone.
void ArenaView::updatePlayinfo() {
    if (!m_record) return;
    const tw::Kro::KroPvpRankingInfo& r = *m_record;
    const bool cooling = r.coolDown > 0.0f;
    for (const char* name : {"Label_nexttime", "Label_nexttime_0", "Image_reset"})
        NamedWidgets::show(m_root, name, cooling);
    // The texts are written only while they are visible; without a cool-down the old ones stay
    // behind hidden widgets.
    if (cooling) {
        NamedWidgets::setText(m_root, "Label_nexttime", ArenaRules::countdownText(r.coolDown));
        NamedWidgets::setText(m_root, "BitmapLabel_39", std::to_string(r.shownValue));
    }
    // Shows the chances left of the maximum, such as "3/5".
    NamedWidgets::setText(m_root, "BitmapLabel_40",
                          std::to_string(r.chances) + "/" + std::to_string(r.chancesMax));
    // pressMultiButton decides by this same rule, so the caption shown matches what the press will
    // do. Change both together.
    const ArenaRules::Action action = ArenaRules::buttonAction(r.chances, r.coolDown);
    for (ArenaRules::Action a :
         {ArenaRules::ActionResetCoolDown, ArenaRules::ActionRefreshOpponents, ArenaRules::ActionBuyTicket})
        NamedWidgets::show(m_root, ArenaRules::captionName(a), a == action);
    // The rank counts from 0, so 0 is shown as 1; the addition is done in 64 bits so that it
    // cannot wrap.
    NamedWidgets::setText(m_root, "BitmapLabel_top", std::to_string(static_cast<uint64_t>(r.rank) + 1));
}

// Fills the four defence seats from the saved line-up and adds up their fight power. It runs again
// after a line-up is saved, so it has to cope with seats that are already filled.
void ArenaView::updateDefChars() {
    PlayerDatas* player = PlayerDatas::getInstance();
    Characters* roster = Characters::getInstance();
    int64_t total = 0;
    for (int i = 0; i < 4; ++i) {
        Widget* seat = Helper::seekWidgetByName(m_root, "Image_char_" + std::to_string(i));
        if (!seat) continue;
        seat->setVisible(true);
        // Removed before the seat is checked, so that icons do not pile up and a seat that became
        // empty loses its old one.
        seat->removeChildByTag(kIconTag);
        // An id of 0 is an empty seat; it adds nothing to the total and gets no icon.
        const uint32_t id = player ? player->m_lineUps[kArenaLineUp][i] : 0;
        CharacterItem* hero = id && roster ? roster->getCharacter(id) : nullptr;
        if (!hero) continue;
        // The fourth seat is the assist. The flag is written for the other seats too, so a hero
        // moved from the fourth seat to another one loses it.
        hero->m_bAssist = i == 3;
        total += hero->getFightPower();
        if (RoleIconLayer* icon = RoleIconLayer::create(hero)) {
            icon->setTag(kIconTag);
            icon->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
            icon->setPositionType(Widget::PositionType::PERCENT);
            icon->setPositionPercent(eng::Vec2(0.5f, 0.5f));
            seat->addChild(icon);
        }
    }
    NamedWidgets::setText(m_root, "BitmapLabel_43", std::to_string(total));
}

// Shows the last opponents leaving and the new ones arriving. It relies on m_previous still
// holding the older list when it is called.
void ArenaView::updatePlayerList() {
    if (!m_record) return;
    for (int i = 0; i < kCells; ++i) {
        Widget* cell = m_cells[i];
        if (!cell) continue;
        // Cell 4 reads opponents[1], while cell 1 reads m_previous[1]. On the first answer
        // m_previous is empty, so the three outgoing cells stay hidden.
        const auto& list = i < 3 ? m_previous : m_record->opponents;
        const size_t index = static_cast<size_t>(i % 3);
        if (index < list.size() && list[index]) {
            // Only the incoming opponents can be tapped; the outgoing ones are there for the
            // animation.
            cell->setTouchEnabled(i >= 3);
            updatePlayerItem(cell, list[index]);
        } else {
            cell->setVisible(false);
        }
    }
    // A new timeline is created for each list and played once, without looping.
    if (eng::ui::ActionTimeline* timeline = eng::ui::LayoutReader::createTimeline(kLayout)) {
        if (timeline->IsAnimationInfoExists("Animation0")) {
            m_root->runAction(timeline);
            timeline->play("Animation0", false);
        }
    }
}

void ArenaView::updatePlayerItem(Widget* cell, const tw::Ref<tw::Kro::KroPvpPlayerInfo>& p) {
    cell->setVisible(true);
    if (Widget* frame = Helper::seekWidgetByName(cell, "Image_18")) {
        // Cells are reused from list to list, so the former head goes before the new one is added.
        frame->removeChildByTag(kIconTag);
        if (Widget* head = KroUI::createPlayerHeadImage(static_cast<int>(p->head), 1.0f, 0)) {
            head->setTag(kIconTag);
            frame->addChild(head, kIconTag);
        }
    }
    NamedWidgets::setText(cell, "Label_21", ShownText::cut(p->name.c_str(), ShownText::kName));
    NamedWidgets::setText(cell, "Label_86_0", std::to_string(static_cast<uint64_t>(p->rank) + 1));
    NamedWidgets::setText(cell, "Label_86_1", std::to_string(p->figure1));
    NamedWidgets::setText(cell, "BitmapLabel_27", std::to_string(p->level + 1));
    NamedWidgets::setText(cell, "Label_86", std::to_string(p->figure2));
}

// Serves all buttons, the opponent cells and the guide's tap catcher, told apart by widget name. A
// null name means the touch is not one to act on.
void ArenaView::onButtonTouchEvent(eng::Ref* sender, Widget::TouchEventType type) {
    const std::string* name = ArenaPopups::endedName(sender, type);
    if (!name) return;
    KroNetworkHandler* net = ArenaPopups::net();
    UiGuide* guide = UiGuide::get();
    if (*name == "Button_mingpai") {
        // The arena's card group, then the record's unlocked cards.
        const tw::Kro::KroPvpRankingInfo* record = net ? net->getArenaRankingInfo().Get() : nullptr;
        if (record) ArenaPopups::showCards(record->cardGroup.Get(), record->defenceIds);
    } else if (*name == "Button_shuoming") {
        ArenaPopups::show(HelpTipPopBox::createForHelp(kHelpKey), true);
    } else if (*name == "Button_paihang") {
        ArenaPopups::show(ArenaTopListView::create(), true);
    } else if (*name == "Button_luxiang") {
        // Nothing opens here; onUpdate creates the replay view when the list event arrives.
        if (net) {
            // A first page replaces the handler's list when it arrives.
            net->SendCommand(tw::Ref<tw::Kro::KroGameServerCommand>(
                                 new tw::Kro::KroGameServerPvpRankingListReplaysCommand(0, 0, 30)),
                             true, 1.0f);
        }
    } else if (*name == "Button_shangdian") {
        ArenaPopups::show(GameAppScreens::createPopup(GameApp::PopupStore, 1), false);
    } else if (*name == "Button_chongzhi") {
        pressMultiButton();
    } else if (*name == "Button_tiaozheng") {
        if (guide) guide->doStep(kGuideEditLineUp, UiGuide::kFlagAdvance);
        ArenaPopups::show(GameAppScreens::createPopup(GameApp::PopupSelectPlayer, kArenaLineUp), false);
    } else if (name->compare(0, 12, "Image_player") == 0) {
        // Kept as a member because the opponent's detail may arrive later, when
        // continueWithOpponent no longer knows which widget was pressed.
        m_detailMode = true;
        selectOpponent(static_cast<Widget*>(sender), false);
    } else if (*name == "Button_tiaozhan2") {
        m_detailMode = false;
        selectOpponent(static_cast<Widget*>(sender), true);
    } else if (*name == "click_any_place") {
        if (guide) guide->doStep(kGuideTapAnywhere, UiGuide::kFlagAdvance);
        // An action removes the catcher on a later step, since it is still handling its own touch
        // at this point.
        static_cast<Widget*>(sender)->runAction(eng::RemoveSelf::create());
    }
}

// Does what the visible caption says: buy a ticket, refresh the opponents or reset the cool-down.
// The two purchases ask first, while the refresh is sent at once.
void ArenaView::pressMultiButton() {
    if (!m_record) return;
    KroNetworkHandler* net = ArenaPopups::net();
    switch (ArenaRules::buttonAction(m_record->chances, m_record->coolDown)) {
        case ArenaRules::ActionBuyTicket: {
            PlayerDatas* player = PlayerDatas::getInstance();
            if (!player || !player->checkViewOpen(kTicketGate, true)) return;
            MessageTipBox* box = MessageTipBox::createQuery(
                ArenaRules::ticketQueryText(m_record->valueD, m_record->valueC),
                [](MessageTipBox*, MessageTipBox::MessageBoxEvent e) {
                    // The box is answered after this method has returned, so the handler is looked
                    // up again at that time.
                    KroNetworkHandler* h = ArenaPopups::net();
                    if (e == MessageTipBox::MessageBoxEventConfirm && h)
                        h->SendCommand(tw::Ref<tw::Kro::KroGameServerCommand>(
                                           new tw::Kro::KroGameServerPvpRankingBuyChanceCommand()),
                                       true, 1.0f);
                    return true;
                });
            if (box) box->setTitle(ArenaRules::kTicketTitle);
            ArenaPopups::show(box, true);
            return;
        }
        case ArenaRules::ActionRefreshOpponents:
            // The refresh event makes onUpdate ask for the record again, and that answer brings
            // the new opponents.
            if (net) net->onReqPvpRankingRefresh();
            return;
        case ArenaRules::ActionResetCoolDown:
            ArenaPopups::show(
                MessageTipBox::createQuery(ArenaRules::kResetQueryText,
                                           [](MessageTipBox*, MessageTipBox::MessageBoxEvent e) {
                                               KroNetworkHandler* h = ArenaPopups::net();
                                               if (e == MessageTipBox::MessageBoxEventConfirm && h)
                                                   h->onReqPvpCpuResetTime();
                                               return true;
                                           }),
                true);
            return;
    }
}

// Takes the opponent whose index is the widget's tag, from the handler's current record. A
// challenge has to pass the rules first, while looking at a player's detail does not.
void ArenaView::selectOpponent(Widget* widget, bool challenge) {
    KroNetworkHandler* net = ArenaPopups::net();
    if (!net) return;
    const tw::Kro::KroPvpRankingInfo* held = net->getArenaRankingInfo().Get();
    if (challenge) {
        // A missing record counts as no chances and no cool-down.
        const uint32_t chances = held ? held->chances : 0;
        const float coolDown = held ? held->coolDown : 0.0f;
        if (const char* refusal = ArenaRules::refusalText(ArenaRules::challenge(chances, coolDown))) {
            ArenaPopups::toast(refusal);
            return;
        }
    }
    // Checked at the time of the tap, because the record may hold fewer opponents than there are
    // cells.
    if (!held || widget->getTag() < 0 || static_cast<size_t>(widget->getTag()) >= held->opponents.size())
        return;
    const tw::Ref<tw::Kro::KroPvpPlayerInfo> entry = held->opponents[static_cast<size_t>(widget->getTag())];
    if (!entry) return;
    // Must be set on both paths below, since continueWithOpponent returns early without an arena
    // player.
    net->setArenaPlayer(entry);
    // An entry with target id 0 still needs its detail. The method stops here, and the enemy info
    // event calls continueWithOpponent.
    if (entry->targetId == 0) {
        net->onReqPvpRankEnemyInfo(entry->playerId);
        return;
    }
    // The detail is already there, so the entry stands for both the arena player and the opponent,
    // and no request is needed.
    net->setOpponent(entry);
    continueWithOpponent();
}

// Second half of selectOpponent, reached directly or from the enemy info event. It needs both the
// chosen entry and its detail in the handler.
void ArenaView::continueWithOpponent() {
    KroNetworkHandler* net = ArenaPopups::net();
    if (!net || !net->getOpponent() || !net->getArenaPlayer()) return;
    // Brings the detail into the ladder entry before either popup uses it.
    ArenaRules::mergeDetail(*net->getArenaPlayer(), *net->getOpponent());
    if (m_detailMode) {
        ArenaPopups::show(ArenaPlayerInfoView::create(net->getArenaPlayer()), true);
        return;
    }
    // The challenge's begin request carries the merged entry's key.
    net->setOpponent(net->getArenaPlayer());
    // The battle kinds and the empty section are set before the line-up popup is created, so that
    // it opens with the challenge already described.
    net->m_battleKind = kArenaBattleKind;
    net->m_battleSubKind = kArenaBattleKind;
    net->setCurrentSection(nullptr);
    ArenaPopups::show(GameAppScreens::createPopup(GameApp::PopupSelectPlayer, kArenaBattleKind), false);
}

void ArenaView::onUpdate(UpdateListenerEvent& event) {
    KroNetworkHandler* net = ArenaPopups::net();
    switch (event.type) {
        case Ev::EventTypePvpRankingGetInfo:
            // Without a handler the record becomes empty, and both updates below return without
            // drawing.
            m_record = net ? net->getArenaRankingInfo() : tw::Ref<tw::Kro::KroPvpRankingInfo>();
            updatePlayinfo();
            updatePlayerList();
            // Must come after updatePlayerList. If A, B, C are followed by D, E, F, the first
            // three are drawn leaving and the others arriving; saved earlier, the new list would
            // fill both rows.
            if (m_record) m_previous = m_record->opponents;
            break;
        case Ev::EventTypePvpRankingGetEnemyInfo:
            continueWithOpponent();
            break;
        case Ev::EventTypePvpRankingBuyChance:
        case Ev::EventTypePvpRankingResetCD:
        case Ev::EventTypePvpRankingChanged:
            // Redraws from the record already held and leaves the opponents as they are.
            updatePlayinfo();
            break;
        case Ev::EventTypePvpRankingRefresh:
            // Asks for the record anew; its info event then redraws the opponents.
            if (net) net->onReqGetPvpRankingInfo();
            break;
        case Ev::EventTypeSetLineUp:
            updateDefChars();
            // A saved line-up also asks for new opponents, which arrive by way of the refresh
            // event above.
            if (net) net->onReqPvpRankingRefresh();
            break;
        case Ev::EventTypePvpListReplays:
            if (ArenaReplayView* replays = ArenaReplayView::create()) {
                replays->setMode(0);
                ArenaPopups::show(replays, true);
            }
            break;
        default:
            break;
    }
}
