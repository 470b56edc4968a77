// The XorVB1 transform of a frame with the key stream and the rotations kept in AVX2 registers,
// 32 bytes per step: nothing of the key stream is written to memory and read back. For key lengths
// up to 16 on a processor with AVX2 (the caller checks both); XorVB1Transform serves the rest.
#pragma once

#include <cstdint>

namespace tw {

class XorVB1RegisterStream {
  public:
    static constexpr int kLongestKey = 16;

    // True where this build has the register path and the processor runs it.
    static bool Available();

    // As XorVB1Transform::ForwardFrame and ReverseFrame, for 1 <= keyLength <= kLongestKey and n > 0.
    static void ForwardFrame(uint8_t* out, const uint8_t* in, int n, const uint8_t* key, int keyLength,
                             uint8_t h, const uint8_t* table);
    static void ReverseFrame(uint8_t* out, const uint8_t* in, int n, const uint8_t* key, int keyLength,
                             uint8_t h, const uint8_t* table);
};

}  // namespace tw
