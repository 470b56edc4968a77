/*
 * Gives the arena replies and the rank push one event type apiece, with a matching reader. Arena
 * state and players are ref-counted records, so a handler that copies the tw::Ref keeps them after
 * the event is gone. Only the arena-state reader takes the time, because its reply holds a
 * cool-down that counts from the moment of reading.
 */
#pragma once

// Ranked arena: the arena state, rank lists, one opponent, bought challenges and the rank push, with
// their events and the body readers of their replies.

#include <cstdint>
#include <vector>

#include "Classes/protocol/KroBattleRecords.h"
#include "Classes/protocol/KroNetworkServiceEvent.h"
#include "framework/core/Object.h"
#include "framework/core/Ref.h"
#include "framework/net/PacketReader.h"

namespace tw {
namespace Kro {

class KroPvpRankingInfo : public tw::BaseRefObject {
  public:
    uint32_t rank = 0;
    float coolDown = 0.0f;      // seconds left
    uint64_t receivedAtMs = 0;  // local clock when read
    uint32_t chances = 0;
    uint32_t chancesMax = 0;
    // Declared out of wire order: the reader takes valueA, valueB, valueC, valueD, then valueE.
    uint16_t valueC = 0;
    uint16_t valueD = 0;
    uint8_t valueA = 0;
    uint32_t valueB = 0;
    uint8_t valueE = 0;
    uint32_t shownValue = 0;
    std::vector<tw::Ref<KroPvpPlayerInfo>> opponents;  // no teams
    tw::Ref<KroBattleCardGroup> cardGroup;
    // The count on the wire is a u8, so there are at most 255 entries.
    std::vector<uint32_t> defenceIds;

  protected:
    ~KroPvpRankingInfo() override {}
};

using KroPvpPlayerInfoList = std::vector<tw::Ref<KroPvpPlayerInfo>>;

class KroPvpRankingGetInfoEvent : public KroEventT<KroNetworkServiceEvent::EventTypePvpRankingGetInfo> {
  public:
    tw::Ref<KroPvpRankingInfo> info;
};
class KroGetPvpRankingGetRankListEvent
    : public KroEventT<KroNetworkServiceEvent::EventTypePvpRankingGetRankList> {
  public:
    // rank in these records is the 0-based place in the reply: the third player has rank 2.
    KroPvpPlayerInfoList players;
};
class KroPvpRankingGetEnemyInfoEvent
    : public KroEventT<KroNetworkServiceEvent::EventTypePvpRankingGetEnemyInfo> {
  public:
    tw::Ref<KroPvpPlayerInfo> info;
};
class KroPvpRankingBuyChanceEvent : public KroEventT<KroNetworkServiceEvent::EventTypePvpRankingBuyChance> {
  public:
    // Filled for result byte 0 only; byte 1 also reports success but leaves this at 0.
    uint32_t chances = 0;
};
class KroPvpRankingRefreshEvent : public KroEventT<KroNetworkServiceEvent::EventTypePvpRankingRefresh> {
  public:
    KroPvpPlayerInfoList players;  // always empty
};
// Needs no fields: the result and a refusal text are all that its reader takes from the reply.
class KroPvpRankingResetCDEvent : public KroEventT<KroNetworkServiceEvent::EventTypePvpRankingResetCD> {};
class KroPvpRankingChangedNotifyEvent : public KroEventT<KroNetworkServiceEvent::EventTypePvpRankingChanged> {
  public:
    uint32_t newRank = 0;
};

void ReadPvpRankingGetInfoRes(tw::PacketReader& r, KroPvpRankingGetInfoEvent& e, uint64_t nowMs);
void ReadPvpRankingGetRankListRes(tw::PacketReader& r, KroGetPvpRankingGetRankListEvent& e);
void ReadPvpRankingGetEnemyInfoRes(tw::PacketReader& r, KroPvpRankingGetEnemyInfoEvent& e);
void ReadPvpRankingBuyChanceRes(tw::PacketReader& r, KroPvpRankingBuyChanceEvent& e);
void ReadPvpRankingRefreshRes(tw::PacketReader& r, KroPvpRankingRefreshEvent& e);
void ReadPvpRankingResetCDRes(tw::PacketReader& r, KroPvpRankingResetCDEvent& e);
void ReadPvpRankingChangedNotify(tw::PacketReader& r, KroPvpRankingChangedNotifyEvent& e);

}  // namespace Kro
}  // namespace tw
