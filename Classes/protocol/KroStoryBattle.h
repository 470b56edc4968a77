#pragma once

// Campaign story battles: a section's description and battle set-up, the end report's answer,
// sweeps, chapter trophies and the section-star push, with their events and body readers. The star
// push and the trophy reply write the player cache before their events are raised.

#include <cstdint>
#include <vector>

#include "Classes/protocol/KroBattleRecords.h"
#include "Classes/protocol/KroNetworkServiceEvent.h"
#include "Classes/protocol/KroPlayerInfo.h"
#include "Classes/protocol/KroPlayerItem.h"
#include "framework/core/Object.h"
#include "framework/core/Ref.h"
#include "framework/core/StringT.h"
#include "framework/net/PacketReader.h"

namespace tw {
namespace Kro {

struct KroEnemyInfo {
    uint32_t id = 0;
    uint16_t value1 = 0;
    uint16_t value2 = 0;
    uint16_t value3 = 0;
};

struct KroReward {
    uint32_t kind = 0;  // one byte on the wire
    uint32_t value = 0;
};

class KroStorySectionInfo : public tw::BaseRefObject {
  public:
    uint32_t value1 = 0;
    uint32_t value2 = 0;
    uint16_t value3 = 0;
    uint32_t value4 = 0;
    uint8_t flag = 0;
    tw::StringT<char> text1;
    tw::StringT<char> text2;
    tw::StringT<char> text3;
    uint16_t value5 = 0;
    uint32_t value6 = 0;
    std::vector<KroEnemyInfo> enemies;
    std::vector<KroReward> rewards;

  protected:
    ~KroStorySectionInfo() override {}
};

class KroBattleEnemy : public tw::BaseRefObject {
  public:
    static constexpr int kAttributeCount = 14;
    uint32_t id = 0;
    uint16_t value1 = 0;                        // level
    uint16_t value2 = 0;                        // grade
    uint16_t value3 = 0;                        // star level
    uint32_t attributes[kAttributeCount] = {};  // 0-12 battle attributes, 13 hp at the round's start

  protected:
    ~KroBattleEnemy() override {}
};

class KroBattle : public tw::BaseRefObject {
  public:
    // The background picture's name, used in a file path: empty when the server sent anything but a
    // plain base name (no path separator, no "..").
    tw::StringT<char> background;
    tw::StringT<char> dialog;
    tw::StringT<char> text3;
    uint32_t value = 0;  // action cards dealt from group
    tw::Ref<KroBattleCardGroup> group;
    std::vector<tw::Ref<KroBattleEnemy>> enemies;

  protected:
    ~KroBattle() override {}
};

class KroStorySectionDetail : public tw::BaseRefObject {
  public:
    uint64_t battleKey = 0;
    uint64_t seed = 0;
    uint8_t flag = 0;
    tw::StringT<char> text1;
    tw::StringT<char> text2;
    uint32_t value = 0;
    std::vector<tw::Ref<KroBattleCardGroup>> cardGroups;
    std::vector<tw::Ref<KroBattle>> battles;

  protected:
    ~KroStorySectionDetail() override {}
};

// The answer to a story or generic battle's end report.
class KroPveEndStoryDetail : public tw::BaseRefObject {
  public:
    uint16_t rewardA = 0;
    uint16_t rewardB = 0;
    uint16_t heroExp = 0;
    uint8_t stars = 0;
    uint8_t extra = 0;
    std::vector<KroMailAttachment> rewards;
    uint32_t resultValues[3] = {};  // generic battles only

  protected:
    ~KroPveEndStoryDetail() override {}
};

class KroPveMopUpItem : public tw::BaseRefObject {
  public:
    KroPveMopUpItem() = default;
    ~KroPveMopUpItem() override {}

    uint32_t exp = 0;
    uint32_t gold = 0;
    std::vector<KroMailAttachment> rewards;
};

class KroPVEQueryStoryEvent : public KroEventT<KroNetworkServiceEvent::EventTypePVEQueryStory> {
  public:
    tw::Ref<KroStorySectionInfo> section;
};
class KroPVEBeginStoryEvent : public KroEventT<KroNetworkServiceEvent::EventTypePVEBeginStory> {
  public:
    tw::Ref<KroStorySectionDetail> detail;
};
class KroPVEEndStoryEvent : public KroEventT<KroNetworkServiceEvent::EventTypePVEEndStory> {
  public:
    tw::Ref<KroPveEndStoryDetail> detail;
};
class KroPVEMopUpEvent : public KroEventT<KroNetworkServiceEvent::EventTypePVEMopUp> {
  public:
    std::vector<KroPveMopUpItem> rounds;
};
class KroPVEAcceptTrophyEvent : public KroEventT<KroNetworkServiceEvent::EventTypePVEAcceptTrophy> {
  public:
    uint16_t gold = 0;
    uint16_t diamond = 0;
    uint16_t energy = 0;
    std::vector<KroMailAttachment> rewards;
};

void ReadPVEQueryStoryRes(tw::PacketReader& r, KroPVEQueryStoryEvent& e);
void ReadPVEBeginStoryRes(tw::PacketReader& r, KroPVEBeginStoryEvent& e);
void ReadPVEEndStoryRes(tw::PacketReader& r, KroPVEEndStoryEvent& e);
void ReadPVEMopUpRes(tw::PacketReader& r, KroPVEMopUpEvent& e);
// Stars only grow; cells outside the cache's tables are read and not written.
void ReadPveSectionStarNotify(tw::PacketReader& r, KroNetworkServiceEvent& e, KroPlayerInfo& cache);
void ReadPVEAcceptTrophyRes(tw::PacketReader& r, KroPVEAcceptTrophyEvent& e, KroPlayerInfo& cache);

}  // namespace Kro
}  // namespace tw
