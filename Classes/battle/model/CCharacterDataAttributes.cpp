// Attributes of a fighter: the attribute rule over its rows, passives, team passives and buffs,
// and its fight power.
#include "Classes/battle/model/CCharacterData.h"

#include <algorithm>

#include "Classes/battle/model/CCharacterDataInternal.h"
#include "Classes/battle/model/SpareVectors.h"
#include "framework/core/Log.h"

using namespace battlemath;
using fighter::sumPassive;

namespace {

// Fight-power weights by star (0 to 99), in the attribute order. The first six columns are the
// same for every star; the others grow with the star through these rows and linearly between them.
struct WeightAnchor {
    int star;
    int w[7];  // critical chance, critical damage, critical resistance, block, start, maximum, regeneration
};
const WeightAnchor kAnchors[] = {
    {0, {23, 2, 23, 20, 50, 50, 150}},
    {1, {25, 2, 25, 22, 55, 55, 164}},
    {5, {37, 4, 37, 33, 80, 80, 241}},
    {10, {58, 6, 58, 51, 125, 125, 376}},
    {20, {123, 15, 123, 106, 262, 262, 785}},
    {50, {535, 111, 535, 414, 1052, 1052, 3157}},
    {99, {2306, 883, 2306, 1381, 3859, 3859, 11577}},
};
const int kFixedWeights[6] = {1000, 4142, 4142, 2071, 2071, 2000};

struct WeightTable {
    int rows[100][13];
    WeightTable() {
        const int n = sizeof(kAnchors) / sizeof(kAnchors[0]);
        for (int star = 0; star < 100; ++star) {
            int k = 0;
            while (k + 1 < n - 1 && kAnchors[k + 1].star <= star) ++k;
            const WeightAnchor& lo = kAnchors[k];
            const WeightAnchor& hi = kAnchors[k + 1];
            for (int c = 0; c < 6; ++c) rows[star][c] = kFixedWeights[c];
            for (int c = 0; c < 7; ++c) {
                int span = hi.star - lo.star;
                rows[star][6 + c] = lo.w[c] + (hi.w[c] - lo.w[c]) * (star - lo.star) / span;
            }
        }
    }
};

// A side's team sums as one of its fighters last summed them: the side's other fighters sum the
// same members in the same epoch. Both sides take turns, hence two.
struct SideSums {
    const void* team = nullptr;
    uint64_t epoch = ~uint64_t(0);
    PassiveIndex::Sum sums[kCharacterAttrCount];
};
struct KeptSideSums {
    SideSums sides[2];
    unsigned next = 0;
};

const int* weightsOfStar(int star) {
    static const WeightTable table;
    if (star < 0) star = 0;
    if (star > 99) star = 99;
    return table.rows[star];
}

}  // namespace

// ---- attributes ----

// baseAttribute for every attribute, each summed in the same order.
void CCharacterData::baseAttributes(const RowCache& r, int base[kCharacterAttrCount]) {
    const CRoleLevelData* lv = r.levelRow.Get();
    const CCharacterDataBase* def = r.definition.Get();
    const CCharacterGradeData* gr = r.gradeRow.Get();
    for (int a = 0; a < kCharacterAttrCount; ++a) base[a] = add(lv->m_attrs[a], gr->m_attrs[a]);
    if (const CharacterStarData* st = r.starRow.Get()) {
        for (int a = 0; a <= ProMagDef; ++a) {
            uint32_t g = static_cast<uint32_t>(def->m_attrs[a]) * st->m_growth * m_level / 100u;
            base[a] = add(base[a], static_cast<int32_t>(g));
        }
    } else if (!m_starMissLogged) {
        m_starMissLogged = true;
        tw::Log("CCharacterData: hero %d star %d has no growth row", static_cast<int>(m_heroId), m_star);
    }
    for (int i = 0; i < 6; ++i) {
        const CEquipItemData* eq = r.equips[i].Get();
        if (!eq) continue;
        const int32_t level = m_equipLevels[i];
        for (int a = 0; a < kCharacterAttrCount; ++a)
            base[a] = add(base[a], add(static_cast<int32_t>(eq->m_baseAttrs[a]),
                                       mul(static_cast<int32_t>(eq->m_growAttrs[a]), level)));
    }
    if (r.godRow)
        for (int a = 0; a < kCharacterAttrCount; ++a)
            base[a] = add(base[a], static_cast<int32_t>(r.godRow->m_baseAttrs[a]));
}

int CCharacterData::baseAttribute(int a, const RowCache& r) {
    const CRoleLevelData* lv = r.levelRow.Get();
    const CCharacterDataBase* def = r.definition.Get();
    const CCharacterGradeData* gr = r.gradeRow.Get();
    int base = add(lv->m_attrs[a], gr->m_attrs[a]);
    if (a <= ProMagDef) {
        const CharacterStarData* st = r.starRow.Get();
        if (st) {
            uint32_t g = static_cast<uint32_t>(def->m_attrs[a]) * st->m_growth * m_level / 100u;
            base = add(base, static_cast<int32_t>(g));
        } else if (!m_starMissLogged) {
            // An unowned hero (star -1) or a star without a row: no growth term.
            m_starMissLogged = true;
            tw::Log("CCharacterData: hero %d star %d has no growth row", static_cast<int>(m_heroId), m_star);
        }
    }
    for (int i = 0; i < 6; ++i) {
        const CEquipItemData* eq = r.equips[i].Get();
        if (!eq) continue;
        base = add(base, add(static_cast<int32_t>(eq->m_baseAttrs[a]),
                             mul(static_cast<int32_t>(eq->m_growAttrs[a]), m_equipLevels[i])));
    }
    if (r.godRow) base = add(base, static_cast<int32_t>(r.godRow->m_baseAttrs[a]));
    return base;
}

// While a battle runs, an attribute changes with the buffs and the chance buff alone, once the
// open skills of the fighter and its side are known: the rest is summed once and kept until a
// fighter's keys or badly-injured state change (that buff closes skill slots), a side's members
// change (the lists announce it: KeptEpoch), the tables change or the fighter's side, formations
// or enemy row are written (KeptField).
const CCharacterData::BattleAttribute& CCharacterData::battleAttribute(int a, int selector,
                                                                       const RowCache& r) {
    BattleAttributes& c = m_battleAttributes;
    if (!c.stamp.holds() || c.rowsKey != rowsKey(r)) {
        c.rowsKey = rowsKey(r);
        c.stamp.take();
        size_t members = m_team ? m_team->size() : 0;
        SpareVectors<Member>::reserve(c.members, members);
        c.members.resize(members);
        for (size_t i = 0; i < members; ++i) {
            Member& m = c.members[i];
            m.fighter = (*m_team)[i].Get();
            m.passives = m.fighter ? m.fighter->passives() : nullptr;
            m.injured = m.fighter && m.fighter->isBadlyInjury();
        }
        sumTeamPassives();
        // A value's other fields are written whenever it becomes known. A new fighter's are
        // unknown as made.
        if (c.anyKnown)
            for (auto& values : c.values)
                for (BattleAttribute& v : values) {
                    v.known = false;
                    v.scaledAt = 0;
                }
        c.anyKnown = false;
    }
    BattleAttribute& v = c.values[selector == RGN_BATTLE ? 1 : 0][a];
    if (!v.known) sumBattleAttributes(selector, r);
    return v;
}

// A fighter's first read of a selector sums and scales all its attributes at once: the next
// first reads of the others are kept values, read in line without a call.
void CCharacterData::sumBattleAttributes(int selector, const RowCache& r) {
    int base[kCharacterAttrCount];
    baseAttributes(r, base);
    const bool injured = isBadlyInjury();
    // Without formations there are no relationships and no formation bonus.
    const bool formed = m_playerData || m_opponentData;
    BattleAttribute* values = m_battleAttributes.values[selector == RGN_BATTLE ? 1 : 0];
    m_battleAttributes.anyKnown = true;
    const PassiveIndex::Sum* owns = m_passives.attributeSums(false, injured);
    if (!formed && m_team && m_battleAttributes.teamSummed) {
        // Mostly so: the fighter's own and its side's passives alone (a known value is the same
        // summed again).
        const PassiveIndex::Sum* team = m_battleAttributes.teamSums;
        for (int a = 0; a < kCharacterAttrCount; ++a) {
            BattleAttribute& v = values[a];
            v.flat = add(add(base[a], owns[a].flat), team[a].flat);
            v.percent = add(owns[a].percent, team[a].percent);
            v.known = true;
            rescale(v, a);
        }
        return;
    }
    for (int a = 0; a < kCharacterAttrCount; ++a) {
        BattleAttribute& v = values[a];
        if (v.known) continue;
        unsigned type = attributeEffect(a);
        // getPassiveByEffectId over the index the caller has built.
        const PassiveIndex::Sum& own = m_passives.attributeSum(type, false, injured);
        int percent = own.percent;
        int p = own.flat;
        if (formed) p = add(p, relationOwnSum(type, percent));
        int t = keptTeamSkillPassiveSum(type, percent);
        if (selector == RGN_BATTLE && formed)
            t = add(t, getTeamRelationShipAttByEffectId(type, percent, RGN_BATTLE));
        v.flat = add(add(base[a], p), t);
        v.percent = percent;
        v.known = true;
        rescale(v, a);
    }
}

void CCharacterData::sumWithoutIndex(int a, int selector, const RowCache& r, int& sum, int& percent) {
    unsigned type = attributeEffect(a);
    int base = baseAttribute(a, r);
    if (m_team) {
        int p = getPassiveByEffectId(type, percent, TargetActor);
        int t = getTeamPassiveByEffectId(type, percent, selector);
        sum = add(add(base, p), t);
        return;
    }
    // Without a side (a fighter being set up) the team passives are its own: one walk over the
    // open skills gives both sums.
    int own = 0;
    int team = 0;
    forOpenSkills(r, [&](const CSkill& s, int level, int) {
        if (s.m_kind != SkillPassive) return true;
        if (s.m_targetType == TargetActor)
            own = add(own, sumPassive(s, level, type, percent));
        else if (s.m_targetType == TargetAllAllies)
            team = add(team, sumPassive(s, level, type, percent));
        return true;
    });
    // Without formations there are no relationships and no formation bonus.
    const bool formed = m_playerData || m_opponentData;
    if (formed) own = add(own, relationOwnSum(type, percent));
    if (selector == RGN_BATTLE && formed)
        team = add(team, getTeamRelationShipAttByEffectId(type, percent, RGN_BATTLE));
    sum = add(add(base, own), team);
}

int CCharacterData::scaledAttribute(int a, int sum, int percent) const {
    sum = add(sum, getBuffPassive(attributeEffect(a), percent));
    if (a == ProCriDam) return add(sum, 15000);
    return mulDiv(sum, add(percent, 10000), 10000);
}

// A kept value holds while nothing it depends on moved since it was summed: no key,
// badly-injured, member or table change anywhere, no battle start or end and no write of the
// fighter's side, formations or enemy row (the stamp). Then the rows, the passive index and the row check that value went through
// still hold: no need to look again. Its scaled form holds until the fighter's buffs change.
int CCharacterData::computeAttribute(int a, int selector) {
    BattleAttribute& kept = m_battleAttributes.values[selector == RGN_BATTLE ? 1 : 0][a];
    int result;
    if (kept.known && m_battleAttributes.stamp.holds()) {
        if (kept.scaledAt != m_attributeBuffChanges[a]) rescale(kept, a);
        result = kept.withRow;
    } else {
        const RowCache& r = rows();
        if (!r.levelRow || !r.definition || !r.gradeRow) {
            if (a == ProHp) tw::Log("getHp error! uid[%d] isn't exist", static_cast<int>(m_heroId));
            return 0;
        }
        if (passives()) {
            // A sum just kept for the running battle keeps its scaled form too: the next read
            // needs no scaling until the attribute's buffs change. (Should the stamp move on
            // meanwhile, the next read sums again and the kept values are made anew.)
            battleAttribute(a, selector, r);
            if (kept.scaledAt != m_attributeBuffChanges[a]) rescale(kept, a);
            result = kept.withRow;
        } else {
            int sum = 0;  // base, passives and team passives
            int percent = 0;
            sumWithoutIndex(a, selector, r, sum, percent);
            result = add(scaledAttribute(a, sum, percent), enemyRowPart(a));
        }
    }
    if (m_chanceBuff && a != ProCriDam) {
        int kind = m_chanceBuff->m_kind;
        bool attack = (a == ProPhyAttack || a == ProMagAttack) &&
                      (kind == ChanceAttack || kind == ChanceAttackAndDefence);
        bool defence =
            (a == ProPhyDef || a == ProMagDef) && (kind == ChanceDefence || kind == ChanceAttackAndDefence);
        if (attack || defence)
            result = static_cast<int32_t>(
                static_cast<uint32_t>(mul(result, add(m_chanceBuff->m_percent, 10000))) / 10000u);
    }
    m_attrs[a] = result;
    return result;
}

int CCharacterData::getCriResist(int) { return m_attrs[ProCriResist]; }

int CCharacterData::skillPassiveSum(unsigned type, int& percent, unsigned targetType) const {
    const PassiveIndex* index = passives();
    if (index && isAttributeEffect(type) && (targetType == TargetActor || targetType == TargetAllAllies)) {
        const PassiveIndex::Sum& s =
            index->attributeSum(type, targetType == TargetAllAllies, isBadlyInjury());
        percent = add(percent, s.percent);
        return s.flat;
    }
    return walkPassiveSum(type, percent, targetType);
}

int CCharacterData::walkPassiveSum(unsigned type, int& percent, unsigned targetType) const {
    int sum = 0;
    forOpenSkills([&](const CSkill& s, int level, int) {
        if (s.m_kind == SkillPassive && s.m_targetType == targetType)
            sum = add(sum, sumPassive(s, level, type, percent));
        return true;
    });
    return sum;
}

// The team passives of every fighter of the side (of the fighter alone without a side).
int CCharacterData::teamSkillPassiveSum(unsigned type, int& percent) const {
    if (!m_team) return skillPassiveSum(type, percent, TargetAllAllies);
    int sum = 0;
    for (const tw::Ref<CCharacterData>& f : *m_team)
        if (f) sum = add(sum, f->skillPassiveSum(type, percent, TargetAllAllies));
    return sum;
}

// The members' team passives for every attribute, once per kept set: the sums wrap, so adding
// them up front gives what adding them member by member at each attribute gives.
void CCharacterData::sumTeamPassives() {
    BattleAttributes& c = m_battleAttributes;
    thread_local KeptSideSums kept;
    if (m_team) {
        for (const SideSums& side : kept.sides) {
            if (side.team != m_team || side.epoch != c.stamp.epoch) continue;
            std::copy(side.sums, side.sums + kCharacterAttrCount, c.teamSums);
            c.teamSummed = true;
            return;
        }
    }
    c.teamSummed = m_team != nullptr;
    for (PassiveIndex::Sum& sum : c.teamSums) sum = PassiveIndex::Sum();
    for (const Member& m : c.members) {
        if (!m.fighter) continue;
        if (!m.passives) {
            c.teamSummed = false;
            return;
        }
        for (int a = 0; a < kCharacterAttrCount; ++a) {
            const PassiveIndex::Sum& s = m.passives->attributeSum(attributeEffect(a), true, m.injured);
            c.teamSums[a].flat = add(c.teamSums[a].flat, s.flat);
            c.teamSums[a].percent = add(c.teamSums[a].percent, s.percent);
        }
    }
    if (!c.teamSummed) return;
    SideSums& side = kept.sides[kept.next];
    kept.next ^= 1u;
    side.team = m_team;
    side.epoch = c.stamp.epoch;
    std::copy(c.teamSums, c.teamSums + kCharacterAttrCount, side.sums);
}

int CCharacterData::keptTeamSkillPassiveSum(unsigned type, int& percent) const {
    if (!m_team) return skillPassiveSum(type, percent, TargetAllAllies);
    const BattleAttributes& c = m_battleAttributes;
    if (c.teamSummed && isAttributeEffect(type)) {
        const PassiveIndex::Sum& s = c.teamSums[type - EffectAttrHp];
        percent = add(percent, s.percent);
        return s.flat;
    }
    int sum = 0;
    for (const Member& m : m_battleAttributes.members) {
        if (!m.fighter) continue;
        if (!m.passives || !isAttributeEffect(type)) {
            sum = add(sum, m.fighter->skillPassiveSum(type, percent, TargetAllAllies));
            continue;
        }
        const PassiveIndex::Sum& s = m.passives->attributeSum(type, true, m.injured);
        percent = add(percent, s.percent);
        sum = add(sum, s.flat);
    }
    return sum;
}

int CCharacterData::getPassiveByEffectId(unsigned type, int& percent, unsigned targetType) const {
    int sum = skillPassiveSum(type, percent, targetType);
    if (targetType == TargetActor && (m_playerData || m_opponentData))
        sum = add(sum, relationOwnSum(type, percent));
    return sum;
}

int CCharacterData::getTeamPassiveByEffectId(unsigned type, int& percent, int selector) const {
    int sum = teamSkillPassiveSum(type, percent);
    if (selector == RGN_BATTLE) sum = add(sum, getTeamRelationShipAttByEffectId(type, percent, RGN_BATTLE));
    return sum;
}

// ---- fight power ----

int CCharacterData::getFightPower() {
    const int* w = weightsOfStar(m_star);
    auto term = [](int weight, int value) {
        return static_cast<uint32_t>(weight) * static_cast<uint32_t>(value);
    };
    uint32_t sum = term(w[ProPhyAttack], getPhyAttack(RGN_BATTLE)) +
                   term(w[ProMagAttack], getMagAttack(RGN_BATTLE)) + term(w[ProCri], getCri(RGN_BATTLE)) +
                   term(w[ProCriDam], getCriDam(RGN_BATTLE));
    if (!m_bAssist) {
        sum += term(w[ProHp], getHp(RGN_BATTLE)) + term(w[ProPhyDef], getPhyDef(RGN_BATTLE)) +
               term(w[ProMagDef], getMagDef(RGN_BATTLE)) + term(w[ProBlock], getBlock(RGN_BATTLE)) +
               term(w[ProHpRe], getHpRe(RGN_BATTLE)) + term(w[ProActionSt], getActionSt(RGN_BATTLE)) +
               term(w[ProActionMax], getActionMax(RGN_BATTLE)) +
               term(w[ProActionRe], getActionRe(RGN_BATTLE));
    }
    int levels = add(add(m_skillLevels[0], m_skillLevels[2]), m_skillLevels[3]);
    return add(add(static_cast<int32_t>(sum / 10000u), mul(levels, 5)), 15);
}

int CCharacterData::getProEquipAddition(int pro) const {
    if (pro < 0 || pro > 12) return 0;
    const BattleTables& tables = BattleTables::get();
    int sum = 0;
    for (int i = 0; i < 6; ++i) {
        const CEquipItemData* eq = tables.getEquipItemData(m_equipIds[i]);
        if (!eq) continue;
        sum = add(sum, add(static_cast<int32_t>(eq->m_baseAttrs[pro]),
                           mul(static_cast<int32_t>(eq->m_growAttrs[pro]), m_equipLevels[i])));
    }
    return sum;
}
