/*
 * Turns the growth numbers of a skill's effects into text and writes them into a copy of its
 * level-up text. An empty string from either growth function means there is nothing to write, and
 * levelUpText then leaves the placeholder for the next value.
 */
#include "Classes/equip/SkillGrowthText.h"

#include <cstdio>
#include <cstdlib>

#include "Classes/data/CSkill.h"
#include "Classes/ui/widgets/SkillTipText.h"

namespace {

constexpr unsigned kFlatKind = 0;
constexpr unsigned kFlatKindToo = 3;

}  // namespace

std::string SkillGrowthText::percent(int32_t value) {
    // In 64 bits: the magnitude of the smallest 32-bit value does not fit in 32.
    const long long magnitude = std::llabs(static_cast<long long>(value));
    const char* sign = value < 0 ? "-" : "";
    char buffer[40];
    // The sign is written apart because -50 has a whole part of 0, which would lose the minus.
    if (magnitude % 100 != 0) {
        std::snprintf(buffer, sizeof buffer, "%s%lld.%02lld%%", sign, magnitude / 100, magnitude % 100);
    } else {
        std::snprintf(buffer, sizeof buffer, "%s%lld%%", sign, magnitude / 100);
    }
    return buffer;
}

std::string SkillGrowthText::firstGrowth(int32_t growth) {
    // A negative growth counts as none here, while secondGrowth writes it with its minus.
    return growth > 0 ? percent(growth) : std::string();
}

std::string SkillGrowthText::secondGrowth(int32_t growth, unsigned valueKind) {
    if (growth == 0) return std::string();
    if (valueKind == kFlatKind || valueKind == kFlatKindToo) return std::to_string(growth);
    return percent(growth);
}

std::string SkillGrowthText::levelUpText(const CSkill& skill) {
    std::string text = skill.m_text;
    for (const tw::Ref<CSkillEffect>& effect : skill.m_effects) {
        if (!effect) continue;
        const std::string first = firstGrowth(effect->m_chanceGrowth);
        // A skipped value uses up no placeholder: with a chance growth of 0 and a percent value
        // growth of 300, the first one becomes "3%".
        if (!first.empty()) SkillTipText::replaceFirstPlaceholder(text, first);
        const std::string second = secondGrowth(effect->m_valueGrowth, effect->m_valueKind);
        if (!second.empty()) SkillTipText::replaceFirstPlaceholder(text, second);
    }
    return text;
}
