#pragma once

#include <cstdint>

// The codes of the shops' refresh and sale, the mission reward, the sign-in claim, the gold and
// energy purchases and the recharge order the server answers.
namespace gs {
namespace code {
constexpr uint16_t kFlushShopReq = 0x05A, kFlushShopRes = 0x05B;
constexpr uint16_t kSignInAwardReq = 0x074, kSignInAwardRes = 0x075;
constexpr uint16_t kMissionReceiveReq = 0x088, kMissionReceiveRes = 0x089;
constexpr uint16_t kGoldExchangeReq = 0x300, kGoldExchangeRes = 0x301;
constexpr uint16_t kBuyEnergyReq = 0x302, kBuyEnergyRes = 0x303;
constexpr uint16_t kGetRechargeOrderIdReq = 0x405, kGetRechargeOrderIdRes = 0x406;
constexpr uint16_t kWaresBuySuccessNotify = 0x407;
}  // namespace code
}  // namespace gs
