#pragma once

#include <cstdint>

#include "framework/net/Rand.h"

namespace tw {

// The XorVB1 body scrambler shared with the login and game servers.
//
// Body of a payload of n bytes with base key length K:
//   h                      header byte, random
//   J = (h >> 4) % 3       junk bytes, random
//   K + E, E = (h & 15) % 3 key bytes, random, in the clear
//   n                      payload, transformed
// For payload byte i: t = T[i % 16]; c = key[i % KL] ^ t, stored back into the working key;
// s = (h + i + t + c) % 8; forward out = rotl(in, s) ^ c, reverse out = rotr(in ^ c, s).
class ByteArrayUtils {
  public:
    static constexpr int kXorVB1TableSize = 16;
    // K + E must fit the fixed working-key buffer.
    static constexpr int kXorVB1MaxKeyLength = 36;
    static constexpr int kXorVB1MaxBaseKeyLength = kXorVB1MaxKeyLength - 2;

    // The table T. Both ends must hold the same 16 values; these are the first 16 bytes of the
    // fractional part of pi in hexadecimal (243F6A88 85A308D3 13198A2E 03707344). A deployment
    // whose servers use another table overrides it at run time (XorVB1NWPacketSerialization::SetTable)
    // instead of rebuilding.
    static const uint8_t kXorVB1Table[kXorVB1TableSize];

    // 0-15 for a hex digit of either case, -1 for any other character.
    static int HexDigitValue(char c);

    // Parses a table given as 32 hex digits (spaces, commas and colons between digits are
    // ignored). False, with the output untouched, for anything else.
    static bool ParseXorVB1Table(const char* text, uint8_t out[kXorVB1TableSize]);

    // An upper bound of the body length: n + K + 16 (the body never exceeds n + K + 5).
    static int GetXorVB1EncodeLength(const void* payload, int n, int K);

    // Writes the body into out (room for GetXorVB1EncodeLength bytes) and answers its length,
    // or -1 for a key length outside 1..kXorVB1MaxBaseKeyLength or a negative n.
    static int EncodeXorVB1(void* out, const void* payload, int n, int K, Rand& generator,
                            const uint8_t* table = kXorVB1Table);

    // Payload length of a body, or -1 when the body is shorter than its header part.
    static int GetXorVB1DecodeLength(const void* body, int L, int K);

    // Writes the payload and answers its length (0 for an empty payload), or -1 when the body is
    // shorter than its header part or the payload does not fit outSize.
    static int DecodeXorVB1(void* out, int outSize, const void* body, int L, int K,
                            const uint8_t* table = kXorVB1Table);

    // The forward transform in place; key is the working copy and is changed. A key length
    // outside 1..kXorVB1MaxKeyLength does nothing.
    static void XxorAndRotInplace(void* buffer, int n, uint8_t* key, int keyLength, uint8_t h,
                                  const uint8_t* table = kXorVB1Table);

    // The reverse transform from in to out; key is the working copy and is changed (same bounds).
    static void XxorAndRotR(void* out, const void* in, int n, uint8_t* key, int keyLength, uint8_t h,
                            const uint8_t* table = kXorVB1Table);
};

}  // namespace tw
