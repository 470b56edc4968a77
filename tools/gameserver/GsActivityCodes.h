#pragma once

#include <cstdint>

// The code of an activity reward's claim (also a wheel's or lucky draw's draw) the server answers.
namespace gs {
namespace code {
constexpr uint16_t kGetEnergyReq = 0x308, kGetEnergyRes = 0x309;
}  // namespace code
}  // namespace gs
