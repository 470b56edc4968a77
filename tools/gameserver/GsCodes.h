/*
 * Names the 16-bit numbers of the login, account, item and player-record messages. Each answer or
 * ack is one above its partner, as 0x412 and 0x413, while the other pushes stand alone. Sibling
 * headers add to the same namespace, so a name must be unique across them.
 */
#pragma once

#include <cstdint>

// The message codes the server speaks (its own list; numbers as on the wire).
namespace gs {
namespace code {
constexpr uint16_t kPreLoginReq = 0x001, kPreLoginRes = 0x002, kLoginReq = 0x003, kLoginRes = 0x004;
constexpr uint16_t kRegisterReq = 0x012, kRegisterRes = 0x013;
constexpr uint16_t kChangePasswordReq = 0x014, kChangePasswordRes = 0x015;
constexpr uint16_t kCheckDeviceRegReq = 0x016, kCheckDeviceRegRes = 0x017;
// The server list is the answer to the touch request, despite the differing names.
constexpr uint16_t kTouchReq = 0x018, kServerListRes = 0x019;
constexpr uint16_t kLogoutNotify = 0x022, kKeepAliveNotify = 0x023, kKickOffNotify = 0x024;
constexpr uint16_t kPlayerPartialInfoNotify = 0x028, kPlayerItemNotify = 0x029,
                   kPlayerCharacterNotify = 0x02A;
constexpr uint16_t kGetCharListReq = 0x042, kGetCharListRes = 0x043;
constexpr uint16_t kGetItemListReq = 0x044, kGetItemListRes = 0x045;
constexpr uint16_t kUseItemReq = 0x046, kUseItemRes = 0x047;
constexpr uint16_t kMissionListUpdateNotify = 0x080, kMissionListUpdateAck = 0x081;
constexpr uint16_t kLoginGameReq = 0x412, kLoginGameRes = 0x413;
constexpr uint16_t kPlayerInfoNotify = 0x505;
}  // namespace code
}  // namespace gs
