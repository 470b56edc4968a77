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

WorldHero* FindHero(std::vector<WorldHero>& heroes, uint32_t id) {
    for (WorldHero& h : heroes)
        if (h.id == id) return &h;
    return nullptr;
}

// Takes up to `count` of an item from the bag.
void Take(std::vector<WorldItem>& items, uint32_t kind, uint32_t id, uint32_t count) {
    for (WorldItem& i : items) {
        if (i.kind == kind && i.id == id) i.count = i.count > count ? i.count - count : 0;
    }
}

WorldItem* FindItem(std::vector<WorldItem>& items, uint32_t kind, uint32_t id) {
    for (WorldItem& i : items)
        if (i.kind == kind && i.id == id) return &i;
    return nullptr;
}

// The hero as it is now, pushed before the answer so that the client's roster has it first.
void NotifyHero(Session& s, World& world, const WorldHero& hero) {
    BodyWriter w;
    w.U8(0).U32(++world.charListVersion);
    World::WriteHero(w, hero);
    s.Send(code::kPlayerCharacterNotify, 0, w.Take());
}

void NotifyItem(Session& s, World& world, const WorldItem& item) {
    BodyWriter w;
    w.U8(0).U32(++world.itemListVersion).U16(1);
    w.U8(item.kind).U32(item.id).U32(0).U32(item.count).U32(item.param);
    s.Send(code::kPlayerItemNotify, 0, w.Take());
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
    WorldHero* hero = FindHero(world_.heroes, heroId);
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

// u32 equipment id: the merge always succeeds (result only).
void WorldServer::OnForgeEquip(Session& s, const Message& m) {
    BodyReader r(m.payload);
    r.U32();
    if (!r.ok()) return;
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
    WorldHero* hero = FindHero(world_.heroes, heroId);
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
    if (WorldItem* held = FindItem(world_.items, kEquipmentKind, itemId)) {
        if (held->count > 0) --held->count;
        NotifyItem(s, world_, *held);
    }
    NotifyHero(s, world_, *hero);
    s.Reply(code::kEquipCharRes, BodyWriter().U8(0).Take());
}

// u32 hero, u16 skill index, u16 levels: the skill rises (result only).
void WorldServer::OnUpgradeSkill(Session& s, const Message& m) {
    BodyReader r(m.payload);
    const uint32_t heroId = r.U32();
    const uint32_t index = r.U16();
    const uint32_t levels = r.U16();
    if (!r.ok()) return;
    WorldHero* hero = FindHero(world_.heroes, heroId);
    if (!hero || index >= hero->skills.size()) {
        s.Reply(code::kUpgradeSkillRes, BodyWriter().U8(1).Str("技能不存在").Take());
        return;
    }
    hero->skills[index] += levels;
    s.Reply(code::kUpgradeSkillRes, BodyWriter().U8(0).Take());
}

// u32 hero: activates the hero's god weapon (its base id) or raises it one level (the hero
// pushed, then the result).
void WorldServer::OnGodWeaponUpgrade(Session& s, const Message& m) {
    BodyReader r(m.payload);
    const uint32_t heroId = r.U32();
    if (!r.ok()) return;
    WorldHero* hero = FindHero(world_.heroes, heroId);
    if (!hero) {
        s.Reply(code::kGodWeaponUpgradeRes, BodyWriter().U8(1).Str("英雄不存在").Take());
        return;
    }
    hero->godWeapon = hero->godWeapon ? hero->godWeapon + 1 : heroId * kGodWeaponIdsPerHero + kGodWeaponBase;
    NotifyHero(s, world_, *hero);
    s.Reply(code::kGodWeaponUpgradeRes, BodyWriter().U8(0).Take());
}

}  // namespace gs
