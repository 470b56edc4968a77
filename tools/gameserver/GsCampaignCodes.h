#pragma once

#include <cstdint>

// The campaign's and the newbie guide's message codes (numbers as on the wire).
namespace gs {
namespace code {
constexpr uint16_t kPveMopUpReq = 0x066, kPveMopUpRes = 0x067;
constexpr uint16_t kPveAcceptTrophyReq = 0x06A, kPveAcceptTrophyRes = 0x06B;
constexpr uint16_t kUpdateNewbieGuideReq = 0x202, kUpdateNewbieGuideRes = 0x203;
constexpr uint16_t kBuyBattleCountReq = 0x208, kBuyBattleCountRes = 0x209;
constexpr uint16_t kPveSectionStarNotify = 0x068;
}  // namespace code
}  // namespace gs
