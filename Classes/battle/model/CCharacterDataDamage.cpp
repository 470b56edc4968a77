// The damage rule of a fighter: base damage from attack and defence, the percentage from the
// skill, buffs and passives of both sides, and the hit, block and critical checks.
#include "Classes/battle/model/BattleRandom.h"
#include "Classes/battle/model/CCharacterData.h"
#include "Classes/battle/model/CCharacterDataInternal.h"
#include "Classes/battle/model/IFightScene.h"
#include "Classes/battle/model/SkillRules.h"

using namespace battlemath;
using fighter::effChance;
using fighter::effValue;

namespace {

// The card an assist fighter plays when called, and the fall-back card of a skill without targets.
const unsigned kAssistCardId = 3028;
const unsigned kFallbackCardId = 3099;

}  // namespace

// What a hit reads of its skill's effects, in one walk: the damage kind it forces (the first leg
// or plain damage effect), whether it ignores defence, and its damage percent (the first damage
// effect's value, when at least 1).
CCharacterData::SkillDamage CCharacterData::skillDamage(const CSkill* skill) const {
    SkillDamage d{static_cast<int>(m_attackKind), false, 10000};
    if (!skill) return d;
    bool kindFound = false;
    bool percentFound = false;
    for (const tw::Ref<CSkillEffect>& ref : skill->m_effects) {
        const CSkillEffect& e = *ref;
        unsigned t = e.m_type;
        if (t == EffectIgnoreDefence) d.ignoreDefence = true;
        if (!kindFound && (t == EffectDamageLeg || t == EffectDamagePlain)) {
            d.kind = t == EffectDamageLeg ? AttackLeg : AttackPlain;
            kindFound = true;
        }
        if (!percentFound &&
            (t == EffectDamage || t == EffectDamageLeg || t == EffectDamagePlain || t == EffectDamageStun)) {
            if (e.m_value >= 1) d.percent = e.m_value;
            percentFound = true;
        }
    }
    return d;
}

int CCharacterData::getAtkBaseHurt(CCharacterData* target, bool ignoreDefence, int round,
                                   const CSkill* skill) {
    return baseHurt(target, ignoreDefence, round, skillDamage(skill).kind, nullptr);
}

int CCharacterData::baseHurt(CCharacterData* target, bool ignoreDefence, int round, int kind,
                             HitReads* reads) {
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
            const OpenEffects open = openEffects();
            forOpenEffects(open, atkType, [&](const CSkill&, const CSkillEffect& e, int level) {
                if (e.m_trigger == TriggerFirst) atkBonus = effValue(e, level);
                return true;
            });
            forOpenEffects(open, defType, [&](const CSkill&, const CSkillEffect& e, int level) {
                if (e.m_trigger == TriggerFirst) defBonus = effValue(e, level);
                return true;
            });
        }
        int attack;
        if (reads && reads->atkRead) {
            attack = reads->atk;
        } else {
            attack = fist ? getPhyAttack(RGN_BATTLE) : getMagAttack(RGN_BATTLE);
            if (reads) {
                reads->atk = attack;
                reads->atkRead = true;
            }
        }
        atk = mulDiv(attack, add(atkBonus, 10000), 10000);
        if (!ignoreDefence && target)
            def = mulDiv(fist ? target->getPhyDef(RGN_BATTLE) : target->getMagDef(RGN_BATTLE),
                         add(defBonus, 10000), 10000);
    }
    int limit = mulDiv(def, 150, 100);
    if (atk > limit) return sub(atk, def);
    return lowAttackDamage(atk, limit);
}

int CCharacterData::getAtkHurt(CCharacterData* target, const CSkill* skill, int flags, int round) {
    return atkHurt(target, skill, flags, round, nullptr);
}

int CCharacterData::getAtkHurt(CCharacterData* target, const CSkill* skill, int flags, int round,
                               HitReads& reads) {
    return atkHurt(target, skill, flags, round, &reads);
}

int CCharacterData::atkHurt(CCharacterData* target, const CSkill* skill, int flags, int round,
                            HitReads* reads) {
    SkillDamage d;
    if (reads && reads->skillRead) {
        d = SkillDamage{reads->kind, reads->ignoreDefence, reads->percent};
    } else {
        d = skillDamage(skill);
        if (reads) {
            reads->kind = d.kind;
            reads->ignoreDefence = d.ignoreDefence;
            reads->percent = d.percent;
            reads->skillRead = true;
        }
    }
    int base = baseHurt(target, d.ignoreDefence, round, d.kind, reads);
    int pct = d.percent;

    if (skill && skill->m_kind == SkillActive && mayHoldBuff(EffectDamageMultiplier)) {
        for (size_t i = 0; i < m_buffs.size(); ++i) {
            CSkillEffect* b = m_buffs[i].Get();
            if (b->m_type != EffectDamageMultiplier) continue;
            int had = b->m_rounds;
            b->m_rounds = sub(b->m_rounds, 1);
            pct = mulDiv(b->m_value, pct, 10000);
            if (had < 2) eraseBuffAt(i);
            break;
        }
    }
    // Read once for the walks below: what they call changes neither the skills nor the buffs.
    const OpenEffects own = openEffects();
    if (skill && skill->m_kind == SkillActive) {
        forOpenEffects(own, EffectActiveSkillBonus, [&](const CSkill& s, const CSkillEffect& e, int level) {
            if (s.m_kind == SkillPassive) pct = add(pct, effValue(e, level));
            return true;
        });
    }

    if (mayHoldBuff(EffectDamageBonusBuff))
        for (const tw::Ref<CSkillEffect>& b : m_buffs)
            if (b->m_type == EffectDamageBonusBuff) pct = add(pct, b->m_value);

    // Most fighters have no passive skill: the walks are made for those that have.
    if (own.mayHavePassives()) pct = add(pct, passiveBonus(target, skill, own));

    if (skill) {
        // An open card-boosting passive counts its first bonus once per link to the card.
        forOpenEffects(own, EffectCardDamageBonus, [&](const CSkill& s, const CSkillEffect& e, int level) {
            if (s.m_kind != SkillCardBoost || &e != SkillRules::firstEffect(&s, EffectCardDamageBonus))
                return true;
            int links = SkillRules::countLinks(&s, static_cast<int>(skill->m_id));
            for (int i = 0; i < links; ++i) pct = add(pct, effValue(e, level));
            return true;
        });
    }

    if (target) {
        const OpenEffects theirs = target->openEffects();
        if (theirs.mayHavePassives()) pct = sub(pct, target->passiveReduction(skill, theirs));
    }

    if (skill) {
        forOpenEffects(own, EffectCardDamageReduction,
                       [&](const CSkill& s, const CSkillEffect& e, int level) {
                           if (s.m_kind != SkillCardBoost ||
                               &e != SkillRules::firstEffect(&s, EffectCardDamageReduction))
                               return true;
                           int links = SkillRules::countLinks(&s, static_cast<int>(skill->m_id));
                           for (int i = 0; i < links; ++i) pct = sub(pct, effValue(e, level));
                           return true;
                       });
    }

    int reducePercent = 0;
    int reduceFlat = 0;
    if (target && target->mayHoldBuff(EffectDamageReduction)) {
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

// The attacker's passives that depend on the target or the moment, summed from 0: the damage
// percent's additions wrap, so where the sum joins it does not change the result.
int CCharacterData::passiveBonus(const CCharacterData* target, const CSkill* skill, const OpenEffects& own) {
    int bonus = 0;
    const int targetShare = target ? share(target->getCurHp(), target->m_maxHp) : 0;
    const int ownShare = share(getCurHp(), m_maxHp);
    forOpenPassiveEffects(own, [&](const CSkill& s, const CSkillEffect& e, int level) {
        int v = effValue(e, level);
        int chance = effChance(e, level);
        switch (e.m_type) {
            case EffectBonusVsStyle2:
                if (target && target->m_style == 2) bonus = add(bonus, v);
                break;
            case EffectBonusVsStyle1:
                if (target && target->m_style == 1) bonus = add(bonus, v);
                break;
            case EffectBonusVsJob3:
                if (target && target->m_jobClass == 3) bonus = add(bonus, v);
                break;
            case EffectBonusVsJob1:
                if (target && target->m_jobClass == 1) bonus = add(bonus, v);
                break;
            case EffectBonusVsJob2:
                if (target && target->m_jobClass == 2) bonus = add(bonus, v);
                break;
            case EffectBonusTargetLowHp:
                if (target && targetShare < chance) {
                    bonus = add(bonus, v);
                    notice(EffectBonusTargetLowHp, &s);
                }
                break;
            case EffectBonusOwnLowHp:
                if (ownShare < chance) {
                    bonus = add(bonus, v);
                    notice(EffectBonusOwnLowHp, &s);
                }
                break;
            case EffectLostHpBonus:
                if (target && targetShare < chance) {
                    bonus = add(bonus, mulDiv(mul(sub(m_maxHp, getCurHp()), v), 100, m_maxHp));
                    notice(EffectLostHpBonus, &s);
                }
                break;
            case EffectConditionalBonus: {
                bool holds = false;
                IFightScene* scene = IFightScene::getInstance();
                switch (e.m_trigger) {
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
                    bonus = add(bonus, v);
                    notice(EffectConditionalBonus, &s);
                }
                break;
            }
            case EffectAssistCardBonus:
                if (m_bAssist && skill && skill->m_id == kAssistCardId) {
                    bonus = add(bonus, v);
                    notice(EffectAssistCardBonus, &s);
                }
                break;
            case EffectAssistFallbackBonus:
                // Reported with the assist card's code.
                if (m_bAssist && skill && skill->m_id == kFallbackCardId) {
                    bonus = add(bonus, v);
                    notice(EffectAssistCardBonus, &s);
                }
                break;
            default:
                break;
        }
        return true;
    });
    return bonus;
}

// The target's passives that reduce the damage it takes, summed from 0 as above.
int CCharacterData::passiveReduction(const CSkill* skill, const OpenEffects& own) {
    int reduction = 0;
    const int ownShare = share(getCurHp(), m_maxHp);
    forOpenPassiveEffects(own, [&](const CSkill& s, const CSkillEffect& e, int level) {
        if (e.m_type == EffectReductionVsAreaCards) {
            if (skill && skill->m_targetType == TargetAllEnemies) {
                reduction = add(reduction, effValue(e, level));
                notice(EffectReductionVsAreaCards, &s);
            }
        } else if (e.m_type == EffectReductionLowHp) {
            if (ownShare < effChance(e, level)) {
                reduction = add(reduction, effValue(e, level));
                notice(EffectReductionLowHp, &s);
            }
        }
        return true;
    });
    return reduction;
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

bool CCharacterData::isCri(const CCharacterData*, HitReads& reads) {
    int r = BattleRandom::shared().getRand(10000);
    if (!reads.criRead) {
        reads.cri = getCri(RGN_BATTLE);
        reads.criRead = true;
    }
    return r < reads.cri;
}
