#pragma once

#include <cstdint>

#include "framework/core/StringT.h"
#include "framework/net/PacketWriter.h"

namespace tw {
namespace Kro {

// The client-info block that follows the header of every login-server request and of the game-login
// request: u32 9, u32 game id, u32 data version, then the client tag, client label, channel id and
// device id as u16-prefixed texts. The protocol client keeps one, filled by Init.
struct KroClientInfo {
    static constexpr uint32_t kBlockConstant = 9;

    uint32_t gameId = 0;
    uint32_t dataVersion = 0;
    tw::String clientTag;
    tw::String clientLabel;
    tw::String channelId;
    tw::String deviceId;

    void Write(tw::PacketWriter& writer) const;
};

}  // namespace Kro
}  // namespace tw
