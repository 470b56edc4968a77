// Behaviour of skill and effect rows that the battle adds on top of the table records.
#pragma once

#include "Classes/data/CSkill.h"
#include "Classes/data/SkillKinds.h"
#include "framework/core/Ref.h"

struct SkillRules {
    // Copy of a skill: id, name, kind, target type, hurt-buff chance, effect count, the texts,
    // the linked ids and copies of the effects. The 16-bit value, the linked id count, the target
    // marker and the extra text are not copied.
    static tw::Ref<CSkill> clone(const CSkill* skill);
    // The same copy made in `spare` when nobody else holds it (its strings and effects keep their
    // storage), else in a new skill: a battle copies a card for every action.
    static tw::Ref<CSkill> cloneReusing(const CSkill* skill, tw::Ref<CSkill>& spare);
    // The same copy of a table row for one use (a played card). The copies are kept on this thread
    // with their rows: one nobody else holds any more is refilled from its row without the texts,
    // which no copy changes and which the row, held alive, keeps (rows are replaced, not edited).
    static tw::Ref<CSkill> keptCopy(const CSkill* row);
    // Copy of an effect's eight table fields.
    static tw::Ref<CSkillEffect> clone(const CSkillEffect* effect);
    // The same copy for a fighter's buff list. The copies are kept on this thread: one nobody
    // else holds any more (its buff ended, its fighter went) is overwritten instead of a new one
    // made, as a battle adds and ends a few dozen buffs.
    static tw::Ref<CSkillEffect> buffCopy(const CSkillEffect* effect);
    // The skill has a damage, damage-and-stun or no-damage chase effect.
    static bool isAttack(const CSkill* skill);
    // How many times the id stands in the skill's linked ids.
    static int countLinks(const CSkill* skill, int id);
    static bool hasLink(const CSkill* skill, int id) { return countLinks(skill, id) > 0; }
    // A card-boosting passive linked to the card.
    static bool isPassiveDestinyCard(const CSkill* skill, unsigned cardId);
    // First effect of the type, or null.
    static const CSkillEffect* firstEffect(const CSkill* skill, unsigned type);
};
