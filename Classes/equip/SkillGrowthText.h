// What one more level adds to a skill, as the skill popup floats it: the level-up text with
// each effect's growths written into its "%s" places, one place per value, in effect order.
// The skill itself is only read: a preview never changes the effect a battle uses.
#pragma once

#include <cstdint>
#include <string>

class CSkill;

class SkillGrowthText {
  public:
    // 1/10000 as a signed percentage: "12.05%" for 1205, "12%" for 1200, "-0.50%" for -50.
    static std::string percent(int32_t value);
    // The growth of an effect's first value (a chance, always in 1/10000); "" for none.
    static std::string firstGrowth(int32_t growth);
    // The growth of an effect's second value: flat kinds 0 and 3 as a whole number, the
    // others in percent; "" for a growth of 0.
    static std::string secondGrowth(int32_t growth, unsigned valueKind);
    // The skill's level-up text with the growths of its effects filled in.
    static std::string levelUpText(const CSkill& skill);
};
