/*
 * Runs the waiting box of live matchmaking: it queues the player, listens for the server's answers
 * and turns them into screen changes. Touches, bus events and frame ticks are fed to m_machine,
 * and the effect it returns is carried out in apply, which sends the cancel, closes the box, shows
 * the opponent or starts the battle. m_ownClose separates a close ordered by the machine from one
 * made from outside, which still has to ask the machine whether the queue must be left.
 */
#include "Classes/arena/PvpSearch.h"

#include <string>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/model/CharacterItem.h"
#include "Classes/app/model/Characters.h"
#include "Classes/app/model/PlayerDatas.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/arena/ArenaPopups.h"
#include "Classes/battle/model/FightSceneMode.h"
#include "Classes/data/Tools.h"
#include "Classes/protocol/KroGameServerCommands.h"
#include "Classes/protocol/KroNetworkServiceEvent.h"
#include "Classes/protocol/KroPvpRecords.h"
#include "Classes/shell/GameApp.h"
#include "Classes/ui/KroUI.h"
#include "Classes/ui/base/MessageTipBox.h"
#include "Classes/ui/icons/RoleIconLayer.h"
#include "Classes/ui/widgets/NamedWidgets.h"
#include "platform/engine/armature/Armature.h"
#include "platform/engine/armature/ArmatureDataManager.h"
#include "platform/engine/ui/ActionTimeline.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/LayoutReader.h"

using eng::ui::Helper;
using eng::ui::Widget;
using Ev = tw::Kro::KroNetworkServiceEvent;

namespace {
constexpr int kLiveLineUp = 1;
const char* const kFoundTimeline = "Animation0";

void centre(Widget* holder, eng::Node* child) {
    child->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    child->setPosition(eng::Vec2(holder->getContentSize().width / 2, holder->getContentSize().height / 2));
    holder->addChild(child);
}
}  // namespace

// init runs before autorelease, so a box that fails to load is deleted here directly and the
// caller gets null.
PvpSearch* PvpSearch::create() {
    auto* box = new PvpSearch();
    if (!box->init()) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

bool PvpSearch::init() {
    if (!PopBox::init()) return false;
    m_root = dynamic_cast<Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!m_root) return false;
    addChild(m_root);
    KroUI::setTextShadowByName("Label_7", m_root, eng::Color4B(255, 255, 255, 150), eng::Size(0, -2), 2);
    PlayerDatas* player = PlayerDatas::getInstance();
    if (Widget* self = Helper::seekWidgetByName(m_root, "Image_self"); self && player) {
        NamedWidgets::setText(self, "Label_38", player->m_name);
        NamedWidgets::setText(self, "AtlasLabel_41", std::to_string(player->m_vipLevel));
        // The stored level counts from zero: 0 is shown as 1 and 29 as 30.
        NamedWidgets::setText(self, "BitmapLabel_7", std::to_string(player->m_level + 1));
    }
    NamedWidgets::show(m_root, "Image_enemy", false);
    eng::ArmatureDataManager::getInstance()->addArmatureFileInfo(kArmatureFile);
    if (Widget* light = Helper::seekWidgetByName(m_root, "light1"))
        if (eng::Armature* searching = eng::Armature::create("ui_pvp")) {
            searching->getAnimation()->playWithIndex(0);
            centre(light, searching);
        }
    Characters* roster = Characters::getInstance();
    if (Widget* own = Helper::seekWidgetByName(m_root, "Image_char_bg_1"))
        for (int i = 0; i < 4 && player && roster; ++i) {
            const uint32_t id = player->m_lineUps[kLiveLineUp][i];
            CharacterItem* hero = id ? roster->getCharacter(id) : nullptr;
            Widget* seat = Helper::seekWidgetByName(own, "Image_char_" + std::to_string(i));
            if (!hero || !seat) continue;
            if (RoleIconLayer* icon = RoleIconLayer::create(hero)) centre(seat, icon);
        }
    setName("PvpSearch");
    // The listener stands before the wait request goes out below, so the answer cannot come ahead
    // of it. The types listed are the ones onUpdate handles.
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->addListener(
            this, [](void* target, UpdateListenerEvent& e) { static_cast<PvpSearch*>(target)->onUpdate(e); },
            {Ev::EventTypePvpWait, Ev::EventTypePvpCancelWait, Ev::EventTypePvpWaitTimeOut,
             Ev::EventTypePvpConfirm, Ev::EventTypePvpStart});
    if (KroNetworkHandler* net = ArenaPopups::net()) net->onReqPvpWait();
    ArenaPopups::bind(m_root, {"Button_97"},
                      [this](eng::Ref* s, Widget::TouchEventType t) { onButtonTouchEvent(s, t); });
    scheduleUpdate();
    return true;
}

// The bus calls back with a raw pointer to this box, so the box has to leave it before its memory
// goes.
PvpSearch::~PvpSearch() {
    eng::ArmatureDataManager::getInstance()->removeArmatureFileInfo(kArmatureFile);
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->removeListenerByTarget(this);
    // Dropped without a close (its scene went away) while still queued.
    if (m_machine.onDismissed() == PvpMatchmaking::SendCancel) sendCancel();
}

void PvpSearch::close(bool immediately) {
    // With m_ownClose set the test stops early and the machine is not asked. Any other close
    // reports the dismissal, and the server gets a cancel only if the machine answers SendCancel.
    if (!m_ownClose && m_machine.onDismissed() == PvpMatchmaking::SendCancel) sendCancel();
    PopBox::close(immediately);
}

void PvpSearch::sendCancel() {
    if (KroNetworkHandler* net = ArenaPopups::net())
        net->SendCommand(
            tw::Ref<tw::Kro::KroGameServerCommand>(new tw::Kro::KroGameServerPvpCancelWaitCommand()), true,
            1.0f);
}

void PvpSearch::onButtonTouchEvent(eng::Ref* sender, Widget::TouchEventType type) {
    const std::string* name = ArenaPopups::endedName(sender, type);
    if (name && *name == "Button_97") apply(m_machine.onCancelPressed(), std::string(), 0);
}

void PvpSearch::onUpdate(UpdateListenerEvent& event) {
    // The cast happens before the type is looked at, so each type registered in init must carry a
    // network event.
    const tw::Kro::KroNetworkServiceEvent* answer =
        static_cast<UpdateTypeNetworkEventHandValue&>(event).getEvent();
    // A missing answer counts as result 0 with an empty message.
    const int32_t result = answer ? answer->result : 0;
    // Copied by its stated length into a local string, which apply can still read after the box
    // has closed.
    const std::string message =
        answer ? std::string(answer->message.c_str(), answer->message.Length()) : std::string();
    switch (event.type) {
        case Ev::EventTypePvpWait:
            apply(m_machine.onWaitAnswer(result), message, result);
            break;
        case Ev::EventTypePvpCancelWait:
            apply(m_machine.onCancelAnswer(result), message, result);
            break;
        case Ev::EventTypePvpWaitTimeOut:
            apply(m_machine.onTimeOut(), message, result);
            break;
        case Ev::EventTypePvpConfirm:
            apply(m_machine.onConfirm(), message, result);
            break;
        case Ev::EventTypePvpStart:
            apply(m_machine.onStart(), message, result);
            break;
        default:
            break;
    }
}

// Gives the machine a turn each frame, so an effect that falls due between two events is carried
// out from here.
void PvpSearch::update(float dt) {
    PopBox::update(dt);
    apply(m_machine.onFrame(), std::string(), 0);
}

// Carries out one effect. The closing branches raise m_ownClose before calling close, or close
// would treat the machine's own decision as a dismissal from outside. After close they use only
// locals, parameters and statics, not members of the box; keep it so when adding steps.
void PvpSearch::apply(PvpMatchmaking::Effect effect, const std::string& message, int32_t result) {
    GameApp* app = GameApp::peekInstance();
    KroNetworkHandler* net = ArenaPopups::net();
    switch (effect) {
        case PvpMatchmaking::None:
            return;
        case PvpMatchmaking::SendCancel:
            sendCancel();
            return;
        case PvpMatchmaking::CloseWithError:
            m_ownClose = true;
            close(false);
            // The server's text is an argument, never the format.
            if (net) net->OnError(Tools::getFormatString("%s[%d]", message.c_str(), result));
            return;
        case PvpMatchmaking::Close:
            m_ownClose = true;
            close(false);
            return;
        case PvpMatchmaking::CloseWithTimeOut: {
            m_ownClose = true;
            close(false);
            // The lobby hears first: it may open the next search at once.
            if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
                bus->dispatchListener(kUpdatePvpSearchOpen);
            ArenaPopups::show(MessageTipBox::createQuery(
                                  PvpMatchmaking::kTimeOutText,
                                  [](MessageTipBox*, MessageTipBox::MessageBoxEvent) { return true; }),
                              true);
            return;
        }
        case PvpMatchmaking::ShowOpponent:
            // initPvp gets the confirmation first, because onSearchSuccess reads the enemy team
            // from the same GameApp.
            if (app && net) app->initPvp(net->getLiveConfirm().Get());
            onSearchSuccess();
            return;
        case PvpMatchmaking::StartBattle:
            m_ownClose = true;
            close(true);
            if (app) app->gotoFight(FightModePvp);
            return;
    }
}

void PvpSearch::onSearchSuccess() {
    // Once the opponent is shown, the cancel can be neither seen nor pressed.
    if (Widget* cancel = Helper::seekWidgetByName(m_root, "Button_97")) {
        cancel->setVisible(false);
        cancel->setTouchEnabled(false);
    }
    GameApp* app = GameApp::peekInstance();
    if (Widget* panel = Helper::seekWidgetByName(m_root, "Panel_char_bg_2"); panel && app) {
        CCharacterData::Team& enemies = app->getEnemyTeam();
        // The opponent's first hero stands in the last slot.
        for (size_t i = 0; i < 4 && i < enemies.size(); ++i) {
            // i = 0 fills Image_char_3 and i = 3 fills Image_char_0. The loop's bound of 4 keeps
            // the unsigned 3 - i from wrapping.
            Widget* seat = Helper::seekWidgetByName(panel, "Image_char_" + std::to_string(3 - i));
            if (!seat || !enemies[i]) continue;
            if (RoleIconLayer* icon = RoleIconLayer::create(enemies[i].Get())) centre(seat, icon);
        }
    }
    eng::ui::ActionTimeline* timeline = eng::ui::LayoutReader::createTimeline(kLayout);
    // Without a playable timeline no end callback would come, so the machine is told at once and
    // does not wait for an animation.
    if (!timeline || !timeline->IsAnimationInfoExists(kFoundTimeline)) {
        m_machine.onTimelineEnded();
        return;
    }
    // Set before play, so the end cannot be missed. The callback only informs the machine; the
    // battle starts through a later apply, called from update or from an event.
    timeline->setAnimationEndCallFunc(kFoundTimeline, [this]() { m_machine.onTimelineEnded(); });
    m_root->runAction(timeline);
    timeline->play(kFoundTimeline, false);
}
