/*
 * Holds the decisions of the tour as plain functions without state, so a result depends on the
 * arguments alone. Some deal with map stages, others with card kinds. The kinds are spelled out in
 * several switches and one table, which have to agree: a new kind needs its follow-up, colour,
 * pick limit and, if it has one, its effect.
 */
#include "Classes/tour/TourRules.h"

namespace TourRules {

// The picture repeats every six stages. For index 7 and current 9, 7 % 6 is 1 and the stage is
// passed, which gives tb_xhbxa2. Even indices keep the default picture, and a stage ahead only has
// its flag set.
StageLook stageLook(uint32_t index, uint32_t current) {
    StageLook look;
    if (index > current) {
        look.ahead = true;
        return look;
    }
    const bool passed = index < current;
    switch (index % 6) {
        case 1:
            look.picture = passed ? "xunhui/tb_xhbxa2.png" : "xunhui/tb_xhbxa1.png";
            break;
        case 5:
            look.picture = passed ? "xunhui/tb_xhbxb2.png" : "xunhui/tb_xhbxb1.png";
            break;
        case 3:
            look.picture = passed ? "xunhui/tb_jihuika2.png" : "xunhui/tb_jihuika1.png";
            break;
        default:
            break;
    }
    return look;
}

StageAction touchAction(uint32_t index, uint32_t current, uint8_t kind) {
    if (index != current) return StageAction::None;
    switch (kind) {
        case StageBox:
            return StageAction::OpenBox;
        case StageChance:
            return StageAction::ChanceCards;
        case StageFight:
            return StageAction::Enemy;
        default:
            return StageAction::None;
    }
}

// A negative remembered value means none yet and becomes the current stage without animation. With
// 4 remembered and 6 current the step animates and remembers 6; with 3 it catches up silently, as
// 3 is odd; with 5 nothing changes, because it is only one behind.
PassedStep passedStep(int remembered, int current) {
    PassedStep step;
    step.remembered = remembered < 0 ? current : remembered;
    const int r = step.remembered;
    if (r >= 0 && r < current - 1) {
        step.animate = r % 2 == 0;
        step.remembered = current;
    }
    return step;
}

float scrollPercent(float x, float halfView, float mapWidth) {
    // A stage exactly half a view from the start still belongs to the start, not the far end.
    if (x <= halfView) return 1.0f;
    // With half a view of 400 and a map of 2000, x = 500 gives 25, while x = 1700 lies past 1600
    // and gives 100.
    if (mapWidth > 0 && x < mapWidth - halfView) return x * 100.0f / mapWidth;
    return 100.0f;
}

// Covers kinds 1 to 13. The 0 that stands for an empty or unknown slot goes home.
AfterReveal afterReveal(unsigned kind) {
    switch (kind) {
        case 2:
        case 4:
        case 5:
        case 8:
            return AfterReveal::PickHeroes;
        case 1:
        case 3:
        case 6:
        case 7:
        case 9:
        case 10:
        case 11:
        case 12:
        case 13:
            return AfterReveal::UseNow;
        default:
            return AfterReveal::GoHome;
    }
}

// Must return a name for the same kinds that afterReveal lets through, and only names that the
// chance view recognises as colours.
const char* revealColour(unsigned kind) {
    switch (kind) {
        case 1:
        case 2:
        case 3:
        case 4:
        case 5:
        case 6:
            return "green";
        case 7:
        case 9:
        case 10:
        case 11:
        case 13:
            return "purple";
        case 8:
            return "red";
        case 12:
            return "yellow";
        default:
            return nullptr;
    }
}

// Keep in step with useEffectFile: the effect is played only if both return a name.
const char* useEffect(unsigned kind) {
    switch (kind) {
        case 1:
            return "fuhuodanren";
        case 3:
            return "fuhuoquanti";
        case 6:
            return "quantihuifu";
        case 7:
            return "xingdonglihuifu";
        default:
            return nullptr;
    }
}

const char* useEffectFile(unsigned kind) {
    switch (kind) {
        case 1:
            return "fuhuodanren.csb";
        case 3:
            return "fuhuoquanti.csb";
        case 6:
            return "quantihuifu.csb";
        case 7:
            return "xingdonglihuifu.csb";
        default:
            return nullptr;
    }
}

bool pickerPlaysEffect(unsigned kind) { return kind == 4 || kind == 5; }

// Indexed by kind; entry 0 only fills the gap. Kind 4 allows one hero, kind 5 three, and kinds
// past the table one.
int pickLimit(unsigned kind) {
    static const int kLimits[] = {1, 1, 1, 3, 1, 3, 3, 3, 3, 3, 3, 3, 3, 3};
    return kind < sizeof(kLimits) / sizeof(kLimits[0]) ? kLimits[kind] : 1;
}

// Two candidates lower a limit of 3 to 2. For kKindPickExactly the limit stands, so too few
// candidates end in a refusal.
int pickLimit(unsigned kind, size_t candidates) {
    const int limit = pickLimit(kind);
    if (kind == kKindPickExactly) return limit;
    return static_cast<size_t>(limit) > candidates ? static_cast<int>(candidates) : limit;
}

// With a limit of 3, three picks are sent, two ask first and none is refused; kKindPickExactly
// refuses two as well. A limit of 0 or less sends even without a pick.
Confirm confirm(unsigned kind, size_t picked, int limit) {
    const size_t wanted = limit < 0 ? 0 : static_cast<size_t>(limit);
    if (picked >= wanted) return Confirm::Send;
    if (picked > 0 && kind != kKindPickExactly) return Confirm::Ask;
    return Confirm::Refuse;
}

int hpPercent(uint32_t hp, uint32_t maxHp) {
    if (maxHp == 0) return 0;
    // Widened to 64 bits because hp * 100 would overflow 32 bits above 42949672. The result is
    // rounded down, so 1 of 300 gives 0.
    return static_cast<int>(static_cast<uint64_t>(hp) * 100 / maxHp);
}

}  // namespace TourRules
