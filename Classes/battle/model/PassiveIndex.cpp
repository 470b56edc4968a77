#include "Classes/battle/model/PassiveIndex.h"

#include "Classes/battle/model/EffectValues.h"
#include "Classes/data/SkillKinds.h"

using namespace battlemath;

void PassiveIndex::build(const CSkill* const skills[5], const int levels[5], uint64_t key) {
    size_t effects = 0;
    for (int slot = 0; slot < 5; ++slot)
        if (skills[slot]) effects += skills[slot]->m_effects.size();
    std::vector<Entry> all;
    all.reserve(effects);
    m_passives.clear();
    m_passives.reserve(effects);
    for (int slot = 0; slot < 5; ++slot) {
        const CSkill* s = skills[slot];
        if (!s) continue;
        for (const tw::Ref<CSkillEffect>& e : s->m_effects) {
            Entry entry{s, e.Get(), slot, levels[slot]};
            all.push_back(entry);
            if (s->m_kind == SkillPassive) m_passives.push_back(entry);
        }
    }
    // A stable counting sort by type slot keeps the walk order within each type.
    uint32_t counts[kTypeSlots] = {};
    auto slotOf = [](unsigned type) { return type < kTypeSlots - 1 ? type : kTypeSlots - 1; };
    for (const Entry& e : all) ++counts[slotOf(e.effect->m_type)];
    m_begin[0] = 0;
    for (unsigned t = 0; t < kTypeSlots; ++t) m_begin[t + 1] = m_begin[t] + counts[t];
    m_byType.assign(all.size(), Entry{});
    uint32_t next[kTypeSlots];
    for (unsigned t = 0; t < kTypeSlots; ++t) next[t] = m_begin[t];
    for (const Entry& e : all) m_byType[next[slotOf(e.effect->m_type)]++] = e;

    for (auto& team : m_attributeSums)
        for (auto& injured : team)
            for (Sum& sum : injured) sum = Sum();
    for (const Entry& e : m_passives) {
        unsigned type = e.effect->m_type;
        unsigned target = e.skill->m_targetType;
        if (!isAttributeEffect(type) || e.effect->m_trigger != TriggerAlways) continue;
        if (target != TargetActor && target != TargetAllAllies) continue;
        unsigned kind = e.effect->m_valueKind;
        if (kind != ValuePassivePercent && kind != ValuePassiveFlat) continue;
        int value = fighter::effValue(*e.effect, e.level);
        for (int injured = 0; injured < 2; ++injured) {
            if (injured && e.slot < 4) continue;
            Sum& sum = m_attributeSums[target == TargetAllAllies ? 1 : 0][injured][type - kFirstAttribute];
            if (kind == ValuePassivePercent)
                sum.percent = add(sum.percent, value);
            else
                sum.flat = add(sum.flat, value);
        }
    }
    m_key = key;
    m_built = true;
}
