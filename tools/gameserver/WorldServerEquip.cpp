// The smithy's upgrade, putting equipment on, merging fragments, skill levels and the god
// weapon, on the sample world's heroes and bag.
#include "tools/gameserver/GsCodes.h"
#include "tools/gameserver/GsEquipCodes.h"
#include "tools/gameserver/WorldServer.h"

namespace gs {

namespace {

constexpr uint32_t kTopEnchant = 5;
constexpr uint32_t kSlots = 6;
constexpr size_t kEquipParam = 1, kEnchantGrade = 3, kEnchantExp = 4;
constexpr uint32_t kGodWeaponIdsPerHero = 20, kGodWeaponBase = 4981;
constexpr uint32_t kEquipmentKind = 1;

constexpr uint32_t kEquipmentFragmentKind = 3;
constexpr uint8_t kForgeNoFragments = 1, kForgeNoGold = 2, kRefusedWithText = 4;

// Takes up to `count` of an item from the bag.
void Take(std::vector<WorldItem>& items, uint32_t kind, uint32_t id, uint32_t count) {
    for (WorldItem& i : items) {
        if (i.kind == kind && i.id == id) i.count = i.count > count ? i.count - count : 0;
    }
}

}  // namespace

// u32 hero, u8 slot, u16 n, n x {u8 kind, u32 id, u32 count}. Each request raises the piece one
// enchant level (to at most 5) and takes the materials. Result 0, u32 hero-list version, u32
// hero, u8 slot, u16 upgrade value, u16 enchant grade, u32 enchant experience; an unknown hero
// or empty slot is refused with a text.
void WorldServer::OnUpgradeEquip(Session& s, const Message& m) {
    BodyReader r(m.payload);
    const uint32_t heroId = r.U32();
    const uint32_t slot = r.U8();
    const uint32_t n = r.U16();
    std::vector<WorldItem> used;
    for (uint32_t i = 0; i < n && r.ok(); ++i) {
        WorldItem item;
        item.kind = r.U8();
        item.id = r.U32();
        item.count = r.U32();
        used.push_back(item);
    }
    if (!r.ok()) return;
    WorldHero* hero = HeroById(heroId);
    if (!hero || slot >= hero->equipment.size() || hero->equipment[slot][kEquipParam] == 0 || used.empty()) {
        s.Reply(code::kUpgradeEquipRes, BodyWriter().U8(1).Str("装备不存在").Take());
        return;
    }
    auto& piece = hero->equipment[slot];
    if (piece[kEnchantGrade] < kTopEnchant) ++piece[kEnchantGrade];
    piece[kEnchantExp] = 0;
    for (const WorldItem& item : used) Take(world_.items, item.kind, item.id, item.count);
    ++world_.charListVersion;
    BodyWriter w;
    w.U8(0)
        .U32(world_.charListVersion)
        .U32(heroId)
        .U8(slot)
        .U16(piece[2])
        .U16(piece[kEnchantGrade])
        .U32(piece[kEnchantExp]);
    s.Reply(code::kUpgradeEquipRes, w.Take());
}

// u32 fragment id: with the pieces and the gold the world's fragment rule asks, the fragments
// become one piece of their equipment. The two bag entries and the player record are pushed, then
// result 0; too few fragments and too little gold have their own results, an unknown fragment
// (or a world without growth rules) is refused with a text.
void WorldServer::OnForgeEquip(Session& s, const Message& m) {
    BodyReader r(m.payload);
    const uint32_t fragmentId = r.U32();
    if (!r.ok()) return;
    const WorldFragmentRule* rule = world_.growth.EquipFragment(fragmentId);
    if (!rule || rule->pieces == 0) {
        s.Reply(code::kForgeEquipRes, BodyWriter().U8(kRefusedWithText).Str("无法合成").Take());
        return;
    }
    WorldItem* fragments = BagEntry(kEquipmentFragmentKind, fragmentId, false);
    if (!fragments || fragments->count < rule->pieces) {
        s.Reply(code::kForgeEquipRes, BodyWriter().U8(kForgeNoFragments).Take());
        return;
    }
    if (world_.gold < rule->gold) {
        s.Reply(code::kForgeEquipRes, BodyWriter().U8(kForgeNoGold).Take());
        return;
    }
    fragments->count -= rule->pieces;
    world_.gold -= rule->gold;
    const WorldItem spent = *fragments;  // the entry below may move the bag's storage
    WorldItem* piece = BagEntry(kEquipmentKind, rule->target, true);
    ++piece->count;
    PushBagEntries(s, {spent, *piece});
    if (rule->gold) PushPlayerRecord(s);
    s.Reply(code::kForgeEquipRes, BodyWriter().U8(0).Take());
}

// u32 hero, u8 slot, u32 item: the slot is worn from now on, one piece leaves the bag (the item
// and the hero pushed, then the result); a slot past the sixth is refused.
void WorldServer::OnEquipChar(Session& s, const Message& m) {
    BodyReader r(m.payload);
    const uint32_t heroId = r.U32();
    const uint32_t slot = r.U8();
    const uint32_t itemId = r.U32();
    if (!r.ok()) return;
    WorldHero* hero = HeroById(heroId);
    if (!hero || slot >= kSlots) {
        s.Reply(code::kEquipCharRes, BodyWriter().U8(1).Str("装备不存在").Take());
        return;
    }
    // A hero described with fewer slots gets the missing ones, empty.
    if (hero->equipment.size() <= slot) hero->equipment.resize(slot + 1, {0, 0, 0, 0, 0});
    auto& piece = hero->equipment[slot];
    if (piece[0] == 0) piece[0] = itemId;
    piece[kEquipParam] = 1;
    // The piece leaves the bag; the hero wears it.
    if (WorldItem* held = BagEntry(kEquipmentKind, itemId, false)) {
        if (held->count > 0) --held->count;
        PushBagEntries(s, {*held});
    }
    PushHero(s, *hero);
    s.Reply(code::kEquipCharRes, BodyWriter().U8(0).Take());
}

// u32 hero, u16 skill index, u16 levels. With the world's growth rules each level takes a skill
// point and its gold, and the skill may not pass the hero's level (the last two skills open 20 and
// 40 levels later); the hero and the player record are pushed, then result 0. Without the rules
// the skill simply rises. An unknown hero or skill, or a shortage, is refused with a text.
void WorldServer::OnUpgradeSkill(Session& s, const Message& m) {
    BodyReader r(m.payload);
    const uint32_t heroId = r.U32();
    const uint32_t index = r.U16();
    const uint32_t levels = r.U16();
    if (!r.ok()) return;
    WorldHero* hero = HeroById(heroId);
    if (!hero || index >= hero->skills.size() || levels == 0) {
        s.Reply(code::kUpgradeSkillRes, BodyWriter().U8(kRefusedWithText).Str("技能不存在").Take());
        return;
    }
    if (world_.growth.present) {
        static constexpr uint32_t kLevelsBehind[WorldGrowth::kSkills] = {0, 0, 20, 40};
        const uint32_t behind = index < WorldGrowth::kSkills ? kLevelsBehind[index] : 0;
        const uint64_t limit = hero->level > behind ? hero->level - behind : 0;
        uint64_t gold = 0;
        const char* refusal = nullptr;
        if (!world_.growth.SkillCost(index, hero->skills[index], levels, &gold) ||
            uint64_t{hero->skills[index]} + levels > limit)
            refusal = "技能等级已达上限";
        else if (world_.skillPoints < levels)
            refusal = "技能点不足";
        else if (world_.gold < gold)
            refusal = "金币不足";
        if (refusal) {
            s.Reply(code::kUpgradeSkillRes, BodyWriter().U8(kRefusedWithText).Str(refusal).Take());
            return;
        }
        world_.skillPoints -= levels;
        world_.gold -= gold;
        hero->skills[index] += levels;
        PushPlayerRecord(s);
        PushHero(s, *hero);
    } else {
        hero->skills[index] += levels;
    }
    s.Reply(code::kUpgradeSkillRes, BodyWriter().U8(0).Take());
}

// u32 hero: activates the hero's god weapon (its base id) or raises it one level (the hero
// pushed, then the result).
void WorldServer::OnGodWeaponUpgrade(Session& s, const Message& m) {
    BodyReader r(m.payload);
    const uint32_t heroId = r.U32();
    if (!r.ok()) return;
    WorldHero* hero = HeroById(heroId);
    if (!hero) {
        s.Reply(code::kGodWeaponUpgradeRes, BodyWriter().U8(1).Str("英雄不存在").Take());
        return;
    }
    hero->godWeapon = hero->godWeapon ? hero->godWeapon + 1 : heroId * kGodWeaponIdsPerHero + kGodWeaponBase;
    PushHero(s, *hero);
    s.Reply(code::kGodWeaponUpgradeRes, BodyWriter().U8(0).Take());
}

}  // namespace gs
