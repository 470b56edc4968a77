/*
 * Turns a skill's description template into the text of its tip. Describe passes the effects in
 * order to fillEffect, which writes a chance and then a value into the first places still free, so
 * the order of the effects decides which number lands where. The braced parts are taken out last;
 * a place inside braces therefore uses up a number too.
 */
#include "Classes/ui/widgets/SkillTipText.h"

#include <cstdio>
#include <cstdlib>

#include "Classes/data/CSkill.h"

namespace {

const char kPlaceholder[] = "%s";

// Value kinds written as they are; the others are in 1/10000.
const unsigned kFlatKind = 0;
const unsigned kFlatKindToo = 3;
// Effect types 16 to 19 are percentages whatever their kind.
const unsigned kPercentTypeGroup = 16;

std::string decimal(int value) { return std::to_string(value); }

}  // namespace

std::string SkillTipText::chanceText(int chance) {
    int whole = chance / 100;
    // 12345 gives "123%", while 2505 keeps its hundredths, padded to two digits, as "25.05%".
    int frac = chance > 9999 ? 0 : chance % 100;
    char buffer[32];
    if (frac > 0)
        std::snprintf(buffer, sizeof buffer, "%d.%02d%%", whole, frac);
    else
        std::snprintf(buffer, sizeof buffer, "%d%%", whole);
    return buffer;
}

std::string SkillTipText::percentText(int value) {
    int whole = value / 100;
    int frac = value % 100;
    char buffer[32];
    if (frac >= 1)
        std::snprintf(buffer, sizeof buffer, "%d.%02d%%", whole, frac);
    else
        std::snprintf(buffer, sizeof buffer, "%d%%", whole);
    return buffer;
}

bool SkillTipText::isPercentValue(const CSkillEffect& effect) {
    bool flatKind = effect.m_valueKind == kFlatKind || effect.m_valueKind == kFlatKindToo;
    // Clearing the two lowest bits maps 16 to 19 onto 16: 18 becomes 16, but 20 stays 20.
    return !flatKind || (effect.m_type & ~3u) == kPercentTypeGroup;
}

bool SkillTipText::replaceFirstPlaceholder(std::string& text, const std::string& value) {
    size_t at = text.find(kPlaceholder);
    if (at == std::string::npos) return false;
    // The size of the array counts its terminating zero, hence the minus one.
    text.replace(at, sizeof kPlaceholder - 1, value);
    return true;
}

void SkillTipText::fillEffect(const CSkillEffect& effect, std::string& text) {
    // A chance or value that is not there must leave its place for the next number. A chance of
    // 2500 and a flat value of 30 turn "%s to deal %s" into "25% to deal 30".
    if (effect.m_chanceGrowth > 0 || effect.m_chance != kNoChance)
        replaceFirstPlaceholder(text, chanceText(effect.m_chance));
    bool percent = isPercentValue(effect);
    if (effect.m_valueGrowth > 0 || effect.m_value != 0) {
        replaceFirstPlaceholder(text, percent ? percentText(effect.m_value) : decimal(effect.m_value));
    } else if (effect.m_valueGrowth < 0) {
        // A value that only shrinks with the level: the growth itself, as a loss in percent for
        // the percent kinds.
        if (percent) {
            // Whole percents only: a growth of -250 is written as "-2%".
            long magnitude = std::labs(static_cast<long>(effect.m_valueGrowth)) / 100;
            replaceFirstPlaceholder(text, "-" + std::to_string(magnitude) + "%");
        } else {
            replaceFirstPlaceholder(text, decimal(effect.m_valueGrowth));
        }
    }
}

void SkillTipText::removeBraced(std::string& text) {
    size_t open = text.find('{');
    while (open != std::string::npos) {
        // Braces do not nest: the first '}' ends the segment, so "{a{b}c}" leaves "c}".
        size_t close = text.find('}', open);
        if (close == std::string::npos) {
            text.erase(open, 1);
        } else {
            text.erase(open, close - open + 1);
        }
        open = text.find('{', open);
    }
}

std::string SkillTipText::describe(const CSkill& skill) {
    std::string text = skill.m_descTemplate;
    for (const tw::Ref<CSkillEffect>& effect : skill.m_effects) {
        if (effect) fillEffect(*effect, text);
    }
    removeBraced(text);
    return text;
}
