#pragma once

#include <string>

// What the relationship panel shows of a hero's relationships, without a screen: the kind
// pictures, the star marks of a star relationship, the kind-count line and the take-out button.
namespace field {

enum RelationType { RelationTypePartners = 1, RelationTypeStars = 2, RelationTypeKindCount = 3 };
constexpr int kRelationSlots = 4;  // relationships a hero has
constexpr int kRelationPartners = 3;
constexpr int kStarMarks = 5;

// The kind picture ("zy-%d.png") of a kind-count relationship: kinds 1 to 3 as they are, any
// other as 1.
int relationKindIcon(unsigned kind);
// The kind picture of a hero: 3 for any kind of 3 or more.
int heroKindIcon(unsigned kind);

// The stars of a star relationship: a frame for each star required, lit up to the hero's stored
// star (stars count from 0; below 0 lights none).
struct StarMarks {
    bool frame[kStarMarks] = {};
    bool lit[kStarMarks] = {};
};
StarMarks starMarks(unsigned required, int storedStar);

// "%s%d/%d" of the description, the heroes of the kind in the field and the number required.
std::string kindCountText(const std::string& prefix, unsigned count, unsigned required);

// The take-out button: only for the player's own hero standing in the field.
bool showsTakeOut(bool otherPlayer, bool inField);

}  // namespace field
