/*
 * Decodes replay lists, the two line-ups of one replay and the full recording. KroReplayKind
 * selects the wire layout of the first two: live replies carry an extra value per entry or side,
 * the others an extra leading u32. The recording has a single layout. List and line-up replies
 * share KroPvpReplayListInfo but fill different parts of it: the opponent fields in one, players
 * and infoFlag in the other.
 */
#include "Classes/protocol/KroPvpReplays.h"

#include "Classes/protocol/KroReaderHelpers.h"
#include "Classes/protocol/KroResultCodes.h"
#include "framework/core/Log.h"

namespace tw {
namespace Kro {

namespace {

// withValue must match the layout being read: one u32 too many or too few would shift the name and
// what follows it.
void ReadSideHead(tw::PacketReader& r, KroPvpReplayInfo& side, bool withValue) {
    side.playerId = r.ReadU32();
    if (withValue) side.playerValue = r.ReadU32();
    r.ReadString(side.name, tw::PacketReader::kPrefixU16);
    side.head = r.ReadU32();
    side.level = r.ReadU16();
}

}  // namespace

void ReadPvpListReplaysRes(tw::PacketReader& r, KroPvpListReplaysEvent& e, KroReplayKind kind) {
    e.replays.clear();
    if (!ReadResult(r, e)) return;
    bool live = kind == KroReplayKind::Live;
    r.ReadU32();
    if (!live) r.ReadU32();
    uint32_t count = r.ReadU32();
    // The smallest entry has an empty name: 8 + 8 + 4 + 4 + 2 + 4 + 2 + 1 = 33 bytes, and 4 more
    // for liveValue.
    e.replays.reserve(r.Bounded(count, live ? 37 : 33));
    for (uint32_t left = count; r.Next(left);) {
        tw::Ref<KroPvpReplayListInfo> info(new KroPvpReplayListInfo());
        info->replayId = r.ReadU64();
        info->time = r.ReadU64();
        info->rankChange = r.ReadU32();
        info->opponentValue = r.ReadU32();
        if (live) info->liveValue = r.ReadU32();
        r.ReadString(info->opponentName, tw::PacketReader::kPrefixU16);
        info->opponentHead = r.ReadU32();
        info->opponentLevel = r.ReadU16();
        info->outcome = r.ReadU8();
        e.replays.push_back(info);
    }
}

void ReadPvpGetReplayInfoRes(tw::PacketReader& r, KroPvpReplayInfoEvent& e, KroReplayKind kind) {
    if (!ReadResult(r, e)) return;
    bool live = kind == KroReplayKind::Live;
    if (!live) r.ReadU32();
    tw::Ref<KroPvpReplayListInfo> info(new KroPvpReplayListInfo());
    info->replayId = r.ReadU64();
    info->time = r.ReadU64();
    info->infoFlag = r.ReadU8();
    // The number of sides is not on the wire; two are read, and players keeps them in that order.
    for (int s = 0; s < 2; ++s) {
        tw::Ref<KroPvpReplayInfo> side(new KroPvpReplayInfo());
        ReadSideHead(r, *side, live);
        ReadFighterList(r, side->team, KroFighterForm::Inline);
        info->players.push_back(side);
    }
    e.info = info;
}

void ReadPvpGetReplayRes(tw::PacketReader& r, KroPvpGetReplayEvent& e) {
    if (!ReadResult(r, e)) return;
    e.replayId = r.ReadU64();
    e.replayValue = r.ReadU32();
    // Three values are read and dropped; the recording after them starts with a replayId of its
    // own.
    r.ReadU32();
    r.ReadU32();
    r.ReadU32();
    tw::Ref<KroPvpReplayData> data(new KroPvpReplayData());
    data->replayId = r.ReadU64();
    data->time = r.ReadU64();
    data->randSeed = r.ReadU64();
    // Cast to signed for %lld, so a seed of 2^63 or more is logged as negative; the stored one is
    // unchanged.
    tw::Log("replay randSeed = %lld", static_cast<long long>(data->randSeed));
    for (int s = 0; s < 2; ++s) {
        tw::Ref<KroPvpReplayInfo> side(new KroPvpReplayInfo());
        ReadSideHead(r, *side, true);
        ReadPkDataBlock(r, side->pkData);
        ReadFighterList(r, side->team, KroFighterForm::Full);
        data->players.push_back(side);
    }
    uint32_t cards = r.ReadU32();
    tw::Log("card count = %u", cards);
    data->deck.reserve(r.Bounded(cards, 4));
    for (uint32_t left = cards; r.Next(left);) data->deck.push_back(r.ReadU32());
    uint32_t turns = r.ReadU32();
    // One turn takes 6 bytes: two u8 and a u32.
    data->turns.reserve(r.Bounded(turns, 6));
    for (uint32_t left = turns; r.Next(left);) {
        tw::Ref<KroPvpReplayTurnData> t(new KroPvpReplayTurnData());
        t->turnByteA = r.ReadU8();
        t->turnByteB = r.ReadU8();
        t->turnWord = r.ReadU32();
        data->turns.push_back(t);
    }
    e.data = data;
}

}  // namespace Kro
}  // namespace tw
