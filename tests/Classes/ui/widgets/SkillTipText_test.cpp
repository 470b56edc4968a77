/*
 * Checks the text that SkillTipText produces for a skill tip. Table rows pass through skillOf,
 * which builds a fresh CSkill for describe, and the returned string is compared with the expected
 * one. Brace removal is tested apart, directly on strings. Cases share no mutable state, so rows
 * can be added or reordered freely.
 */
#include "Classes/ui/widgets/SkillTipText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/data/CSkill.h"

namespace {

// Rows fill this by position, so reordering the fields would silently change what the cases mean:
// {1, 2550, 0, 0, 0, 0} is type 1 with chance 2550.
struct Effect {
    unsigned type;
    int chance;
    unsigned kind;
    int value;
    int chanceGrowth;
    int valueGrowth;
};

// Keeps the effects in list order, which decides the text that lands in each %s.
CSkill skillOf(const std::string& description, const std::vector<Effect>& effects) {
    CSkill skill;
    skill.m_descTemplate = description;
    for (const Effect& e : effects) {
        tw::Ref<CSkillEffect> effect(new CSkillEffect());
        effect->m_type = e.type;
        effect->m_chance = e.chance;
        effect->m_valueKind = e.kind;
        effect->m_value = e.value;
        effect->m_chanceGrowth = e.chanceGrowth;
        effect->m_valueGrowth = e.valueGrowth;
        skill.m_effects.push_back(effect);
    }
    return skill;
}

// Marks an effect without a chance, but only while its chance growth is zero: with growth 5 the
// marker itself is printed, as 655%.
const int kNone = SkillTipText::kNoChance;

TEST(SkillTipText, ChancesAndValuesFillThePlacesInOrder) {
    struct Case {
        const char* name;
        std::string description;
        std::vector<Effect> effects;
        std::string expected;
    };
    // Percentages are held in hundredths: 1505 gives 15.05%, 1500 drops its zero decimals, and
    // 12345 gives 123%. A zero value falls back to its growth, where -250 is cut to -2%. If both
    // are zero, no text is made and the %s stays.
    const Case cases[] = {
        {"chance with hundredths", "%s", {{1, 2550, 0, 0, 0, 0}}, "25.50%"},
        {"whole chance", "%s", {{1, 2500, 0, 0, 0, 0}}, "25%"},
        {"hundredths dropped above 9999", "%s", {{1, 12345, 0, 0, 0, 0}}, "123%"},
        {"no chance writes nothing", "%s", {{1, kNone, 0, 0, 0, 0}}, "%s"},
        {"no chance, but it grows", "%s", {{1, kNone, 0, 0, 5, 0}}, "655%"},
        {"percent kind", "%s", {{1, kNone, 1, 1505, 0, 0}}, "15.05%"},
        {"whole percent", "%s", {{1, kNone, 2, 1500, 0, 0}}, "15%"},
        {"flat kind 0", "%s", {{1, kNone, 0, 300, 0, 0}}, "300"},
        {"flat kind 3", "%s", {{1, kNone, 3, 300, 0, 0}}, "300"},
        {"types 16 to 19 are percentages",
         "%s %s",
         {{17, kNone, 0, 300, 0, 0}, {19, kNone, 3, 250, 0, 0}},
         "3% 2.50%"},
        {"type 20 is not", "%s", {{20, kNone, 0, 300, 0, 0}}, "300"},
        {"chance then value", "%s and %s", {{1, 3000, 1, 1000, 0, 0}}, "30% and 10%"},
        {"a shrinking flat value writes its growth", "%s", {{1, kNone, 0, 0, 0, -7}}, "-7"},
        {"a shrinking percent value", "%s", {{1, kNone, 1, 0, 0, -250}}, "-2%"},
        {"both zero fill nothing", "%s!", {{1, kNone, 1, 0, 0, 0}}, "%s!"},
        {"fewer places than texts", "up %s", {{1, 2000, 0, 0, 0, 0}, {1, 3000, 0, 0, 0, 0}}, "up 20%"},
        {"more places than texts", "%s %s %s", {{1, 2000, 0, 0, 0, 0}}, "20% %s %s"},
        {"a percent sign in the text is not a format", "%d%% %n %s", {{1, 100, 0, 0, 0, 0}}, "%d%% %n 1%"},
        {"no effects", "plain", {}, "plain"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SkillTipText::describe(skillOf(c.description, c.effects)), c.expected) << c.name;
    }
}

TEST(SkillTipText, BracedLevelTextsAreTakenOut) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // A cut runs from an open brace to the next close brace, without nesting: "{a{b}c{" loses
    // "{a{b}", then the unclosed last brace, leaving "c".
    const Case cases[] = {
        {"a{Lv.2: 30%}b", "ab"},
        {"{x}a{y}b{z}", "ab"},
        {"{}", ""},
        {"no braces", "no braces"},
        // Unbalanced: an open brace nothing closes goes alone, a close brace before any open stays.
        {"a{b", "ab"},
        {"a}b{c}d", "a}bd"},
        {"{{x}y", "y"},
        {"{a{b}c{", "c"},
        {"{{{{", ""},
        {"}}}", "}}}"},
    };
    for (const Case& c : cases) {
        // removeBraced edits its argument in place, so each row needs its own mutable copy.
        std::string text = c.text;
        SkillTipText::removeBraced(text);
        EXPECT_EQ(text, c.expected) << c.text;
    }
}

TEST(SkillTipText, ANullEffectIsSkipped) {
    CSkill skill = skillOf("%s", {{1, 2000, 0, 0, 0, 0}});
    // The null goes in front so that the real effect must still be reached and must still get the
    // first place.
    skill.m_effects.insert(skill.m_effects.begin(), tw::Ref<CSkillEffect>());
    EXPECT_EQ(SkillTipText::describe(skill), "20%");
}

}  // namespace
