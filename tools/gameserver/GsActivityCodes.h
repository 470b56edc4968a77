#pragma once

#include <cstdint>

// The activity codes the server answers: a reward's claim (also a wheel's or lucky draw's draw) and
// the limited-time heroes.
namespace gs {
namespace code {
constexpr uint16_t kGetEnergyReq = 0x308, kGetEnergyRes = 0x309;
// The limited-time heroes: the offer (answer and state push) and a draw.
constexpr uint16_t kLimitTimeHeroReq = 0x600, kLimitTimeHeroRes = 0x601, kLimitTimeHeroNotify = 0x602;
constexpr uint16_t kActivityRouletteReq = 0x604, kActivityRouletteRes = 0x605;
}  // namespace code
}  // namespace gs
