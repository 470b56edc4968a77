// The activities popup's rules without a screen: which page serves an activity type, the
// events-menu icons, the task order (claimed last), the red dot, the menu's opening scroll and the
// diamond wheel's sector rule and spin angles.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Classes/protocol/KroActivityReplies.h"
#include "framework/core/Ref.h"

namespace ActivityRules {

// Activity types the server sends (1 to 14); any other value is possible.
enum ActivityType : uint32_t {
    TypeMealEnergy = 1,
    TypeServerOpening = 2,
    TypeLevelGifts = 3,
    TypeConsumption = 4,
    TypeRecharge = 5,
    TypeExchange = 6,
    TypeFirstRecharge = 7,
    TypeVipShop = 8,
    TypeDailyLogin = 9,
    TypeSingleRecharge = 10,
    TypeGrowthFund = 11,
    TypeLimitTimeHeroes = 12,
    TypeDiamondWheel = 13,
    TypeLuckyDraw = 14,
};
constexpr uint32_t kTypeCount = 14;

// Task states every page reads.
enum TaskState : uint16_t {
    StateClaimable = 2,
    StateClaimed = 3,
    StateMealMissed = 4,
    StateNeedsRecharge = 5,
    // The limited-time draw's first task without a free draw left (no red dot).
    StateNothingToClaim = 5,
};

enum class Page {
    MealEnergy,
    CostDiamond,  // server-opening and level gifts
    Common,       // consumption, recharge, log-in, single recharge and every unlisted type
    Exchange,
    FirstRecharge,
    VipShop,
    GrowthFund,
    LimitTimeHeroes,
    DiamondWheel,
    LuckyDraw,
};

Page pageOf(uint32_t activityType);
// The activities menu's icon of a type; "" outside 1 to 14 (the layout's picture stays).
std::string menuIconPath(uint32_t activityType);

// Whether some task of the activity can be claimed now.
bool hasClaimable(const tw::Kro::KroActivityInfo& activity);
// Claimed tasks last, each part in its order; the meal-energy list is never sorted and the growth
// fund's first task (the fund itself) stays first.
void sortTasks(tw::Kro::KroActivityInfo& activity);

// The menu's opening scroll, in percent, for a preselected entry far down the list; negative when
// the menu does not scroll.
float menuScrollPercent(int selected, int count);

// The wheel: ten sectors, each a diamond multiplier in tenths.
constexpr int kSectorCount = 10;
extern const int kSectorRatios[kSectorCount];
constexpr int kNoSector = -1;
constexpr int kSectorDegrees = 36;
// A spin ends at this angle less the sector's, more than nine turns from its start.
constexpr int kSpinEndDegrees = 3943;
// The sector whose multiplier matches count x 10 / price of a diamond reward, the last matching
// reward deciding; kNoSector without one or when the price is 0 (no ratio exists).
int sectorFor(const std::vector<tw::Kro::KroMailAttachment>& rewards, uint32_t price);
// The turn from the wheel's current rotation onto the sector.
int turnDegrees(int sector, float currentRotation);
// The resting angle after a spin, in [0, 360).
int restingDegrees(float rotation);

}  // namespace ActivityRules
