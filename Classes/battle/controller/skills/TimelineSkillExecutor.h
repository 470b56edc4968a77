// A played card's skill run from its timeline: the targets by the skill's target type, the
// skill's movement on the actor, and its frame events: "hit" entries compute each target's damage
// at the first hit, "hurt" entries apply shares of it, the one marked "end" the rest. The action
// ends when the movement does (at once when the fighter has no such movement). Approach walks,
// assist and gang calls, the effect table and the after-effects of the last hurt are not done here
// yet: they belong in this class as the skill execution grows.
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
};
