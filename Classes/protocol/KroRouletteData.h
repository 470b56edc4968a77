#pragma once

#include <cstdint>
#include <vector>

#include "framework/core/Object.h"
#include "framework/core/StringT.h"

namespace tw {
namespace Kro {

// One recruitment roulette (1 and 2 the two bar roulettes, above 2 the map recruitment); kept
// by value in lists.
class KroRouletteData : public tw::BaseRefObject {
  public:
    KroRouletteData() = default;
    KroRouletteData(const KroRouletteData&) = default;
    KroRouletteData& operator=(const KroRouletteData&) = default;
    ~KroRouletteData() override {}

    uint32_t rouletteType = 0;
    tw::String name;
    uint16_t shortA = 0;
    uint16_t freeCount = 0;  // free draws left
    uint16_t shortB = 0;
    uint64_t countdown = 0;     // seconds until the free draws refill
    uint32_t altCountdown = 0;  // seconds until the next free draw
    uint8_t byteA = 0;
    uint8_t byteB = 0;
    uint32_t wordA = 0;
    uint8_t byteC = 0;
    uint32_t price = 0;
    uint16_t shortD = 0;
    std::vector<uint32_t> ids;
};

}  // namespace Kro
}  // namespace tw
