/*
 * Turns the bodies of live battle replies and pushes into events and records. The fields carry no
 * tags, so each reader must take them in wire order, and one skipped or extra read shifts
 * everything after it. Replies open with a result byte that decides whether a record, a server
 * text or nothing more is read, while pushes go straight to their fields. Larger bodies are built
 * from smaller ones: the sync body starts with a whole confirm body, and the action push wraps the
 * action body of the reply.
 */
#include "Classes/protocol/KroPvpReplies.h"

#include "Classes/protocol/KroResultCodes.h"
#include "framework/core/Log.h"

namespace tw {
namespace Kro {

namespace {

// The text follows the result byte directly, so this has to be the next read after it. The caller
// picks the code because refusals do not share one value.
void Refuse(tw::PacketReader& r, KroNetworkServiceEvent& e, int32_t code) {
    e.result = code;
    r.ReadString(e.message, tw::PacketReader::kPrefixU16);
}

// The caller has already read the count, since its position on the wire varies. The 4 is the size
// of one element and limits the reserve to what the body can hold, so a large count does not cause
// a large allocation.
void ReadU32List(tw::PacketReader& r, std::vector<uint32_t>& out, uint32_t count) {
    out.clear();
    out.reserve(r.Bounded(count, 4));
    for (uint32_t left = count; r.Next(left);) out.push_back(r.ReadU32());
}

void ReadSynChar(tw::PacketReader& r, KroPvpSynChar& c) {
    c.characterId = r.ReadU32();
    c.hp = r.ReadU32();
    // Just the value 1 counts as acted; 0, 2 or 255 all give false.
    c.acted = r.ReadU8() == 1;
    c.buffs.clear();
    uint32_t count = r.ReadU8();
    // A buff takes 2 + 1 + 4 + 4 = 11 bytes.
    c.buffs.reserve(r.Bounded(count, 11));
    for (uint32_t left = count; r.Next(left);) {
        tw::Ref<KroPvpSynBuff> b(new KroPvpSynBuff());
        // Two bytes on the wire, of which the low one is kept: 0x0102 is stored as 2. Both must be
        // read or the value kind would start one byte early.
        b->effectType = static_cast<uint8_t>(r.ReadU16());
        b->valueKind = r.ReadU8();
        b->value = r.ReadU32();
        b->param = r.ReadU32();
        c.buffs.push_back(b);
    }
}

// Appends without clearing, so that two runs can share one list; the caller empties it first. The
// list index records which run a character came from.
void ReadSynRun(tw::PacketReader& r, KroPvpSynTeam& team, uint8_t listIndex) {
    uint32_t count = r.ReadU8();
    // The smallest character is 4 + 4 + 1 + 1 = 10 bytes, with a buff count of zero.
    team.characters.reserve(team.characters.size() + r.Bounded(count, 10));
    for (uint32_t left = count; r.Next(left);) {
        tw::Ref<KroPvpSynChar> c(new KroPvpSynChar());
        ReadSynChar(r, *c);
        c->listIndex = listIndex;
        team.characters.push_back(c);
    }
}

// Slot pair k of a side; pairs past the four slots are read and dropped.
template <class Side>
void ReadSlotPair(tw::PacketReader& r, Side& side, uint32_t k) {
    // Both words are taken before k matters, so a pair without a slot still uses up its 8 bytes
    // and the next pair starts in the right place.
    uint32_t id = r.ReadU32();
    uint32_t value = r.ReadU32();
    tw::PacketReader::PutAt(side.slotIds, k, id);
    tw::PacketReader::PutAt(side.slotValues, k, value);
}

}  // namespace

void ReadPvpStandardResult(tw::PacketReader& r, KroNetworkServiceEvent& e) {
    if (r.ReadU8() == 0) {
        e.result = KroResultOk;
    } else {
        Refuse(r, e, KroResultRefused);
    }
}

void ReadPvpGetSelfInfoRes(tw::PacketReader& r, KroPvpGetSelfInfoEvent& e) {
    if (r.ReadU8() != 0) {
        Refuse(r, e, 255);
        return;
    }
    e.result = KroResultOk;
    tw::Ref<KroPvpInfo> info(new KroPvpInfo());
    info->rank = r.ReadU32();
    info->score = r.ReadU32();
    // Dropping this read would move both stat arrays four bytes forward.
    r.ReadU32();  // not kept
    for (uint32_t& v : info->statsA) v = r.ReadU32();
    for (uint32_t& v : info->statsB) v = r.ReadU32();
    info->value16 = r.ReadU16();
    info->value8 = r.ReadU8();
    info->date = r.ReadU64();
    ReadBattleCardGroup(r, info->cardGroup);
    ReadU32List(r, info->idList, r.ReadU8());
    // Assigned at the end of the success path, so a refused reply leaves the event's record as it
    // was.
    e.info = info;
}

void ReadPvpGiveUpRes(tw::PacketReader& r, KroNetworkServiceEvent& e) {
    uint8_t result = r.ReadU8();
    if (result == 0) {
        e.result = KroResultOk;
    } else if (result == 1) {
        e.result = kKroPvpGiveUpRefused;
    } else {
        Refuse(r, e, KroResultRefused);
    }
}

void ReadPvpNextTurnRes(tw::PacketReader& r, KroNetworkServiceEvent& e) {
    if (r.ReadU8() <= 1) {
        e.result = KroResultOk;
    } else {
        Refuse(r, e, KroResultRefused);
    }
}

void ReadPvpActionRes(tw::PacketReader& r, KroPvpActionEvent& e, uint64_t nowMs) {
    uint8_t result = r.ReadU8();
    if (result == 0) {
        e.result = KroResultOk;
        tw::Ref<KroPvpActionInfo> info(new KroPvpActionInfo());
        ReadPvpAction(r, *info, nowMs);
        e.info = info;
    } else if (result == 1) {
        e.result = 1;
    } else {
        Refuse(r, e, KroResultRefused);
    }
}

void ReadPvpConfirmBody(tw::PacketReader& r, KroPvpConfirmInfo& info, uint64_t nowMs) {
    info.battleId = r.ReadU64();
    info.randSeed = r.ReadU64();
    info.remainingCards = r.ReadU32();
    info.turnTime = r.ReadU16();
    // Stamped from the caller's clock because the turn time read above is a duration and needs a
    // local starting point.
    info.receivedAtMs = nowMs;
    r.ReadString(info.opponentName, tw::PacketReader::kPrefixU16);
    info.opponentHead = r.ReadU32();
    info.opponentLevel = r.ReadU16();
    for (uint32_t& v : info.figures) v = r.ReadU32();
    ReadPkDataBlock(r, info.opponentPkData);
    info.figureTail = r.ReadU32();
    ReadFighterList(r, info.team, KroFighterForm::Full);
    ReadU32List(r, info.deck, r.ReadU8());
}

void ReadPvpSynInfoBody(tw::PacketReader& r, KroPvpSynInfo& info, uint64_t nowMs) {
    ReadPvpConfirmBody(r, info, nowMs);
    info.randCount = r.ReadU16();
    info.currentSide = r.ReadU8();
    info.roundValue = r.ReadU32();
    for (KroPvpSynTeam& team : info.teams) {
        team.actionPower = r.ReadU32();
        // Needed because the runs below append; refilling a used record would otherwise keep its
        // old characters. Runs of 3 and 2 give five entries with list indexes 0, 0, 0, 1, 1.
        team.characters.clear();
        ReadSynRun(r, team, 0);
        ReadSynRun(r, team, 1);
        team.actorCursor = r.ReadU8();
    }
    info.syncFlag = r.ReadU8();
}

void ReadPvpStartBody(tw::PacketReader& r, KroPvpStartEvent& e) {
    // This body has no result byte, so success is set here.
    e.result = KroResultOk;
    e.battleId = r.ReadU64();
    e.startFlag = r.ReadU8();
}

// Leaves the battle id and owner flag alone, as they are not part of the shared body; the push
// reader fills them before calling this.
void ReadPvpAction(tw::PacketReader& r, KroPvpActionInfo& info, uint64_t nowMs) {
    info.actionKind = r.ReadU8();
    info.remainingCards = r.ReadU32();
    info.actionValue = r.ReadU16();
    info.receivedAtMs = nowMs;
    info.actionWord = r.ReadU32();
    for (KroPvpActionSide& side : info.sides) {
        side.actionPower = r.ReadU32();
        uint32_t k = 0;
        // k rises with each pair read, so a count of 6 fills slots 0 to 3 and still consumes the
        // last two pairs.
        for (uint32_t left = r.ReadU8(); r.Next(left); ++k) ReadSlotPair(r, side, k);
        // Only a second count of exactly 1 carries a pair, and it goes to the last slot.
        if (r.ReadU8() == 1) ReadSlotPair(r, side, 3);
    }
    uint32_t count = r.ReadU8();
    tw::Log("appendcardCount = %u ap[0]=%u ap[1]=%u", count, info.sides[0].actionPower,
            info.sides[1].actionPower);
    ReadU32List(r, info.appendedCards, count);
}

void ReadPvpActionNotifyBody(tw::PacketReader& r, KroPvpActionInfo& info, uint64_t nowMs) {
    info.battleId = r.ReadU64();
    info.ownerFlag = r.ReadU8();
    // A nonzero flag ends the reading here, and the action fields, including the arrival time,
    // keep their former values.
    if (info.ownerFlag != 0) return;
    info.stripSteps = static_cast<uint8_t>(r.ReadU32());
    ReadPvpAction(r, info, nowMs);
}

void ReadPvpNextTurnBody(tw::PacketReader& r, KroPvpNextTurnInfo& info) {
    info.battleId = r.ReadU64();
    info.nextSide = r.ReadU8();
    info.remainingCards = r.ReadU32();
    info.turnTime = r.ReadU16();
    tw::Log("pvpnextturn time = %u, nextturn=%u, rcards=%u", info.turnTime, info.nextSide,
            info.remainingCards);
}

void ReadPvpEndBody(tw::PacketReader& r, KroPvpEndInfo& info) {
    info.battleId = r.ReadU64();
    info.outcome = r.ReadU8();
    info.newScore = r.ReadU32();
    r.ReadString(info.endText, tw::PacketReader::kPrefixU16);
    for (KroPvpEndSide& side : info.sides) {
        uint32_t k = 0;
        for (uint32_t left = r.ReadU8(); r.Next(left); ++k) ReadSlotPair(r, side, k);
        // k carries on from the first loop instead of restarting: counts of 2 and 1 fill slots 0,
        // 1 and 2. The action body differs, as its second group goes to a fixed slot.
        for (uint32_t left = r.ReadU8(); r.Next(left); ++k) ReadSlotPair(r, side, k);
    }
}

}  // namespace Kro
}  // namespace tw
