// The battle-related parsers of the dispatch table: each reads its body with the reader of its
// record family, raises its one event and, for a push, acknowledges it after the event was handled.

#include "Classes/protocol/KroNetworkService.h"
#include "Classes/protocol/KroOtherPlayer.h"
#include "Classes/protocol/KroPveBattle.h"
#include "Classes/protocol/KroPvpRanking.h"
#include "Classes/protocol/KroPvpReplays.h"
#include "Classes/protocol/KroPvpReplies.h"
#include "Classes/protocol/KroResultCodes.h"
#include "Classes/protocol/KroStoryBattle.h"
#include "Classes/protocol/KroTour.h"
#include "framework/core/Time.h"

namespace tw {
namespace Kro {

namespace {
// The clock is read where a BODY names it, once per parser call, so the time a reader gets is that
// of parsing, before Raise and whatever the receiver does. The readers of the action reply, the
// confirm, syn-info and action pushes and the ranked information reply take it. The result is
// unsigned milliseconds, so compare before subtracting: 1000 - 1500 wraps to a huge value instead
// of giving -500.
uint64_t Now() { return static_cast<uint64_t>(tw::GetCurrentTimeMillis()); }
}  // namespace

// A reply: the event carries the matched command; BODY reads into `e` from `r`.
#define KRO_BATTLE_REPLY(parser, EventClass, BODY)                          \
    void KroNetworkService::parser(uint16_t, uint16_t, tw::PacketReader& r, \
                                   tw::Ref<KroGameServerCommand> command) { \
        EventClass e;                                                       \
        e.payload = command;                                                \
        BODY;                                                               \
        Raise(e);                                                           \
    }
// A reply raised with the plain event class and a given type.
#define KRO_BATTLE_PLAIN_REPLY(parser, eventType, BODY)                     \
    void KroNetworkService::parser(uint16_t, uint16_t, tw::PacketReader& r, \
                                   tw::Ref<KroGameServerCommand> command) { \
        KroNetworkServiceEvent e(KroNetworkServiceEvent::eventType);        \
        e.payload = command;                                                \
        BODY;                                                               \
        Raise(e);                                                           \
    }
// A push: no payload; the acknowledgement goes out after the event was handled.
#define KRO_BATTLE_PUSH(parser, EventClass, ack, BODY)                        \
    void KroNetworkService::parser(uint16_t, uint16_t, tw::PacketReader& r) { \
        EventClass e;                                                         \
        e.result = KroResultOk;                                               \
        BODY;                                                                 \
        Raise(e);                                                             \
        SendAck(ack);                                                         \
    }

// Story battles.
KRO_BATTLE_REPLY(OnPVEQueryStroyRes, KroPVEQueryStoryEvent, (e.payload = nullptr, ReadPVEQueryStoryRes(r, e)))
KRO_BATTLE_REPLY(OnPVEBeginStroyRes, KroPVEBeginStoryEvent, (e.payload = nullptr, ReadPVEBeginStoryRes(r, e)))
KRO_BATTLE_REPLY(OnPVEEndStroyRes, KroPVEEndStoryEvent, ReadPVEEndStoryRes(r, e))
KRO_BATTLE_REPLY(OnPVEMopUpRes, KroPVEMopUpEvent, ReadPVEMopUpRes(r, e))
KRO_BATTLE_REPLY(OnPVEAcceptTrophyRes, KroPVEAcceptTrophyEvent, ReadPVEAcceptTrophyRes(r, e, Draft()))
void KroNetworkService::OnPveSectionStarNotify(uint16_t, uint16_t, tw::PacketReader& r) {
    // Spelled out because KRO_BATTLE_PUSH does not fit: it ends in SendAck, and it
    // default-constructs its event, which for the plain class would mean EventTypeConnection. The
    // type is therefore passed to the constructor. The result starts at 0 from the member
    // initialiser, and payload stays null because a push is not matched to a request here.
    KroNetworkServiceEvent e(KroNetworkServiceEvent::EventTypePveSectionStar);
    // The reader gets Draft() next to the event, as do the trophy, chapter box, chapter star and
    // battle count replies above and below. It has to run before Raise, so that the receiver finds
    // both the event and whatever the reader did with the draft already finished.
    ReadPveSectionStarNotify(r, e, Draft());
    // The event lives on this stack frame and is handed over by reference, so a receiver that
    // needs its data later must copy it before returning. Nothing follows the call, so this parser
    // does not depend on what the receiver does to the link or the command lists in the meantime.
    Raise(e);  // not acknowledged
}

// Another player.
KRO_BATTLE_REPLY(OnGetOtherPlayerInfoRes, KroGetOtherPlayerInfoEvent, ReadGetOtherPlayerInfoRes(r, e))
KRO_BATTLE_REPLY(OnGetOtherPlayerMagneticInfoRes, KroGetOtherPlayerMagneticInfoEvent,
                 ReadGetOtherPlayerMagneticInfoRes(r, e))

// Live PVP.
KRO_BATTLE_REPLY(OnPvpGetSelfInfoRes, KroPvpGetSelfInfoEvent, ReadPvpGetSelfInfoRes(r, e))
KRO_BATTLE_PLAIN_REPLY(OnPvpWaitRes, EventTypePvpWait, ReadPvpStandardResult(r, e))
KRO_BATTLE_PLAIN_REPLY(OnPvpCancelWaitRes, EventTypePvpCancelWait, ReadPvpStandardResult(r, e))
KRO_BATTLE_PLAIN_REPLY(OnPvpSynInfoRes, EventTypePvpSynInfo, ReadPvpStandardResult(r, e))
KRO_BATTLE_PLAIN_REPLY(OnPvpGiveUpRes, EventTypePvpGiveUp, ReadPvpGiveUpRes(r, e))
KRO_BATTLE_PLAIN_REPLY(OnPvpNextTurnRes, EventTypePvpNextTurn, ReadPvpNextTurnRes(r, e))
KRO_BATTLE_REPLY(OnPvpActionRes, KroPvpActionEvent, ReadPvpActionRes(r, e, Now()))
void KroNetworkService::OnPvpWaitTimeOutNotify(uint16_t, uint16_t, tw::PacketReader&) {
    // The reader parameter is unnamed because nothing is taken from the body: the arrival of the
    // code is the whole message. With no data class to fix the type, the plain event is built with
    // it explicitly, and its result keeps the initial 0, which counts as success. A receiver has
    // to tell this timeout by the event type, not by the result.
    KroNetworkServiceEvent e(KroNetworkServiceEvent::EventTypePvpWaitTimeOut);
    // Raise runs the receiver to completion before the next line, so requests the receiver makes
    // while handling the timeout are issued ahead of the acknowledgement. Keep the two calls in
    // this order, which is also the one KRO_BATTLE_PUSH uses.
    Raise(e);
    // The call does not depend on the event's result or on anything the receiver left behind; it
    // is made whenever Raise returns. The acknowledgement code belongs to this push alone, so a
    // new push needs its own code here or in the macro's third argument.
    SendAck(PVP_WAIT_TIMEOUT_ACK);
}
// The outer parentheses keep the comma inside BODY from splitting it into further macro arguments,
// and the comma operator guarantees that e.info is allocated before the reader dereferences it.
// The reader sees only *e.info, so the KroResultOk set before BODY reaches the receiver unchanged.
// A confirm push thus runs: result set, info created, body read with the current time, event
// raised, PVP_CONFIRM_ACK sent. The event class must fix its own type in its default constructor,
// since the macro passes none.
KRO_BATTLE_PUSH(OnPvpConfirmNotify, KroPvpConfirmEvent, PVP_CONFIRM_ACK,
                (e.info = new KroPvpConfirmInfo(), ReadPvpConfirmBody(r, *e.info, Now())))
KRO_BATTLE_PUSH(OnPvpSynInfoNotify, KroPvpSynInfoNotifyEvent, PVP_SYN_INFO_ACK,
                (e.info = new KroPvpSynInfo(), ReadPvpSynInfoBody(r, *e.info, Now())))
KRO_BATTLE_PUSH(OnPvpStartNotify, KroPvpStartEvent, PVP_START_ACK, ReadPvpStartBody(r, e))
KRO_BATTLE_PUSH(OnPvpActionNotify, KroPvpActionNotifyEvent, PVP_ACTION_ACK,
                (e.info = new KroPvpActionInfo(), ReadPvpActionNotifyBody(r, *e.info, Now())))
KRO_BATTLE_PUSH(OnPvpNextTurnNotify, KroPvpNextTurnNotifyEvent, PVP_NEXT_TURN_ACK,
                (e.info = new KroPvpNextTurnInfo(), ReadPvpNextTurnBody(r, *e.info)))
KRO_BATTLE_PUSH(OnPvpEndNotify, KroPvpEndNotifyEvent, PVP_END_ACK,
                (e.info = new KroPvpEndInfo(), ReadPvpEndBody(r, *e.info)))

// Replays.
KRO_BATTLE_REPLY(OnPvpListReplaysRes, KroPvpListReplaysEvent,
                 ReadPvpListReplaysRes(r, e, KroReplayKind::Live))
KRO_BATTLE_REPLY(OnPvpRankingListReplaysRes, KroPvpListReplaysEvent,
                 ReadPvpListReplaysRes(r, e, KroReplayKind::Ranked))
KRO_BATTLE_REPLY(OnPvpGetReplayInfoRes, KroPvpReplayInfoEvent,
                 ReadPvpGetReplayInfoRes(r, e, KroReplayKind::Live))
KRO_BATTLE_REPLY(OnPvpRankingGetReplayInfoRes, KroPvpReplayInfoEvent,
                 ReadPvpGetReplayInfoRes(r, e, KroReplayKind::Ranked))
KRO_BATTLE_REPLY(OnPvpGetReplayRes, KroPvpGetReplayEvent, ReadPvpGetReplayRes(r, e))

// Ranked arena.
KRO_BATTLE_REPLY(OnPvpRankingGetInfoRes, KroPvpRankingGetInfoEvent, ReadPvpRankingGetInfoRes(r, e, Now()))
KRO_BATTLE_REPLY(OnPvpRankingGetRankListRes, KroGetPvpRankingGetRankListEvent,
                 ReadPvpRankingGetRankListRes(r, e))
KRO_BATTLE_REPLY(OnPvpRankingGetEnemyInfo, KroPvpRankingGetEnemyInfoEvent,
                 ReadPvpRankingGetEnemyInfoRes(r, e))
KRO_BATTLE_REPLY(OnPvpRankingBuyChanceRes, KroPvpRankingBuyChanceEvent, ReadPvpRankingBuyChanceRes(r, e))
KRO_BATTLE_REPLY(OnPvpRankingRefreshRes, KroPvpRankingRefreshEvent, ReadPvpRankingRefreshRes(r, e))
KRO_BATTLE_REPLY(OnPvpRankingResetCDRes, KroPvpRankingResetCDEvent, ReadPvpRankingResetCDRes(r, e))
KRO_BATTLE_PUSH(OnPvpRankingChangedNotify, KroPvpRankingChangedNotifyEvent, PVP_RANKING_CHANGED_ACK,
                ReadPvpRankingChangedNotify(r, e))

// Generic PVE battles, line-ups, chapters, trials.
KRO_BATTLE_REPLY(onPveBeginBattleRes, KroPveBeginBattleEvent, ReadPveBeginBattleRes(r, e))
KRO_BATTLE_REPLY(OnPveEndBattleRes, KroPveEndBattleEvent, ReadPveEndBattleRes(r, e))
KRO_BATTLE_PLAIN_REPLY(onSetLineUpRes, EventTypeSetLineUp, ReadPveStandardResult(r, e))
KRO_BATTLE_REPLY(onGetLineUpRes, KroGetLineUpEvent, ReadGetLineUpRes(r, e))
KRO_BATTLE_PLAIN_REPLY(OnGetChapterBoxRes, EventTypeGetChapterBox, ReadGetChapterBoxRes(r, e, Draft()))
KRO_BATTLE_PLAIN_REPLY(OnGetStarInChapterRes, EventTypeGetStarInChapter,
                       ReadGetStarInChapterRes(r, e, Draft()))
KRO_BATTLE_REPLY(OnBuyPveBattleCountRes, KroBuyPveCountEvent, ReadBuyPveBattleCountRes(r, e, Draft()))
KRO_BATTLE_REPLY(OnGetTrialInfoRes, KroGetTrialEvent, ReadGetTrialInfoRes(r, e))

// Tour. The information request is answered with the reset event and the reset with the information
// event: the server's routing, kept.
KRO_BATTLE_PUSH(onTourInfoNotify, KroGetTourInfoNotifyEvent, TOUR_INFO_ACK, ReadTourInfoNotify(r, e))
KRO_BATTLE_PLAIN_REPLY(onTourInfoResetRes, EventTypeTourInfoReset, ReadTourStandardResult(r, e))
KRO_BATTLE_PLAIN_REPLY(onTourInfoRes, EventTypeTourInfo, ReadTourStandardResult(r, e))
KRO_BATTLE_REPLY(onGetTourEnemyInfoRes, KroGetTourEnemyInfoEvent, ReadGetTourEnemyInfoRes(r, e))
KRO_BATTLE_REPLY(onGetTourChanceCardInfoRes, KroGetTourChanceCardInfoEvent,
                 ReadGetTourChanceCardInfoRes(r, e))
KRO_BATTLE_PLAIN_REPLY(onTourUseChanceCardRes, EventTypeTourUseChanceCard, ReadTourStandardResult(r, e))
KRO_BATTLE_REPLY(onTourOpenBoxRes, KroTourOpenBoxEvent, ReadTourOpenBoxRes(r, e))

}  // namespace Kro
}  // namespace tw
