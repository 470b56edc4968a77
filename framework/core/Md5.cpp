/*
 * Computes MD5 over a message that arrives in pieces of any size. Update cuts the bytes into
 * 64-byte blocks, keeping an unfinished block in m_buffer between calls, and Transform mixes each
 * full block into the four state words. Final sends the padding and the length through Update as
 * well, writes out the state and resets, so one object can hash message after message. The low six
 * bits of m_length double as the fill level of m_buffer, so count and buffer must change together.
 */
#include "framework/core/Md5.h"

#include <cstring>

namespace tw {

namespace {

// The sine table of RFC 1321.
constexpr uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

// n must stay within 1 to 31, since a shift by 32 is undefined; the rounds use 4 to 23.
inline uint32_t RotateLeft(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

// Assembles the word byte by byte, so host byte order and alignment don't matter: bytes 01 02 00
// 00 give 0x0201.
inline uint32_t LoadLE32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

inline void StoreLE32(unsigned char* p, uint32_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}

// One step of each round: a = b + ((a + f(b, c, d) + word + sine) <<< shift).
inline void StepF(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t x, int s) {
    // A bitwise choice without a branch: where b has a 1 the term yields c, where it has a 0 it
    // yields d.
    a = b + RotateLeft(a + (d ^ (b & (c ^ d))) + x, s);
}
// The same choice steered by d: b where d has a 1, c where it has a 0.
inline void StepG(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t x, int s) {
    a = b + RotateLeft(a + (c ^ (d & (b ^ c))) + x, s);
}
inline void StepH(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t x, int s) {
    a = b + RotateLeft(a + (b ^ c ^ d) + x, s);
}
inline void StepI(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t x, int s) {
    a = b + RotateLeft(a + (c ^ (b | ~d)) + x, s);
}

}  // namespace

void Md5::Reset() {
    m_state[0] = 0x67452301;
    m_state[1] = 0xefcdab89;
    m_state[2] = 0x98badcfe;
    m_state[3] = 0x10325476;
    m_length = 0;
}

void Md5::Transform(const unsigned char block[64]) {
    uint32_t m[16];
    for (int i = 0; i < 16; ++i) m[i] = LoadLE32(block + 4 * i);
    uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
    // The argument order turns by one place per step, so each result feeds the next step, and
    // after four steps the names are back where they began.
    StepF(a, b, c, d, m[0] + kSine[0], 7);
    StepF(d, a, b, c, m[1] + kSine[1], 12);
    StepF(c, d, a, b, m[2] + kSine[2], 17);
    StepF(b, c, d, a, m[3] + kSine[3], 22);
    StepF(a, b, c, d, m[4] + kSine[4], 7);
    StepF(d, a, b, c, m[5] + kSine[5], 12);
    StepF(c, d, a, b, m[6] + kSine[6], 17);
    StepF(b, c, d, a, m[7] + kSine[7], 22);
    StepF(a, b, c, d, m[8] + kSine[8], 7);
    StepF(d, a, b, c, m[9] + kSine[9], 12);
    StepF(c, d, a, b, m[10] + kSine[10], 17);
    StepF(b, c, d, a, m[11] + kSine[11], 22);
    StepF(a, b, c, d, m[12] + kSine[12], 7);
    StepF(d, a, b, c, m[13] + kSine[13], 12);
    StepF(c, d, a, b, m[14] + kSine[14], 17);
    StepF(b, c, d, a, m[15] + kSine[15], 22);
    // Later rounds read the words in another order: the index starts at 1 and grows by 5, then at
    // 5 by 3, then at 0 by 7, each modulo 16, so every round uses each word once.
    StepG(a, b, c, d, m[1] + kSine[16], 5);
    StepG(d, a, b, c, m[6] + kSine[17], 9);
    StepG(c, d, a, b, m[11] + kSine[18], 14);
    StepG(b, c, d, a, m[0] + kSine[19], 20);
    StepG(a, b, c, d, m[5] + kSine[20], 5);
    StepG(d, a, b, c, m[10] + kSine[21], 9);
    StepG(c, d, a, b, m[15] + kSine[22], 14);
    StepG(b, c, d, a, m[4] + kSine[23], 20);
    StepG(a, b, c, d, m[9] + kSine[24], 5);
    StepG(d, a, b, c, m[14] + kSine[25], 9);
    StepG(c, d, a, b, m[3] + kSine[26], 14);
    StepG(b, c, d, a, m[8] + kSine[27], 20);
    StepG(a, b, c, d, m[13] + kSine[28], 5);
    StepG(d, a, b, c, m[2] + kSine[29], 9);
    StepG(c, d, a, b, m[7] + kSine[30], 14);
    StepG(b, c, d, a, m[12] + kSine[31], 20);
    StepH(a, b, c, d, m[5] + kSine[32], 4);
    StepH(d, a, b, c, m[8] + kSine[33], 11);
    StepH(c, d, a, b, m[11] + kSine[34], 16);
    StepH(b, c, d, a, m[14] + kSine[35], 23);
    StepH(a, b, c, d, m[1] + kSine[36], 4);
    StepH(d, a, b, c, m[4] + kSine[37], 11);
    StepH(c, d, a, b, m[7] + kSine[38], 16);
    StepH(b, c, d, a, m[10] + kSine[39], 23);
    StepH(a, b, c, d, m[13] + kSine[40], 4);
    StepH(d, a, b, c, m[0] + kSine[41], 11);
    StepH(c, d, a, b, m[3] + kSine[42], 16);
    StepH(b, c, d, a, m[6] + kSine[43], 23);
    StepH(a, b, c, d, m[9] + kSine[44], 4);
    StepH(d, a, b, c, m[12] + kSine[45], 11);
    StepH(c, d, a, b, m[15] + kSine[46], 16);
    StepH(b, c, d, a, m[2] + kSine[47], 23);
    StepI(a, b, c, d, m[0] + kSine[48], 6);
    StepI(d, a, b, c, m[7] + kSine[49], 10);
    StepI(c, d, a, b, m[14] + kSine[50], 15);
    StepI(b, c, d, a, m[5] + kSine[51], 21);
    StepI(a, b, c, d, m[12] + kSine[52], 6);
    StepI(d, a, b, c, m[3] + kSine[53], 10);
    StepI(c, d, a, b, m[10] + kSine[54], 15);
    StepI(b, c, d, a, m[1] + kSine[55], 21);
    StepI(a, b, c, d, m[8] + kSine[56], 6);
    StepI(d, a, b, c, m[15] + kSine[57], 10);
    StepI(c, d, a, b, m[6] + kSine[58], 15);
    StepI(b, c, d, a, m[13] + kSine[59], 21);
    StepI(a, b, c, d, m[4] + kSine[60], 6);
    StepI(d, a, b, c, m[11] + kSine[61], 10);
    StepI(c, d, a, b, m[2] + kSine[62], 15);
    StepI(b, c, d, a, m[9] + kSine[63], 21);
    // Adding to the state from before the block chains the blocks; without it the steps could be
    // run backwards.
    m_state[0] += a;
    m_state[1] += b;
    m_state[2] += c;
    m_state[3] += d;
}

void Md5::Update(const void* data, size_t length) {
    if (!data || length == 0) return;
    const unsigned char* p = static_cast<const unsigned char*>(data);
    // Bytes already waiting in m_buffer, read before m_length grows: after 70 bytes, 70 & 63 = 6.
    size_t used = static_cast<size_t>(m_length & 63);
    m_length += length;
    if (used) {
        size_t take = 64 - used;
        if (take > length) take = length;
        std::memcpy(m_buffer + used, p, take);
        used += take;
        p += take;
        length -= take;
        // The block is still short, so the bytes wait for the next call; past this point the
        // buffer has been used up.
        if (used < 64) return;
        Transform(m_buffer);
    }
    // Full blocks are hashed straight from the caller's memory, and only the tail is copied, to
    // the start of the buffer.
    for (; length >= 64; p += 64, length -= 64) Transform(p);
    if (length) std::memcpy(m_buffer, p, length);
}

void Md5::Final(unsigned char digest[kDigestSize]) {
    // Taken before padding, because the Update calls below advance m_length too.
    uint64_t bits = m_length * 8;
    static const unsigned char kPad[64] = {0x80};
    size_t used = static_cast<size_t>(m_length & 63);
    // Pads to 56 bytes modulo 64, leaving 8 for the length, and always adds at least the 0x80
    // byte. With used = 3 it adds 53; with used = 60 it adds 60, running into a second block. The
    // maximum, 64 at used = 56, just fits kPad.
    size_t padLength = used < 56 ? 56 - used : 120 - used;
    Update(kPad, padLength);
    unsigned char lengthBytes[8];
    for (int i = 0; i < 8; ++i) lengthBytes[i] = static_cast<unsigned char>(bits >> (8 * i));
    // These 8 bytes complete the block, so the last Transform has run before the state is read.
    Update(lengthBytes, 8);
    for (int i = 0; i < 4; ++i) StoreLE32(digest + 4 * i, m_state[i]);
    Reset();
}

void ComputeMD5(const void* data, int length, unsigned char digest[16]) {
    if (!data || !digest || length < 0) return;
    Md5 m;
    m.Update(data, static_cast<size_t>(length));
    m.Final(digest);
}

}  // namespace tw
