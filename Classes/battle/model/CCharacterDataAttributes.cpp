// Attributes, relationships, the damage rule and fight power of a fighter.
#include <vector>

#include "Classes/battle/model/BattleRandom.h"
#include "Classes/battle/model/CCharacterData.h"
#include "Classes/battle/model/CCharacterDataInternal.h"
#include "Classes/battle/model/IFightScene.h"
#include "Classes/battle/model/SkillRules.h"
#include "framework/core/Log.h"

using namespace battlemath;
using fighter::effChance;
using fighter::effValue;

namespace {

// RelationShip::m_kind: when a relationship is active.
enum RelationKind {
    RelationInFormation = 0,  // the hero stands in the formation
    RelationPartners = 1,     // and its partners (up to three) too
    RelationStar = 2,         // and its star reaches the relationship's
    RelationJobCount = 3,     // and enough heroes of a job class stand there
};

// The card an assist fighter plays when called, and the fall-back card of a skill without targets.
const unsigned kAssistCardId = 3028;
const unsigned kFallbackCardId = 3099;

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

const int* weightsOfStar(int star) {
    static const WeightTable table;
    if (star < 0) star = 0;
    if (star > 99) star = 99;
    return table.rows[star];
}

// The always-on effects of the type of a skill: the passive percent kind into percent, the passive
// flat kind into the sum.
int sumPassive(const CSkill& s, int level, unsigned type, int& percent) {
    int sum = 0;
    for (const tw::Ref<CSkillEffect>& e : s.m_effects) {
        if (e->m_type != type || e->m_trigger != TriggerAlways) continue;
        if (e->m_valueKind == ValuePassivePercent)
            percent = add(percent, effValue(*e, level));
        else if (e->m_valueKind == ValuePassiveFlat)
            sum = add(sum, effValue(*e, level));
    }
    return sum;
}

// Whether relationship slot `slot` of a hero is active, seen from the player's record or, without
// one, from an opponent's battle data.
bool relationOpen(unsigned heroId, const unsigned* relationIds, int star, const FormationData* player,
                  const FormationData* opponent, int slot) {
    if (slot < 0 || slot > 3) return false;
    if (!player && !opponent) return false;
    const BattleTables& tables = BattleTables::get();
    const RelationShip* rel = tables.getRelationShipData(relationIds[slot]);
    if (!rel) return false;
    const FormationData* f = player ? player : opponent;
    if (!f->isInRelationShip(heroId)) return false;
    switch (rel->m_kind) {
        case RelationInFormation:
            return true;
        case RelationPartners: {
            const unsigned partners[3] = {rel->m_param1, rel->m_param2, rel->m_param3};
            for (unsigned p : partners)
                if (p != 0 && !f->isInRelationShip(p)) return false;
            return true;
        }
        case RelationStar: {
            int s = star;
            if (!player && !opponent->getFormationStar(heroId, s)) return false;
            return static_cast<int64_t>(s) >= static_cast<int64_t>(rel->m_param1) - 1;
        }
        case RelationJobCount: {
            size_t need = rel->m_param2;
            size_t inFormation = 0;
            if (player) {
                std::vector<const CCharacterData*> owned;
                player->getHasCharacters(owned, static_cast<int>(rel->m_param1));
                if (owned.size() < need) return false;
                for (const CCharacterData* c : owned)
                    if (c && player->isInRelationShip(c->m_heroId)) ++inFormation;
            } else {
                size_t entries = 0;
                for (size_t i = 0; i < opponent->getFormationSize(); ++i)
                    if (opponent->getFormationHeroId(i) != 0) ++entries;
                if (entries < need) return false;
                for (size_t i = 0; i < opponent->getFormationSize(); ++i) {
                    unsigned id = opponent->getFormationHeroId(i);
                    const CCharacterDataBase* def =
                        id ? tables.getCharacterBase(static_cast<int>(id)) : nullptr;
                    if (def && def->m_jobClass == rel->m_param1) ++inFormation;
                }
            }
            return inFormation >= need;
        }
        default:
            return false;
    }
}

// Sum of the team relationship skills (passives reaching all allies) of one hero's active
// relationships.
int relationTeamSum(unsigned heroId, const unsigned* relationIds, int star, const FormationData* player,
                    const FormationData* opponent, unsigned type, int& percent) {
    const BattleTables& tables = BattleTables::get();
    int sum = 0;
    for (int slot = 0; slot < 4; ++slot) {
        if (!relationOpen(heroId, relationIds, star, player, opponent, slot)) continue;
        const RelationShip* rel = tables.getRelationShipData(relationIds[slot]);
        const CSkill* s = tables.getSkill(static_cast<int>(rel->m_skillId));
        if (s && s->m_kind == SkillPassive && s->m_targetType == TargetAllAllies)
            sum = add(sum, sumPassive(*s, 0, type, percent));
    }
    return sum;
}

}  // namespace

// ---- attributes ----

int CCharacterData::computeAttribute(int a, int selector) {
    const RowCache& r = rows();
    const CRoleLevelData* lv = r.levelRow.Get();
    const CCharacterDataBase* def = r.definition.Get();
    const CCharacterGradeData* gr = r.gradeRow.Get();
    if (!lv || !def || !gr) {
        if (a == ProHp) tw::Log("getHp error! uid[%d] isn't exist", static_cast<int>(m_heroId));
        return 0;
    }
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
    unsigned type = attributeEffect(a);
    int percent = 0;
    int p = getPassiveByEffectId(type, percent, TargetActor);
    int t = getTeamPassiveByEffectId(type, percent, selector);
    int f = getBuffPassive(type, percent);
    int enemy = m_enemyRow ? m_enemyRow->m_attrs[a] : 0;
    int result;
    if (a == ProCriDam) {
        result = add(add(add(add(add(base, p), t), f), enemy), 15000);
    } else {
        result = add(mulDiv(add(add(add(base, p), t), f), add(percent, 10000), 10000), enemy);
        if (m_chanceBuff) {
            int kind = m_chanceBuff->m_kind;
            bool attack = (a == ProPhyAttack || a == ProMagAttack) &&
                          (kind == ChanceAttack || kind == ChanceAttackAndDefence);
            bool defence = (a == ProPhyDef || a == ProMagDef) &&
                           (kind == ChanceDefence || kind == ChanceAttackAndDefence);
            if (attack || defence)
                result = static_cast<int32_t>(
                    static_cast<uint32_t>(mul(result, add(m_chanceBuff->m_percent, 10000))) / 10000u);
        }
    }
    m_attrs[a] = result;
    return result;
}

int CCharacterData::getHp(int s) { return computeAttribute(ProHp, s); }
int CCharacterData::getPhyAttack(int s) { return computeAttribute(ProPhyAttack, s); }
int CCharacterData::getMagAttack(int s) { return computeAttribute(ProMagAttack, s); }
int CCharacterData::getPhyDef(int s) { return computeAttribute(ProPhyDef, s); }
int CCharacterData::getMagDef(int s) { return computeAttribute(ProMagDef, s); }
int CCharacterData::getHpRe(int s) { return computeAttribute(ProHpRe, s); }
int CCharacterData::getCri(int s) { return computeAttribute(ProCri, s); }
int CCharacterData::getCriDam(int s) { return computeAttribute(ProCriDam, s); }
int CCharacterData::getCriResist(int) { return m_attrs[ProCriResist]; }
int CCharacterData::getBlock(int s) { return computeAttribute(ProBlock, s); }
int CCharacterData::getActionSt(int s) { return computeAttribute(ProActionSt, s); }
int CCharacterData::getActionMax(int s) { return computeAttribute(ProActionMax, s); }
int CCharacterData::getActionRe(int s) { return computeAttribute(ProActionRe, s); }

CCharacterData::RelationCache* CCharacterData::relationCache(unsigned type) const {
    if (!isAttributeEffect(type) || !BattleTables::isBattleRunning()) return nullptr;
    RelationCache& c = m_relationCache;
    uint32_t generation = BattleTables::generation();
    if (c.generation != generation || c.player != m_playerData || c.opponent != m_opponentData.Get()) {
        c = RelationCache();
        c.generation = generation;
        c.player = m_playerData;
        c.opponent = m_opponentData.Get();
    }
    return &c;
}

// The fighter's own active relationships (passives reaching the fighter itself).
int CCharacterData::relationOwnSum(unsigned type, int& percent) const {
    RelationCache* c = relationCache(type);
    unsigned index = type - EffectAttrHp;
    unsigned bit = c ? 1u << index : 0u;
    if (c && (c->ownKnown & bit)) {
        percent = add(percent, c->ownPercent[index]);
        return c->ownFlat[index];
    }
    int sum = 0;
    int pct = 0;
    for (int slot = 0; slot < 4; ++slot) {
        const CSkill* s = getOpenRelationShipSkill(slot);
        if (s && s->m_kind == SkillPassive && s->m_targetType == TargetActor)
            sum = add(sum, sumPassive(*s, 0, type, pct));
    }
    if (c) {
        c->ownKnown |= bit;
        c->ownFlat[index] = sum;
        c->ownPercent[index] = pct;
    }
    percent = add(percent, pct);
    return sum;
}

// The team relationships of the formation (without the flat formation bonus).
int CCharacterData::relationTeamSumOf(unsigned type, int& percent) const {
    RelationCache* c = relationCache(type);
    unsigned index = type - EffectAttrHp;
    unsigned bit = c ? 1u << index : 0u;
    if (c && (c->teamKnown & bit)) {
        percent = add(percent, c->teamPercent[index]);
        return c->teamFlat[index];
    }
    int sum = 0;
    int pct = 0;
    if (m_playerData) {
        for (size_t i = 0; i < m_playerData->getFormationSize(); ++i) {
            unsigned id = m_playerData->getFormationHeroId(i);
            const CCharacterData* entry = id ? m_playerData->getHasCharacter(id) : nullptr;
            if (!entry) continue;
            sum = add(sum, relationTeamSum(entry->m_heroId, entry->m_relationIds, entry->m_star,
                                           entry->m_playerData, entry->m_opponentData.Get(), type, pct));
        }
    } else if (m_opponentData) {
        const BattleTables& tables = BattleTables::get();
        for (size_t i = 0; i < m_opponentData->getFormationSize(); ++i) {
            unsigned id = m_opponentData->getFormationHeroId(i);
            const CCharacterDataBase* def = id ? tables.getCharacterBase(static_cast<int>(id)) : nullptr;
            if (!def) continue;
            // As a fighter made from the definition, without player data, with the same opponent data.
            sum = add(sum, relationTeamSum(def->m_heroId, def->m_relationIds, def->m_star, nullptr,
                                           m_opponentData.Get(), type, pct));
        }
    }
    if (c) {
        c->teamKnown |= bit;
        c->teamFlat[index] = sum;
        c->teamPercent[index] = pct;
    }
    percent = add(percent, pct);
    return sum;
}

int CCharacterData::getPassiveByEffectId(unsigned type, int& percent, unsigned targetType) const {
    int sum = 0;
    forOpenSkills([&](const CSkill& s, int level, int) {
        if (s.m_kind == SkillPassive && s.m_targetType == targetType)
            sum = add(sum, sumPassive(s, level, type, percent));
        return true;
    });
    if (targetType == TargetActor && (m_playerData || m_opponentData))
        sum = add(sum, relationOwnSum(type, percent));
    return sum;
}

int CCharacterData::getTeamPassiveByEffectId(unsigned type, int& percent, int selector) const {
    int sum = 0;
    if (m_team) {
        for (const tw::Ref<CCharacterData>& f : *m_team)
            if (f) sum = add(sum, f->getPassiveByEffectId(type, percent, TargetAllAllies));
    } else {
        sum = getPassiveByEffectId(type, percent, TargetAllAllies);
    }
    if (selector == RGN_BATTLE) sum = add(sum, getTeamRelationShipAttByEffectId(type, percent, RGN_BATTLE));
    return sum;
}

int CCharacterData::getTeamRelationShipAttByEffectId(unsigned type, int& percent, int selector) const {
    int sum = 0;
    // The formation's flat bonus covers hit points, attacks and defences.
    if (selector == RGN_BATTLE && type >= EffectAttrHp && type <= EffectAttrMagDef) {
        const FormationData* f = m_playerData ? m_playerData : m_opponentData.Get();
        if (f) sum = f->getFormationBonus(static_cast<int>(type - EffectAttrHp));
    }
    if (m_playerData || m_opponentData) sum = add(sum, relationTeamSumOf(type, percent));
    return sum;
}

// ---- relationships ----

bool CCharacterData::isOpenRelationShip(int slot) const {
    return relationOpen(m_heroId, m_relationIds, m_star, m_playerData, m_opponentData.Get(), slot);
}

const CSkill* CCharacterData::getOpenRelationShipSkill(int slot) const {
    if (!isOpenRelationShip(slot)) return nullptr;
    const BattleTables& tables = BattleTables::get();
    const RelationShip* rel = tables.getRelationShipData(m_relationIds[slot]);
    return tables.getSkill(static_cast<int>(rel->m_skillId));
}

bool CCharacterData::isRecommendedShip(unsigned heroId) const {
    const BattleTables& tables = BattleTables::get();
    for (unsigned id : m_relationIds) {
        const RelationShip* rel = tables.getRelationShipData(id);
        if (rel && rel->m_kind == RelationPartners &&
            (rel->m_param1 == heroId || rel->m_param2 == heroId || rel->m_param3 == heroId))
            return true;
    }
    return false;
}

// ---- damage ----

int CCharacterData::getAtkBaseHurt(CCharacterData* target, bool ignoreDefence, int round,
                                   const CSkill* skill) {
    int kind = m_attackKind;
    if (skill) {
        for (const tw::Ref<CSkillEffect>& e : skill->m_effects) {
            if (e->m_type == EffectDamageLeg) {
                kind = AttackLeg;
                break;
            }
            if (e->m_type == EffectDamagePlain) {
                kind = AttackPlain;
                break;
            }
        }
    }
    int atk = 0;
    int def = 0;
    if (kind == AttackFist || kind == AttackLeg) {
        bool fist = kind == AttackFist;
        unsigned atkType = fist ? EffectAttrPhyAttack : EffectAttrMagAttack;
        unsigned defType = fist ? EffectAttrPhyDef : EffectAttrMagDef;
        int atkBonus = 0;
        int defBonus = 0;
        if (round == 0) {
            // Skill-time bonuses of the first round; a later match replaces an earlier one.
            forOpenSkills([&](const CSkill& s, int level, int) {
                for (const tw::Ref<CSkillEffect>& e : s.m_effects) {
                    if (e->m_trigger != TriggerFirst) continue;
                    if (e->m_type == atkType) atkBonus = effValue(*e, level);
                    if (e->m_type == defType) defBonus = effValue(*e, level);
                }
                return true;
            });
        }
        atk = mulDiv(fist ? getPhyAttack(RGN_BATTLE) : getMagAttack(RGN_BATTLE), add(atkBonus, 10000), 10000);
        if (!ignoreDefence && target)
            def = mulDiv(fist ? target->getPhyDef(RGN_BATTLE) : target->getMagDef(RGN_BATTLE),
                         add(defBonus, 10000), 10000);
    }
    int limit = mulDiv(def, 150, 100);
    if (atk > limit) return sub(atk, def);
    return lowAttackDamage(atk, limit);
}

void CCharacterData::notice(int code, const CSkill* skill) {
    if (IFightScene* scene = IFightScene::getInstance()) scene->addSkillEffect(this, code, skill);
}

int CCharacterData::getAtkHurt(CCharacterData* target, const CSkill* skill, int flags, int round) {
    bool ignoreDefence = skill && SkillRules::firstEffect(skill, EffectIgnoreDefence) != nullptr;
    int base = getAtkBaseHurt(target, ignoreDefence, round, skill);

    int pct = 10000;
    if (skill) {
        for (const tw::Ref<CSkillEffect>& e : skill->m_effects) {
            unsigned t = e->m_type;
            if (t == EffectDamage || t == EffectDamageLeg || t == EffectDamagePlain ||
                t == EffectDamageStun) {
                if (e->m_value >= 1) pct = e->m_value;
                break;
            }
        }
    }

    if (skill && skill->m_kind == SkillActive) {
        for (size_t i = 0; i < m_buffs.size(); ++i) {
            CSkillEffect* b = m_buffs[i].Get();
            if (b->m_type != EffectDamageMultiplier) continue;
            int had = b->m_rounds;
            b->m_rounds = sub(b->m_rounds, 1);
            pct = mulDiv(b->m_value, pct, 10000);
            if (had < 2) eraseBuffAt(i);
            break;
        }
        forOpenSkills([&](const CSkill& s, int level, int) {
            if (s.m_kind != SkillPassive) return true;
            for (const tw::Ref<CSkillEffect>& e : s.m_effects)
                if (e->m_type == EffectActiveSkillBonus) pct = add(pct, effValue(*e, level));
            return true;
        });
    }

    for (const tw::Ref<CSkillEffect>& b : m_buffs)
        if (b->m_type == EffectDamageBonusBuff) pct = add(pct, b->m_value);

    const int targetShare = target ? share(target->getCurHp(), target->m_maxHp) : 0;
    const int ownShare = share(getCurHp(), m_maxHp);
    forOpenSkills([&](const CSkill& s, int level, int) {
        if (s.m_kind != SkillPassive) return true;
        for (const tw::Ref<CSkillEffect>& e : s.m_effects) {
            int v = effValue(*e, level);
            int chance = effChance(*e, level);
            switch (e->m_type) {
                case EffectBonusVsStyle2:
                    if (target && target->m_style == 2) pct = add(pct, v);
                    break;
                case EffectBonusVsStyle1:
                    if (target && target->m_style == 1) pct = add(pct, v);
                    break;
                case EffectBonusVsJob3:
                    if (target && target->m_jobClass == 3) pct = add(pct, v);
                    break;
                case EffectBonusVsJob1:
                    if (target && target->m_jobClass == 1) pct = add(pct, v);
                    break;
                case EffectBonusVsJob2:
                    if (target && target->m_jobClass == 2) pct = add(pct, v);
                    break;
                case EffectBonusTargetLowHp:
                    if (target && targetShare < chance) {
                        pct = add(pct, v);
                        notice(EffectBonusTargetLowHp, &s);
                    }
                    break;
                case EffectBonusOwnLowHp:
                    if (ownShare < chance) {
                        pct = add(pct, v);
                        notice(EffectBonusOwnLowHp, &s);
                    }
                    break;
                case EffectLostHpBonus:
                    if (target && targetShare < chance) {
                        pct = add(pct, mulDiv(mul(sub(m_maxHp, getCurHp()), v), 100, m_maxHp));
                        notice(EffectLostHpBonus, &s);
                    }
                    break;
                case EffectConditionalBonus: {
                    bool holds = false;
                    IFightScene* scene = IFightScene::getInstance();
                    switch (e->m_trigger) {
                        case TriggerTargetStunned:
                            holds = target && target->hasBuff(EffectStun);
                            break;
                        case TriggerTargetNoActionPower:
                            holds = target && target->hasBuff(EffectNoActionPower);
                            break;
                        case TriggerTargetBadlyInjured:
                            holds = target && target->hasBuff(EffectBadlyInjury);
                            break;
                        case TriggerTargetPoisoned:
                            holds = target && target->hasBuff(EffectPoison);
                            break;
                        case TriggerTargetWeaker:
                            holds = target && target->getCurHp() < getCurHp();
                            break;
                        case TriggerTargetStronger:
                            holds = target && getCurHp() < target->getCurHp();
                            break;
                        case TriggerOwnPowerAhead:
                            holds = scene && scene->compareActionPower(m_side) != 0;
                            break;
                        case TriggerEnemyPowerAhead:
                            holds = scene && scene->compareActionPower(1 - m_side) == 1;
                            break;
                        default:
                            break;
                    }
                    if (holds) {
                        pct = add(pct, v);
                        notice(EffectConditionalBonus, &s);
                    }
                    break;
                }
                case EffectAssistCardBonus:
                    if (m_bAssist && skill && skill->m_id == kAssistCardId) {
                        pct = add(pct, v);
                        notice(EffectAssistCardBonus, &s);
                    }
                    break;
                case EffectAssistFallbackBonus:
                    // Reported with the assist card's code.
                    if (m_bAssist && skill && skill->m_id == kFallbackCardId) {
                        pct = add(pct, v);
                        notice(EffectAssistCardBonus, &s);
                    }
                    break;
                default:
                    break;
            }
        }
        return true;
    });

    if (skill) {
        forOpenSkills([&](const CSkill& s, int level, int) {
            if (s.m_kind != SkillCardBoost) return true;
            int links = SkillRules::countLinks(&s, static_cast<int>(skill->m_id));
            const CSkillEffect* e = SkillRules::firstEffect(&s, EffectCardDamageBonus);
            for (int i = 0; i < links; ++i) pct = add(pct, e ? effValue(*e, level) : 0);
            return true;
        });
    }

    if (target) {
        target->forOpenSkills([&](const CSkill& s, int level, int) {
            if (s.m_kind != SkillPassive) return true;
            for (const tw::Ref<CSkillEffect>& e : s.m_effects) {
                if (e->m_type == EffectReductionVsAreaCards) {
                    if (skill && skill->m_targetType == TargetAllEnemies) {
                        pct = sub(pct, effValue(*e, level));
                        target->notice(EffectReductionVsAreaCards, &s);
                    }
                } else if (e->m_type == EffectReductionLowHp) {
                    if (targetShare < effChance(*e, level)) {
                        pct = sub(pct, effValue(*e, level));
                        target->notice(EffectReductionLowHp, &s);
                    }
                }
            }
            return true;
        });
    }

    if (skill) {
        forOpenSkills([&](const CSkill& s, int level, int) {
            if (s.m_kind != SkillCardBoost) return true;
            int links = SkillRules::countLinks(&s, static_cast<int>(skill->m_id));
            const CSkillEffect* e = SkillRules::firstEffect(&s, EffectCardDamageReduction);
            for (int i = 0; i < links; ++i) pct = sub(pct, e ? effValue(*e, level) : 0);
            return true;
        });
    }

    int reducePercent = 0;
    int reduceFlat = 0;
    if (target) {
        for (const tw::Ref<CSkillEffect>& b : target->m_buffs) {
            if (b->m_type != EffectDamageReduction) continue;
            if (isBuffPercent(b->m_valueKind))
                reducePercent = add(reducePercent, b->m_value);
            else if (isBuffFlat(b->m_valueKind))
                reduceFlat = add(reduceFlat, b->m_value);
        }
    }

    int dmg = mulDiv(sub(base, reduceFlat), mulDiv(sub(10000, reducePercent), pct, 10000), 10000);
    if (flags > 1) {
        if (flags & 2) dmg = mulDiv(getCriDam(RGN_BATTLE), dmg, 10000);
        if (flags & 4) dmg = dmg / 2;
    }
    return mulDiv(dmg, add(BattleRandom::shared().getRand(10), 95), 100);
}

bool CCharacterData::isHit(const CCharacterData* target) const {
    if (!target) return true;
    if (target->hasBuff(EffectImmuneLeg) && m_attackKind == AttackLeg) return false;
    if (target->hasBuff(EffectImmuneFist) && m_attackKind == AttackFist) return false;
    return true;
}

bool CCharacterData::isBlock() {
    if (BattleRandom::shared().getRand(10000) < getBlock(RGN_BATTLE)) return true;
    return hasBuff(EffectBlock);
}

bool CCharacterData::isCri(const CCharacterData*) {
    return BattleRandom::shared().getRand(10000) < getCri(RGN_BATTLE);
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
