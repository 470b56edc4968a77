#pragma once

#include <cstdint>

// The codes of what the battle's popups send besides the battle entries.
namespace gs {
namespace code {
constexpr uint16_t kSetLineUpReq = 0x142, kSetLineUpRes = 0x143;
constexpr uint16_t kPvpRankingRefreshReq = 0x198, kPvpRankingRefreshRes = 0x199;
}  // namespace code
}  // namespace gs
