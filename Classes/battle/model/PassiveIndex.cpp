/*
 * Turns a fighter's five skill slots into lookup tables, so that a hit reads a short range instead
 * of walking every skill. The build sizes and fills the lists, sorts the effects by type slot,
 * records where each slot begins, and then sums the always-on attribute values. The slot table
 * must be filled before the card flag is worked out, because that flag is read through it. The key
 * is stamped last. Entries hold raw pointers, so the skills must outlive the index or its next
 * build.
 */
#include "Classes/battle/model/PassiveIndex.h"

#include <algorithm>

#include "Classes/battle/model/EffectValues.h"
#include "Classes/battle/model/SpareVectors.h"
#include "Classes/data/SkillKinds.h"

using namespace battlemath;

PassiveIndex::~PassiveIndex() {
    SpareVectors<Entry>::give(m_byType);
    SpareVectors<Entry>::give(m_passives);
    SpareVectors<SlotSkill>::give(m_cardBoosts);
}

void PassiveIndex::build(const CSkill* const skills[5], const int levels[5], uint64_t key) {
    // Most fighters have no passive or card-boosting skill: their lists take no storage.
    size_t effects = 0;
    size_t passiveEffects = 0;
    size_t cardBoosts = 0;
    for (int slot = 0; slot < 5; ++slot) {
        const CSkill* s = skills[slot];
        if (!s) continue;
        effects += s->m_effects.size();
        if (s->m_kind == SkillPassive) passiveEffects += s->m_effects.size();
        if (s->m_kind == SkillCardBoost) ++cardBoosts;
    }
    m_byType.clear();
    SpareVectors<Entry>::reserve(m_byType, effects);
    m_passives.clear();
    SpareVectors<Entry>::reserve(m_passives, passiveEffects);
    m_cardBoosts.clear();
    SpareVectors<SlotSkill>::reserve(m_cardBoosts, cardBoosts);
    for (int slot = 0; slot < 5; ++slot) {
        const CSkill* s = skills[slot];
        if (!s) continue;
        if (s->m_kind == SkillCardBoost) m_cardBoosts.push_back(SlotSkill{s, slot});
        for (const tw::Ref<CSkillEffect>& e : s->m_effects) {
            Entry entry{s, e.Get(), slot, levels[slot]};
            m_byType.push_back(entry);
            if (s->m_kind == SkillPassive) m_passives.push_back(entry);
        }
    }
    // A fighter has a handful of effects: an insertion sort by type slot, stable, so that each
    // type keeps the walk order; then each slot's first entry and count.
    auto slotOfEntry = [](const Entry& e) { return slotOf(e.effect->m_type); };
    // The strict comparison stops at an equal slot, which is what keeps equal entries in walk
    // order.
    const size_t n = m_byType.size();
    for (size_t i = 1; i < n; ++i) {
        const Entry e = m_byType[i];
        size_t j = i;
        for (; j > 0 && slotOfEntry(m_byType[j - 1]) > slotOfEntry(e); --j) m_byType[j] = m_byType[j - 1];
        m_byType[j] = e;
    }
    // Clearing the bits is enough: a stale first or count is not read while its slot's bit is
    // unset.
    for (uint64_t& word : m_slots) word = 0;
    for (size_t i = 0; i < n; ++i) {
        unsigned slot = slotOfEntry(m_byType[i]);
        if (!hasSlot(slot)) {
            // Type 70 sets bit 6 of word 1; types from 127 up all land in slot 127.
            m_slots[slot / 64] |= uint64_t(1) << (slot % 64);
            m_first[slot] = static_cast<uint32_t>(i);
            m_count[slot] = 0;
        }
        ++m_count[slot];
    }
    m_mayChangeCards = !m_cardBoosts.empty() || mayHaveType(EffectCardWeakestTarget) ||
                       mayHaveType(EffectCardAllTargets) || mayHaveType(EffectCardTwoTargets);

    // Most indexes are built once, over the sums as made.
    if (m_built)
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
            // Slot 4 feeds both sums, the lower slots the uninjured one alone: 30 from slot 2 and
            // 20 from slot 4 give 50 uninjured and 20 injured.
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
