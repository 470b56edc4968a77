// A skill effect's chance and value at a skill level, for the fighter model and its passive index.
#pragma once

#include "Classes/battle/model/BattleMath.h"
#include "Classes/data/CSkill.h"

namespace fighter {

// Chance and value of a skill's effect at a skill level (growth per level added).
inline int effChance(const CSkillEffect& e, int level) {
    return battlemath::add(e.m_chance, battlemath::mul(level, e.m_chanceGrowth));
}
inline int effValue(const CSkillEffect& e, int level) {
    return battlemath::add(e.m_value, battlemath::mul(level, e.m_valueGrowth));
}

}  // namespace fighter
