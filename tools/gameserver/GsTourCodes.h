#pragma once

#include <cstdint>

// The tour's and the trial halls' codes the server answers.
namespace gs {
namespace code {
constexpr uint16_t kGetTourInfoReq = 0x150, kGetTourInfoRes = 0x151, kTourInfoNotify = 0x152;
constexpr uint16_t kTourInfoResetReq = 0x154, kTourInfoResetRes = 0x155;
constexpr uint16_t kGetTourChanceCardInfoReq = 0x156, kGetTourChanceCardInfoRes = 0x157;
constexpr uint16_t kTourUseChanceCardReq = 0x158, kTourUseChanceCardRes = 0x159;
constexpr uint16_t kTourOpenBoxReq = 0x15A, kTourOpenBoxRes = 0x15B;
constexpr uint16_t kGetTourEnemyInfoReq = 0x15C, kGetTourEnemyInfoRes = 0x15D;
constexpr uint16_t kGetTrialInfoReq = 0x200, kGetTrialInfoRes = 0x201;
}  // namespace code
}  // namespace gs
