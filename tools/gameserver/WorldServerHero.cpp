// A hero's grade-up and star-up on the sample world's heroes, by the world's growth rules, and
// the lookups and pushes the hero and equipment answers share.
#include "tools/gameserver/GsCodes.h"
#include "tools/gameserver/GsEquipCodes.h"
#include "tools/gameserver/WorldServer.h"

namespace gs {

namespace {

constexpr uint32_t kHeroFragmentKind = 2;
constexpr uint32_t kTopStoredStar = 4;  // stars count from 0; above 3 is full
constexpr size_t kWornParam = 1;
constexpr uint8_t kStarNoFragments = 1, kStarNoGold = 2, kRefusedWithText = 3;
constexpr uint8_t kSummonNoFragments = 1, kSummonNoGold = 2, kSummonRefusedWithText = 4;
constexpr uint32_t kSkillsOfAHero = 4;

bool FullyEquipped(const WorldHero& hero) {
    if (hero.equipment.size() < WorldGrowth::kSlots) return false;
    for (size_t slot = 0; slot < WorldGrowth::kSlots; ++slot)
        if (hero.equipment[slot][0] == 0 || hero.equipment[slot][kWornParam] == 0) return false;
    return true;
}

}  // namespace

WorldHero* WorldServer::HeroById(uint32_t id) {
    for (WorldHero& h : world_.heroes)
        if (h.id == id) return &h;
    return nullptr;
}

WorldItem* WorldServer::BagEntry(uint32_t kind, uint32_t id, bool add) {
    for (WorldItem& i : world_.items)
        if (i.kind == kind && i.id == id) return &i;
    if (!add) return nullptr;
    world_.items.push_back({kind, id, 0, 0});
    return &world_.items.back();
}

void WorldServer::PushHero(Session& s, const WorldHero& hero) {
    BodyWriter w;
    w.U8(0).U32(++world_.charListVersion);
    World::WriteHero(w, hero);
    s.Send(code::kPlayerCharacterNotify, 0, w.Take());
}

void WorldServer::PushBagEntries(Session& s, const std::vector<WorldItem>& changed) {
    ++world_.itemListVersion;
    PushItems(s, changed);
}

// u32 hero: with all six pieces worn and a grade above it, the hero rises one grade and its slots
// take the new grade's pieces, none worn. The hero is pushed, then result 0 and u16 0 (no
// enchant materials come back); anything else is refused with a text.
void WorldServer::OnUpgradeCharacterGrade(Session& s, const Message& m) {
    BodyReader r(m.payload);
    const uint32_t heroId = r.U32();
    if (!r.ok()) return;
    const WorldGrowth& growth = world_.growth;
    WorldHero* hero = HeroById(heroId);
    const char* refusal = nullptr;
    if (!growth.present)
        refusal = "无法进阶";
    else if (!hero)
        refusal = "英雄不存在";
    else if (!FullyEquipped(*hero))
        refusal = "穿齐了装备才可以进阶";
    else if (uint64_t{hero->grade} + 1 >= growth.gradeEquipment.size())
        refusal = "已经是最高品阶";
    if (refusal) {
        s.Reply(code::kUpgradeCharacterGradeRes, BodyWriter().U8(kRefusedWithText).Str(refusal).Take());
        return;
    }
    ++hero->grade;
    hero->equipment.clear();
    for (uint32_t id : growth.gradeEquipment[hero->grade]) hero->equipment.push_back({id, 0, 0, 0, 0});
    PushHero(s, *hero);
    s.Reply(code::kUpgradeCharacterGradeRes, BodyWriter().U8(0).U16(0).Take());
}

// u32 hero: below the top star, with the fragments and the gold the star table asks, the hero
// rises one star; the fragments and the gold are spent. The bag entry, the player record and the
// hero are pushed, then result 0. Too few fragments is refused with a text, too little gold with
// its own result.
void WorldServer::OnUpgradeCharacterStar(Session& s, const Message& m) {
    BodyReader r(m.payload);
    const uint32_t heroId = r.U32();
    if (!r.ok()) return;
    WorldHero* hero = HeroById(heroId);
    const WorldStarStep* step =
        hero && hero->star < kTopStoredStar ? world_.growth.Star(hero->star) : nullptr;
    if (!step) {
        s.Reply(code::kUpgradeCharacterStarRes, BodyWriter().U8(kRefusedWithText).Str("无法进化").Take());
        return;
    }
    WorldItem* fragments = BagEntry(kHeroFragmentKind, heroId, false);
    if (!fragments || fragments->count < step->fragments) {
        s.Reply(code::kUpgradeCharacterStarRes, BodyWriter().U8(kStarNoFragments).Str("碎片不足").Take());
        return;
    }
    if (world_.gold < step->gold) {
        s.Reply(code::kUpgradeCharacterStarRes, BodyWriter().U8(kStarNoGold).Take());
        return;
    }
    fragments->count -= step->fragments;
    world_.gold -= step->gold;
    ++hero->star;
    PushBagEntries(s, {*fragments});
    PushPlayerRecord(s);
    PushHero(s, *hero);
    s.Reply(code::kUpgradeCharacterStarRes, BodyWriter().U8(0).Take());
}

// u32 hero: a hero the player does not have (none, or one below the star it starts at), with its
// fragment row's pieces and gold, joins at its starting star, level 1, its first skill at level 1
// and its grade's pieces unworn. The bag entry, the player record when gold was spent and the hero
// are pushed, then result 0; too few fragments, too little gold or anything else is refused and
// moves nothing.
void WorldServer::OnForgeChar(Session& s, const Message& m) {
    BodyReader r(m.payload);
    const uint32_t heroId = r.U32();
    if (!r.ok()) return;
    const WorldHeroFragmentRule* rule = world_.growth.HeroFragment(heroId);
    WorldHero* owned = HeroById(heroId);
    const char* refusal = nullptr;
    if (!rule || rule->pieces == 0)
        refusal = "无法召唤";
    else if (owned && owned->star >= rule->startStar)
        refusal = "已经拥有该英雄";
    if (refusal) {
        s.Reply(code::kForgeCharRes, BodyWriter().U8(kSummonRefusedWithText).Str(refusal).Take());
        return;
    }
    WorldItem* fragments = BagEntry(kHeroFragmentKind, heroId, false);
    if (!fragments || fragments->count < rule->pieces) {
        s.Reply(code::kForgeCharRes, BodyWriter().U8(kSummonNoFragments).Take());
        return;
    }
    if (world_.gold < rule->gold) {
        s.Reply(code::kForgeCharRes, BodyWriter().U8(kSummonNoGold).Take());
        return;
    }
    fragments->count -= rule->pieces;
    world_.gold -= rule->gold;
    const WorldItem spent = *fragments;
    if (!owned) {
        world_.heroes.push_back(WorldHero());
        owned = &world_.heroes.back();
        owned->id = heroId;
    }
    owned->level = 1;
    owned->exp = 0;
    owned->grade = 0;
    owned->star = rule->startStar;
    owned->skills.assign(kSkillsOfAHero, 0);
    owned->skills[0] = 1;
    owned->equipment.clear();
    if (!world_.growth.gradeEquipment.empty())
        for (uint32_t id : world_.growth.gradeEquipment[0]) owned->equipment.push_back({id, 0, 0, 0, 0});
    PushBagEntries(s, {spent});
    if (rule->gold) PushPlayerRecord(s);
    PushHero(s, *owned);
    s.Reply(code::kForgeCharRes, BodyWriter().U8(0).Take());
}

}  // namespace gs
