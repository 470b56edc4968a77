#pragma once

// Reply bodies for the parser tests are written with the game server's own body writer
// (gs::BodyWriter), kept apart from the client code they test; this reads one back the client's way.

#include <cstdint>

#include "framework/net/PacketReader.h"
#include "tools/gameserver/GsWire.h"

namespace kro_test {

// A reader over the body; the body must outlive it.
inline tw::PacketReader ReaderOf(const gs::Bytes& body) {
    return tw::PacketReader(body.data(), static_cast<uint32_t>(body.size()));
}

}  // namespace kro_test
