/*
 * Holds the small display rules of the relationship panel as functions of their arguments alone.
 */
#include "Classes/field/RelationRules.h"

namespace field {

int relationKindIcon(unsigned kind) { return kind >= 1 && kind <= 3 ? static_cast<int>(kind) : 1; }

int heroKindIcon(unsigned kind) { return kind >= 3 ? 3 : static_cast<int>(kind); }

// Stars count from 0: with 4 required and a stored star of 2, frames 0 to 3 show and marks 0 to 2
// are lit.
StarMarks starMarks(unsigned required, int storedStar) {
    StarMarks marks;
    for (int s = 0; s < kStarMarks; ++s) {
        marks.frame[s] = static_cast<unsigned>(s) < required;
        marks.lit[s] = marks.frame[s] && s <= storedStar;
    }
    return marks;
}

std::string kindCountText(const std::string& prefix, unsigned count, unsigned required) {
    return prefix + std::to_string(count) + "/" + std::to_string(required);
}

bool showsTakeOut(bool otherPlayer, bool inField) { return !otherPlayer && inField; }

}  // namespace field
