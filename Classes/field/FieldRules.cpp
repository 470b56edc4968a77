/*
 * Works out drag, paging, bar and level-up results from plain numbers and constant tables, keeping
 * no state between calls. A drag runs through it in order: dragStarts separates it from a tap,
 * allowedSlots marks the slots that may take the hero, dropAt turns the release into a Drop, and
 * fillCommand turns that Drop into a request. dropAt checks no grades itself, so its hit must
 * already be filtered by allowedSlots. Lookups outside a table fall back to an empty string or the
 * first entry.
 */
#include "Classes/field/FieldRules.h"

#include <cmath>

namespace field {

namespace {
// Indexed by grade, 0 to 14. kBadges must keep the same length, because kGrades is counted from
// this table and bounds both.
const int kQualityOfGrade[] = {0, 1, 1, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 4};
const char* const kFrames[] = {"field-add-white.png", "field-add-green.png", "field-add.png",
                               "field-add-purple.png", "field-add-yellow.png"};
const char* const kBadges[] = {
    "",           "",         "lv-1.png", "", "lan-1.png",   "lan-2.png",   "",
    "zi-1.png",   "zi-2.png", "zi-3.png", "", "huang-1.png", "huang-2.png", "huang-3.png",
    "huang-4.png"};
constexpr int kGrades = static_cast<int>(sizeof kQualityOfGrade / sizeof kQualityOfGrade[0]);
constexpr float kFirstUnlock = 0.2f, kUnlockStep = 0.15f;
enum FillMode : uint8_t { kPlace = 0, kTakeOut = 1, kMove = 2 };
}  // namespace

int gradeQuality(int grade) { return grade >= 0 && grade < kGrades ? kQualityOfGrade[grade] : 0; }

std::string qualityFrame(int quality) {
    if (quality < 0 || quality > 4) quality = 0;
    return std::string("community/") + kFrames[quality];
}

std::string gradeBadge(int grade) {
    // An empty entry means no badge; the first grade of each quality (0, 1, 3, 6, 10) has one, and
    // stopping here avoids returning a bare folder path.
    if (grade < 0 || grade >= kGrades || !*kBadges[grade]) return "";
    return std::string("community/") + kBadges[grade];
}

int shownSlots(unsigned openCount) {
    // Comparing before the cast keeps a huge unsigned count from turning negative.
    return openCount < kBoardSlots ? static_cast<int>(openCount) : kBoardSlots;
}

// Rounds up: 10 heroes fill one page, 11 need two. Zero is handled apart because heroes - 1 would
// wrap around.
int pageCount(size_t heroes) { return heroes == 0 ? 1 : static_cast<int>((heroes - 1) / kHeadsPerPage + 1); }

// Each axis is tested alone and strictly, so a move of (20, 20) is still a press.
bool dragStarts(float dx, float dy) { return std::fabs(dx) > kDragStart || std::fabs(dy) > kDragStart; }

std::vector<bool> allowedSlots(const std::vector<FieldSlot>& slots, unsigned openCount, int grade,
                               int fromSlot) {
    std::vector<bool> allowed(slots.size(), false);
    const int open = shownSlots(openCount);
    // Stays null for a drag from the bottom pages or an index past the list; in the latter case
    // occupied slots are refused below.
    const FieldSlot* from = fromSlot >= 0 && static_cast<size_t>(fromSlot) < slots.size()
                                ? &slots[static_cast<size_t>(fromSlot)]
                                : nullptr;
    for (size_t s = 0; s < slots.size() && static_cast<int>(s) < open; ++s) {
        const FieldSlot& slot = slots[s];
        if (!slot.exists || grade < static_cast<int>(slot.needGrade)) continue;
        // Only board drags swap. If the origin needs grade 5 and the occupant is grade 4, the move
        // is refused even when the dragged hero qualifies. From the bottom pages an occupied slot
        // stays allowed.
        if (fromSlot >= 0 && slot.hero != 0) {
            // A swap: the hero standing here goes to the slot the drag came from.
            if (!from || !from->exists || !slot.heroKnown ||
                slot.heroGrade < static_cast<int>(from->needGrade))
                continue;
        }
        allowed[s] = true;
    }
    return allowed;
}

// Branch order matters: a release back on the origin slot fails the first two tests, so height
// alone decides between taking out and snapping back. A bottom hero released over no slot snaps
// back at any height.
Drop dropAt(int hit, int fromSlot, uint32_t hero, uint32_t occupant, float releaseY) {
    Drop d;
    if (hit >= 0 && fromSlot < 0) {
        d.kind = Drop::Place;
        d.slot = hit;
        d.hero = hero;
    } else if (hit >= 0 && hit != fromSlot) {
        d.kind = Drop::Move;
        d.slot = fromSlot;
        d.hero = hero;
        d.target = hit;
        d.other = occupant;
    } else if (fromSlot >= 0 && releaseY > kTakeOutAbove) {
        d.kind = Drop::TakeOut;
        d.slot = fromSlot;
    }
    return d;
}

tw::Ref<tw::Kro::KroGameServerFieldFillCharCommand> fillCommand(const Drop& drop) {
    // Callers get a null reference when there is nothing to send. The slot check also keeps -1
    // from becoming 255 in the cast below.
    if (drop.kind == Drop::SnapBack || drop.slot < 0)
        return tw::Ref<tw::Kro::KroGameServerFieldFillCharCommand>();
    const uint32_t hero = drop.kind == Drop::TakeOut ? 0 : drop.hero;
    tw::Ref<tw::Kro::KroGameServerFieldFillCharCommand> c(
        new tw::Kro::KroGameServerFieldFillCharCommand(static_cast<uint8_t>(drop.slot), hero));
    // Drop::Kind numbers its cases differently from FillMode, so the kind is mapped rather than
    // cast.
    c->operation = drop.kind == Drop::Place ? kPlace : drop.kind == Drop::TakeOut ? kTakeOut : kMove;
    if (drop.kind == Drop::Move) {
        c->secondSlot = static_cast<uint8_t>(drop.target);
        c->secondHeroId = drop.other;
    }
    return c;
}

// Splitting into two lists keeps the given order within each group. With an empty isPartner the
// order is unchanged and the count is 0.
int pickerOrder(std::vector<uint32_t>& heroes, const std::function<bool(uint32_t)>& isPartner) {
    std::vector<uint32_t> partners, others;
    for (uint32_t id : heroes) (isPartner && isPartner(id) ? partners : others).push_back(id);
    const int count = static_cast<int>(partners.size());
    partners.insert(partners.end(), others.begin(), others.end());
    heroes.swap(partners);
    return count;
}

std::vector<Unlock> unlocks(unsigned oldOpen, unsigned newOpen) {
    std::vector<Unlock> out;
    const int top = shownSlots(newOpen);
    // Going from 3 open slots to 5 yields slot 3 at 0.2 and slot 4 at 0.35. Nothing is added when
    // the count does not grow or is already at the board's limit.
    for (int k = 0; static_cast<int>(oldOpen) + k < top; ++k)
        out.push_back({static_cast<int>(oldOpen) + k, kFirstUnlock + kUnlockStep * static_cast<float>(k)});
    return out;
}

std::string attributeName(int index) {
    static const char* const kNames[kAttributes] = {"生命", "拳术攻击", "腿法攻击", "拳术防御", "腿法防御"};
    return index >= 0 && index < kAttributes ? kNames[index] : "";
}

std::string attributeIcon(int index) {
    return index >= 0 && index < kAttributes ? "icon/attribute/att-" + std::to_string(index + 1) + ".png"
                                             : "";
}

float barPercent(unsigned value, unsigned cap, unsigned gained) {
    if (cap == 0) return 0;
    // Guards the unsigned subtraction from wrapping. Value 50, gained 20 and cap 200 give 30, so
    // 15 percent.
    const unsigned v = value > gained ? value - gained : 0;
    const float p = static_cast<float>(v) * 100 / static_cast<float>(cap);
    return p > 100 ? 100 : p;
}

// Icon numbers skip 9, so an icon must be read from the entry, not derived from the index. A bad
// index yields the first entry, since a reference has to be returned.
const TeamBonus& teamBonus(int index) {
    static const TeamBonus kBonuses[kTeamBonuses] = {
        {"生命", 1, 10, false},        {"拳术攻击", 2, 11, false},    {"腿法攻击", 3, 12, false},
        {"拳术防御", 4, 13, false},    {"腿法防御", 5, 14, false},    {"生命恢复", 6, 15, false},
        {"暴击率", 7, 16, true},       {"暴击伤害", 8, 17, true},     {"格挡率", 10, 19, true},
        {"初始行动力", 11, 20, false}, {"最大行动力", 12, 21, false}, {"行动力恢复", 13, 22, false}};
    return kBonuses[index >= 0 && index < kTeamBonuses ? index : 0];
}

std::string bonusText(int value) {
    if (value < 0) value = 0;
    return "+" + std::to_string(value / 100) + "." + std::to_string(value % 100) + "%";
}

unsigned levelGain(unsigned current, unsigned next) { return next > current ? next - current : 0; }

}  // namespace field
