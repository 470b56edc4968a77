#pragma once

#include <cstdint>

#include "framework/net/ByteArrayUtils.h"
#include "framework/net/INWPacketSerialization.h"
#include "framework/net/Rand.h"

namespace tw {

// The game-server frame: 0xFE, body length L (u16 big-endian), the XorVB1 body, 0xFD.
class XorVB1NWPacketSerialization : public INWPacketSerialization {
  public:
    static constexpr uint8_t kStartMarker = 0xFE;
    static constexpr uint8_t kEndMarker = 0xFD;
    static constexpr int kFrameOverhead = 4;
    static constexpr int kMaxBodyLength = 0xFFFF;
    // The base key length the protocol client uses.
    static constexpr int kDefaultKeyLength = 4;

    explicit XorVB1NWPacketSerialization(int keyLength = kDefaultKeyLength,
                                         int64_t seed = Rand::kDefaultSeed);
    virtual ~XorVB1NWPacketSerialization() = default;

    // Fewer than 3 bytes: -2; else L + 4 from bytes 1 and 2 (the markers are not examined).
    int GetPacketLength(const void* bytes, int count) override;
    int Decode(void* out, int outSize, const void* frame, int frameLength) override;
    int GetDecodeLength(const void* frame, int frameLength) override;
    // n + K + 20.
    int GetEncodeLength(const void* payload, int length) override;
    // -1, with nothing written and no random draw taken, when the body could exceed 65535 bytes
    // or outSize is below n + K + 9 (the longest frame the payload can give).
    int Encode(void* out, int outSize, const void* payload, int length) override;

    Rand& GetRand() { return rand_; }
    void SetSeed(int64_t seed) { rand_.SetSeed(seed); }
    int GetKeyLength() const { return keyLength_; }

    // The table T both ends share; starts as ByteArrayUtils::kXorVB1Table.
    const uint8_t* GetTable() const { return table_; }
    void SetTable(const uint8_t table[ByteArrayUtils::kXorVB1TableSize]);
    // Sets the table from its setting text (32 hex digits); false leaves it unchanged.
    bool SetTableText(const char* text);

  private:
    Rand rand_;
    int keyLength_;
    uint8_t table_[ByteArrayUtils::kXorVB1TableSize];
};

}  // namespace tw
