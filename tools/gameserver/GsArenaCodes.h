#pragma once

#include <cstdint>

// The codes of the ranked arena's and the live lobby's requests besides the battles.
namespace gs {
namespace code {
constexpr uint16_t kPvpGetSelfInfoReq = 0x100, kPvpGetSelfInfoRes = 0x101;
constexpr uint16_t kPvpCancelWaitReq = 0x104, kPvpCancelWaitRes = 0x105;
constexpr uint16_t kPvpRankingGetRankListReq = 0x192, kPvpRankingGetRankListRes = 0x193;
constexpr uint16_t kPvpRankingBuyChanceReq = 0x196, kPvpRankingBuyChanceRes = 0x197;
constexpr uint16_t kPvpRankingResetCdReq = 0x19A, kPvpRankingResetCdRes = 0x19B;
constexpr uint16_t kPvpRankingListReplaysReq = 0x19E, kPvpRankingListReplaysRes = 0x19F;
constexpr uint16_t kPvpRankingGetReplayInfoReq = 0x1A0, kPvpRankingGetReplayInfoRes = 0x1A1;
}  // namespace code
}  // namespace gs
