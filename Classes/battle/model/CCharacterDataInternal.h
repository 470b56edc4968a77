// Shared by the fighter model's source files only.
#pragma once

#include "Classes/battle/model/BattleMath.h"
#include "Classes/battle/model/BattleTables.h"
#include "Classes/battle/model/CCharacterData.h"

namespace fighter {

// Chance and value of a skill's effect at a skill level (growth per level added).
inline int effChance(const CSkillEffect& e, int level) {
    return battlemath::add(e.m_chance, battlemath::mul(level, e.m_chanceGrowth));
}
inline int effValue(const CSkillEffect& e, int level) {
    return battlemath::add(e.m_value, battlemath::mul(level, e.m_valueGrowth));
}

}  // namespace fighter

// Open skills 0 to 4 in order, as table rows: fn(const CSkill& skill, int level, int slot) -> bool
// (false stops the walk). Slots 0 to 3 are closed by a badly-injured buff or a low grade tier; slot
// 4 is the god weapon's skill, without level growth.
template <class Fn>
void CCharacterData::forOpenSkills(Fn fn) const {
    const BattleTables& tables = BattleTables::get();
    if (!isBadlyInjury()) {
        int tier = getQuality();
        for (int slot = 0; slot < 4 && slot <= tier; ++slot) {
            if (m_skillIds[slot] == 0) continue;
            const CSkill* s = tables.getSkill(static_cast<int>(m_skillIds[slot]));
            if (s && !fn(*s, m_skillLevels[slot], slot)) return;
        }
    }
    const CSkill* god = getGodSkill();
    if (god) fn(*god, 0, 4);
}
