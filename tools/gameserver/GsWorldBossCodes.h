#pragma once

#include <cstdint>

// The world-boss codes the server speaks.
namespace gs {
namespace code {
constexpr uint16_t kWorldBossInfoNotify = 0x803;
constexpr uint16_t kWorldBossCleanCdReq = 0x804, kWorldBossCleanCdRes = 0x805;
constexpr uint16_t kWorldBossInfoReq = 0x806, kWorldBossInfoRes = 0x807;
constexpr uint16_t kWorldBossTopListReq = 0x808, kWorldBossTopListRes = 0x809;
constexpr uint16_t kWorldBossSingleTopListReq = 0x80A, kWorldBossSingleTopListRes = 0x80B;
}  // namespace code
}  // namespace gs
