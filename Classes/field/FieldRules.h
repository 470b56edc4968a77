#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Classes/protocol/KroGameServerCompositeCommands.h"
#include "framework/core/Ref.h"

// The magnetic field's rules without a screen: the quality, frame and badge of a grade, the slots
// a dragged hero may land on, what a release does, the fill request it becomes, the bottom pages,
// the picker's order and the unlock effects of a level-up.
namespace field {

constexpr int kBoardSlots = 23;       // slot images of the board
constexpr int kHeadsPerPage = 10;     // bottom heads a page
constexpr float kDragStart = 20;      // points a press moves before it drags
constexpr float kTakeOutAbove = 800;  // a slot head released above this y leaves the field

int gradeQuality(int grade);
// The slot frame of a quality ("community/..."), and a grade's badge ("" for none).
std::string qualityFrame(int quality);
std::string gradeBadge(int grade);

// Slots shown and usable for a level's open slot count.
int shownSlots(unsigned openCount);
// Bottom pages for the heroes not in the field: one page even without any.
int pageCount(size_t heroes);
bool dragStarts(float dx, float dy);

// One board slot as the drag sees it.
struct FieldSlot {
    bool exists = false;     // has its point row and its image
    unsigned needGrade = 0;  // lowest grade that may stand here
    uint32_t hero = 0;       // who stands here (0 empty)
    bool heroKnown = false;  // the standing hero's roster entry is known
    int heroGrade = 0;
};
// Where a hero of `grade` may be dropped, per slot; `fromSlot` is the slot the drag began on
// (-1 from the bottom pages): a hero there can only move onto an occupied slot when the occupant
// may stand in the slot the drag came from.
std::vector<bool> allowedSlots(const std::vector<FieldSlot>& slots, unsigned openCount, int grade,
                               int fromSlot);

// What a release does.
struct Drop {
    enum Kind { SnapBack, Place, Move, TakeOut };
    Kind kind = SnapBack;
    int slot = -1;       // the slot filled, moved from or emptied
    uint32_t hero = 0;   // the hero placed or moved
    int target = -1;     // a move's destination
    uint32_t other = 0;  // who stood there
};
// `hit` is the allowed slot under the finger (-1 none); `occupant` who stands in it.
Drop dropAt(int hit, int fromSlot, uint32_t hero, uint32_t occupant, float releaseY);

// The fill request of a drop (none for a snap back).
tw::Ref<tw::Kro::KroGameServerFieldFillCharCommand> fillCommand(const Drop& drop);

// The picker's heroes: the partners of heroes in the field first, each in the given order.
// Answers the number of partners at the head.
int pickerOrder(std::vector<uint32_t>& heroes, const std::function<bool(uint32_t)>& isPartner);

// The slots a level-up opens and when each one's unlock effect starts.
struct Unlock {
    int slot;
    float delay;
};
std::vector<Unlock> unlocks(unsigned oldOpen, unsigned newOpen);

// The five field attributes: name and icon ("" outside 0-4).
constexpr int kAttributes = 5;
std::string attributeName(int index);
std::string attributeIcon(int index);
// A bar's percent of a value against its cap: 0 for a cap of 0, never beyond 100; `gained` is
// taken off first (never below 0) for the start of a growing bar.
float barPercent(unsigned value, unsigned cap, unsigned gained = 0);
// The twelve team bonuses of the field's relationships, in display order.
struct TeamBonus {
    const char* name;
    int icon;         // "icon/attribute/att-%d.png"
    unsigned effect;  // the skill effect type summed over the field
    bool flat;        // shows the flat sum, else the percentage sum
};
constexpr int kTeamBonuses = 12;
const TeamBonus& teamBonus(int index);  // index 0-11
// "+%d.%d%%" of a bonus in 1/10000 (15.5% from 1505, 15.50% from 1550), never below 0.
std::string bonusText(int value);

// What the next level adds to a count: 0 when it would shrink.
unsigned levelGain(unsigned current, unsigned next);

}  // namespace field
