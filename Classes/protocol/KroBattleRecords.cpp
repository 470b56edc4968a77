/*
 * Reads fighters, formations, card groups and rewards out of battle packets into records. A
 * fighter comes in one of four forms: ReadFighter picks the reader, each of which begins with the
 * same head, and FighterMinBytes gives the matching smallest size. ReadFightPlayer relies on
 * ReadFighterList, which in turn calls ReadFighterRun once per side. The form is not read from the
 * packet but passed in by the caller, and a wrong one misplaces the reads after it.
 */
#include "Classes/protocol/KroBattleRecords.h"

namespace tw {
namespace Kro {

// The answer points into formation, so it is good until that vector changes. With duplicate ids
// the first one wins; null means no match.
const KroPkFormationChar* KroPlayerPkData::getCharById(uint32_t id) const {
    for (const KroPkFormationChar& c : formation)
        if (c.characterId == id) return &c;
    return nullptr;
}

const KroPkFormationChar* KroPlayerPkData::getCharByPos(uint8_t position) const {
    for (const KroPkFormationChar& c : formation)
        if (c.position == position) return &c;
    return nullptr;
}

namespace {

void ReadHead(tw::PacketReader& r, KroPvpDefCharacter& c) {
    c.heroId = r.ReadU32();
    c.level = r.ReadU16();
    c.grade = r.ReadU16();
    c.star = r.ReadU16();
}

// {u32 id, u16 ignored, u16 level} for equipment slot k; slots past the record are read and dropped.
void ReadEquip(tw::PacketReader& r, KroPvpDefCharacter& c, uint32_t k) {
    uint32_t id = r.ReadU32();
    // Read to step over it; without this the level would come from the wrong two bytes.
    r.ReadU16();
    uint16_t level = r.ReadU16();
    tw::PacketReader::PutAt(c.equipIds, k, id);
    tw::PacketReader::PutAt(c.equipLevels, k, level);
}

}  // namespace

void ReadPvpPlayerInfo(tw::PacketReader& r, KroPvpDefCharacter& c) {
    ReadHead(r, c);
    r.ReadU8();  // count byte; six entries always follow
    for (uint32_t k = 0; k < KroPvpDefCharacter::kEquipCount; ++k) ReadEquip(r, c, k);
    r.ReadU8();  // count byte; four entries always follow
    for (uint32_t k = 0; k < KroPvpDefCharacter::kSkillCount; ++k) c.skillLevels[k] = r.ReadU16();
    c.extraValue = r.ReadU32();
}

void ReadPveGenericEnemy(tw::PacketReader& r, KroPvpDefCharacter& c) {
    ReadHead(r, c);
    c.hp = r.ReadU32();
    c.maxHp = r.ReadU32();
    uint32_t k = 0;
    // k moves on even for slots past the record, so surplus entries still use up their eight bytes
    // and the skill count is read from the right place.
    for (uint32_t left = r.ReadU8(); r.Next(left); ++k) ReadEquip(r, c, k);
    k = 0;
    for (uint32_t left = r.ReadU8(); r.Next(left); ++k)
        tw::PacketReader::PutAt(c.skillLevels, k, r.ReadU16());
    c.extraValue = r.ReadU32();
}

void ReadTourEnemy(tw::PacketReader& r, KroPvpDefCharacter& c) {
    ReadHead(r, c);
    c.hp = r.ReadU32();
    c.maxHp = r.ReadU32();
}

void ReadInlineFighter(tw::PacketReader& r, KroPvpDefCharacter& c) { ReadHead(r, c); }

void ReadFighter(tw::PacketReader& r, KroPvpDefCharacter& c, KroFighterForm form) {
    switch (form) {
        case KroFighterForm::Full:
            ReadPvpPlayerInfo(r, c);
            break;
        case KroFighterForm::Generic:
            ReadPveGenericEnemy(r, c);
            break;
        case KroFighterForm::Short:
            ReadTourEnemy(r, c);
            break;
        case KroFighterForm::Inline:
            ReadInlineFighter(r, c);
            break;
    }
}

uint32_t FighterMinBytes(KroFighterForm form) {
    switch (form) {
        case KroFighterForm::Full:
            // Head 10, count byte 1, six equipment entries of 8, count byte 1, four skill levels
            // of 2 and the extra value 4.
            return 72;
        case KroFighterForm::Generic:
            // Both lists may be empty: head 10, hp and maxHp 8, two count bytes and the extra
            // value 4.
            return 24;
        case KroFighterForm::Short:
            return 18;
        case KroFighterForm::Inline:
            return 10;
    }
    return 10;
}

void ReadFighterRun(tw::PacketReader& r, KroPvpDefCharacterList& team, KroFighterForm form, uint8_t side) {
    uint32_t count = r.ReadU8();
    team.reserve(team.size() + r.Bounded(count, FighterMinBytes(form)));
    for (uint32_t left = count; r.Next(left);) {
        tw::Ref<KroPvpDefCharacter> c(new KroPvpDefCharacter());
        ReadFighter(r, *c, form);
        // The side is not part of the entry; it follows from the run the fighter came in.
        c->side = side;
        team.push_back(c);
    }
}

void ReadFighterList(tw::PacketReader& r, KroPvpDefCharacterList& team, KroFighterForm form) {
    // The runs append, so the list is emptied once, before the first. Each run has its own count
    // byte: counts 3 and 2 give five fighters, the last two on side 1.
    team.clear();
    ReadFighterRun(r, team, form, 0);
    ReadFighterRun(r, team, form, 1);
}

void ReadFightPlayer(tw::PacketReader& r, KroPvpPlayerInfo& p) {
    p.targetId = r.ReadU64();
    p.playerId = r.ReadU32();
    r.ReadString(p.name, tw::PacketReader::kPrefixU16);
    p.head = r.ReadU16();
    p.level = r.ReadU16();
    r.ReadString(p.guildName, tw::PacketReader::kPrefixU16);
    p.extra1 = r.ReadU32();
    p.figure2 = r.ReadU32();
    p.extra2 = r.ReadU32();
    ReadFighterList(r, p.team, KroFighterForm::Short);
}

void ReadOtherMagnetic(tw::PacketReader& r, KroPlayerPkData& pk) {
    for (uint32_t& h : pk.header) h = r.ReadU32();
    uint32_t count = r.ReadU8();
    pk.formation.clear();
    pk.formation.reserve(r.Bounded(count, 17));
    for (uint32_t left = count; r.Next(left);) {
        KroPkFormationChar c;
        c.position = r.ReadU8();
        c.characterId = r.ReadU32();
        for (uint32_t& v : c.values) v = r.ReadU32();
        pk.formation.push_back(c);
    }
}

void ReadPkDataBlock(tw::PacketReader& r, tw::Ref<KroPlayerPkData>& out) {
    // A new block is filled and then put in place of the old one, so whoever else holds the old
    // block does not see it change.
    tw::Ref<KroPlayerPkData> pk(new KroPlayerPkData());
    ReadOtherMagnetic(r, *pk);
    out = pk;
}

void ReadBattleCardGroup(tw::PacketReader& r, tw::Ref<KroBattleCardGroup>& out) {
    // The count stands before the group value on the wire, though the cards come after it.
    uint32_t count = r.ReadU16();
    tw::Ref<KroBattleCardGroup> g(new KroBattleCardGroup());
    out = g;
    g->groupValue = r.ReadU32();
    g->cards.reserve(r.Bounded(count, 10));
    for (uint32_t left = count; r.Next(left);) {
        KroBattleCard c;
        c.cardId = r.ReadU32();
        for (uint16_t& v : c.values) v = r.ReadU16();
        g->cards.push_back(c);
    }
}

void ReadRewardList(tw::PacketReader& r, std::vector<KroMailAttachment>& out, KroRewardCount countWidth) {
    // Replaces what out held, unlike ReadAttachmentEntries, which appends.
    out.clear();
    uint32_t count = r.ReadU8();
    bool wide = countWidth == KroRewardCount::U32;
    // An entry is 1 + 4 bytes plus a count of 4 or 2, so three entries take 27 or 21 bytes.
    out.reserve(r.Bounded(count, wide ? 9 : 7));
    for (uint32_t left = count; r.Next(left);) {
        KroMailAttachment a;
        a.kind = r.ReadU8();
        a.id = r.ReadU32();
        a.count = wide ? r.ReadU32() : r.ReadU16();
        out.push_back(a);
    }
}

}  // namespace Kro
}  // namespace tw
