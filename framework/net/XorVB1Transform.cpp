#include "framework/net/XorVB1Transform.h"

#include <cstring>

#include "framework/net/ByteArrayUtils.h"
#include "framework/net/XorVB1RegisterStream.h"

// An AVX2 build of the same loop where the compiler can make one and the processor runs it
// (TW_XORVB1_NO_AVX2 builds the portable code alone, as on a processor without it).
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__)) && \
    !defined(TW_XORVB1_NO_AVX2)
#define TW_XORVB1_AVX2 1
#endif
#if defined(__GNUC__) || defined(__clang__)
#define TW_RESTRICT __restrict
#define TW_XORVB1_VECTORS 1
#else
#define TW_RESTRICT
#endif

namespace tw {
namespace {

constexpr int kTable = ByteArrayUtils::kXorVB1TableSize;
constexpr int kBlock = 16;  // pattern bytes are built 16 at a time
constexpr int kStep = 32;   // and their multipliers 32 at a time
static_assert(kTable == kBlock, "one block spans the table once");

// For byte i: t = T[i % 16]; c = key[i % KL] ^ t, stored back into the key; s = (h + i + t + c) % 8.
// Slot k of the key takes T[i % 16] at every i = k mod KL, so in P = lcm(KL, 16) bytes each slot
// takes once the table bytes of one residue class mod gcd(KL, 16): c[i + P] = c[i] ^ E[i % 16] for
// a fixed E, which cancels when applied twice. c, and with it s, repeat every 2P bytes (a multiple
// of 32): one period is built, whatever the payload's length.
constexpr int kLongestPeriod = 2 * kTable * ByteArrayUtils::kXorVB1MaxKeyLength;

#ifdef TW_XORVB1_VECTORS
typedef uint8_t Bytes16 __attribute__((vector_size(16)));
typedef uint64_t Words2 __attribute__((vector_size(16)));
typedef uint16_t Lanes16 __attribute__((vector_size(32)));
#endif

// The key stream over one period, or over the whole payload when shorter (without vector types a
// short period is written out again up to 256 bytes, for long passes). Each byte's rotation is a 16-bit
// multiplier M = 0x0101 << s: the high byte of (byte * M) mod 65536 is the byte rotated left by s (the two
// copies of the shifted byte meet there without a carry).
struct Pattern {
    uint8_t key[kLongestPeriod + kBlock];  // room for the last round's 16-byte store
    // The multipliers by 16-bit lane of the payload: of the byte in each lane's low half and of the
    // one in its high half (which of the two bytes that is depends on the byte order).
    uint16_t low[kLongestPeriod / 2];
    uint16_t high[kLongestPeriod / 2];
    int length;
};

inline bool LowByteFirst() {
    const uint16_t probe = 1;
    uint8_t first;
    std::memcpy(&first, &probe, 1);
    return first == 1;
}

// The multiplier of a byte whose rotate sum h + i + t + c is `sum`; rotr by s is rotl by 8 - s.
template <bool kReverse>
inline uint8_t Multiplier(uint8_t sum) {
    const uint8_t s = static_cast<uint8_t>((kReverse ? 0u - sum : sum) & 7u);
    uint8_t m = (s & 1) ? 2 : 1;
    if (s & 2) m = static_cast<uint8_t>(m << 2);
    if (s & 4) m = static_cast<uint8_t>(m << 4);
    return m;
}

template <bool kReverse>
inline void Build(Pattern& p, int n, const uint8_t* key, int keyLength, uint8_t h, const uint8_t* table) {
    // 2P = 2 lcm(KL, 16), a multiple of 32: gcd(KL, 16) is the lowest set bit of KL, at most 16.
    const int lowestBit = keyLength & -keyLength;
    int period = 2 * kTable * keyLength;
    for (int bit = lowestBit < kTable ? lowestBit : kTable; bit > 1; bit /= 2) period /= 2;  // not a division
    p.length = n < period ? n : period;
    const int end = (p.length + kStep - 1) / kStep * kStep;
    uint8_t twice[2 * kTable];  // T[(q + r) % 16] is twice[q + r] for q + r below 32
    std::memcpy(twice, table, kTable);
    std::memcpy(twice + kTable, table, kTable);

    // The key stream in rounds: the working key, KL bytes of a 16-byte block, takes the next KL
    // table bytes. Each round's store runs past its KL bytes into the next round's, which rewrites
    // them; nothing is read back while the rounds run.
    uint8_t* c = p.key;
    if (keyLength <= kBlock) {
#ifdef TW_XORVB1_VECTORS
        // The working key was just written a byte at a time: a 16-byte load of it would wait for
        // those stores to reach the cache. Byte loads assembled in registers do not.
        uint64_t first = 0, second = 0;
        for (int i = 0; i < keyLength; ++i) {
            const uint64_t b = static_cast<uint64_t>(key[i]) << 8 * (LowByteFirst() ? i % 8 : 7 - i % 8);
            if (i < 8) {
                first |= b;
            } else {
                second |= b;
            }
        }
        const Words2 words = {first, second};
        Bytes16 w = (Bytes16)words;  // a bit cast between vectors of one size
        for (int at = 0; at < end; at += keyLength) {
            Bytes16 t;
            std::memcpy(&t, twice + (at & (kTable - 1)), sizeof(t));
            w ^= t;
            std::memcpy(c + at, &w, sizeof(w));
        }
#else
        uint8_t w[kBlock] = {};
        std::memcpy(w, key, static_cast<size_t>(keyLength));
        for (int at = 0; at < end; at += keyLength) {
            const uint8_t* t = twice + (at & (kTable - 1));
            for (int l = 0; l < kBlock; ++l) w[l] ^= t[l];
            std::memcpy(c + at, w, sizeof(w));
        }
#endif
    } else {
        for (int i = 0; i < keyLength; ++i) c[i] = key[i] ^ table[i & (kTable - 1)];
        for (int i = keyLength; i < end; ++i) c[i] = c[i - keyLength] ^ table[i & (kTable - 1)];
    }

    // Steps start at multiples of 32, so (h + i + t) % 8 is the same in every step.
    uint8_t base[kStep];
    for (int j = 0; j < kStep; ++j) base[j] = static_cast<uint8_t>(h + j + twice[j]);
    for (int i = 0; i < end; i += kStep) {
        uint8_t m[kStep];
        for (int j = 0; j < kStep; ++j) m[j] = Multiplier<kReverse>(static_cast<uint8_t>(base[j] + c[i + j]));
        // Read as 16-bit lanes the bytes' multipliers fall into the halves the payload's bytes do.
        for (int l = 0; l < kStep / 2; ++l) {
            uint16_t pair;
            std::memcpy(&pair, m + 2 * l, sizeof(pair));
            p.low[i / 2 + l] = static_cast<uint16_t>((pair & 0xFF) * 0x0101u);
            p.high[i / 2 + l] = static_cast<uint16_t>((pair >> 8) * 0x0101u);
        }
    }
#ifndef TW_XORVB1_VECTORS
    // A short period written out again, so that the passes over the payload are long ones.
    constexpr int kShortestPass = 256;
    while (p.length < n && p.length < kShortestPass && 2 * p.length <= kLongestPeriod) {
        for (int i = 0; i < p.length; i += kStep) {  // fixed-size copies rather than a call
            std::memcpy(p.key + p.length + i, p.key + i, kStep);
            std::memcpy(p.low + (p.length + i) / 2, p.low + i / 2, kStep);
            std::memcpy(p.high + (p.length + i) / 2, p.high + i / 2, kStep);
        }
        p.length *= 2;
    }
#endif
}

// x % d for 0 <= x and 1 <= d <= 36 by a multiply instead of a division (a few cycles against
// tens): with M = floor(2^32 / d) + 1, floor(x M / 2^32) is x / d for every x below 2^32 / 36.
struct Reciprocals {
    uint64_t of[ByteArrayUtils::kXorVB1MaxKeyLength + 1];
    constexpr Reciprocals() : of() {
        for (int d = 1; d <= ByteArrayUtils::kXorVB1MaxKeyLength; ++d) of[d] = (uint64_t{1} << 32) / d + 1;
    }
};
constexpr Reciprocals kReciprocals;

inline int KeySlot(int x, int d) {
    if (x >= (1 << 26)) return x % d;
    const int q = static_cast<int>((static_cast<uint64_t>(x) * kReciprocals.of[d]) >> 32);
    return x - q * d;
}

// After n bytes each slot holds the key stream of the last byte it served: the last KL bytes.
// The last byte was the pattern's byte end - 1.
void StoreKey(const Pattern& p, int n, int end, uint8_t* key, int keyLength) {
    const int first = n > keyLength ? n - keyLength : 0;
    // A pattern is the whole payload or whole periods (longer than KL): the first of the last KL
    // bytes lies at most one wrap of the pattern back.
    int at = end - (n - first);
    if (at < 0) at += p.length;
    int slot = KeySlot(first, keyLength);
    for (int i = first; i < n; ++i) {
        key[slot] = p.key[at];
        if (++slot == keyLength) slot = 0;
        if (++at == p.length) at = 0;
    }
}

template <bool kReverse>
inline uint8_t TransformByte(uint8_t v, uint8_t c, uint16_t multiplier) {
    if (kReverse) v ^= c;
    const uint8_t r = static_cast<uint8_t>(static_cast<uint16_t>(v * multiplier) >> 8);
    return kReverse ? r : static_cast<uint8_t>(r ^ c);
}

// The payload against the pattern: 16-bit lanes, each byte multiplied in place in its half (no
// widening and narrowing). In place the bytes are read from out. Answers the pattern index after
// the last byte.
template <bool kReverse, bool kInPlace>
inline int TransformPasses(uint8_t* TW_RESTRICT out, const uint8_t* TW_RESTRICT in, int n, const Pattern& p) {
    const uint8_t* TW_RESTRICT key = p.key;
    const uint16_t* TW_RESTRICT low = p.low;
    const uint16_t* TW_RESTRICT high = p.high;
    int done = 0, j = 0;  // payload bytes done, pattern index
#ifdef TW_XORVB1_VECTORS
    {
        // One loop of 32-byte steps over the whole payload, the pattern index wrapping: its trip
        // count does not depend on the key length, which changes frame by frame. A lane's
        // multipliers lie at the same byte offset in low and high as the lane in the payload.
        const uint8_t* lowBytes = reinterpret_cast<const uint8_t*>(low);
        const uint8_t* highBytes = reinterpret_cast<const uint8_t*>(high);
        const uint8_t* from = kInPlace ? out : in;
        const size_t length = static_cast<size_t>(p.length);
        const size_t steps = static_cast<size_t>(n) / kStep * kStep;
        size_t at = 0, i = 0;
        for (; i < steps; i += kStep) {
            Lanes16 v, k, lo, hi;
            std::memcpy(&v, from + i, sizeof(v));
            std::memcpy(&k, key + at, sizeof(k));
            std::memcpy(&lo, lowBytes + at, sizeof(lo));
            std::memcpy(&hi, highBytes + at, sizeof(hi));
            if (kReverse) v ^= k;
            Lanes16 r = (((v & 0xFF) * lo) >> 8) | (((v >> 8) * hi) & 0xFF00);
            if (!kReverse) r ^= k;
            std::memcpy(out + i, &r, sizeof(r));
            at += kStep;
            at = at == length ? 0 : at;
        }
        done = static_cast<int>(steps);
        j = static_cast<int>(at);
    }
#endif
    // The rest pass after pass, in one loop per pass the compiler vectorises. After a 32-byte
    // step the pattern index is a multiple of 32 short of a whole period, or the payload is all
    // of the pattern: what is left does not run past the pattern's end.
    while (done < n) {
        const int count = n - done < p.length - j ? n - done : p.length - j;
        uint8_t* TW_RESTRICT to = out + done;
        const uint8_t* from = kInPlace ? to : in + done;
        const uint8_t* k = key + j;
        const uint16_t* lo = low + j / 2;
        const uint16_t* hi = high + j / 2;
        for (int l = 0; l < count / 2; ++l) {
            uint16_t v, c;
            std::memcpy(&v, from + 2 * l, sizeof(v));
            std::memcpy(&c, k + 2 * l, sizeof(c));
            if (kReverse) v ^= c;
            const uint16_t a = static_cast<uint16_t>((v & 0xFF) * lo[l]);
            const uint16_t b = static_cast<uint16_t>((v >> 8) * hi[l]);
            uint16_t r = static_cast<uint16_t>((a >> 8) | (b & 0xFF00));
            if (!kReverse) r ^= c;
            std::memcpy(to + 2 * l, &r, sizeof(r));
        }
        if (count & 1) {  // the last byte alone, the first of its lane
            const int last = count - 1;
            const uint16_t m = LowByteFirst() ? lo[last / 2] : hi[last / 2];
            to[last] = TransformByte<kReverse>(from[last], k[last], m);
        }
        done += count;
        j += count;
        if (j == p.length) j = 0;
    }
    return j == 0 ? p.length : j;
}

// storeKey: where the working key is left as the byte rule leaves it, or null for a frame's key,
// which is thrown away after it (it may be key itself).
template <bool kReverse>
inline void Run(uint8_t* out, const uint8_t* in, int n, const uint8_t* key, uint8_t* storeKey, int keyLength,
                uint8_t h, const uint8_t* table) {
    Pattern p;
    Build<kReverse>(p, n, key, keyLength, h, table);
    int end;
    if (out + n <= in || in + n <= out) {
        end = TransformPasses<kReverse, false>(out, in, n, p);
    } else {
        if (out != in) std::memmove(out, in, static_cast<size_t>(n));  // overlapping: then in place
        end = TransformPasses<kReverse, true>(out, nullptr, n, p);
    }
    if (storeKey) StoreKey(p, n, end, storeKey, keyLength);
}

#ifdef TW_XORVB1_AVX2
template <bool kReverse>
// Everything inlined into it, so that all of it is built for AVX2.
__attribute__((target("avx2"), flatten)) void RunAvx2(uint8_t* out, const uint8_t* in, int n,
                                                      const uint8_t* key, uint8_t* storeKey, int keyLength,
                                                      uint8_t h, const uint8_t* table) {
    Run<kReverse>(out, in, n, key, storeKey, keyLength, h, table);
}

bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

template <bool kReverse>
void Transform(uint8_t* out, const uint8_t* in, int n, const uint8_t* key, uint8_t* storeKey, int keyLength,
               uint8_t h, const uint8_t* table) {
    if (keyLength < 1 || keyLength > ByteArrayUtils::kXorVB1MaxKeyLength || n <= 0) return;
    // Frames of keys up to 16 bytes take the register path; the pattern serves longer keys and the
    // calls that keep the working key.
    if (!storeKey && keyLength <= XorVB1RegisterStream::kLongestKey && XorVB1RegisterStream::Available()) {
        if (kReverse) return XorVB1RegisterStream::ReverseFrame(out, in, n, key, keyLength, h, table);
        return XorVB1RegisterStream::ForwardFrame(out, in, n, key, keyLength, h, table);
    }
#ifdef TW_XORVB1_AVX2
    if (HasAvx2()) return RunAvx2<kReverse>(out, in, n, key, storeKey, keyLength, h, table);
#endif
    Run<kReverse>(out, in, n, key, storeKey, keyLength, h, table);
}

}  // namespace

void XorVB1Transform::Forward(uint8_t* out, const uint8_t* in, int n, uint8_t* key, int keyLength, uint8_t h,
                              const uint8_t* table) {
    Transform<false>(out, in, n, key, key, keyLength, h, table);
}

void XorVB1Transform::Reverse(uint8_t* out, const uint8_t* in, int n, uint8_t* key, int keyLength, uint8_t h,
                              const uint8_t* table) {
    Transform<true>(out, in, n, key, key, keyLength, h, table);
}

void XorVB1Transform::ForwardFrame(uint8_t* out, const uint8_t* in, int n, const uint8_t* key, int keyLength,
                                   uint8_t h, const uint8_t* table) {
    Transform<false>(out, in, n, key, nullptr, keyLength, h, table);
}

void XorVB1Transform::ReverseFrame(uint8_t* out, const uint8_t* in, int n, const uint8_t* key, int keyLength,
                                   uint8_t h, const uint8_t* table) {
    Transform<true>(out, in, n, key, nullptr, keyLength, h, table);
}

}  // namespace tw
