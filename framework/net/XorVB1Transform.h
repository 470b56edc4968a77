// The XorVB1 byte transform, many bytes at a time. The key stream and the rotate amounts do not
// depend on the payload: one period of them is built first, then the payload is transformed 32
// bytes per step in vector instructions.
#pragma once

#include <cstdint>

namespace tw {

class XorVB1Transform {
  public:
    // n bytes from in to out (out may equal in), the working key updated as the byte-at-a-time rule
    // leaves it (see ByteArrayUtils). Nothing for a key length outside 1..36 or n <= 0.
    static void Forward(uint8_t* out, const uint8_t* in, int n, uint8_t* key, int keyLength, uint8_t h,
                        const uint8_t* table);
    static void Reverse(uint8_t* out, const uint8_t* in, int n, uint8_t* key, int keyLength, uint8_t h,
                        const uint8_t* table);
    // The same for a frame, whose working key is thrown away after it: the key is only read (it is
    // copied before anything is written, so it may lie in the output's buffer).
    static void ForwardFrame(uint8_t* out, const uint8_t* in, int n, const uint8_t* key, int keyLength,
                             uint8_t h, const uint8_t* table);
    static void ReverseFrame(uint8_t* out, const uint8_t* in, int n, const uint8_t* key, int keyLength,
                             uint8_t h, const uint8_t* table);
};

}  // namespace tw
