#pragma once

#include <cstdint>

// The magnetic-field upgrade, auto-fight, seat and tip codes the server speaks.
namespace gs {
namespace code {
constexpr uint16_t kShowTipNotify = 0x408;
constexpr uint16_t kBuyAutoFightReq = 0x40C, kBuyAutoFightRes = 0x40D;
constexpr uint16_t kBuyCharPlaceReq = 0x40E, kBuyCharPlaceRes = 0x40F;
constexpr uint16_t kFieldFillReq = 0x415, kFieldFillRes = 0x416;
constexpr uint16_t kFieldUpgradeInfoReq = 0x417, kFieldUpgradeInfoRes = 0x418;
constexpr uint16_t kFieldUpgradeAttributeReq = 0x419, kFieldUpgradeAttributeRes = 0x41A;
constexpr uint16_t kFieldUpgradeFormationReq = 0x41B, kFieldUpgradeFormationRes = 0x41C;
}  // namespace code
}  // namespace gs
