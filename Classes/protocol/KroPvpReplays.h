#pragma once

// Battle replays: lists, one replay's sides and a downloaded replay, with their events and the body
// readers of their replies.

#include <cstdint>
#include <vector>

#include "Classes/protocol/KroBattleRecords.h"
#include "Classes/protocol/KroNetworkServiceEvent.h"
#include "framework/core/Object.h"
#include "framework/core/Ref.h"
#include "framework/core/StringT.h"
#include "framework/net/PacketReader.h"

namespace tw {
namespace Kro {

// One side of a replay.
class KroPvpReplayInfo : public tw::BaseRefObject {
  public:
    uint32_t playerId = 0;
    uint32_t playerValue = 0;  // live forms only
    tw::StringT<char> name;
    uint32_t head = 0;
    uint16_t level = 0;
    tw::Ref<KroPlayerPkData> pkData;  // download only
    KroPvpDefCharacterList team;

  protected:
    ~KroPvpReplayInfo() override {}
};

// A replay summary, and the header of a replay's information.
class KroPvpReplayListInfo : public tw::BaseRefObject {
  public:
    uint64_t replayId = 0;
    uint64_t time = 0;
    uint32_t rankChange = 0;
    uint32_t opponentValue = 0;
    uint32_t liveValue = 0;  // live list only
    tw::StringT<char> opponentName;
    uint32_t opponentHead = 0;
    uint16_t opponentLevel = 0;
    uint8_t outcome = 0;
    uint8_t infoFlag = 0;                            // replay information only
    std::vector<tw::Ref<KroPvpReplayInfo>> players;  // replay information only

  protected:
    ~KroPvpReplayListInfo() override {}
};

class KroPvpReplayTurnData : public tw::BaseRefObject {
  public:
    uint8_t turnByteA = 0;
    uint8_t turnByteB = 0;
    uint32_t turnWord = 0;

  protected:
    ~KroPvpReplayTurnData() override {}
};

class KroPvpReplayData : public tw::BaseRefObject {
  public:
    uint64_t replayId = 0;
    uint64_t time = 0;
    uint64_t randSeed = 0;
    std::vector<tw::Ref<KroPvpReplayInfo>> players;
    std::vector<uint32_t> deck;
    std::vector<tw::Ref<KroPvpReplayTurnData>> turns;

  protected:
    ~KroPvpReplayData() override {}
};

class KroPvpListReplaysEvent : public KroEventT<KroNetworkServiceEvent::EventTypePvpListReplays> {
  public:
    std::vector<tw::Ref<KroPvpReplayListInfo>> replays;
};
class KroPvpReplayInfoEvent : public KroEventT<KroNetworkServiceEvent::EventTypePvpReplayInfo> {
  public:
    tw::Ref<KroPvpReplayListInfo> info;
};
class KroPvpGetReplayEvent : public KroEventT<KroNetworkServiceEvent::EventTypePvpGetReplay> {
  public:
    uint64_t replayId = 0;
    uint32_t replayValue = 0;
    tw::Ref<KroPvpReplayData> data;
};

// Live replays carry one more u32 per list entry and per side than the ranked-arena ones.
enum class KroReplayKind { Live, Ranked };

void ReadPvpListReplaysRes(tw::PacketReader& r, KroPvpListReplaysEvent& e, KroReplayKind kind);
void ReadPvpGetReplayInfoRes(tw::PacketReader& r, KroPvpReplayInfoEvent& e, KroReplayKind kind);
void ReadPvpGetReplayRes(tw::PacketReader& r, KroPvpGetReplayEvent& e);

}  // namespace Kro
}  // namespace tw
