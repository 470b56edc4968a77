// The receive path of the game link: bytes as they come off the socket, in pieces of any size, go
// through the TCP client's own receive loop (NWClientService::ReceiveBytes: measure, wait for the
// whole frame, decode, shift the rest down) with the game's frame codec and buffers, and every
// payload it delivers through the packet reader.
//   input: one byte of piece sizes seed, then the stream
#include <cstring>
#include <vector>

#include "Classes/protocol/KroNetworkService.h"
#include "framework/net/INWClient.h"
#include "framework/net/NWClientService.h"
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

// Takes the delivered payloads; an error event ends the link.
class Receiver : public tw::INWClient {
  public:
    void HandleNWEvent(EventType type, const void* data, unsigned length) override {
        if (type == EventPacketData) {
            KRO_FUZZ_CHECK(length > 0 &&
                           length <= static_cast<unsigned>(tw::Kro::KroNetworkService::kBufferSize));
            // The payload in a block of its exact size: a read past its end is a sanitizer report.
            const uint8_t* p = static_cast<const uint8_t*>(data);
            const std::vector<uint8_t> payload(p, p + length);
            ReadAll(payload.data(), static_cast<int>(length));
        } else if (type < 0) {
            closed = true;
        }
    }
    bool closed = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kro_fuzz::FuzzInput in(data, size);
    uint32_t pieces = in.U8() * 2654435761u + 1;
    const std::string stream = in.Rest();

    // As the protocol client sets up its TCP client.
    const int bufferSize = tw::Kro::KroNetworkService::kBufferSize;
    tw::XorVB1NWPacketSerialization codec;
    Receiver receiver;
    {
        tw::Ref<tw::NWClientService> link = tw::CreateNWClientService();
        link->SetPacketSerialization(&codec);
        link->SetDecodeBufferSize(bufferSize);
        link->SetReceiveBufferSize(bufferSize);
        link->SetSendBufferSize(bufferSize);
        link->SetClient(&receiver);
        size_t fed = 0;
        bool up = true;
        while (fed < stream.size() && up) {
            pieces = pieces * 1103515245u + 12345u;
            size_t piece = 1 + (pieces >> 16) % 1500;
            if (piece > stream.size() - fed) piece = stream.size() - fed;
            up = link->ReceiveBytes(stream.data() + fed, static_cast<int>(piece));
            fed += piece;
        }
        KRO_FUZZ_CHECK(up != receiver.closed);
        link->SetClient(nullptr);
    }
    return 0;
}
