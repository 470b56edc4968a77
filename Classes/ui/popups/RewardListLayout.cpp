/*
 * Stacks the popup's content by moving one running height upward from 0, recording each position
 * on the way; what it reaches at the end is the content height.
 */
#include "Classes/ui/popups/RewardListLayout.h"

#include <cstdio>

namespace {

void addRows(size_t n, float& y, std::vector<float>& ys) {
    for (size_t i = 0; i < n; ++i) {
        y += RewardListLayout::kRowLift;
        ys.push_back(y);
        y += RewardListLayout::kRowGap;
    }
}

}  // namespace

// Two first rows and one second: rows at 49 and 138, height 178, then 248 with the heading at 218,
// row at 297, final height 337.
RewardListLayout::RewardListLayout(size_t firstRows, size_t secondRows, float textHeight) {
    float y = 0;
    addRows(firstRows, y, firstRowYs);
    if (secondRows > 0) {
        y += kSecondListGap;
        hasHeading = true;
        headingY = y - kHeadingDrop;
        addRows(secondRows, y, secondRowYs);
    }
    if (textHeight > 0) {
        hasText = true;
        textY = y + kTextLift;
        y += textHeight + kTextGap;
    }
    height = y;
}

std::string RewardListLayout::rowLabel(const std::string& name, long long count) {
    char n[32];
    std::snprintf(n, sizeof n, "%lld", count);
    return name + " ×" + n;
}

// Widened before multiplying, so large counts do not overflow; 3 heroes of 10 pieces give 30.
bool RewardListLayout::ownedHeroLabel(const std::string* fragmentName, int piecesPerHero, unsigned count,
                                      std::string* label) {
    if (!fragmentName || piecesPerHero <= 0) return false;
    *label = rowLabel(*fragmentName, static_cast<long long>(count) * piecesPerHero);
    return true;
}
