#pragma once

#include <cstdint>

// The battle-related message codes the server speaks (numbers as on the wire).
namespace gs {
namespace code {
constexpr uint16_t kPveBeginStoryReq = 0x062, kPveBeginStoryRes = 0x063;
constexpr uint16_t kPveEndStoryReq = 0x064, kPveEndStoryRes = 0x065;
constexpr uint16_t kPvpWaitReq = 0x102, kPvpWaitRes = 0x103;
constexpr uint16_t kPvpConfirmNotify = 0x108, kPvpConfirmAck = 0x109;
constexpr uint16_t kPvpStartNotify = 0x10A, kPvpStartAck = 0x10B;
constexpr uint16_t kPvpActionReq = 0x10C, kPvpActionRes = 0x10D;
constexpr uint16_t kPvpActionNotify = 0x10E, kPvpActionAck = 0x10F;
constexpr uint16_t kPvpGiveUpReq = 0x110, kPvpGiveUpRes = 0x111;
constexpr uint16_t kPvpEndNotify = 0x112, kPvpEndAck = 0x113;
constexpr uint16_t kPvpListReplaysReq = 0x114, kPvpListReplaysRes = 0x115;
constexpr uint16_t kPvpGetReplayReq = 0x116, kPvpGetReplayRes = 0x117;
constexpr uint16_t kPvpGetReplayInfoReq = 0x118, kPvpGetReplayInfoRes = 0x119;
constexpr uint16_t kPvpNextTurnReq = 0x11A, kPvpNextTurnRes = 0x11B;
constexpr uint16_t kPvpNextTurnNotify = 0x11C, kPvpNextTurnAck = 0x11D;
constexpr uint16_t kPvpSynInfoReq = 0x11E, kPvpSynInfoRes = 0x11F;
constexpr uint16_t kPvpSynInfoNotify = 0x120, kPvpSynInfoAck = 0x123;
constexpr uint16_t kPveBeginBattleReq = 0x170, kPveBeginBattleRes = 0x171;
constexpr uint16_t kPveEndBattleReq = 0x172, kPveEndBattleRes = 0x173;
constexpr uint16_t kPvpRankingGetInfoReq = 0x190, kPvpRankingGetInfoRes = 0x191;
constexpr uint16_t kPvpRankingGetEnemyInfoReq = 0x194, kPvpRankingGetEnemyInfoRes = 0x195;
constexpr uint16_t kPvpRankingChangedNotify = 0x19C, kPvpRankingChangedAck = 0x19D;
constexpr uint16_t kPvpHeartbeatReq = 0x121, kPvpHeartbeatRes = 0x122;
}  // namespace code

// The hero the arena's computer opponent leads with (a hero of the sample world), on the ladder and
// in its battles.
constexpr uint32_t kArenaBotHero = 30;
}  // namespace gs
