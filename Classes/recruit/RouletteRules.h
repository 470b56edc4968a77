#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Classes/protocol/KroFriendReplies.h"
#include "Classes/protocol/KroRouletteData.h"

// The recruitment roulettes' rules, without a screen: which roulette is which, its free draw and
// its prices as the labels show them, the check before a single draw, a draw reply applied to the
// record, and the switch between the two bar roulettes.
namespace recruit {

using tw::Kro::KroRouletteData;

constexpr uint32_t kGoldRoulette = 1, kDiamondRoulette = 2, kFirstMapRoulette = 3;

// The record's fields under their meaning (the wire reader names them by position).
inline uint32_t singlePrice(const KroRouletteData& r) { return r.wordA; }
inline uint32_t tenPrice(const KroRouletteData& r) { return r.price; }
inline uint16_t freeLeft(const KroRouletteData& r) { return r.freeCount; }
inline uint16_t freePerDay(const KroRouletteData& r) { return r.shortB; }
inline uint16_t drawMark(const KroRouletteData& r) { return r.shortD; }
inline uint16_t reportKind(const KroRouletteData& r) { return r.shortA; }
inline bool isLocked(const KroRouletteData& r) { return r.byteA != 0; }

inline bool isStandard(uint32_t id) { return id < kFirstMapRoulette; }
inline bool isGold(uint32_t id) { return id == kGoldRoulette; }
inline bool isMap(uint32_t id) { return id >= kFirstMapRoulette; }

// The free-draw countdown a roulette goes by: the gold roulette's own, the diamond one's for
// every other roulette.
uint64_t countdownOf(uint32_t id, const uint64_t barCountdowns[2]);
bool isFreeOk(const KroRouletteData& r, uint64_t countdown);

// What a press of the single draw does.
enum class SingleDraw { Send, SendFree, BuyDiamonds };
SingleDraw singleDraw(const KroRouletteData& r, uint64_t countdown, uint32_t diamonds);

// The free-draw and price labels of one roulette.
struct FreeLabels {
    bool freeOver = false;      // the gold roulette has no free draw left
    bool countdown = false;     // the countdown panel
    std::string countdownText;  // hours not wrapped at a day
    bool freeNow = false;       // a free draw is available
    bool price = false;         // the single price, shown while no draw is free
    std::string priceText, freeCountText, tenPriceText;
};
FreeLabels freeLabels(const KroRouletteData& r, uint64_t countdown);
std::string countdownText(uint64_t seconds);

// A successful draw reply's new free-draw state on the record it belongs to.
void applyDraw(KroRouletteData& r, const tw::Kro::KroRouletteEvent& reply);

// The first standard roulette of the list with another id than the current one; null when the
// current one is a map roulette or the list has no other.
const KroRouletteData* otherStandard(const std::vector<KroRouletteData>& list,
                                     const KroRouletteData& current);

// A hero of the preview: its id and its starting star.
struct PreviewHero {
    uint32_t id = 0;
    int star = 0;
};
// Highest star first, equal stars in their order.
void sortPreview(std::vector<PreviewHero>& heroes);

// Where the reveal's icon of `index` lands: one reward below the chest, more in rows of five.
struct RevealSpot {
    float x = 0, y = 0;
};
RevealSpot revealTarget(int index, int count, RevealSpot chest, float areaWidth, float iconHeight);

}  // namespace recruit
