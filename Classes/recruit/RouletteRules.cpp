/*
 * Works out draws, labels and reveal positions from the roulette record and values passed in,
 * keeping no state of its own. Both the draw decision and the labels go through isFreeOk, so a
 * draw shown as free is also sent as free.
 */
#include "Classes/recruit/RouletteRules.h"

#include <algorithm>
#include <cstdio>

namespace recruit {

namespace {
constexpr int kIconsPerRow = 5;
constexpr float kSingleDrop = 250, kRowsTop = 160, kRowGap = 30;
}  // namespace

uint64_t countdownOf(uint32_t id, const uint64_t barCountdowns[2]) {
    return isGold(id) ? barCountdowns[0] : barCountdowns[1];
}

bool isFreeOk(const KroRouletteData& r, uint64_t countdown) { return freeLeft(r) > 0 && countdown == 0; }

SingleDraw singleDraw(const KroRouletteData& r, uint64_t countdown, uint32_t diamonds) {
    const bool free = isFreeOk(r, countdown);
    // Tested before the price, so a free draw goes through even with no diamonds.
    if (free) return SingleDraw::SendFree;
    // Only diamond draws are checked here; gold shortages come back from the server.
    if (!isGold(r.rouletteType) && singlePrice(r) > diamonds) return SingleDraw::BuyDiamonds;
    return SingleDraw::Send;
}

std::string countdownText(uint64_t seconds) {
    char text[32];
    // Hours are the only part not wrapped: 90061 seconds gives 25:01:01.
    std::snprintf(text, sizeof text, "%02llu:%02llu:%02llu", static_cast<unsigned long long>(seconds / 3600),
                  static_cast<unsigned long long>(seconds / 60 % 60),
                  static_cast<unsigned long long>(seconds % 60));
    return text;
}

FreeLabels freeLabels(const KroRouletteData& r, uint64_t countdown) {
    FreeLabels l;
    // A used-up gold roulette shows no countdown even if one is still running; any other roulette
    // shows it whenever it is above zero.
    if (isGold(r.rouletteType) && freeLeft(r) == 0) {
        l.freeOver = true;
    } else if (countdown > 0) {
        l.countdown = true;
        l.countdownText = countdownText(countdown);
    }
    l.freeNow = isFreeOk(r, countdown);
    l.price = !l.freeNow;
    l.priceText = std::to_string(singlePrice(r));
    l.freeCountText = std::to_string(freeLeft(r)) + "/" + std::to_string(freePerDay(r));
    l.tenPriceText = std::to_string(tenPrice(r));
    return l;
}

void applyDraw(KroRouletteData& r, const tw::Kro::KroRouletteEvent& reply) {
    r.freeCount = reply.playShort;
    r.countdown = reply.playTime;
    r.altCountdown = reply.playWord;
    r.shortD = reply.playTail;
}

const KroRouletteData* otherStandard(const std::vector<KroRouletteData>& list,
                                     const KroRouletteData& current) {
    if (!isStandard(current.rouletteType)) return nullptr;
    // The result points into the list, so it is valid only while the list lives unchanged.
    for (const KroRouletteData& r : list)
        if (isStandard(r.rouletteType) && r.rouletteType != current.rouletteType) return &r;
    return nullptr;
}

void sortPreview(std::vector<PreviewHero>& heroes) {
    std::stable_sort(heroes.begin(), heroes.end(),
                     [](const PreviewHero& a, const PreviewHero& b) { return a.star > b.star; });
}

RevealSpot revealTarget(int index, int count, RevealSpot chest, float areaWidth, float iconHeight) {
    if (count == 1) return {chest.x, chest.y - kSingleDrop};
    const int column = index % kIconsPerRow, row = index / kIconsPerRow;
    // For index 7 of 10, an area 500 wide, icons 100 high and the chest at y 600: column 2 and row
    // 1 give x = 100 * 2.5 = 250 and y = 600 - 160 - 130 = 310.
    return {areaWidth / kIconsPerRow * (static_cast<float>(column) + 0.5f),
            chest.y - kRowsTop - static_cast<float>(row) * (iconHeight + kRowGap)};
}

}  // namespace recruit
