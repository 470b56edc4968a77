/*
 * Works out frame indexes, label layouts, star positions and percentages from plain numbers. The
 * functions keep no state and touch no widget, so each result depends on the arguments alone. An
 * index outside its range comes back as kNoFrame, which the frame tables answer with null.
 */
#include "Classes/ui/icons/IconRules.h"

#include <algorithm>
#include <cstdio>

#include "Classes/protocol/KroPlayerItem.h"

namespace {

// Ascending; a quality runs up to the grade before the next entry, so quality 2 covers grades 3 to
// 5.
const int kFirstGrades[IconRules::kHeadQualityCount] = {0, 1, 3, 6, 10};

}  // namespace

int IconRules::itemFrameIndex(int quality, bool fragment) {
    if (quality < 0 || quality >= kItemQualityCount) return kNoFrame;
    // Quality 3 gives frame 3 for a whole item and 8 for a fragment.
    return fragment ? quality + kItemQualityCount : quality;
}

int IconRules::itemFrameZOrder(int mainType) {
    return mainType == tw::Kro::KroPlayerItemTypeHeroFragment ||
                   mainType == tw::Kro::KroPlayerItemTypeEquipmentFragment
               ? 100
               : 0;
}

IconRules::UsedCount IconRules::materialUsedCount(unsigned used, unsigned owned, float cellWidth) {
    UsedCount c;
    // No more can be used than is owned: 7 used of 5 owned shows as 5/5.
    c.used = std::min(used, owned);
    char text[32];
    // With nothing used, only the owned number shows, its right edge 5 points inside the cell;
    // otherwise the pair is centred.
    if (c.used == 0) {
        c.anchorX = 1.0f;
        c.x = cellWidth - 5;
        std::snprintf(text, sizeof text, "%u", owned);
    } else {
        c.anchorX = 0.5f;
        c.x = cellWidth * 0.5f;
        std::snprintf(text, sizeof text, "%u/%u", c.used, owned);
    }
    c.text = text;
    return c;
}

IconRules::SlotMark IconRules::emptySlotMark(bool available, bool isEquipment, unsigned heroLevel,
                                             unsigned levelNeed) {
    if (!available) return SlotMark::NoEquip;
    // Widened before adding 1, so the largest level cannot wrap to 0. Level 9 counts as 10 and
    // meets a need of 10.
    if (isEquipment && static_cast<unsigned long long>(heroLevel) + 1 >= levelNeed) return SlotMark::CanEquip;
    return SlotMark::CannotEquip;
}

std::vector<float> IconRules::heroStarXs(float panelWidth, float starImageWidth, int star) {
    std::vector<float> xs;
    if (star < 0) return xs;
    float w = starImageWidth - 4;
    // The row is centred for the star value itself, as the panels were drawn for it.
    float x0 = (panelWidth - w * static_cast<float>(star)) * 0.5f;
    int last = std::min(star, kMaxStars - 1);
    for (int k = 0; k <= last; ++k) xs.push_back(x0 + w * static_cast<float>(k));
    return xs;
}

int IconRules::headQualityFrameIndex(int quality) {
    return quality >= 0 && quality < kHeadQualityCount ? quality : kNoFrame;
}

int IconRules::firstGradeOfQuality(int quality) {
    return quality >= 0 && quality < kHeadQualityCount ? kFirstGrades[quality] : kNoFrame;
}

int IconRules::gradeOverlayIndex(int grade) {
    if (grade < 0 || grade >= kHeadGradeCount) return kNoFrame;
    for (int first : kFirstGrades)
        if (grade == first) return kNoFrame;
    return grade;
}

float IconRules::hpPercent(int hp, int maxHp) {
    int divisor = maxHp <= 1 ? 1 : maxHp;
    // The division is between integers, so 1 of 3 gives 33; the wider type keeps hp * 100 from
    // overflowing.
    return static_cast<float>(static_cast<long long>(hp) * 100 / divisor);
}
