/*
 * Applies what a skill does besides its damage, working on the doing skill and target list that
 * the executor settled on the fighter beforehand. Each effect is either a buff handed to every
 * target or a case of its own that changes hit points, a team's action power, buffs, or the
 * battle's main state. Targets are copied once at the start, so every effect and the closing hit
 * effects see the same fighters even if the fighter's own list is replaced midway.
 */
#include "Classes/battle/controller/skills/SkillEffectTable.h"

#include "Classes/battle/controller/FightController.h"
#include "Classes/battle/model/BattleMath.h"
#include "Classes/battle/model/FighterListCopy.h"
#include "Classes/battle/model/SkillRules.h"

using namespace battlemath;

namespace {

// Reviving or entering: the state a fighter holds until its movement ends.
constexpr int kReviving = 41;

// Kinds that land on each target as a buff. They are tested before the switch, so a kind added
// here never reaches its case there.
bool isTargetBuff(unsigned type) {
    if (isAttributeEffect(type)) return true;
    switch (type) {
        case EffectStun:
        case EffectNoActionPower:
        case EffectBadlyInjury:
        case EffectDamageReduction:
        case EffectDamageBonusBuff:
        case EffectDamageMultiplier:
        case EffectHealOverTime:
            return true;
        default:
            return false;
    }
}

}  // namespace

// Without a fighter or a doing skill nothing happens. No call is remembered: each one applies the
// whole effect list again.
void SkillEffectTable::finalDoSkill(FightController& battle, CCharacterData* fighter) {
    if (!fighter) return;
    const CSkill* skill = fighter->getDoingSkill();
    if (!skill) return;
    // Masked to 0 or 1, so that 1 - side is the opposing team.
    int side = fighter->m_side & 1;
    // A buff is added as a copy of its effect: this one needs no storage of its own.
    CSkillEffect special;
    if (const CSkill* from = fighter->getUseSpecialSkillBuff(static_cast<int>(skill->m_id), &special)) {
        battle.addSkillEffect(fighter, EffectSpecialSkillBuff, from);
        // Added directly, not through the switch, so the hit point price which that case takes
        // from m_chance is not paid here.
        special.m_type = EffectFistAndLegAttack;
        special.m_chance = 10000;
        special.m_valueKind = ValuePassivePercent;
        battle.addBuffAndEffect(fighter, &special);
    }
    // The effects may change the target list (a line shuffle): walk a copy.
    const FighterListCopy targets(fighter->m_targets);
    // List order matters: a buff listed after a clearing effect outlasts it, one listed before may
    // be removed.
    for (const tw::Ref<CSkillEffect>& ref : skill->m_effects) {
        const CSkillEffect* e = ref.Get();
        unsigned type = e->m_type;
        if (isTargetBuff(type)) {
            for (CCharacterData* t : targets) battle.addBuffAndEffect(t, e);
            continue;
        }
        switch (type) {
            case EffectHeal:
                for (CCharacterData* t : targets) t->hpRecover(e->m_value);
                break;
            case EffectActionPower:
                // Power belongs to a team, so it is given once, to the first target's side,
                // however many targets there are.
                if (!targets.empty()) battle.addActionPowerAndEffect(targets[0]->m_side, e->m_value, true);
                break;
            case EffectStealActionPower: {
                int enemyPower = battle.team(1 - side).m_actionPower;
                // Takes no more than the enemy has: a value of 3 against 2 points moves 2.
                int v = e->m_value < enemyPower ? e->m_value : enemyPower;
                battle.addActionPowerAndEffect(side, v, true);
                battle.team(1 - side).addActionPower(-v);
                break;
            }
            case EffectAddActionPower:
                battle.addActionPowerAndEffect(side, e->m_value, true);
                break;
            case EffectMock:
            case EffectImmuneFist:
            case EffectImmuneLeg:
            case EffectDamageStun:
                battle.addBuffAndEffect(fighter, e);
                battle.view().playHitEffect(fighter, fighter, IBattleView::HitEffectOnly);
                break;
            case EffectBlock:
                battle.addBuffAndEffect(fighter, e);
                break;
            case EffectFistAndLegAttack:
                // The fighter pays hit points for the buff, but never its last one.
                fighter->addHp(-mulDiv(fighter->m_maxHp, e->m_chance, 10000));
                // With 2000 maximum hit points and a chance of 1000 the price is 200; a fighter
                // holding 150 ends at 1.
                if (fighter->getCurHp() < 1) fighter->setCurHp(1);
                battle.addBuffAndEffect(fighter, e);
                battle.view().playHitEffect(fighter, fighter, IBattleView::HitEffectOnly);
                break;
            case EffectReborn:
                for (CCharacterData* t : targets) {
                    t->addHp(mulDiv(t->m_maxHp, e->m_value, 10000));
                    t->m_deathOutcome = DeathNone;
                    t->m_bDeathHandled = false;
                    // The state is set only if the movement plays, as its end is what makes the
                    // fighter idle again.
                    if (battle.play(t, MoveRevival, IFighterAnimator::LoopOwn)) t->m_state = kReviving;
                }
                break;
            case EffectClearBadBuffs:
                for (CCharacterData* t : targets) t->clearBuff(BuffBad);
                break;
            case EffectClearGoodBuffs:
                for (CCharacterData* t : targets) t->clearBuff(BuffGood);
                break;
            case EffectClearAllBuffs:
                for (CCharacterData* t : targets) t->clearBuff(BuffAll);
                break;
            case EffectKill:
                for (CCharacterData* t : targets) t->addHp(-t->getCurHp());
                break;
            case EffectRollCards:
                battle.rollActionCard(e->m_value, StateCardPlayed);
                break;
            case EffectLineShuffle: {
                int swap = skill->m_targetType == TargetAllAllies ? side : 1 - side;
                // The last hurt reads this list after the effects, so it then walks the whole
                // line, skipping members not marked as hit.
                fighter->m_targets = battle.team(swap).m_roles;
                battle.setSwapSide(swap);
                battle.initMainState(StateLineShuffle);
                break;
            }
            default:  // EffectNothing and the kinds the damage and the passives read
                break;
        }
    }
    // The skill's hit effect on each target it reached.
    for (CCharacterData* t : targets) battle.view().playHitEffect(t, fighter, IBattleView::HitEffectOnly);
    battle.view().refreshActionPower();
}
