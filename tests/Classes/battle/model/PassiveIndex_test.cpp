// The passive index answers by type slot: each type's entries in walk order, none for a type no
// open skill has, whichever word of the slot table the type falls in; types past the table share
// its last slot and are told apart by their own type.
#include "Classes/battle/model/PassiveIndex.h"

#include <gtest/gtest.h>

#include <vector>

#include "Classes/data/SkillKinds.h"

namespace {

tw::Ref<CSkill> skillOf(unsigned kind, std::initializer_list<unsigned> types) {
    tw::Ref<CSkill> s(new CSkill());
    s->m_kind = kind;
    s->m_targetType = TargetActor;
    for (unsigned type : types) {
        tw::Ref<CSkillEffect> e(new CSkillEffect());
        e->m_type = type;
        s->m_effects.push_back(e);
    }
    return s;
}

// The slots of the entries forType gives for the type.
std::vector<int> slotsOf(const PassiveIndex& index, unsigned type, bool injured) {
    std::vector<int> slots;
    index.forType(type, injured, [&](const PassiveIndex::Entry& e) {
        slots.push_back(e.slot);
        return true;
    });
    return slots;
}

TEST(PassiveIndex, GivesEachTypesEntriesInWalkOrderAcrossTheSlotTable) {
    // Slot 0 and the god weapon's slot 4 share types with the others; slot 2 is empty.
    tw::Ref<CSkill> skills[] = {
        skillOf(SkillActive, {64, 63, 10}),
        skillOf(SkillPassive, {127, 10, 200}),
        skillOf(SkillPassive, {150, 0, 64}),
        skillOf(SkillActive, {63, 126}),
    };
    const CSkill* open[5] = {skills[0].Get(), skills[1].Get(), nullptr, skills[2].Get(), skills[3].Get()};
    const int levels[5] = {1, 2, 3, 4, 0};
    PassiveIndex index;
    // Built twice over other skills first: a rebuild forgets the slots it had.
    tw::Ref<CSkill> before = skillOf(SkillActive, {5, 65, 100});
    const CSkill* other[5] = {before.Get(), nullptr, nullptr, nullptr, nullptr};
    index.build(other, levels, 1);
    index.build(open, levels, 2);
    EXPECT_TRUE(index.isBuiltFor(2));

    struct Case {
        unsigned type;
        bool injured;
        std::vector<int> slots;
    };
    const Case cases[] = {
        {0, false, {3}},   {10, false, {0, 1}}, {63, false, {0, 4}}, {64, false, {0, 3}}, {126, false, {4}},
        {127, false, {1}}, {150, false, {3}},   {200, false, {1}},   {5, false, {}},      {65, false, {}},
        {100, false, {}},  {1, false, {}},      {62, false, {}},     {128, false, {}},    {63, true, {4}},
        {64, true, {}},    {10, true, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.slots, slotsOf(index, c.type, c.injured))
            << "type " << c.type << (c.injured ? ", injured" : "");
        // A type past the table may share a slot with entries and still find none.
        const bool alone = c.slots.empty() && !c.injured && c.type < 127;
        if (!c.slots.empty() || alone) {
            EXPECT_EQ(!alone, index.mayHaveType(c.type)) << "type " << c.type;
        }
    }
    EXPECT_TRUE(index.mayHaveType(128));  // the last slot has entries of other types
}

}  // namespace
