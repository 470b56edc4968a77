#pragma once

#include <cstdint>

// The codes of the main city's requests: the profile's rename and head change, the gift code,
// the player record asked again, and the hidden shops summoned.
namespace gs {
namespace code {
constexpr uint16_t kQuerySelfInfoReq = 0x025;
constexpr uint16_t kShopShowStatusNotify = 0x05C, kOpenShopReq = 0x05D, kOpenShopRes = 0x05E;
constexpr uint16_t kPlayerUpdateDataReq = 0x0BE, kPlayerUpdateDataRes = 0x0BF;
constexpr uint16_t kCodeExchangeReq = 0x500, kCodeExchangeRes = 0x501;
}  // namespace code
}  // namespace gs
