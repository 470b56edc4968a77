// A played card's skill run from its timeline: the fighter's own copy of the card (an open-skill
// card plays its open skill; passives may change the target type and strengthen the values), the
// targets by its target type (the fall-back skill when there are none), a walk up to a single
// target for attacks, the skill's movement and its frame events: "hit" entries compute each
// target's damage at the first hit, "hurt" entries apply shares of it, the one marked "end" the
// rest after the effect table, "buff" the effect table alone. The action ends when the movement
// (or the walk back) does, at once when the fighter has no such movement. Assist and gang calls,
// the death skill, the super-skill cut-in and the after-effects of the last hurt (rebound, life
// steal, poison copies, shared damage, action power from injury) are not done here yet: they
// belong in this class as the skill execution grows.
#pragma once

#include <string>

#include "Classes/battle/controller/BattlePorts.h"

class CSkill;

class TimelineSkillExecutor : public ISkillExecutor {
  public:
    // The skill used when a card reaches no target.
    static constexpr int kFallbackSkill = 3099;

    void startDoingSkill(FightController& battle, CCharacterData* actor, int skillId) override;
    void onFrameEvent(FightController& battle, CCharacterData* fighter, const std::string& payload) override;
    bool onMovementComplete(FightController& battle, CCharacterData* fighter,
                            const std::string& movement) override;

    // The frame event entries, also used when a skill has no movement to carry them.
    static void doHit(FightController& battle, CCharacterData* fighter);
    static void doHurt(CCharacterData* fighter, int percent, bool last);

  private:
    static std::string movementOf(const CSkill* skill);
    static void playSkill(FightController& battle, CCharacterData* actor);
    // The skill's movement ended (or there was none): walk back, or end the action.
    static void skillDone(FightController& battle, CCharacterData* actor);
};
