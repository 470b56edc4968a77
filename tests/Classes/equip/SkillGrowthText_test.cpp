// What one more skill level adds, as the floating text writes it.
#include "Classes/equip/SkillGrowthText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "Classes/data/CSkill.h"

namespace {

// The values are hundredths of a percent: 1205 is 12 whole and 05 over, and 1200 leaves nothing
// over, so its decimals are dropped. -50 has a whole part of 0, which carries no sign, so the
// minus must be written separately. INT32_MIN has no positive counterpart in 32 bits, so its
// magnitude 2147483648 needs a wider or unsigned type.
TEST(SkillGrowthTextTest, PercentagesKeepTwoDigitsAndTheSign) {
    struct Case {
        int32_t value;
        const char* want;
    };
    const Case cases[] = {
        {1250, "12.50%"}, {1205, "12.05%"}, {1200, "12%"},      {5, "0.05%"}, {-1205, "-12.05%"},
        {-50, "-0.50%"},  {-300, "-3%"},    {10050, "100.50%"}, {0, "0%"},    {INT32_MIN, "-21474836.48%"}};
    for (const Case& c : cases) EXPECT_EQ(SkillGrowthText::percent(c.value), c.want) << c.value;
}

TEST(SkillGrowthTextTest, PercentagesAgreeWithTheCLibrarysFormatting) {
    for (int32_t v : {1, 99, 100, 101, 999, 12345, 65535, -7, -10001}) {
        char buffer[40];
        // Negating is fine for the values listed; INT32_MIN would overflow here and is checked in
        // the table above instead.
        const int32_t m = v < 0 ? -v : v;
        if (m % 100 != 0)
            std::snprintf(buffer, sizeof buffer, "%s%d.%02d%%", v < 0 ? "-" : "", m / 100, m % 100);
        else
            std::snprintf(buffer, sizeof buffer, "%s%d%%", v < 0 ? "-" : "", m / 100);
        EXPECT_EQ(SkillGrowthText::percent(v), buffer) << v;
    }
}

// Kinds 1 and 2 are written as percentages, 0 and 3 as plain numbers. A growth of 0 gives no text
// whatever the kind. The first growth has no kind and is a percentage, and it is empty for a
// negative value too, where the second keeps its sign.
TEST(SkillGrowthTextTest, FlatKindsAreWholeNumbersAndNoGrowthIsNoText) {
    struct Case {
        int32_t growth;
        unsigned kind;
        const char* want;
    };
    const Case cases[] = {{1250, 0, "1250"}, {1250, 3, "1250"}, {1250, 1, "12.50%"}, {-1205, 2, "-12.05%"},
                          {-40, 0, "-40"},   {0, 1, ""},        {0, 0, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(SkillGrowthText::secondGrowth(c.growth, c.kind), c.want) << c.growth << "/" << c.kind;
    EXPECT_EQ(SkillGrowthText::firstGrowth(1205), "12.05%");
    EXPECT_EQ(SkillGrowthText::firstGrowth(0), "");
    EXPECT_EQ(SkillGrowthText::firstGrowth(-100), "");
}

// The growths are taken effect by effect, the chance before the value: 12.05% and 12.50% from the
// first effect, then -40 from the second. The second effect's chance growth of 0 gives no text and
// must not use up a place, or -40 would land in the last one. The place left over keeps its %s.
TEST(SkillGrowthTextTest, EachGrowthFillsOnePlaceInOrderAndTheSkillIsLeftAsItWas) {
    CSkill skill;
    skill.m_text = "命中+%s，伤害+%s，护甲%s，余%s";
    tw::Ref<CSkillEffect> a(new CSkillEffect());
    a->m_chanceGrowth = 1205;
    a->m_valueKind = 1;
    a->m_valueGrowth = 1250;
    a->m_chance = 3000;
    a->m_value = 700;
    tw::Ref<CSkillEffect> b(new CSkillEffect());
    b->m_chanceGrowth = 0;
    b->m_valueKind = 0;
    b->m_valueGrowth = -40;
    skill.m_effects = {a, b};

    EXPECT_EQ(SkillGrowthText::levelUpText(skill), "命中+12.05%，伤害+12.50%，护甲-40，余%s");
    EXPECT_EQ(a->m_chance, 3000) << "a preview never raises the live effect";
    EXPECT_EQ(a->m_value, 700);
    EXPECT_EQ(skill.m_text, "命中+%s，伤害+%s，护甲%s，余%s");
}

TEST(SkillGrowthTextTest, MoreGrowthsThanPlacesLeaveTheTextWhole) {
    CSkill skill;
    skill.m_text = "+%s";
    tw::Ref<CSkillEffect> a(new CSkillEffect());
    a->m_chanceGrowth = 100;
    a->m_valueGrowth = 5;
    // The chance growth of 100 takes the only place as 1%, so the value growth of 5 has nowhere to
    // go and is dropped. The empty reference after it must be passed over without being read.
    skill.m_effects = {a, tw::Ref<CSkillEffect>()};
    EXPECT_EQ(SkillGrowthText::levelUpText(skill), "+1%");
}

}  // namespace
