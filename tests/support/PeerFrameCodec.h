#pragma once

// The game-server frame as the server side writes and reads it, kept apart from the client's
// framework code on purpose: a mistake on one side shows up on the other.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace loopback {

using Bytes = std::vector<uint8_t>;

// java.util.Random's 48-bit generator.
class JavaRandom {
  public:
    explicit JavaRandom(int64_t seed) { SetSeed(seed); }
    void SetSeed(int64_t seed);
    int32_t NextInt();
    // The byte the frame format draws: the low 8 bits of nextInt().
    uint8_t NextByte() { return static_cast<uint8_t>(NextInt() & 0xFF); }

  private:
    uint64_t seed_;
};

// Frame: FE, body length (u16 big-endian), body, FD. Body: header byte h, (h >> 4) % 3 junk
// bytes, K + (h & 15) % 3 key bytes, then the scrambled payload.
class PeerFrameCodec {
  public:
    static const uint8_t kDefaultTable[16];

    explicit PeerFrameCodec(int baseKeyLength = 4, int64_t seed = 1);

    void SetSeed(int64_t seed) { random_.SetSeed(seed); }
    void SetTable(const uint8_t table[16]);
    int BaseKeyLength() const { return baseKeyLength_; }

    // One whole frame for the payload, header, junk and key drawn from the generator.
    Bytes Encode(const void* payload, size_t length);
    Bytes Encode(const Bytes& payload) { return Encode(payload.data(), payload.size()); }
    // The same with the header byte chosen by the caller (junk and key still drawn).
    Bytes EncodeWithHeader(uint8_t header, const void* payload, size_t length);

    // Decodes one whole frame; false when the markers, the length field or the header part
    // do not hold.
    bool Decode(const uint8_t* frame, size_t length, Bytes* payload) const;
    bool Decode(const Bytes& frame, Bytes* payload) const {
        return Decode(frame.data(), frame.size(), payload);
    }

    // Moves one complete frame from the front of a received stream into frame; false while the
    // stream holds no complete frame yet.
    static bool TakeFrame(Bytes* stream, Bytes* frame);

  private:
    Bytes Build(uint8_t header, const uint8_t* payload, size_t length);

    JavaRandom random_;
    int baseKeyLength_;
    uint8_t table_[16];
};

}  // namespace loopback
