/*
 * Turns a battle's numeric result into the picture, arrow or text shown for it, keeping no state.
 * The picture lookups accept any number and bound it before it becomes an index.
 */
#include "Classes/arena/ReplayRules.h"

// The order follows the Result values, which index it.
const char* const ReplayRules::kResultPictures[kResultCount] = {"arena/ta5.png", "arena/tab_lose.png",
                                                                "arena/tab_draw.png"};

const char* ReplayRules::resultPicture(uint32_t result) {
    return result < static_cast<uint32_t>(kResultCount) ? kResultPictures[result] : "";
}

const char* ReplayRules::sidePicture(uint32_t firstSideResult, unsigned side) {
    if (side > 1 || firstSideResult >= static_cast<uint32_t>(kResultCount)) return "";
    if (firstSideResult == ResultDraw) return kResultPictures[ResultDraw];
    // Only 0 and 1 get here: if the first side won, side 1 gets index 1 - 0 = 1, the loss.
    return kResultPictures[side == 0 ? firstSideResult : 1 - firstSideResult];
}

const char* ReplayRules::arrowPicture(uint32_t ownResult) {
    // A draw or an unknown result also points up.
    return ownResult == ResultLost ? kDownArrow : kUpArrow;
}

std::string ReplayRules::shareText(const std::string& player, const std::string& opponent,
                                   uint32_t ownResult) {
    if (ownResult == ResultWon) return "[" + player + " 战胜了 " + opponent + "]";
    if (ownResult == ResultLost) return "[" + opponent + " 战胜了 " + player + "]";
    return "[" + player + " vs " + opponent + "]";
}

uint32_t ReplayRules::shownChange(int32_t change) {
    // The most negative value has no positive twin in 32 bits.
    return change < 0 ? 0u - static_cast<uint32_t>(change) : static_cast<uint32_t>(change);
}
