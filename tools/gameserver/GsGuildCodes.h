/*
 * Names the 16-bit numbers of the guild requests, all between 0x210 and 0x233, with each answer
 * one above its request.
 */
#pragma once

#include <cstdint>

// The guild membership, list, members, settings, tribute and hire-task codes the server speaks.
namespace gs {
namespace code {
constexpr uint16_t kGuildCreateReq = 0x210, kGuildCreateRes = 0x211;
constexpr uint16_t kGuildLeaveReq = 0x214, kGuildLeaveRes = 0x215;
constexpr uint16_t kGuildJoinReq = 0x220, kGuildJoinRes = 0x221;
constexpr uint16_t kGuildListReq = 0x224, kGuildListRes = 0x225;
constexpr uint16_t kGuildTributeReq = 0x228, kGuildTributeRes = 0x229;
constexpr uint16_t kGuildTaskListReq = 0x230, kGuildTaskListRes = 0x231;
// The numbers drop back here, so the last line is no guide to a free one; 0x218 and 0x219 are
// taken in GsSocialCodes.h.
constexpr uint16_t kGuildSettingReq = 0x212, kGuildSettingRes = 0x213;
constexpr uint16_t kGuildMemberOptionReq = 0x216, kGuildMemberOptionRes = 0x217;
constexpr uint16_t kGuildMemberListReq = 0x21E, kGuildMemberListRes = 0x21F;
constexpr uint16_t kGuildRequestsListReq = 0x226, kGuildRequestsListRes = 0x227;
constexpr uint16_t kGuildTaskActionReq = 0x232, kGuildTaskActionRes = 0x233;
}  // namespace code
}  // namespace gs
