/*
 * Reads the answers about campaign battles into events, and writes star and trophy progress into
 * the player cache. A reply opens with a result byte: 0 leads to the body, other values become
 * client result codes, some with a message text to read. Lists are a count followed by entries,
 * with space reserved through Bounded from the smallest wire size of an entry. Values are read
 * even when they are not kept, since the next field can be found in no other way.
 */
#include "Classes/protocol/KroStoryBattle.h"

#include "Classes/protocol/KroResultCodes.h"
#include "framework/io/PlatformFiles.h"

namespace tw {
namespace Kro {

namespace {

// For refusals that carry a text: the message follows the result byte directly, so this must be
// the next read after it.
void ReadRefusal(tw::PacketReader& r, KroNetworkServiceEvent& e, int32_t code) {
    e.result = code;
    r.ReadString(e.message, tw::PacketReader::kPrefixU16);
}

// u16 n, n x {u8 kind, u32 id, u32 count} appended.
void ReadRewards16(tw::PacketReader& r, std::vector<KroMailAttachment>& out) {
    // An entry takes 9 bytes: 1 for kind, 4 for id and 4 for count.
    uint32_t count = r.ReadU16();
    // The present size is added because the list may already hold entries: ReadPVEAcceptTrophyRes
    // puts up to three in before calling this.
    out.reserve(out.size() + r.Bounded(count, 9));
    for (uint32_t left = count; r.Next(left);) {
        KroMailAttachment a;
        a.kind = r.ReadU8();
        a.id = r.ReadU32();
        a.count = r.ReadU32();
        out.push_back(a);
    }
}

// Guards the cache tables against indices from the wire. Both values are unsigned, so checking the
// upper bounds is enough; section and box indices need their own check by the caller.
bool InTables(uint32_t type, uint32_t chapter) {
    return type < KroPlayerInfo::kInstanceTypeCount && chapter < KroPlayerInfo::kChapterCount;
}

}  // namespace

void ReadPVEQueryStoryRes(tw::PacketReader& r, KroPVEQueryStoryEvent& e) {
    uint8_t result = r.ReadU8();
    // Result 1 has a fixed code and no text is read for it, unlike the other refusals.
    if (result == 1) {
        e.result = -16;
        return;
    }
    if (result != 0) {
        ReadRefusal(r, e, KroResultRefusedText);
        return;
    }
    e.result = KroResultOk;
    tw::Ref<KroStorySectionInfo> s(new KroStorySectionInfo());
    s->value1 = r.ReadU32();
    s->value2 = r.ReadU32();
    s->value3 = r.ReadU16();
    s->value4 = r.ReadU32();
    s->flag = r.ReadU8();
    r.ReadString(s->text1, tw::PacketReader::kPrefixU16);
    r.ReadString(s->text2, tw::PacketReader::kPrefixU16);
    r.ReadString(s->text3, tw::PacketReader::kPrefixU16);
    s->value5 = r.ReadU16();
    s->value6 = r.ReadU32();
    uint32_t n = r.ReadU16();
    // 10 bytes per enemy: a u32 and three u16.
    s->enemies.reserve(r.Bounded(n, 10));
    for (uint32_t left = n; r.Next(left);) {
        KroEnemyInfo en;
        en.id = r.ReadU32();
        en.value1 = r.ReadU16();
        en.value2 = r.ReadU16();
        en.value3 = r.ReadU16();
        s->enemies.push_back(en);
    }
    uint32_t m = r.ReadU16();
    // 5 bytes per reward: a u8 and a u32.
    s->rewards.reserve(r.Bounded(m, 5));
    for (uint32_t left = m; r.Next(left);) {
        KroReward rw;
        rw.kind = r.ReadU8();
        rw.value = r.ReadU32();
        s->rewards.push_back(rw);
    }
    e.section = s;
}

void ReadPVEBeginStoryRes(tw::PacketReader& r, KroPVEBeginStoryEvent& e) {
    uint8_t result = r.ReadU8();
    // Codes 1 to 4 and 6 map to fixed results without a text. 5 has no case of its own, so it
    // takes the default path and its message is read.
    switch (result) {
        case 0:
            break;
        case 1:
            e.result = KroResultNotEnoughEnergy;
            return;
        case 2:
            e.result = -15;
            return;
        case 3:
            e.result = -8;
            return;
        case 4:
            e.result = -16;
            return;
        case 6:
            e.result = KroResultVipCountUsedUp;
            return;
        default:
            ReadRefusal(r, e, KroResultRefusedText);
            return;
    }
    e.result = KroResultOk;
    tw::Ref<KroStorySectionDetail> d(new KroStorySectionDetail());
    d->battleKey = r.ReadU64();
    d->seed = r.ReadU64();
    d->flag = r.ReadU8();
    r.ReadString(d->text1, tw::PacketReader::kPrefixU16);
    r.ReadString(d->text2, tw::PacketReader::kPrefixU16);
    uint32_t groups = r.ReadU8();
    d->cardGroups.reserve(r.Bounded(groups, 6));
    for (uint32_t left = groups; r.Next(left);) {
        tw::Ref<KroBattleCardGroup> g;
        ReadBattleCardGroup(r, g);
        d->cardGroups.push_back(g);
    }
    uint32_t battles = r.ReadU8();
    // 12 is a battle with nothing in it: three empty strings at 2 bytes of length each, a u32, the
    // group index and the enemy count.
    d->battles.reserve(r.Bounded(battles, 12));
    for (uint32_t left = battles; r.Next(left);) {
        tw::Ref<KroBattle> b(new KroBattle());
        r.ReadString(b->background, tw::PacketReader::kPrefixU16);
        // The name goes into a file path: only a plain base name is kept.
        if (!b->background.IsEmpty() && !tw::IsPlainBaseName(b->background.c_str(), b->background.Length()))
            b->background = tw::StringT<char>();
        r.ReadString(b->dialog, tw::PacketReader::kPrefixU16);
        r.ReadString(b->text3, tw::PacketReader::kPrefixU16);
        b->value = r.ReadU32();
        uint32_t groupIndex = r.ReadU8();
        // Battles refer to the card groups by position, so the groups must be read first. With 2
        // groups, index 1 picks the second, and index 2 leaves group null.
        if (groupIndex < d->cardGroups.size()) b->group = d->cardGroups[groupIndex];
        uint32_t enemies = r.ReadU8();
        // 66 bytes per enemy: 4 for the id, 6 for three u16 and 56 for the 14 attributes.
        b->enemies.reserve(r.Bounded(enemies, 66));
        for (uint32_t el = enemies; r.Next(el);) {
            tw::Ref<KroBattleEnemy> en(new KroBattleEnemy());
            en->id = r.ReadU32();
            en->value1 = r.ReadU16();
            en->value2 = r.ReadU16();
            en->value3 = r.ReadU16();
            for (uint32_t& a : en->attributes) a = r.ReadU32();
            b->enemies.push_back(en);
        }
        d->battles.push_back(b);
    }
    d->value = r.ReadU32();
    e.detail = d;
}

void ReadPVEEndStoryRes(tw::PacketReader& r, KroPVEEndStoryEvent& e) {
    uint8_t result = r.ReadU8();
    // The server's byte is kept because every refusal below gets the same result, 1.
    e.rawResult = result;
    if (result != 0) {
        ReadRefusal(r, e, 1);
        return;
    }
    e.result = KroResultOk;
    tw::Ref<KroPveEndStoryDetail> d(new KroPveEndStoryDetail());
    d->stars = r.ReadU8();
    d->rewardA = r.ReadU16();
    d->rewardB = r.ReadU16();
    // Read and dropped to bring the reader to heroExp.
    r.ReadU16();
    d->heroExp = r.ReadU16();
    ReadRewards16(r, d->rewards);
    d->extra = r.ReadU8();
    e.detail = d;
}

void ReadPVEMopUpRes(tw::PacketReader& r, KroPVEMopUpEvent& e) {
    e.rounds.clear();
    uint8_t result = r.ReadU8();
    if (result != 0) {
        static const int32_t kCodes[] = {-19, -20, -21, -22, KroResultNotEnoughEnergy};
        // The result is not 0 here, so result - 1 cannot go below the table: 1 gives -19, 5 gives
        // KroResultNotEnoughEnergy, and 6 or more falls back to KroResultRefusedText. All of them
        // are followed by a text.
        ReadRefusal(r, e, result <= 5 ? kCodes[result - 1] : KroResultRefusedText);
        return;
    }
    e.result = KroResultOk;
    uint32_t n = r.ReadU8();
    // A round without rewards takes 10 bytes: exp, gold and the u16 reward count.
    e.rounds.reserve(r.Bounded(n, 10));
    for (uint32_t left = n; r.Next(left);) {
        KroPveMopUpItem item;
        item.exp = r.ReadU32();
        item.gold = r.ReadU32();
        ReadRewards16(r, item.rewards);
        e.rounds.push_back(item);
    }
}

void ReadPveSectionStarNotify(tw::PacketReader& r, KroNetworkServiceEvent& e, KroPlayerInfo& cache) {
    uint32_t type = r.ReadU8();
    uint32_t chapter = r.ReadU8();
    uint32_t section = r.ReadU8();
    uint8_t stars = r.ReadU8();
    uint8_t tries = r.ReadU8();
    uint32_t counter = r.ReadU32();
    // The section is checked apart from type and chapter because the boxes below belong to the
    // whole chapter and are updated even when the section is out of range.
    bool cell = InTables(type, chapter) && section < KroPlayerInfo::kSectionCount;
    if (cell) {
        uint8_t& star = cache.sectionStars[type][chapter][section];
        // A worse replay does not lower the record: with 3 stored, a push of 2 leaves 3. The
        // counter and tries below are overwritten with whatever arrives.
        if (stars > star) star = stars;
        cache.sectionCounts[type][chapter][section] = counter;
        if (type == 1 || type == 2) cache.sectionTries[type][chapter][section] = tries;
    }
    r.ReadU16();
    for (int k = 0; k < KroPlayerInfo::kBoxCount; ++k) {
        // Both bytes are read before the range check, so an unknown chapter still consumes all
        // kBoxCount pairs.
        uint8_t state = r.ReadU8();
        uint8_t accepted = r.ReadU8() == 1 ? 1 : 0;
        if (InTables(type, chapter)) {
            cache.chapterBoxes[type][chapter][k].state = state;
            cache.chapterBoxes[type][chapter][k].accepted = accepted;
        }
    }
    e.result = KroResultOk;
}

void ReadPVEAcceptTrophyRes(tw::PacketReader& r, KroPVEAcceptTrophyEvent& e, KroPlayerInfo& cache) {
    e.rewards.clear();
    if (r.ReadU8() != 0) {
        ReadRefusal(r, e, KroResultRefused);
        return;
    }
    e.result = KroResultOk;
    uint32_t type = r.ReadU8();
    uint32_t chapter = r.ReadU32();
    uint32_t box = r.ReadU8();
    // Marks the box as claimed in the cache and leaves its state alone. An index outside the
    // tables skips this write, but the rewards are still read.
    if (InTables(type, chapter) && box < KroPlayerInfo::kBoxCount)
        cache.chapterBoxes[type][chapter][box].accepted = 1;
    e.gold = r.ReadU16();
    // The three amounts are turned into ordinary reward entries with id 0, and a zero amount adds
    // none. Gold 100, diamond 0 and energy 5 give two entries, placed before the listed rewards.
    if (e.gold) e.rewards.push_back({KroPlayerItemTypeGold, 0, e.gold});
    e.diamond = r.ReadU16();
    if (e.diamond) e.rewards.push_back({KroPlayerItemTypeDiamond, 0, e.diamond});
    e.energy = r.ReadU16();
    if (e.energy) e.rewards.push_back({KroPlayerItemTypeEnergy, 0, e.energy});
    ReadRewards16(r, e.rewards);
}

}  // namespace Kro
}  // namespace tw
