#pragma once

#include <cstdint>

// The hero experience feed and the map recruitment count the server speaks.
namespace gs {
namespace code {
constexpr uint16_t kCharacterAddExpReq = 0x0B8, kCharacterAddExpRes = 0x0B9;
constexpr uint16_t kGetMapRouletteCountReq = 0x502, kGetMapRouletteCountRes = 0x503;
constexpr uint16_t kGetMapRouletteCountNotify = 0x504;
}  // namespace code
}  // namespace gs
