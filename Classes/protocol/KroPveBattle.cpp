/*
 * Reads reply bodies field by field in wire order, so even an unwanted value must be read to reach
 * the next one. Most readers begin with ReadResult and leave when it returns false; the
 * end-of-battle and bought-tries readers decode their own result byte. Large replies are collected
 * in a new ref-counted record that is attached to the event as the last step. The readers that are
 * given the player cache write straight into it, after checking wire-supplied indexes against its
 * table sizes.
 */
#include "Classes/protocol/KroPveBattle.h"

#include "Classes/protocol/KroReaderHelpers.h"
#include "Classes/protocol/KroResultCodes.h"
#include "framework/core/Log.h"

namespace tw {
namespace Kro {

namespace {

using Player = KroPlayerInfo;

// Three boxes of one instance type and chapter; boxes of a chapter past the table are read and dropped.
void ReadBoxes(tw::PacketReader& r, KroPlayerInfo& cache, int type, uint32_t chapter) {
    for (int k = 0; k < Player::kBoxCount; ++k) {
        KroChapterBox box;
        box.state = r.ReadU8();
        box.accepted = r.ReadU8() == 1 ? 1 : 0;
        ReadRewardList(r, box.rewards);
        // The box is filled as a local first, so that a chapter past the table still uses up its
        // bytes and the next read starts at the right place.
        if (chapter < Player::kChapterCount) cache.chapterBoxes[type][chapter][k] = box;
    }
}

}  // namespace

void ReadPveBeginBattleRes(tw::PacketReader& r, KroPveBeginBattleEvent& e) {
    if (!ReadResult(r, e)) return;
    tw::Ref<KroPveBeginBattleInfo> info(new KroPveBeginBattleInfo());
    info->beginIdA = r.ReadU64();
    info->beginIdB = r.ReadU64();
    info->randSeed = r.ReadU64();
    tw::Log("onPveBeginBattleRes randSeed = %lld", static_cast<long long>(info->randSeed));
    info->beginFlag = r.ReadU8();
    info->chanceCard = r.ReadU32();
    info->chanceCardParam = r.ReadU32();
    info->beginValueA = r.ReadU32();
    info->beginValueB = r.ReadU32();
    ReadPkDataBlock(r, info->opponentPkData);
    info->deckSize = r.ReadU32();
    ReadBattleCardGroup(r, info->cardGroup);
    info->cardTail = r.ReadU32();
    uint32_t heroes = r.ReadU8();
    info->ownHeroes.reserve(r.Bounded(heroes, 12));
    for (uint32_t left = heroes; r.Next(left);) {
        // Read into locals because C++ leaves the evaluation order of function arguments open;
        // three reads inside the emplace_back call could swap the fields.
        uint32_t id = r.ReadU32();
        uint32_t hp = r.ReadU32();
        uint32_t maxHp = r.ReadU32();
        info->ownHeroes.emplace_back(id, hp, maxHp);
    }
    info->opponentWord = r.ReadU32();
    info->opponentShort = r.ReadU16();
    r.ReadString(info->opponentText, tw::PacketReader::kPrefixU16);
    info->opponentTail = r.ReadU32();
    ReadFighterList(r, info->enemies, KroFighterForm::Generic);
    e.info = info;
}

// Keeps the byte in rawResult and turns any non-zero value into result 1 with a message: a byte of
// 4 gives rawResult 4, result 1 and no detail.
void ReadPveEndBattleRes(tw::PacketReader& r, KroPveEndBattleEvent& e) {
    uint8_t result = r.ReadU8();
    e.rawResult = result;
    if (result != 0) {
        e.result = 1;
        r.ReadString(e.message, tw::PacketReader::kPrefixU16);
        return;
    }
    e.result = KroResultOk;
    e.endWord = r.ReadU32();
    e.endId = r.ReadU64();
    tw::Ref<KroPveEndStoryDetail> d(new KroPveEndStoryDetail());
    uint32_t count = r.ReadU16();
    d->rewards.reserve(r.Bounded(count, 9));
    for (uint32_t left = count; r.Next(left);) {
        KroMailAttachment a;
        a.kind = r.ReadU8();
        a.id = r.ReadU32();
        a.count = r.ReadU32();
        d->rewards.push_back(a);
    }
    for (uint32_t& v : d->resultValues) v = r.ReadU32();
    e.detail = d;
}

void ReadPveStandardResult(tw::PacketReader& r, KroNetworkServiceEvent& e) { ReadResult(r, e); }

void ReadGetLineUpRes(tw::PacketReader& r, KroGetLineUpEvent& e) {
    // Cleared before the result is read, so a refused reply leaves four zeros.
    for (uint32_t& v : e.lineUps) v = 0;
    if (!ReadResult(r, e)) return;
    uint32_t k = 0;
    for (uint32_t left = r.ReadU8(); r.Next(left); ++k) tw::PacketReader::PutAt(e.lineUps, k, r.ReadU32());
    // The second list goes to entry 3 alone and its last value wins: lists {5, 6, 7} and {8, 9}
    // end as {5, 6, 7, 9}.
    for (uint32_t left = r.ReadU8(); r.Next(left);) e.lineUps[3] = r.ReadU32();
}

void ReadGetChapterBoxRes(tw::PacketReader& r, KroNetworkServiceEvent& e, KroPlayerInfo& cache) {
    if (!ReadResult(r, e)) return;
    uint32_t chapter = 0;
    // Chapters carry no number; their place in the reply is the table index. Chapters the reply
    // does not reach keep their cached values.
    for (uint32_t left = r.ReadU16(); r.Next(left); ++chapter) {
        r.ReadU16();
        r.ReadU16();
        ReadBoxes(r, cache, 0, chapter);
        r.ReadU16();
        ReadBoxes(r, cache, 1, chapter);
        uint32_t section = 0;
        for (uint32_t sl = r.ReadU16(); r.Next(sl); ++section) {
            // Section values are stored for instance type 1 only. The two u16 between them are
            // read to keep the place and dropped.
            uint8_t tries = r.ReadU8();
            r.ReadU16();
            r.ReadU16();
            uint32_t count = r.ReadU32();
            if (chapter < Player::kChapterCount && section < Player::kSectionCount) {
                cache.sectionTries[1][chapter][section] = tries;
                cache.sectionCounts[1][chapter][section] = count;
            }
        }
    }
}

void ReadGetStarInChapterRes(tw::PacketReader& r, KroNetworkServiceEvent& e, KroPlayerInfo& cache) {
    if (!ReadResult(r, e)) return;
    uint32_t type = r.ReadU8();
    // This check and the next come before the first write, so an unknown type or more than 16
    // chapters leaves the cached stars as they were.
    if (type >= Player::kInstanceTypeCount) return;
    uint32_t chapters = r.ReadU16();
    if (chapters > Player::kChapterCount) return;
    // Walks the whole table, not just the chapters received: a reply with 3 chapters also clears
    // the stars of indexes 3 to 15.
    for (uint32_t c = 0; c < Player::kChapterCount; ++c) {
        uint8_t* stars = cache.sectionStars[type][c];
        if (c >= chapters) {
            for (int s = 0; s < Player::kSectionCount; ++s) stars[s] = 0;
            continue;
        }
        uint32_t sections = r.ReadU16();
        if (sections >= 20) continue;  // that chapter keeps its stars
        // With 5 sections, 5 bytes are read and entries 5 to 18 become 0.
        for (uint32_t s = 0; s < Player::kSectionCount; ++s) stars[s] = s < sections ? r.ReadU8() : 0;
    }
}

// Bytes 2 and 3 have result codes of their own and no message is read for them; other non-zero
// bytes are a refusal with text.
void ReadBuyPveBattleCountRes(tw::PacketReader& r, KroBuyPveCountEvent& e, KroPlayerInfo& cache) {
    uint8_t result = r.ReadU8();
    if (result == 2) {
        e.result = KroResultNotEnoughDiamonds;
        return;
    }
    if (result == 3) {
        e.result = KroResultVipTooLow;
        return;
    }
    if (result != 0) {
        e.result = KroResultRefused;
        r.ReadString(e.message, tw::PacketReader::kPrefixU16);
        return;
    }
    e.result = KroResultOk;
    e.instanceType = r.ReadU8();
    e.chapter = r.ReadU8();
    e.section = r.ReadU8();
    e.tries = r.ReadU8();
    e.buyCount = r.ReadU32();
    if (e.instanceType < Player::kInstanceTypeCount && e.chapter < Player::kChapterCount &&
        e.section < Player::kSectionCount) {
        cache.sectionCounts[e.instanceType][e.chapter][e.section] = e.buyCount;
        // Instance type 0 takes the bought count but leaves its tries entry alone.
        if (e.instanceType != 0) cache.sectionTries[e.instanceType][e.chapter][e.section] = e.tries;
    }
}

void ReadGetTrialInfoRes(tw::PacketReader& r, KroGetTrialEvent& e) {
    if (!ReadResult(r, e)) return;
    tw::Ref<KroTrialInfo> info(new KroTrialInfo());
    uint32_t count = r.ReadU16();
    // 43 is the smallest section: two u16 (4), three empty strings (6), the flag (1), three counts
    // (6), the reward count (2) and six u32 (24).
    info->sections.reserve(r.Bounded(count, 43));
    for (uint32_t left = count; r.Next(left);) {
        tw::Ref<KroTrialSection> s(new KroTrialSection());
        s->sectionId = r.ReadU16();
        s->trialValue = r.ReadU16();
        r.ReadString(s->textA, tw::PacketReader::kPrefixU16);
        r.ReadString(s->textB, tw::PacketReader::kPrefixU16);
        r.ReadString(s->textC, tw::PacketReader::kPrefixU16);
        s->trialFlag = r.ReadU8();
        s->countA = r.ReadU16();
        s->countB = r.ReadU16();
        s->countC = r.ReadU16();
        uint32_t rewards = r.ReadU16();
        s->rewards.reserve(r.Bounded(rewards, 5));
        for (uint32_t rl = rewards; r.Next(rl);) {
            KroReward rw;
            rw.kind = r.ReadU8();
            rw.value = r.ReadU32();
            s->rewards.push_back(rw);
        }
        for (uint32_t& v : s->trialValues) v = r.ReadU32();
        info->sections.push_back(s);
    }
    e.info = info;
}

}  // namespace Kro
}  // namespace tw
