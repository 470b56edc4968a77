// The receive path of the game link: bytes as they come off the socket, in pieces of any size, go
// through the TCP client's framing steps (measure, wait for the whole frame, decode, shift the rest
// down) with the game's frame codec, and every payload through the packet reader.
//   input: one byte of piece sizes seed, then the stream
#include <cstring>
#include <vector>

#include "Classes/protocol/KroNetworkService.h"
#include "framework/net/PacketReader.h"
#include "framework/net/XorVB1NWPacketSerialization.h"
#include "tests/fuzz/FuzzInput.h"

namespace {

// Every read kind of the packet reader, chosen by the payload's own bytes; each step either moves
// the cursor forward or sets the error flag, and the cursor never passes the end.
void ReadAll(const uint8_t* payload, int length) {
    tw::PacketReader r(payload, static_cast<uint32_t>(length));
    r.ReadU16();  // code
    r.ReadU16();  // sequence
    while (!r.HasError() && r.Remaining() > 0) {
        const uint32_t before = r.GetPosition();
        switch (r.ReadU8() % 9) {
            case 0:
                r.ReadU16();
                break;
            case 1:
                r.ReadU32();
                break;
            case 2:
                r.ReadU64();
                break;
            case 3: {
                tw::String s;
                r.ReadString(s, tw::PacketReader::kPrefixU8);
                break;
            }
            case 4: {
                tw::String s;
                r.ReadString(s, tw::PacketReader::kPrefixU16);
                break;
            }
            case 5: {
                tw::String s;
                r.ReadString(s, tw::PacketReader::kPrefixU32);
                break;
            }
            case 6: {
                uint8_t buf[64];
                r.ReadBytes(buf, r.ReadU8() % (sizeof buf + 1));
                break;
            }
            case 7:
                r.Skip(r.ReadU16());
                break;
            default: {
                uint32_t count = r.ReadU32();
                KRO_FUZZ_CHECK(r.Bounded(count, 4) <= r.Remaining() / 4);
                for (uint32_t left = count; r.Next(left);) r.ReadU32();
                break;
            }
        }
        KRO_FUZZ_CHECK(r.GetPosition() <= r.GetSize());
        KRO_FUZZ_CHECK(r.HasError() || r.GetPosition() > before);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kro_fuzz::FuzzInput in(data, size);
    uint32_t pieces = in.U8() * 2654435761u + 1;
    const std::string stream = in.Rest();

    // As the protocol client sets up its TCP client.
    const int bufferSize = tw::Kro::KroNetworkService::kBufferSize;
    tw::XorVB1NWPacketSerialization codec;
    std::vector<uint8_t> received(static_cast<size_t>(bufferSize)), decoded(static_cast<size_t>(bufferSize));
    int held = 0;
    size_t fed = 0;
    bool closed = false;
    while (fed < stream.size() && !closed) {
        pieces = pieces * 1103515245u + 12345u;
        size_t piece = 1 + (pieces >> 16) % 1500;
        if (piece > stream.size() - fed) piece = stream.size() - fed;
        if (piece > static_cast<size_t>(bufferSize - held)) {
            closed = true;  // a full buffer with no frame in it: the client closes the link
            break;
        }
        std::memcpy(received.data() + held, stream.data() + fed, piece);
        held += static_cast<int>(piece);
        fed += piece;
        for (;;) {
            const int length = codec.GetPacketLength(received.data(), held);
            if (length == -2) break;
            if (length <= 0 || length > bufferSize) {
                closed = true;
                break;
            }
            if (length > held) break;
            const int n = codec.Decode(decoded.data(), bufferSize, received.data(), length);
            if (n <= 0) {
                closed = true;
                break;
            }
            KRO_FUZZ_CHECK(n <= length);
            KRO_FUZZ_CHECK(codec.GetDecodeLength(received.data(), length) == n);
            held -= length;
            std::memmove(received.data(), received.data() + length, static_cast<size_t>(held));
            // The payload in a block of its exact size: a read past its end is a sanitizer report.
            const std::vector<uint8_t> payload(decoded.begin(), decoded.begin() + n);
            ReadAll(payload.data(), n);
        }
    }
    return 0;
}
