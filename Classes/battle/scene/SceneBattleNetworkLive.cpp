// The live exchange of the scene's network port: what a live battle sends, and the server's
// answers and notices (heard on the bus, read from the handler's records) handed to the battle.
#include <algorithm>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/bus/UpdateListenerEvent.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/battle/controller/FightSetup.h"
#include "Classes/battle/scene/SceneBattleNetwork.h"
#include "Classes/protocol/KroGameServerCommands.h"
#include "Classes/protocol/KroGameServerCompositeCommands.h"
#include "Classes/protocol/KroMessageCodes.h"
#include "Classes/protocol/KroNetworkServiceEvent.h"
#include "Classes/protocol/KroPvpRecords.h"
#include "Classes/shell/GameApp.h"
#include "framework/core/Log.h"

namespace {

using E = tw::Kro::KroNetworkServiceEvent;

// Passed along with each command this file sends, the heartbeat included; the local end report
// uses 0 instead.
constexpr float kActionDelay = 1.0f;
// The give-up result that makes onLiveEvent() tell the screen the battle is already over.
constexpr int kBattleAlreadyOver = -24;

// The heartbeat has no body.
class HeartbeatCommand : public tw::Kro::KroGameServerCommand {
  public:
    HeartbeatCommand() : KroGameServerCommand(tw::Kro::PVP_HEARTBEAT_REQ, tw::Kro::PVP_HEARTBEAT_RES) {}
    void WritePacket(tw::PacketWriter&) override {}

  private:
    ~HeartbeatCommand() override {}
};

// Takes over a freshly created command. The reference is made before the handler is checked, so
// the command is released on the early return as well.
void send(tw::Kro::KroGameServerCommand* command, bool showWaiting) {
    tw::Ref<tw::Kro::KroGameServerCommand> ref(command);
    KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    if (!handler) {
        tw::Log("SceneBattleNetwork: no network handler for the live battle");
        return;
    }
    handler->SendCommand(ref, showWaiting, kActionDelay);
}

// For values that must not go below zero on the wire: -5 is sent as 0, where a plain cast would
// send 4294967291.
uint32_t toU32(int v) { return v < 0 ? 0u : static_cast<uint32_t>(v); }

}  // namespace

PvpAction SceneBattleNetwork::actionOf(const tw::Kro::KroPvpActionInfo& info) {
    PvpAction a;
    a.kind = info.ownerFlag;
    a.cardOffset = info.stripSteps;
    // Capped at the largest int so that a huge count cannot turn negative: 0xffffffff becomes
    // 2147483647.
    a.cardsLeft = static_cast<int>(std::min<uint32_t>(info.remainingCards, 0x7fffffff));
    for (uint32_t card : info.appendedCards) a.cards.push_back(static_cast<int>(card));
    return a;
}

// Builds the record from two sources: the turn's length from the notice, and the power and hit
// points to compare from the last action. The length is set before the early return, so a first
// turn with no action behind it still has its time.
PvpTurnRecord SceneBattleNetwork::turnRecordOf(const tw::Kro::KroPvpActionInfo* last,
                                               const tw::Kro::KroPvpNextTurnInfo& next) {
    PvpTurnRecord r;
    r.turnSeconds = next.turnTime;
    // Nothing exchanged yet: nothing to compare.
    if (!last) return r;
    r.actionNumber = static_cast<int>(last->actionWord);
    for (int i = 0; i < 2; ++i) {
        r.actionPower[i] = static_cast<int>(last->sides[i].actionPower);
        // The line's fighters in order; an empty slot ends it.
        for (int j = 0; j < 4 && last->sides[i].slotIds[j] != 0; ++j)
            r.hp[i].push_back(static_cast<int>(last->sides[i].slotValues[j]));
    }
    return r;
}

// Writes the battle's snapshot in the server's record form; resyncOf() reads the same fields back.
// The two must agree on the encodings, such as currentSide 1 for side one acting and listIndex 1
// for an assist, so change them together.
tw::Ref<tw::Kro::KroPvpSynInfo> SceneBattleNetwork::stateOf(const PvpSnapshot& s) {
    tw::Ref<tw::Kro::KroPvpSynInfo> state(new tw::Kro::KroPvpSynInfo());
    state->randCount = static_cast<uint16_t>(s.drawCount);
    state->currentSide = s.sideOneActing ? 1 : 0;
    for (int i = 0; i < 2; ++i) {
        tw::Kro::KroPvpSynTeam& team = state->teams[i];
        team.actionPower = toU32(s.sides[i].actionPower);
        team.actorCursor = static_cast<uint8_t>(s.sides[i].cursor);
        for (const PvpSnapshot::Fighter& f : s.sides[i].fighters) {
            tw::Ref<tw::Kro::KroPvpSynChar> c(new tw::Kro::KroPvpSynChar());
            c->characterId = f.heroId;
            c->hp = toU32(f.hp);
            c->acted = f.acted;
            c->listIndex = f.assist ? 1 : 0;
            for (const PvpSnapshot::Buff& b : f.buffs) {
                tw::Ref<tw::Kro::KroPvpSynBuff> buff(new tw::Kro::KroPvpSynBuff());
                buff->effectType = static_cast<uint8_t>(b.type);
                buff->valueKind = static_cast<uint8_t>(b.valueKind);
                // Cast without the clamp, unlike the rounds below, so that a negative value
                // survives: -20 travels as 4294967276 and resyncOf() casts it back to -20.
                buff->value = static_cast<uint32_t>(b.value);
                buff->param = toU32(b.rounds);
                c->buffs.push_back(buff);
            }
            team.characters.push_back(c);
        }
    }
    return state;
}

// Merges two views of one battle: teams, deck and opening side come from the set-up rebuilt by the
// application, while seed, draw count, time left and the fighters' condition come from the
// server's state. The set-up must already have been rebuilt from this same state, or the fighters
// would not match their hit points.
void SceneBattleNetwork::resyncOf(const tw::Kro::KroPvpSynInfo& state, const FightSetup& rebuilt,
                                  PvpResync& out) {
    for (int i = 0; i < 2; ++i) out.teams[i] = rebuilt.teams[i];
    out.deck = rebuilt.deck;
    out.cardsLeft = static_cast<int>(std::min<uint32_t>(state.remainingCards, 0x7fffffff));
    out.openSide = rebuilt.firstSide;
    out.seed = static_cast<int64_t>(state.randSeed);
    out.secondsLeft = static_cast<float>(state.turnTime);
    out.state.drawCount = state.randCount;
    out.state.sideOneActing = state.currentSide == 1;
    for (int i = 0; i < 2; ++i) {
        const tw::Kro::KroPvpSynTeam& team = state.teams[i];
        PvpSnapshot::Side& side = out.state.sides[i];
        side.actionPower = static_cast<int>(std::min<uint32_t>(team.actionPower, 0x7fffffff));
        side.cursor = team.actorCursor;
        // Emptied first so that a record used before does not keep its old fighters in front of
        // the new ones.
        side.fighters.clear();
        for (const tw::Ref<tw::Kro::KroPvpSynChar>& c : team.characters) {
            // Null entries are skipped, here and among the buffs, as the references in these lists
            // can be empty.
            if (!c) continue;
            PvpSnapshot::Fighter f;
            f.heroId = c->characterId;
            f.hp = static_cast<int>(std::min<uint32_t>(c->hp, 0x7fffffff));
            f.acted = c->acted;
            f.assist = c->listIndex == 1;
            for (const tw::Ref<tw::Kro::KroPvpSynBuff>& b : c->buffs)
                if (b)
                    f.buffs.push_back({b->effectType, b->valueKind, static_cast<int>(b->value),
                                       static_cast<int>(b->param)});
            side.fighters.push_back(f);
        }
    }
}

// Needs the confirm record, whose battle id names the battle; without it the action is logged and
// dropped. The word of the last live action goes along, or 0 when there has been none.
void SceneBattleNetwork::reqPvpAction(int cardOffset, int flag, const PvpActionData& data) {
    KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    const tw::Kro::KroPvpConfirmInfo* confirm = handler ? handler->getLiveConfirm().Get() : nullptr;
    const tw::Kro::KroPvpActionInfo* last = handler ? handler->getLiveAction().Get() : nullptr;
    if (!confirm) {
        tw::Log("SceneBattleNetwork: no live battle to send an action to");
        return;
    }
    auto* c =
        new tw::Kro::KroGameServerPvpActionCommand(confirm->battleId, static_cast<uint8_t>(cardOffset),
                                                   static_cast<uint8_t>(flag), last ? last->actionWord : 0);
    // The extra data depends on the flag: a snapshot carries the full state, an end carries its
    // two lists, and other flags go out with the constructor's values alone.
    if (flag == FightController::kPvpSnapshot) c->state = stateOf(data.snapshot);
    if (flag == FightController::kPvpEnd) {
        c->cardsA = data.sides;
        c->cardsB = data.offsets;
    }
    send(c, true);
}

void SceneBattleNetwork::reqPvpSynInfo() {
    // Asked for by the player: the handler leaves its reconnect mode so that the state reaches us.
    if (KroNetworkHandler* handler = KroNetworkHandler::getInstance()) handler->setLiveBattleFlag(0);
    send(new tw::Kro::KroGameServerPvpSynInfoCommand(), true);
}

// Unlike the other live requests, this one does not ask for the waiting display.
void SceneBattleNetwork::sendHeartbeat() { send(new HeartbeatCommand(), false); }

void SceneBattleNetwork::listenLive() {
    SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance();
    if (!bus) return;
    // One listener per code, with the code captured by value, because onLiveEvent() chooses its
    // case by it. They are registered under this object, so the removal in attach() drops them
    // together with the end report's listener.
    for (int code : {static_cast<int>(E::EventTypePvpAction), static_cast<int>(E::EventTypePvpActionNotify),
                     static_cast<int>(E::EventTypePvpNextTurnNotify), static_cast<int>(E::EventTypePvpGiveUp),
                     static_cast<int>(E::EventTypePvpEnd), static_cast<int>(E::EventTypePvpHeartbeat),
                     static_cast<int>(kUpdatePvpAction)}) {
        bus->addListener(this, code, [this, code](void*, UpdateListenerEvent& event) {
            // An event of another type gives null here, which is why the cases below test the
            // event before using it.
            auto* value = dynamic_cast<UpdateTypeNetworkEventHandValue*>(&event);
            onLiveEvent(code, value ? value->getEvent() : nullptr);
        });
    }
}

// Hands a bus event to the battle. In most cases the event only says that something arrived, and
// the content is read from the handler's records; the resynchronisation is the exception and
// carries its state in the event. Nothing is done without a battle, a live attachment and a
// handler.
void SceneBattleNetwork::onLiveEvent(int code, void* raw) {
    auto* event = static_cast<tw::Kro::KroNetworkServiceEvent*>(raw);
    KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    if (!m_battle || !m_live || !handler) return;
    switch (code) {
        case E::EventTypePvpAction: {
            const tw::Kro::KroPvpActionInfo* own = handler->getLiveAction().Get();
            PvpAction action = own ? actionOf(*own) : PvpAction();
            // A missing event counts as result 0, and a missing record is passed on as a default
            // action, so the battle gets its answer either way.
            m_battle->onOwnActionAnswer(event ? event->result : 0, action);
            return;
        }
        case E::EventTypePvpActionNotify: {
            // Held by its own reference, since the pending list it may sit in is changed below.
            tw::Ref<tw::Kro::KroPvpActionInfo> notice = handler->getLastActionNotice();
            if (!notice) return;
            PvpAction action = actionOf(*notice);
            // A reset makes the queued actions obsolete, so they are cleared before the battle
            // hears of it; the erase further down then finds an empty list.
            if (action.kind == PvpAction::Reset) {
                handler->setLiveBattleFlag(0);
                handler->getPendingActions().clear();
            }
            // The battle keeps its own queue of remote actions: the handler's copy is taken.
            std::vector<tw::Ref<tw::Kro::KroPvpActionInfo>>& pending = handler->getPendingActions();
            pending.erase(std::remove(pending.begin(), pending.end(), notice), pending.end());
            m_battle->onRemoteAction(action);
            return;
        }
        case E::EventTypePvpNextTurnNotify: {
            const tw::Kro::KroPvpNextTurnInfo* next = handler->getLiveNextTurn().Get();
            // With no acting side in the battle there is no turn to move on from, so the notice is
            // dropped.
            if (!next || !m_battle->actor()) return;
            m_battle->onNextTurn(turnRecordOf(handler->getLiveAction().Get(), *next));
            return;
        }
        case E::EventTypePvpGiveUp:
            if (event && event->result == kBattleAlreadyOver && m_host.alreadyOver) m_host.alreadyOver();
            return;
        case E::EventTypePvpEnd: {
            const tw::Kro::KroPvpEndInfo* end = handler->getLiveEnd().Get();
            // Without an end record the battle is told false with outcome 0.
            m_battle->pvpEnd(end != nullptr, end ? end->outcome : 0);
            return;
        }
        case E::EventTypePvpHeartbeat:
            m_battle->onHeartbeatAnswer();
            return;
        case kUpdatePvpAction: {
            // The type is checked before the cast, because the same bus code can bring other
            // events that have no info field.
            auto* sync = event && event->type == E::EventTypePvpSynInfoNotify
                             ? static_cast<tw::Kro::KroPvpSynInfoNotifyEvent*>(event)
                             : nullptr;
            // A wrong event type, a non-zero result and a missing state all end the same way: the
            // screen gets the event's message, or an empty text when there is no event.
            if (!sync || sync->result != 0 || !sync->info) {
                std::string message = event ? event->message.c_str() : "";
                if (m_host.syncFailed) m_host.syncFailed(message);
                return;
            }
            GameApp* app = GameApp::peekInstance();
            if (!app) return;
            // The order matters: the application rebuilds its set-up from the state, resyncOf()
            // reads that set-up, the battle takes the merged record, and the screen is told last,
            // when the battle already stands in its new state.
            app->initPvpSynInfo(sync->info.Get());
            PvpResync record;
            resyncOf(*sync->info, app->getFightSetup(), record);
            m_battle->synPvpInfo(record);
            if (m_host.resynced) m_host.resynced(*sync->info);
            return;
        }
        default:
            return;
    }
}
