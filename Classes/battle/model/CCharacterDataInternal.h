// Shared by the fighter model's source files only.
#pragma once

#include "Classes/battle/model/BattleMath.h"
#include "Classes/battle/model/BattleTables.h"
#include "Classes/battle/model/CCharacterData.h"
#include "Classes/battle/model/EffectValues.h"

namespace fighter {

// The always-on effects of the type of a skill: the passive percent kind into percent, the passive
// flat kind into the sum.
inline int sumPassive(const CSkill& s, int level, unsigned type, int& percent) {
    int sum = 0;
    for (const tw::Ref<CSkillEffect>& e : s.m_effects) {
        if (e->m_type != type || e->m_trigger != TriggerAlways) continue;
        if (e->m_valueKind == ValuePassivePercent)
            percent = battlemath::add(percent, effValue(*e, level));
        else if (e->m_valueKind == ValuePassiveFlat)
            sum = battlemath::add(sum, effValue(*e, level));
    }
    return sum;
}

}  // namespace fighter

// Open skills 0 to 4 in order, as table rows: fn(const CSkill& skill, int level, int slot) -> bool
// (false stops the walk). Slots 0 to 3 are closed by a badly-injured buff or a low grade tier; slot
// 4 is the god weapon's skill, without level growth.
template <class Fn>
void CCharacterData::forOpenSkills(Fn fn) const {
    forOpenSkills(rows(), fn);
}

template <class Fn>
void CCharacterData::forOpenSkills(const RowCache& r, Fn fn) const {
    if (!isBadlyInjury()) {
        int tier = getQuality();
        for (int slot = 0; slot < 4 && slot <= tier; ++slot) {
            const CSkill* s = r.skills[slot].Get();
            if (s && !fn(*s, m_skillLevels[slot], slot)) return;
        }
    }
    if (r.godSkill) fn(*r.godSkill, 0, 4);
}

template <class Fn>
void CCharacterData::forOpenEffects(unsigned type, Fn fn) const {
    forOpenEffects(openEffects(), type, fn);
}

template <class Fn>
void CCharacterData::forOpenEffects(const OpenEffects& open, unsigned type, Fn fn) const {
    if (open.index) {
        open.index->forType(type, open.injured,
                            [&](const PassiveIndex::Entry& e) { return fn(*e.skill, *e.effect, e.level); });
        return;
    }
    forOpenSkills([&](const CSkill& s, int level, int) {
        for (const tw::Ref<CSkillEffect>& e : s.m_effects)
            if (e->m_type == type && !fn(s, *e, level)) return false;
        return true;
    });
}

template <class Fn>
void CCharacterData::forOpenPassiveEffects(Fn fn) const {
    forOpenPassiveEffects(openEffects(), fn);
}

template <class Fn>
void CCharacterData::forOpenPassiveEffects(const OpenEffects& open, Fn fn) const {
    if (open.index) {
        open.index->forPassives(
            open.injured, [&](const PassiveIndex::Entry& e) { return fn(*e.skill, *e.effect, e.level); });
        return;
    }
    forOpenSkills([&](const CSkill& s, int level, int) {
        if (s.m_kind != SkillPassive) return true;
        for (const tw::Ref<CSkillEffect>& e : s.m_effects)
            if (!fn(s, *e, level)) return false;
        return true;
    });
}
