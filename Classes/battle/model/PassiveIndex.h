// The effects of one fighter's open skills grouped by effect type, for the queries a hit makes.
// Entries keep the walk order of the open skills (slot 0 to 3, then the god weapon's skill, slot
// 4; effect list order) and their skill level. A fighter builds it
// once per battle; the badly-injured state, which closes slots 0 to 3, comes and goes with a buff
// and is applied when reading.
#pragma once

#include <cstdint>
#include <vector>

#include "Classes/data/CSkill.h"

class PassiveIndex {
  public:
    PassiveIndex() = default;
    PassiveIndex(const PassiveIndex&) = delete;
    PassiveIndex& operator=(const PassiveIndex&) = delete;
    // A battle makes and frees its fighters: the lists' storage goes to the next fighter's index
    // (SpareVectors).
    ~PassiveIndex();

    struct Entry {
        const CSkill* skill;
        const CSkillEffect* effect;
        int slot;
        int level;
    };
    struct Sum {
        int flat = 0;
        int percent = 0;
    };

    // skills[slot]: the open skills by slot (null for an empty or closed slot), levels[slot] their
    // levels. Stamps the index with the key it was built for.
    void build(const CSkill* const skills[5], const int levels[5], uint64_t key);
    bool isBuiltFor(uint64_t key) const { return m_built && m_key == key; }

    // False when no open skill has an effect of the type (true may still find none: types above
    // the table's slots share its last one).
    bool mayHaveType(unsigned type) const {
        uint32_t begin, end;
        range(type, begin, end);
        return begin != end;
    }
    // fn(const Entry&) -> bool, false stops; the entries of one type in walk order.
    template <class Fn>
    void forType(unsigned type, bool injured, Fn fn) const {
        uint32_t begin, end;
        range(type, begin, end);
        for (uint32_t i = begin; i < end; ++i) {
            const Entry& e = m_byType[i];
            if (injured && e.slot < 4) continue;
            if (e.effect->m_type == type && !fn(e)) return;
        }
    }
    bool hasPassives() const { return !m_passives.empty(); }
    // False when no open skill boosts cards or widens the normal attacks' targets: no card this
    // fighter plays needs a copy of its own for them.
    bool mayChangeCards() const { return m_mayChangeCards; }
    // fn(const Entry&) -> bool, false stops; the effects of the passive skills in walk order.
    template <class Fn>
    void forPassives(bool injured, Fn fn) const {
        for (const Entry& e : m_passives) {
            if (injured && e.slot < 4) continue;
            if (!fn(e)) return;
        }
    }
    // fn(const CSkill&) -> bool, false stops; the card-boosting skills in walk order (with or
    // without effects).
    template <class Fn>
    void forCardBoosts(bool injured, Fn fn) const {
        for (const SlotSkill& s : m_cardBoosts) {
            if (injured && s.slot < 4) continue;
            if (!fn(*s.skill)) return;
        }
    }
    // The always-on values of an attribute effect (10 to 22) summed over the passive skills that
    // reach the fighter itself (team false) or its whole team (team true).
    const Sum& attributeSum(unsigned type, bool team, bool injured) const {
        return m_attributeSums[team ? 1 : 0][injured ? 1 : 0][type - kFirstAttribute];
    }
    // The same for every attribute effect, in the attribute order.
    const Sum* attributeSums(bool team, bool injured) const {
        return m_attributeSums[team ? 1 : 0][injured ? 1 : 0];
    }

  private:
    static const unsigned kTypeSlots = 128;  // types above share the last slot
    static const unsigned kFirstAttribute = 10;
    static const unsigned kAttributes = 13;

    static unsigned slotOf(unsigned type) { return type < kTypeSlots - 1 ? type : kTypeSlots - 1; }
    bool hasSlot(unsigned slot) const { return (m_slots[slot / 64] >> (slot % 64) & 1u) != 0; }
    void range(unsigned type, uint32_t& begin, uint32_t& end) const {
        unsigned slot = slotOf(type);
        if (!hasSlot(slot)) {
            begin = end = 0;
            return;
        }
        begin = m_first[slot];
        end = begin + m_count[slot];
    }

    struct SlotSkill {
        const CSkill* skill;
        int slot;
    };
    bool m_built = false;
    bool m_mayChangeCards = false;
    uint64_t m_key = 0;
    std::vector<Entry> m_byType;  // sorted by type slot, walk order within a slot
    // The slots with entries (a bit each), and their first entry and count: only the slots with
    // entries are written, so that a build writes a few words, not the whole table.
    uint64_t m_slots[kTypeSlots / 64] = {0, 0};
    uint32_t m_first[kTypeSlots];
    uint32_t m_count[kTypeSlots];
    std::vector<Entry> m_passives;
    std::vector<SlotSkill> m_cardBoosts;
    Sum m_attributeSums[2][2][kAttributes];  // [team][injured][attribute]
};
