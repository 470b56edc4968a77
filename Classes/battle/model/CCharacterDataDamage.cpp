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
    // Without a skill the hit keeps the fighter's own attack kind, respects defence and deals
    // 10000, which is 100 percent in the ten-thousandths used throughout.
    SkillDamage d{static_cast<int>(m_attackKind), false, 10000};
    if (!skill) return d;
    bool kindFound = false;
    bool percentFound = false;
    for (const tw::Ref<CSkillEffect>& ref : skill->m_effects) {
        const CSkillEffect& e = *ref;
        unsigned t = e.m_type;
        if (t == EffectIgnoreDefence) d.ignoreDefence = true;
        // Only the leg and plain damage types force a kind. The same effect may also supply the
        // percent below, since the two searches are independent.
        if (!kindFound && (t == EffectDamageLeg || t == EffectDamagePlain)) {
            d.kind = t == EffectDamageLeg ? AttackLeg : AttackPlain;
            kindFound = true;
        }
        if (!percentFound &&
            (t == EffectDamage || t == EffectDamageLeg || t == EffectDamagePlain || t == EffectDamageStun)) {
            // The first damage effect ends the search even when its value is below 1: the percent
            // then stays 10000 and later damage effects are not looked at. Values 0 and 15000 in
            // that order therefore give 10000, not 15000.
            if (e.m_value >= 1) d.percent = e.m_value;
            percentFound = true;
        }
    }
    return d;
}

// Base damage alone, without percentages, buffs or the random spread. Whether defence is ignored
// comes from the argument here, not from the skill's effects as in atkHurt.
int CCharacterData::getAtkBaseHurt(CCharacterData* target, bool ignoreDefence, int round,
                                   const CSkill* skill) {
    HitReads reads;
    // The kind must be set before readAttack, which uses it to choose the attack attribute and the
    // bonuses.
    reads.kind = skillDamage(skill).kind;
    readAttack(round, reads);
    return baseHurt(target, ignoreDefence, reads);
}

// The attack of the damage kind and the first round's skill-time bonuses; a later match replaces
// an earlier one.
void CCharacterData::readAttack(int round, HitReads& reads) {
    reads.atk = 0;
    reads.defBonus = 0;
    const int kind = reads.kind;
    // Any other kind leaves the attack at 0, and baseHurt then leaves the defence at 0 as well.
    if (kind != AttackFist && kind != AttackLeg) return;
    const bool fist = kind == AttackFist;
    int atkBonus = 0;
    // In later rounds both bonuses stay 0, so attack and defence are scaled by 10000/10000 and
    // remain unchanged.
    if (round == 0) {
        const OpenEffects open = openEffects();
        forOpenEffects(open, fist ? EffectAttrPhyAttack : EffectAttrMagAttack,
                       [&](const CSkill&, const CSkillEffect& e, int level) {
                           if (e.m_trigger == TriggerFirst) atkBonus = effValue(e, level);
                           return true;
                       });
        forOpenEffects(open, fist ? EffectAttrPhyDef : EffectAttrMagDef,
                       [&](const CSkill&, const CSkillEffect& e, int level) {
                           // This bonus comes from the attacker's open skills, but baseHurt
                           // applies it to the target's defence.
                           if (e.m_trigger == TriggerFirst) reads.defBonus = effValue(e, level);
                           return true;
                       });
    }
    const int attack = fist ? getPhyAttack(RGN_BATTLE) : getMagAttack(RGN_BATTLE);
    // The bonus is added to a full 10000: an attack of 500 with a bonus of 2000 becomes 500 *
    // 12000 / 10000 = 600.
    reads.atk = mulDiv(attack, add(atkBonus, 10000), 10000);
}

// Compares the attack with one and a half times the defence. It needs kind, atk and defBonus
// already filled in by readAttack. Without a target, or when defence is ignored, the defence
// counts as 0.
int CCharacterData::baseHurt(CCharacterData* target, bool ignoreDefence, const HitReads& reads) {
    const int kind = reads.kind;
    const int atk = reads.atk;
    int def = 0;
    if ((kind == AttackFist || kind == AttackLeg) && !ignoreDefence && target)
        def = mulDiv(kind == AttackFist ? target->getPhyDef(RGN_BATTLE) : target->getMagDef(RGN_BATTLE),
                     add(reads.defBonus, 10000), 10000);
    int limit = mulDiv(def, 150, 100);
    // With a defence of 200 the limit is 300: an attack of 301 deals 301 - 200 = 101, while an
    // attack of exactly 300 goes to lowAttackDamage.
    if (atk > limit) return sub(atk, def);
    return lowAttackDamage(atk, limit);
}

// Starts from fresh reads, so everything about the attacker is read again at each call.
int CCharacterData::getAtkHurt(CCharacterData* target, const CSkill* skill, int flags, int round) {
    HitReads reads;
    return atkHurt(target, skill, flags, round, reads);
}

// Lets the caller keep the attacker's reads over several calls. They are not checked against the
// arguments, so one HitReads must serve only one attacker, skill and round, and only while the
// attacker's attributes, skills and additive buffs stay as they were.
int CCharacterData::getAtkHurt(CCharacterData* target, const CSkill* skill, int flags, int round,
                               HitReads& reads) {
    return atkHurt(target, skill, flags, round, reads);
}

// What the damage reads of the attacker and its skill alone. The additions to the damage percent
// wrap, so their sum joins it in one step, after the multiplier buff as before; the walks call
// nothing that notices or changes the skills or the buffs.
void CCharacterData::readAttacker(const CSkill* skill, int round, HitReads& reads) {
    const SkillDamage d = skillDamage(skill);
    reads.kind = d.kind;
    reads.ignoreDefence = d.ignoreDefence;
    reads.percent = d.percent;
    readAttack(round, reads);
    const OpenEffects own = openEffects();
    // Kept so that atkHurt can walk the same open effects for each further target without asking
    // for them again.
    reads.ownPassives = own.index;
    reads.ownInjured = own.injured;
    int sum = 0;
    if (skill && skill->m_kind == SkillActive) {
        forOpenEffects(own, EffectActiveSkillBonus, [&](const CSkill& s, const CSkillEffect& e, int level) {
            if (s.m_kind == SkillPassive) sum = add(sum, effValue(e, level));
            return true;
        });
    }
    // mayHoldBuff only spares the walk when no such buff can be present; the type of each buff is
    // still tested.
    if (mayHoldBuff(EffectDamageBonusBuff))
        for (const tw::Ref<CSkillEffect>& b : m_buffs)
            if (b->m_type == EffectDamageBonusBuff) sum = add(sum, b->m_value);
    if (skill) {
        // An open card-boosting passive counts its first bonus (or reduction) once per link to the card.
        forOpenEffects(own, EffectCardDamageBonus, [&](const CSkill& s, const CSkillEffect& e, int level) {
            // The walk can meet several bonus effects of one skill. Comparing addresses with the
            // skill's first one keeps the others from being counted too.
            if (s.m_kind != SkillCardBoost || &e != SkillRules::firstEffect(&s, EffectCardDamageBonus))
                return true;
            int links = SkillRules::countLinks(&s, static_cast<int>(skill->m_id));
            // A value of 500 on a skill linked twice to this card adds 1000; without a link
            // nothing is added.
            for (int i = 0; i < links; ++i) sum = add(sum, effValue(e, level));
            return true;
        });
        forOpenEffects(own, EffectCardDamageReduction,
                       [&](const CSkill& s, const CSkillEffect& e, int level) {
                           if (s.m_kind != SkillCardBoost ||
                               &e != SkillRules::firstEffect(&s, EffectCardDamageReduction))
                               return true;
                           int links = SkillRules::countLinks(&s, static_cast<int>(skill->m_id));
                           for (int i = 0; i < links; ++i) sum = sub(sum, effValue(e, level));
                           return true;
                       });
    }
    reads.percentAdd = sum;
    // From here on atkHurt skips this method for the same reads, so every field it fills must be
    // set by now.
    reads.attackerRead = true;
}

// The damage percent is built in a fixed order: skill percent, multiplier buff, additions of the
// attacker, then the target's reductions. Base damage and percent are joined only afterwards,
// followed by the critical, halving and random steps. A call can use up a multiplier buff, report
// passives through notice and draw a random number, so it is not a pure calculation.
int CCharacterData::atkHurt(CCharacterData* target, const CSkill* skill, int flags, int round,
                            HitReads& reads) {
    if (!reads.attackerRead) readAttacker(skill, round, reads);
    int base = baseHurt(target, reads.ignoreDefence, reads);
    int pct = reads.percent;

    // Not part of the kept reads, because each call spends one round of the buff, even when
    // several targets share the same reads.
    if (skill && skill->m_kind == SkillActive && mayHoldBuff(EffectDamageMultiplier)) {
        for (size_t i = 0; i < m_buffs.size(); ++i) {
            CSkillEffect* b = m_buffs[i].Get();
            if (b->m_type != EffectDamageMultiplier) continue;
            int had = b->m_rounds;
            b->m_rounds = sub(b->m_rounds, 1);
            // The multiplier scales the skill percent before anything is added: 12000 under a buff
            // of 15000 gives 18000, and an addition of 1000 then makes 19000. Adding first would
            // give 19500.
            pct = mulDiv(b->m_value, pct, 10000);
            // A buff that had 2 rounds stays with 1; one that had 1 is removed. The value is read
            // before the removal, and the loop ends right after it, so only the first multiplier
            // counts and the changed list is not walked further.
            if (had < 2) eraseBuffAt(i);
            break;
        }
    }
    pct = add(pct, reads.percentAdd);

    // Most fighters have no passive skill: the walks are made for those that have.
    const OpenEffects own{reads.ownPassives, reads.ownInjured};
    if (own.mayHavePassives()) pct = add(pct, passiveBonus(target, skill, own));

    if (target) {
        // The reductions are the target's own passives, so both the open effects and the walk are
        // taken from the target, and its notices are raised there.
        const OpenEffects theirs = target->openEffects();
        if (theirs.mayHavePassives()) pct = sub(pct, target->passiveReduction(skill, theirs));
    }

    int reducePercent = 0;
    int reduceFlat = 0;
    if (target && target->mayHoldBuff(EffectDamageReduction)) {
        for (const tw::Ref<CSkillEffect>& b : target->m_buffs) {
            if (b->m_type != EffectDamageReduction) continue;
            // Percent and flat reductions are summed apart because they act at different places:
            // the flat one on the base damage, the percent one on the damage percent.
            if (isBuffPercent(b->m_valueKind))
                reducePercent = add(reducePercent, b->m_value);
            else if (isBuffFlat(b->m_valueKind))
                reduceFlat = add(reduceFlat, b->m_value);
        }
    }

    // Base 1000, flat reduction 100, percent reduction 2000 and pct 12000 give 8000 * 12000 /
    // 10000 = 9600, then 900 * 9600 / 10000 = 864.
    int dmg = mulDiv(sub(base, reduceFlat), mulDiv(sub(10000, reducePercent), pct, 10000), 10000);
    // Bit 2 applies the critical damage and bit 4 halves the result; both may be set. A value of 1
    // changes nothing here.
    if (flags > 1) {
        if (flags & 2) {
            // Read only once a critical hit needs it, then kept for the next targets of the same
            // reads.
            if (!reads.criDamRead) {
                reads.criDam = getCriDam(RGN_BATTLE);
                reads.criDamRead = true;
            }
            dmg = mulDiv(reads.criDam, dmg, 10000);
        }
        if (flags & 4) dmg = dmg / 2;
    }
    // The draw is 0 to 9, so the factor runs from 95 to 104 percent: 864 ends between 820 and 898.
    // Every call draws exactly once here, whatever the damage, which keeps the shared random
    // sequence in step.
    return mulDiv(dmg, add(BattleRandom::shared().getRandBelow<10>(), 95), 100);
}

// The attacker's passives that depend on the target or the moment, summed from 0: the damage
// percent's additions wrap, so where the sum joins it does not change the result.
int CCharacterData::passiveBonus(const CCharacterData* target, const CSkill* skill, const OpenEffects& own) {
    int bonus = 0;
    // Without a target the share is 0, which would pass any positive threshold; the cases below
    // therefore test the target as well.
    const int targetShare = target ? share(target->getCurHp(), target->m_maxHp) : 0;
    const int ownShare = share(getCurHp(), m_maxHp);
    forOpenPassiveEffects(own, [&](const CSkill& s, const CSkillEffect& e, int level) {
        int v = effValue(e, level);
        // Serves as a health threshold in the cases below, not as a chance to be rolled.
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
                // The comparison is strict: a share equal to the threshold gives no bonus. The
                // passive is reported only when it really counts.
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
                // There may be no scene; the two action power triggers then do not hold.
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
                        // Compares current health, not shares of the maximum. With equal health
                        // neither this trigger nor the opposite one holds.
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
                        // An unlisted trigger leaves holds false, so the effect adds nothing and
                        // is not reported.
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
    // Runs on the fighter being hit, so the health and the passives read here are the target's.
    // atkHurt subtracts the returned sum from the damage percent.
    int reduction = 0;
    const int ownShare = share(getCurHp(), m_maxHp);
    forOpenPassiveEffects(own, [&](const CSkill& s, const CSkillEffect& e, int level) {
        if (e.m_type == EffectReductionVsAreaCards) {
            // Goes by the target type of the skill, not by how many fighters are actually hit. A
            // hit without a skill never counts as an area card.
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

// Draws no random number: a hit fails only against an immunity to the attacker's own attack kind.
// A kind forced by a skill effect is not considered, and a missing target counts as hit.
bool CCharacterData::isHit(const CCharacterData* target) const {
    if (!target) return true;
    if (target->hasBuff(EffectImmuneLeg) && m_attackKind == AttackLeg) return false;
    if (target->hasBuff(EffectImmuneFist) && m_attackKind == AttackFist) return false;
    return true;
}

bool CCharacterData::isBlock() {
    // The block value is in ten-thousandths: 2500 succeeds for draws 0 to 2499, a quarter of them.
    // The draw comes before the buff test, so a number is used up even when the buff alone would
    // decide.
    if (BattleRandom::shared().getRandBelow<10000>() < getBlock(RGN_BATTLE)) return true;
    return hasBuff(EffectBlock);
}

bool CCharacterData::isCri(const CCharacterData*) {
    return BattleRandom::shared().getRandBelow<10000>() < getCri(RGN_BATTLE);
}

// Same check as above, with the critical chance read once and kept in reads. The random number is
// still drawn at every call, so each target gets its own roll and sharing the reads does not
// change how many numbers are used.
bool CCharacterData::isCri(const CCharacterData*, HitReads& reads) {
    int r = BattleRandom::shared().getRandBelow<10000>();
    if (!reads.criRead) {
        reads.cri = getCri(RGN_BATTLE);
        reads.criRead = true;
    }
    return r < reads.cri;
}
