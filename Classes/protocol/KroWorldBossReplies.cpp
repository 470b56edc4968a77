/*
 * Reads world boss, field upgrade, purchase and tip messages into their events. Most bodies go
 * through KroReadReplyResult first and are read further when it returns 0; the boss state push has
 * no such step and sets its result at the end. Times arrive in seconds and are stored in
 * milliseconds. List loops drop an entry that the data cuts short and keep the complete ones
 * before it.
 */
#include "Classes/protocol/KroWorldBossReplies.h"

#include <limits>
#include <utility>

#include "Classes/protocol/KroReaderHelpers.h"
#include "Classes/protocol/KroReplyResult.h"

namespace tw {
namespace Kro {

namespace {

// 10 bytes: rank, the length prefix of an empty name, and score. Real entries are longer by their
// name.
constexpr uint32_t kTopEntryMinBytes = 4 + 2 + 4;
// 9 bytes: the two rank bounds and 1 for a reward list without entries.
constexpr uint32_t kPrizeMinBytes = 4 + 4 + 1;
constexpr uint32_t kTipBytes = 4 + 1;
// The boss carries one attribute fewer than a campaign enemy: the last one stays 0.
constexpr int kBossAttributeCount = 13;

}  // namespace

// Converts with saturation, because the seconds come from the wire and a plain product could wrap
// round to a short time. 90 gives 90000, while anything above 18446744073709551 gives the largest
// 64-bit value.
uint64_t KroSecondsToMs(uint64_t seconds) {
    constexpr uint64_t kMost = std::numeric_limits<uint64_t>::max() / 1000;
    return seconds > kMost ? std::numeric_limits<uint64_t>::max() : seconds * 1000;
}

// Shared by the two field replies, which both end with this 14-byte block; a change here alters
// how both are read.
void ReadFieldInfo(tw::PacketReader& reader, KroFieldInfo& info) {
    info.value1 = reader.ReadU32();
    info.value2 = reader.ReadU32();
    info.value3 = reader.ReadU32();
    info.byteValueA = reader.ReadU8();
    info.byteValueB = reader.ReadU8();
}

void ReadFieldUpgradeInfoRes(tw::PacketReader& reader, KroFieldUpgradeInfoEvent& event) {
    if (KroReadReplyResult(KroReplyParser::OnFieldUpgradeInfoRes, reader, event) != 0) return;
    // Created after the result check, so a refusal does not replace info.
    event.info = new KroFieldInfo();
    ReadFieldInfo(reader, *event.info);
}

void ReadFieldUpgradeAttributeRes(tw::PacketReader& reader, KroFieldUpgradeAttributeEvent& event) {
    if (KroReadReplyResult(KroReplyParser::OnFieldUpgradeAttributeRes, reader, event) != 0) return;
    // These three bytes stand between the result and the field block and must be read before it.
    event.resultA = reader.ReadU8();
    event.resultB = reader.ReadU8();
    event.resultValue = reader.ReadU8();
    event.info = new KroFieldInfo();
    ReadFieldInfo(reader, *event.info);
}

// The result is the whole reply, so nothing is read after it; ReadBuyCharPlaceRes works the same
// way.
void ReadBuyAutoFightRes(tw::PacketReader& reader, KroNetworkServiceEvent& event) {
    KroReadReplyResult(KroReplyParser::OnBuyAutoFightRes, reader, event);
}

void ReadBuyCharPlaceRes(tw::PacketReader& reader, KroNetworkServiceEvent& event) {
    KroReadReplyResult(KroReplyParser::OnBuyCharPlaceRes, reader, event);
}

void ReadWorldBossInfoNotify(tw::PacketReader& reader, KroWorldBossInfoNotify& event, uint64_t nowMs) {
    tw::Ref<KroWorldBossNofifyInfo> info(new KroWorldBossNofifyInfo());
    info->bossState = reader.ReadU8();
    info->timeLeftMs = KroSecondsToMs(reader.ReadU64());
    info->myRank = reader.ReadU32();
    info->myDamage = reader.ReadU32();
    // timeLeftMs and cooldownMs are remaining times, so the caller's clock value is stored with
    // them as the point to count from.
    info->countdownBaseMs = nowMs;
    info->topList.clear();
    uint32_t count = reader.ReadU8();
    info->topList.reserve(reader.Bounded(count, kTopEntryMinBytes));
    for (uint32_t left = count; reader.Next(left);) {
        KroWorldBossTopBase top;
        top.rank = reader.ReadU32();
        ReadString16(reader, top.name);
        top.score = reader.ReadU32();
        if (reader.HasError()) break;  // a cut entry is not kept
        info->topList.push_back(top);
    }
    ReadString16(reader, info->bossText);
    info->bossHpPercent = reader.ReadU8();
    info->cooldownMs = KroSecondsToMs(reader.ReadU64());
    info->param = reader.ReadU32();
    event.info = info;
    event.result = 0;
}

void ReadWorldBossInfoRes(tw::PacketReader& reader, KroWorldBossInfoRes& event) {
    if (KroReadReplyResult(KroReplyParser::OnWorldBossInfoRes, reader, event) != 0) return;
    tw::Ref<KroWorldBossInfo> info(new KroWorldBossInfo());
    info->param = reader.ReadU32();
    uint32_t ids = reader.ReadU8();
    info->idList.reserve(reader.Bounded(ids, 4));
    for (uint32_t left = ids; reader.Next(left);) {
        uint32_t id = reader.ReadU32();
        // A failed read must not add a made-up id to the list.
        if (!reader.HasError()) info->idList.push_back(id);
    }

    tw::Ref<KroBattleEnemy> boss(new KroBattleEnemy());
    boss->id = reader.ReadU32();
    boss->value1 = reader.ReadU16();
    boss->value2 = reader.ReadU16();
    boss->value3 = reader.ReadU16();
    // The byte after the thirteenth attribute is the number of prize tiers, so reading one
    // attribute more would shift the rest of the body.
    for (int i = 0; i < kBossAttributeCount; ++i) boss->attributes[i] = reader.ReadU32();
    info->boss = boss;

    info->prizes.clear();
    uint32_t tiers = reader.ReadU8();
    info->prizes.reserve(reader.Bounded(tiers, kPrizeMinBytes));
    for (uint32_t left = tiers; reader.Next(left);) {
        KroPrizeListItem tier;
        tier.rankFrom = reader.ReadU32();
        tier.rankTo = reader.ReadU32();
        ReadRewardList(reader, tier.rewards);
        // The check comes after the reward list, so a tier whose rewards were cut short is dropped
        // as a whole.
        if (reader.HasError()) break;
        // Moved to avoid copying the rewards; tier is not used again and the next pass makes a new
        // one.
        info->prizes.push_back(std::move(tier));
    }
    event.info = info;
}

void ReadWorldBossTopListRes(tw::PacketReader& reader, KroWorldBossTopListRes& event) {
    if (KroReadReplyResult(KroReplyParser::OnWorldBossTopListRes, reader, event) != 0) return;
    ReadString16(reader, event.dateText);
    event.bossId = reader.ReadU32();
    event.value1 = reader.ReadU32();
    event.value2 = reader.ReadU32();
    ReadString16(reader, event.text2);
    ReadHurtList(reader, event.players);
    // The rank is set from the position in the list and starts at 0, so the first player gets 0
    // and the third gets 2. ReadWorldBossSingleTopListRes does not do this step.
    for (size_t i = 0; i < event.players.size(); ++i) event.players[i]->rank = static_cast<uint32_t>(i);
}

void ReadWorldBossSingleTopListRes(tw::PacketReader& reader, KroGuildChapterHurtTopListEvent& event) {
    // Set before the result check, so that a refused reply also carries the type. The event is a
    // guild chapter one, reused here with type 2.
    event.hurtType = 2;
    if (KroReadReplyResult(KroReplyParser::OnWorldBossSingleTopListRes, reader, event) != 0) return;
    ReadHurtList(reader, event.players);
}

void ReadShowTipNotify(tw::PacketReader& reader, KroTipShowNotifyEvent& event) {
    // Unlike ReadWorldBossInfoNotify, this push goes through the result step, and a non-zero
    // result leaves tips untouched.
    if (KroReadReplyResult(KroReplyParser::OnShowTipNotify, reader, event) != 0) return;
    uint32_t count = reader.ReadU16();
    event.tips.reserve(reader.Bounded(count, kTipBytes));
    for (uint32_t left = count; reader.Next(left);) {
        tw::Ref<KroShowTipInfo> tip(new KroShowTipInfo());
        tip->tipId = reader.ReadU32();
        tip->state = reader.ReadU8();
        if (reader.HasError()) break;
        event.tips.push_back(tip);
    }
}

}  // namespace Kro
}  // namespace tw
