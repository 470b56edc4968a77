#pragma once

// Magnetic-field upgrade, auto-fight and seat purchases, the world boss and the tip push: records,
// events and body readers. Nothing here is acknowledged or written to the player cache.

#include <cstdint>
#include <vector>

#include "Classes/protocol/KroBattleRecords.h"
#include "Classes/protocol/KroGuildAdventureReplies.h"
#include "Classes/protocol/KroNetworkServiceEvent.h"
#include "Classes/protocol/KroPlayerItem.h"
#include "Classes/protocol/KroStoryBattle.h"
#include "framework/core/Object.h"
#include "framework/core/Ref.h"
#include "framework/core/StringT.h"
#include "framework/net/PacketReader.h"

namespace tw {
namespace Kro {

// The magnetic field's upgrade state.
class KroFieldInfo : public tw::BaseRefObject {
  public:
    uint16_t byteValueA = 0;  // one byte on the wire
    uint16_t byteValueB = 0;  // one byte on the wire
    uint32_t value1 = 0;
    uint32_t value2 = 0;
    uint32_t value3 = 0;

  protected:
    ~KroFieldInfo() override {}
};

struct KroWorldBossTopBase {
    uint32_t rank = 0;
    tw::StringT<char> name;
    uint32_t score = 0;  // damage
};

// The world boss's running state. The countdowns count from countdownBaseMs.
class KroWorldBossNofifyInfo : public tw::BaseRefObject {
  public:
    uint8_t bossState = 0;
    uint64_t timeLeftMs = 0;
    uint32_t myRank = 0;  // 0: not ranked
    uint32_t myDamage = 0;
    tw::StringT<char> bossText;
    uint8_t bossHpPercent = 0;
    uint64_t cooldownMs = 0;
    uint32_t param = 0;
    uint64_t countdownBaseMs = 0;  // local clock when read
    std::vector<KroWorldBossTopBase> topList;

  protected:
    ~KroWorldBossNofifyInfo() override {}
};

// One reward tier of the world boss.
struct KroPrizeListItem {
    uint32_t rankFrom = 0;
    uint32_t rankTo = 0;
    std::vector<KroMailAttachment> rewards;
};

// The boss and its rewards.
class KroWorldBossInfo : public tw::BaseRefObject {
  public:
    uint32_t param = 0;
    std::vector<KroPrizeListItem> prizes;
    std::vector<uint32_t> idList;
    tw::Ref<KroBattleEnemy> boss;

  protected:
    ~KroWorldBossInfo() override {}
};

class KroShowTipInfo : public tw::BaseRefObject {
  public:
    uint32_t tipId = 0;
    uint8_t state = 0;

  protected:
    ~KroShowTipInfo() override {}
};

class KroFieldUpgradeInfoEvent : public KroEventT<KroNetworkServiceEvent::EventTypeFieldUpgradeInfo> {
  public:
    tw::Ref<KroFieldInfo> info;
};

class KroFieldUpgradeAttributeEvent
    : public KroEventT<KroNetworkServiceEvent::EventTypeFieldUpgradeAttribute> {
  public:
    uint8_t resultA = 0;
    uint8_t resultB = 0;
    uint32_t resultValue = 0;  // one byte on the wire
    tw::Ref<KroFieldInfo> info;
};

class KroWorldBossInfoNotify : public KroEventT<KroNetworkServiceEvent::EventTypeWorldBossInfoNotify> {
  public:
    tw::Ref<KroWorldBossNofifyInfo> info;
};

class KroWorldBossInfoRes : public KroEventT<KroNetworkServiceEvent::EventTypeWorldBossInfo> {
  public:
    tw::Ref<KroWorldBossInfo> info;
};

class KroWorldBossTopListRes : public KroEventT<KroNetworkServiceEvent::EventTypeWorldBossTopList> {
  public:
    tw::StringT<char> dateText;
    tw::StringT<char> text2;
    uint32_t bossId = 0;  // the boss's hero definition
    uint32_t value1 = 0;
    uint32_t value2 = 0;
    std::vector<tw::Ref<KroPvpPlayerInfo>> players;  // rank: the place in this list, from 0
};

class KroTipShowNotifyEvent : public KroEventT<KroNetworkServiceEvent::EventTypeTipShow> {
  public:
    std::vector<tw::Ref<KroShowTipInfo>> tips;
};

// Seconds from the server as milliseconds; a value too large for the 64-bit field stops at its top.
uint64_t KroSecondsToMs(uint64_t seconds);

// Both field replies share the block: u32 value1..value3, u8 byteValueA, u8 byteValueB.
void ReadFieldInfo(tw::PacketReader& reader, KroFieldInfo& info);

void ReadFieldUpgradeInfoRes(tw::PacketReader& reader, KroFieldUpgradeInfoEvent& event);
void ReadFieldUpgradeAttributeRes(tw::PacketReader& reader, KroFieldUpgradeAttributeEvent& event);
// The two purchases: the result byte only (plain events 168 and 169).
void ReadBuyAutoFightRes(tw::PacketReader& reader, KroNetworkServiceEvent& event);
void ReadBuyCharPlaceRes(tw::PacketReader& reader, KroNetworkServiceEvent& event);

// No result byte; `nowMs` becomes the countdowns' base.
void ReadWorldBossInfoNotify(tw::PacketReader& reader, KroWorldBossInfoNotify& event, uint64_t nowMs);
void ReadWorldBossInfoRes(tw::PacketReader& reader, KroWorldBossInfoRes& event);
void ReadWorldBossTopListRes(tw::PacketReader& reader, KroWorldBossTopListRes& event);
// Raises the guild damage-ranking event with hurtType 2: no byte for it ahead of the count, and the
// entries keep rank 0.
void ReadWorldBossSingleTopListRes(tw::PacketReader& reader, KroGuildChapterHurtTopListEvent& event);
void ReadShowTipNotify(tw::PacketReader& reader, KroTipShowNotifyEvent& event);

}  // namespace Kro
}  // namespace tw
