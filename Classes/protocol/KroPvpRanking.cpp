/*
 * Decodes the arena replies and the rank push into events, without touching the player cache. Most
 * replies go through ReadResult; the bought-challenge and cool-down replies read their own byte,
 * since 1 counts as success there too. Players are built as separate ref-counted records, and
 * their wire layout differs between the arena state and the rank list, so the two loops are not
 * interchangeable.
 */
#include "Classes/protocol/KroPvpRanking.h"

#include "Classes/protocol/KroReaderHelpers.h"
#include "Classes/protocol/KroResultCodes.h"

namespace tw {
namespace Kro {

// nowMs is stored beside the cool-down so that the time left can be worked out later: 30 seconds
// read at 10000 ms run out at 40000 ms.
void ReadPvpRankingGetInfoRes(tw::PacketReader& r, KroPvpRankingGetInfoEvent& e, uint64_t nowMs) {
    if (!ReadResult(r, e)) return;
    tw::Ref<KroPvpRankingInfo> info(new KroPvpRankingInfo());
    info->rank = r.ReadU32();
    info->coolDown = static_cast<float>(r.ReadU32());
    info->receivedAtMs = nowMs;
    info->chances = r.ReadU32();
    info->chancesMax = r.ReadU32();
    info->valueA = r.ReadU8();
    info->valueB = r.ReadU32();
    info->valueC = r.ReadU16();
    info->valueD = r.ReadU16();
    info->valueE = r.ReadU8();
    info->shownValue = r.ReadU32();
    uint32_t count = r.ReadU8();
    info->opponents.reserve(r.Bounded(count, 20));
    for (uint32_t left = count; r.Next(left);) {
        tw::Ref<KroPvpPlayerInfo> p(new KroPvpPlayerInfo());
        p->playerId = r.ReadU32();
        r.ReadString(p->name, tw::PacketReader::kPrefixU16);
        // A u16 here but a u32 in the rank list; a wrong width would shift the fields that follow.
        p->head = r.ReadU16();
        p->level = r.ReadU16();
        p->figure1 = r.ReadU32();
        p->rank = r.ReadU32();
        r.ReadString(p->guildName, tw::PacketReader::kPrefixU16);
        p->figure2 = r.ReadU32();
        info->opponents.push_back(p);
    }
    ReadBattleCardGroup(r, info->cardGroup);
    uint32_t ids = r.ReadU8();
    info->defenceIds.reserve(r.Bounded(ids, 4));
    for (uint32_t left = ids; r.Next(left);) info->defenceIds.push_back(r.ReadU32());
    e.info = info;
}

void ReadPvpRankingGetRankListRes(tw::PacketReader& r, KroGetPvpRankingGetRankListEvent& e) {
    // Emptied first, so a refused reply leaves no players from an earlier use.
    e.players.clear();
    if (!ReadResult(r, e)) return;
    r.ReadU32();
    uint32_t count = r.ReadU32();
    // 22 is an entry up to its team with both strings empty: 4 + 2 + 4 + 2 + 4 + 2 + 4.
    e.players.reserve(r.Bounded(count, 22));
    uint32_t position = 0;
    for (uint32_t left = count; r.Next(left); ++position) {
        tw::Ref<KroPvpPlayerInfo> p(new KroPvpPlayerInfo());
        p->rank = position;  // the place in this reply, not a wire field
        p->playerId = r.ReadU32();
        r.ReadString(p->name, tw::PacketReader::kPrefixU16);
        p->head = r.ReadU32();
        p->level = r.ReadU16();
        p->figure1 = r.ReadU32();
        r.ReadString(p->guildName, tw::PacketReader::kPrefixU16);
        p->figure2 = r.ReadU32();
        ReadFighterList(r, p->team, KroFighterForm::Inline);
        e.players.push_back(p);
    }
}

void ReadPvpRankingGetEnemyInfoRes(tw::PacketReader& r, KroPvpRankingGetEnemyInfoEvent& e) {
    if (!ReadResult(r, e)) return;
    tw::Ref<KroPvpPlayerInfo> p(new KroPvpPlayerInfo());
    ReadFightPlayer(r, *p);
    e.info = p;
}

void ReadPvpRankingBuyChanceRes(tw::PacketReader& r, KroPvpRankingBuyChanceEvent& e) {
    uint8_t result = r.ReadU8();
    if (result == 0) {
        e.result = KroResultOk;
        e.chances = r.ReadU32();
    } else if (result == 1) {
        // Success without a count: e.chances keeps what it had, 0 in a new event.
        e.result = KroResultOk;
    } else {
        e.result = KroResultRefused;
        r.ReadString(e.message, tw::PacketReader::kPrefixU16);
    }
}

void ReadPvpRankingRefreshRes(tw::PacketReader& r, KroPvpRankingRefreshEvent& e) { ReadResult(r, e); }

void ReadPvpRankingResetCDRes(tw::PacketReader& r, KroPvpRankingResetCDEvent& e) {
    if (r.ReadU8() <= 1) {
        e.result = KroResultOk;
    } else {
        e.result = KroResultRefused;
        r.ReadString(e.message, tw::PacketReader::kPrefixU16);
    }
}

void ReadPvpRankingChangedNotify(tw::PacketReader& r, KroPvpRankingChangedNotifyEvent& e) {
    // The push has no result byte, so success is set by hand and the first read is already the
    // rank.
    e.result = KroResultOk;
    e.newRank = r.ReadU32();
}

}  // namespace Kro
}  // namespace tw
