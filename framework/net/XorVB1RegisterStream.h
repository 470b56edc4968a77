// The XorVB1 transform of a frame in AVX2, 32 bytes per step, its key stream and rotations made in
// registers a step at a time (a shuffle of the step before) rather than byte by byte through memory;
// one period of them is kept for the passes over the payload. For key lengths up to 16 on a
// processor with AVX2 (the caller checks both); XorVB1Transform serves the rest.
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
