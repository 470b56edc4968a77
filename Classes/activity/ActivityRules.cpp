/*
 * Turns activity data into decisions for the popup and its pages, keeping no state between calls.
 * Types choose a page and an icon, and task states decide the red dot and the order. For the
 * wheel, sectorFor picks the sector from the rewards, turnDegrees gives the spin, and
 * restingDegrees brings the final angle back into one turn for the next spin.
 */
#include "Classes/activity/ActivityRules.h"

#include <algorithm>
#include <cmath>

#include "Classes/protocol/KroPlayerItem.h"

namespace ActivityRules {

// The position in this table is the sector number that turnDegrees multiplies by 36, so reordering
// it moves where the wheel stops.
const int kSectorRatios[kSectorCount] = {30, 14, 25, 11, 15, 18, 20, 12, 16, 13};

namespace {
constexpr int kFullTurn = 360;
// A preselected entry from this index on is scrolled into view.
constexpr int kScrollFromIndex = 4;
// Entries shown past the preselected one.
constexpr int kScrollLead = 2;
}  // namespace

Page pageOf(uint32_t type) {
    switch (type) {
        case TypeMealEnergy:
            return Page::MealEnergy;
        case TypeServerOpening:
        case TypeLevelGifts:
            return Page::CostDiamond;
        case TypeExchange:
            return Page::Exchange;
        case TypeFirstRecharge:
            return Page::FirstRecharge;
        case TypeVipShop:
            return Page::VipShop;
        case TypeGrowthFund:
            return Page::GrowthFund;
        case TypeLimitTimeHeroes:
            return Page::LimitTimeHeroes;
        case TypeDiamondWheel:
            return Page::DiamondWheel;
        case TypeLuckyDraw:
            return Page::LuckyDraw;
        default:
            return Page::Common;
    }
}

std::string menuIconPath(uint32_t type) {
    static const char* const kIcons[kTypeCount] = {
        "huodong/hd-tili.png",      "huodong/hd-kaifu.png",    "huodong/hd-dengji.png",
        "huodong/hd-leihao.png",    "huodong/hd-leichong.png", "huodong/hd-duihuan.png",
        "huodong/hd-shouchong.png", "huodong/hd-vipshop.png",  "huodong/hd-denglu.png",
        "huodong/hd-danchong.png",  "huodong/hd-jijin.png",    "huodong/hd-zhaomu.png",
        "huodong/hd-zuanshi.png",   "huodong/hd-choujiang.png"};
    // Type 0 must be refused too, since the index is type - 1. Raising kTypeCount calls for a new
    // path above, or the last entry would be null.
    if (type < 1 || type > kTypeCount) return std::string();
    return kIcons[type - 1];
}

bool hasClaimable(const tw::Kro::KroActivityInfo& activity) {
    for (const tw::Ref<tw::Kro::KroActivityTask>& task : activity.tasks)
        if (task && task->state == StateClaimable) return true;
    return false;
}

void sortTasks(tw::Kro::KroActivityInfo& activity) {
    if (activity.activityType == TypeMealEnergy) return;
    auto& tasks = activity.tasks;
    auto first = tasks.begin();
    if (activity.activityType == TypeGrowthFund && first != tasks.end()) ++first;
    // The partition is stable: states 3, 2, 1, 3 become 2, 1, 3, 3. Null tasks count as unclaimed
    // and stay in front.
    std::stable_partition(first, tasks.end(), [](const tw::Ref<tw::Kro::KroActivityTask>& t) {
        return !t || t->state != StateClaimed;
    });
}

float menuScrollPercent(int selected, int count) {
    if (count <= 0 || selected < kScrollFromIndex) return -1.0f;
    // The cap keeps the result within 100: index 9 of 10 gives min(11, 10), so 100 percent.
    return static_cast<float>(std::min(selected + kScrollLead, count)) * 100.0f / static_cast<float>(count);
}

int sectorFor(const std::vector<tw::Kro::KroMailAttachment>& rewards, uint32_t price) {
    if (price == 0) return kNoSector;
    int candidate = kNoSector;
    for (const tw::Kro::KroMailAttachment& reward : rewards) {
        if (reward.kind != tw::Kro::KroPlayerItemTypeDiamond) continue;
        // Widened to 64 bits so that the product cannot overflow. The division drops the
        // remainder: 140 diamonds at price 100 give 14, sector 1, and so do 149. A ratio not in
        // the table leaves an earlier match standing.
        const uint64_t ratio = static_cast<uint64_t>(reward.count) * 10u / price;
        for (int sector = 0; sector < kSectorCount; ++sector) {
            if (static_cast<uint64_t>(kSectorRatios[sector]) == ratio) {
                candidate = sector;
                break;
            }
        }
    }
    return candidate;
}

// From rotation 0, sector 2 turns 3943 - 72 = 3871 degrees and rests at 271. From 271 the same
// sector takes 3600, ten full turns, and rests at 271 again.
int turnDegrees(int sector, float currentRotation) {
    return kSpinEndDegrees - kSectorDegrees * sector - static_cast<int>(currentRotation);
}

int restingDegrees(float rotation) {
    const int angle = static_cast<int>(rotation) % kFullTurn;
    // In C++ the remainder keeps the sign of the dividend, so -30 stays -30 and becomes 330 here.
    return angle < 0 ? angle + kFullTurn : angle;
}

}  // namespace ActivityRules
