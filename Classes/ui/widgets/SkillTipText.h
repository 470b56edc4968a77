// The text of a skill's tip: its description template with the effects' chances and values
// written into the "%s" places in order, and the brace-enclosed level texts taken out. Outside
// text is never used as a format.
#pragma once

#include <string>

class CSkill;
class CSkillEffect;

class SkillTipText {
  public:
    // The chance that means "no chance".
    static constexpr int kNoChance = 65535;

    static std::string describe(const CSkill& skill);
    // Writes one effect into the first free places of the text.
    static void fillEffect(const CSkillEffect& effect, std::string& text);
    // "25.50%" for 2550, "25%" for 2500; the hundredths are dropped above 9999.
    static std::string chanceText(int chance);
    // 1/10000 as a percentage: "15.05%" for 1505, "15%" for 1500.
    static std::string percentText(int value);
    static bool isPercentValue(const CSkillEffect& effect);
    // Replaces the first "%s"; false (text as it was) when none is left.
    static bool replaceFirstPlaceholder(std::string& text, const std::string& value);
    // Takes out every segment from a '{' to the next '}'. A '{' that nothing closes is dropped on
    // its own (the text after it stays); a '}' before any '{' stays.
    static void removeBraced(std::string& text);
};
