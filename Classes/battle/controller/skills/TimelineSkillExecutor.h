// A played card's skill run from its timeline: the super skill's cut-in first (through the view);
// the calls of the assist fighter (it walks in, plays the card and leaves) and of the whole line
// (a gang attack on the starter's targets); the fighter's own copy of the card (an open-skill card
// plays its open skill; passives may change the target type and strengthen the values), the
// targets by its target type (the fall-back skill when there are none), a walk up to a single
// target for attacks, the skill's movement and its frame events: "hit" entries compute each
// target's damage (less a teammate's share) at the first hit, "hurt" entries apply shares of it,
// the one marked "end" the rest after the effect table and the after-effects (rebound, life
// steal, poison copies, normal-attack buffs, the shared part, action power from injury, spent
// damage reduction), "buff" the effect table alone. The blow-attack choice between the entry
// lists is read as the skill starts. The action ends when the movement (or the walk back) does,
// at once when the fighter has no such movement.
#pragma once

#include <string>
#include <vector>

#include "Classes/battle/controller/BattlePorts.h"

class CSkill;
class CSkillEffect;

class TimelineSkillExecutor : public ISkillExecutor {
  public:
    // The skill used when a card reaches no target.
    static constexpr int kFallbackSkill = 3099;
    // How long a fighter shows the strengthening of its skill ("add") before it sets off.
    static constexpr float kStrengthenSeconds = 0.35f;

    void startDoingSkill(FightController& battle, CCharacterData* actor, int skillId) override;
    void onCutInComplete(FightController& battle, CCharacterData* fighter) override;
    void onFrameEvent(FightController& battle, CCharacterData* fighter, const std::string& payload) override;
    BattleFrameEvent resolveFrameEvent(const std::string& payload) const override;
    void onResolvedFrameEvent(FightController& battle, CCharacterData* fighter,
                              const BattleFrameEvent& event) override;
    bool onMovementComplete(FightController& battle, CCharacterData* fighter,
                            FighterMovement movement) override;

    // The frame event entries, also used when a skill has no movement to carry them.
    static void doHit(FightController& battle, CCharacterData* fighter);
    // Without a battle the after-effects that reach the teams (shared damage, action power) and
    // the buff display are left out.
    static void doHurt(CCharacterData* fighter, int percent, bool last, FightController* battle = nullptr);

  private:
    // The card's own movement.
    static FighterMovement movementOf(const CSkill* skill);
    // The movement the fighter plays for its skill now (a gang member's by its slot).
    static FighterMovement movementPlayed(const CCharacterData* actor);
    // The cut-in when due, then doSkill.
    static void begin(FightController& battle, CCharacterData* actor, int skillId);
    static void doSkill(FightController& battle, CCharacterData* actor, int skillId);
    // The walk up to a single target, or the skill's movement at the fighter's place.
    static void approach(FightController& battle, CCharacterData* actor);
    // The assist fighter's call: false when the side has none.
    static bool callAssist(FightController& battle, CCharacterData* actor, const CSkillEffect& effect);
    static void assistEnters(FightController& battle, int side);
    static void assistDone(FightController& battle, CCharacterData* helper);
    static void assistLeft(FightController& battle, CCharacterData* helper);
    // The whole line attacks: false when the starter finds no target.
    static bool gangAttack(FightController& battle, CCharacterData* actor, const CSkill* card);
    // What the last hurt looks for in the skill, found once for all its targets.
    struct SkillAfterEffects {
        const CSkill* skill = nullptr;
        bool stealsOrPoisons = false;
        bool normalAttack = false;
        static SkillAfterEffects of(const CSkill* skill);
    };
    // The last hurt's after-effects and the rest of the damage; out of line, so that the shares
    // before it save no registers.
    [[gnu::noinline]] static void lastHurt(CCharacterData* fighter, FightController* battle);
    static void afterLastHurt(FightController* battle, CCharacterData* fighter, CCharacterData* target,
                              std::vector<CCharacterData*>& sharers, SkillAfterEffects& kinds);
    static void playSkill(FightController& battle, CCharacterData* actor);
    // The skill's movement ended (or there was none): walk back, or end the action.
    static void skillDone(FightController& battle, CCharacterData* actor);
};
