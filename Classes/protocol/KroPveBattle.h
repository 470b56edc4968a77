/*
 * Pairs reply events with the free functions that fill them from a PacketReader. Small results are
 * plain fields of the event; the begin-battle, end-battle and trial results hang off it as a
 * tw::Ref to a heap record, which the reader sets only after a good result. The caller creates the
 * event and, for the chapter replies, also passes the cache to update.
 */
#pragma once

// Generic PVE battles (begin and end), line-ups, chapter progress and trials, with their events and
// body readers. The chapter-box, chapter-star and bought-tries replies write the player cache.

#include <cstdint>
#include <vector>

#include "Classes/protocol/KroBattleRecords.h"
#include "Classes/protocol/KroNetworkServiceEvent.h"
#include "Classes/protocol/KroPlayerInfo.h"
#include "Classes/protocol/KroStoryBattle.h"
#include "framework/core/Object.h"
#include "framework/core/Ref.h"
#include "framework/core/StringT.h"
#include "framework/net/PacketReader.h"

namespace tw {
namespace Kro {

// Not declared in wire order: there, opponentPkData comes before deckSize and cardGroup before
// cardTail. A new field has to follow the order in the reader.
class KroPveBeginBattleInfo : public tw::BaseRefObject {
  public:
    uint64_t beginIdA = 0;
    uint64_t beginIdB = 0;
    uint64_t randSeed = 0;
    uint8_t beginFlag = 0;
    uint32_t chanceCard = 0;
    uint32_t chanceCardParam = 0;
    uint32_t beginValueA = 0;
    uint32_t beginValueB = 0;
    uint32_t deckSize = 0;
    tw::Ref<KroPlayerPkData> opponentPkData;
    uint32_t cardTail = 0;
    tw::Ref<KroBattleCardGroup> cardGroup;
    std::vector<KroTourCharacter> ownHeroes;
    uint32_t opponentWord = 0;
    uint16_t opponentShort = 0;
    tw::StringT<char> opponentText;
    uint32_t opponentTail = 0;
    KroPvpDefCharacterList enemies;

  protected:
    // Protected, so outside code cannot place this record on the stack or delete it; it is made
    // with new and ended by its reference count.
    ~KroPveBeginBattleInfo() override {}
};

class KroTrialSection : public tw::BaseRefObject {
  public:
    uint16_t sectionId = 0;
    uint16_t trialValue = 0;
    tw::StringT<char> textA;
    tw::StringT<char> textB;
    tw::StringT<char> textC;
    uint8_t trialFlag = 0;
    uint16_t countA = 0;
    uint16_t countB = 0;
    uint16_t countC = 0;
    std::vector<KroReward> rewards;
    // Six values in every section, with no count on the wire.
    uint32_t trialValues[6] = {};

  protected:
    ~KroTrialSection() override {}
};

class KroTrialInfo : public tw::BaseRefObject {
  public:
    std::vector<tw::Ref<KroTrialSection>> sections;

  protected:
    ~KroTrialInfo() override {}
};

class KroPveBeginBattleEvent : public KroEventT<KroNetworkServiceEvent::EventTypePveBeginBattle> {
  public:
    tw::Ref<KroPveBeginBattleInfo> info;
};
// The fields are filled only for a result byte of 0.
class KroPveEndBattleEvent : public KroEventT<KroNetworkServiceEvent::EventTypePveEndBattle> {
  public:
    uint32_t endWord = 0;
    uint64_t endId = 0;
    tw::Ref<KroPveEndStoryDetail> detail;
};
class KroGetLineUpEvent : public KroEventT<KroNetworkServiceEvent::EventTypeGetLineUp> {
  public:
    uint32_t lineUps[4] = {};
};
class KroBuyPveCountEvent : public KroEventT<KroNetworkServiceEvent::EventTypeBuyPveCount> {
  public:
    // This and the next two are copied from the reply without a range check; test them before
    // using them as table indexes.
    uint8_t instanceType = 0;
    uint8_t chapter = 0;
    uint8_t section = 0;
    uint8_t tries = 0;
    uint32_t buyCount = 0;
};
class KroGetTrialEvent : public KroEventT<KroNetworkServiceEvent::EventTypeGetTrial> {
  public:
    tw::Ref<KroTrialInfo> info;
};

void ReadPveBeginBattleRes(tw::PacketReader& r, KroPveBeginBattleEvent& e);
void ReadPveEndBattleRes(tw::PacketReader& r, KroPveEndBattleEvent& e);
// Standard result (the set-line-up reply).
void ReadPveStandardResult(tw::PacketReader& r, KroNetworkServiceEvent& e);
void ReadGetLineUpRes(tw::PacketReader& r, KroGetLineUpEvent& e);
// Cells outside the cache's tables (chapters past 16, sections past 19) are read and dropped.
void ReadGetChapterBoxRes(tw::PacketReader& r, KroNetworkServiceEvent& e, KroPlayerInfo& cache);
// Replaces the stars of one instance type in the cache; chapters beyond the count in the reply are
// set to 0.
void ReadGetStarInChapterRes(tw::PacketReader& r, KroNetworkServiceEvent& e, KroPlayerInfo& cache);
void ReadBuyPveBattleCountRes(tw::PacketReader& r, KroBuyPveCountEvent& e, KroPlayerInfo& cache);
void ReadGetTrialInfoRes(tw::PacketReader& r, KroGetTrialEvent& e);

}  // namespace Kro
}  // namespace tw
