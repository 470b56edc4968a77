/*
 * Holds the data of a match from the season info and the confirmed match through start, actions
 * and turn changes to the end, plus a snapshot of a running battle. Nothing here reads the wire or
 * computes; numbers start at zero and lists empty, to be filled by other code. Records are
 * ref-counted and reach handlers through the tw::Ref in their event, so handlers share one object
 * and a change made by one is seen by the others.
 */
#pragma once

// Records and events of the live player-versus-player exchange.

#include <cstdint>
#include <vector>

#include "Classes/protocol/KroBattleRecords.h"
#include "Classes/protocol/KroNetworkServiceEvent.h"
#include "framework/core/Object.h"
#include "framework/core/Ref.h"
#include "framework/core/StringT.h"

namespace tw {
namespace Kro {

// Season information.
class KroPvpInfo : public tw::BaseRefObject {
  public:
    uint32_t rank = 0;  // 0-based
    uint32_t score = 0;
    uint32_t statsA[3] = {};
    uint32_t statsB[3] = {};
    uint16_t value16 = 0;
    uint8_t value8 = 0;
    uint64_t date = 0;
    tw::Ref<KroBattleCardGroup> cardGroup;
    std::vector<uint32_t> idList;

  protected:
    ~KroPvpInfo() override {}
};

// A found match and the battle set-up.
class KroPvpConfirmInfo : public tw::BaseRefObject {
  public:
    uint64_t battleId = 0;
    uint64_t randSeed = 0;
    uint32_t remainingCards = 0;
    uint16_t turnTime = 0;      // seconds
    // Gives turnTime its starting point: 30 seconds counted from 5000 ms end at 35000 ms.
    uint64_t receivedAtMs = 0;  // local clock when read; not on the wire
    tw::StringT<char> opponentName;
    uint32_t opponentHead = 0;
    uint16_t opponentLevel = 0;
    uint32_t figures[4] = {};
    uint32_t figureTail = 0;
    tw::Ref<KroPlayerPkData> opponentPkData;
    KroPvpDefCharacterList team;
    std::vector<uint32_t> deck;

  protected:
    ~KroPvpConfirmInfo() override {}
};

class KroPvpSynBuff : public tw::BaseRefObject {
  public:
    // A wire value of 258 (0x0102) is kept as 2 and can no longer be told from a plain 2.
    uint8_t effectType = 0;  // a u16 on the wire; the low byte is kept
    uint8_t valueKind = 0;
    uint32_t value = 0;
    uint32_t param = 0;

  protected:
    ~KroPvpSynBuff() override {}
};

class KroPvpSynChar : public tw::BaseRefObject {
  public:
    uint32_t characterId = 0;
    uint32_t hp = 0;
    uint8_t listIndex = 0;  // 0: the side's first list, 1: its second (the assist fighter)
    bool acted = false;
    std::vector<tw::Ref<KroPvpSynBuff>> buffs;

  protected:
    ~KroPvpSynChar() override {}
};

class KroPvpSynTeam : public tw::BaseRefObject {
  public:
    KroPvpSynTeam() = default;
    // Public, unlike in the other records here, because KroPvpSynInfo holds its teams by value and
    // must be able to destroy them. Such a team ends with the snapshot, so it must not be handed
    // to a tw::Ref of its own.
    ~KroPvpSynTeam() override {}

    uint32_t actionPower = 0;
    uint8_t actorCursor = 0;
    std::vector<tw::Ref<KroPvpSynChar>> characters;
};

// Re-synchronisation: the confirm fields, then the live state of both sides.
class KroPvpSynInfo : public KroPvpConfirmInfo {
  public:
    uint16_t randCount = 0;
    uint8_t currentSide = 0;
    uint32_t roundValue = 0;
    uint8_t syncFlag = 0;
    // Both sides exist as soon as the snapshot does, with zeros and no characters until they are
    // filled.
    KroPvpSynTeam teams[2];

  protected:
    ~KroPvpSynInfo() override {}
};

// A plain value without a reference count, as KroPvpActionInfo embeds one per side. The slots are
// fixed at four, so unfilled ones stay 0.
struct KroPvpActionSide {
    uint32_t actionPower = 0;
    uint32_t slotIds[4] = {};
    uint32_t slotValues[4] = {};
};

// One action (a reply's or a notified one).
class KroPvpActionInfo : public tw::BaseRefObject {
  public:
    uint64_t battleId = 0;   // notifications only
    uint8_t ownerFlag = 0;   // notifications only: non-zero, no action body follows
    uint8_t stripSteps = 0;  // notifications only
    // A zero may just mean that no action body came; for a notified action, check ownerFlag first.
    uint8_t actionKind = 0;
    uint32_t remainingCards = 0;
    uint16_t actionValue = 0;
    uint64_t receivedAtMs = 0;
    uint32_t actionWord = 0;
    KroPvpActionSide sides[2];
    std::vector<uint32_t> appendedCards;

  protected:
    ~KroPvpActionInfo() override {}
};

class KroPvpNextTurnInfo : public tw::BaseRefObject {
  public:
    uint64_t battleId = 0;
    uint8_t nextSide = 0;
    uint32_t remainingCards = 0;
    uint16_t turnTime = 0;

  protected:
    ~KroPvpNextTurnInfo() override {}
};

// The slots of KroPvpActionSide without the action power, so the two types cannot be assigned to
// each other.
struct KroPvpEndSide {
    uint32_t slotIds[4] = {};
    uint32_t slotValues[4] = {};
};

class KroPvpEndInfo : public tw::BaseRefObject {
  public:
    uint64_t battleId = 0;
    uint8_t outcome = 0;
    uint32_t newScore = 0;
    tw::StringT<char> endText;
    KroPvpEndSide sides[2];

  protected:
    ~KroPvpEndInfo() override {}
};

class KroPvpGetSelfInfoEvent : public KroEventT<KroNetworkServiceEvent::EventTypePvpGetSelfInfo> {
  public:
    tw::Ref<KroPvpInfo> info;
};
class KroPvpConfirmEvent : public KroEventT<KroNetworkServiceEvent::EventTypePvpConfirm> {
  public:
    tw::Ref<KroPvpConfirmInfo> info;
};
class KroPvpStartEvent : public KroEventT<KroNetworkServiceEvent::EventTypePvpStart> {
  public:
    uint64_t battleId = 0;
    uint8_t startFlag = 0;
};
class KroPvpActionEvent : public KroEventT<KroNetworkServiceEvent::EventTypePvpAction> {
  public:
    tw::Ref<KroPvpActionInfo> info;
};
// Carries the same record type as KroPvpActionEvent. The separate event type tells a notified
// action from a reply, and with it whether battleId, ownerFlag and stripSteps hold anything.
class KroPvpActionNotifyEvent : public KroEventT<KroNetworkServiceEvent::EventTypePvpActionNotify> {
  public:
    tw::Ref<KroPvpActionInfo> info;
};
class KroPvpNextTurnNotifyEvent : public KroEventT<KroNetworkServiceEvent::EventTypePvpNextTurnNotify> {
  public:
    tw::Ref<KroPvpNextTurnInfo> info;
};
class KroPvpEndNotifyEvent : public KroEventT<KroNetworkServiceEvent::EventTypePvpEnd> {
  public:
    tw::Ref<KroPvpEndInfo> info;
};
class KroPvpSynInfoNotifyEvent : public KroEventT<KroNetworkServiceEvent::EventTypePvpSynInfoNotify> {
  public:
    // The snapshot derives from KroPvpConfirmInfo, so code written for a confirmed match can take
    // it too.
    tw::Ref<KroPvpSynInfo> info;
};

}  // namespace Kro
}  // namespace tw
