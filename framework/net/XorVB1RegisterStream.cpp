#include "framework/net/XorVB1RegisterStream.h"

#include <cstring>

#include "framework/net/ByteArrayUtils.h"

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__)) && \
    !defined(TW_XORVB1_NO_AVX2)
#define TW_XORVB1_REGISTERS 1
#include <immintrin.h>
#endif

namespace tw {

#ifdef TW_XORVB1_REGISTERS
namespace {

// For byte i: t = T[i % 16]; c = key[i % KL] ^ t, stored back into the key; s = (h + i + t + c) % 8.
// So c[i] = c[i - KL] ^ T[i % 16], with c[r - KL] = key[r]. A 32-byte step starting at a multiple of
// 32 takes each byte's c from the last KL bytes of the step before it, at 32 - KL + (offset mod KL),
// xored with table bytes that depend only on the offset in the step (16 divides 32). Those last KL
// bytes lie in the high 16-byte half when KL <= 16: one shuffle of that half, copied to both halves,
// and one xor give the step's key stream. Four steps are taken from one half, so that the chain
// from step to step is one cross-half move per four steps.
constexpr int kTable = ByteArrayUtils::kXorVB1TableSize;
constexpr int kLongest = XorVB1RegisterStream::kLongestKey;
constexpr int kStep = 32;
constexpr int kGroup = 4;  // steps taken from one half
static_assert(kTable == 16 && kLongest <= 16, "the last KL bytes of a step lie in its high half");

// Step m of a group, byte j: where in the earlier step's high half its key stream byte comes from.
struct Sources {
    uint8_t of[kLongest + 1][kGroup][kStep];
    constexpr Sources() : of() {
        for (int kl = 1; kl <= kLongest; ++kl)
            for (int m = 0; m < kGroup; ++m)
                for (int j = 0; j < kStep; ++j)
                    of[kl][m][j] = static_cast<uint8_t>(16 - kl + (kStep * m + j) % kl);
    }
};
constexpr Sources kSources;

// The key read as two overlapping loads of w bytes (w the largest power of two up to KL) into bytes
// 0.. and 8.. (w = 8) or 4.. (w < 8); then moved to where a step's high half keeps its last KL bytes,
// 16 - KL + r for key byte r.
constexpr int KeyChunk(int kl) { return kl >= 8 ? 8 : kl >= 4 ? 4 : kl >= 2 ? 2 : 1; }
struct KeyPlaces {
    uint8_t of[kLongest + 1][16];
    constexpr KeyPlaces() : of() {
        for (int kl = 1; kl <= kLongest; ++kl) {
            const int w = KeyChunk(kl);
            const int second = w == 8 ? 8 : 4;
            for (int p = 0; p < 16; ++p) of[kl][p] = 0x80;  // zero
            for (int r = 0; r < kl; ++r)
                of[kl][16 - kl + r] = static_cast<uint8_t>(r < w ? r : second + r - (kl - w));
        }
    }
};
constexpr KeyPlaces kKeyPlaces;

// What depends on the table alone, per thread for the last table seen: the key stream of a zero
// key over a group's four steps (the xor each step applies), and j + T[j % 16] for the rotate sums
// (h is added per frame; steps start at multiples of 32, so (i + T[i % 16]) % 8 repeats each step).
struct TableStreams {
    uint8_t table[kTable];
    bool hasTable;
    uint32_t built;  // bit KL: zeroKey[KL] is built for this table
    uint8_t sumBase[kStep];
    uint8_t zeroKey[kLongest + 1][kGroup][kStep];
};
thread_local TableStreams t_streams;

__attribute__((target("avx2"))) inline const TableStreams& StreamsFor(const uint8_t* table, int kl) {
    TableStreams& s = t_streams;
    const __m128i given = _mm_loadu_si128(reinterpret_cast<const __m128i*>(table));
    const __m128i kept = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.table));
    if (!s.hasTable || _mm_movemask_epi8(_mm_cmpeq_epi8(given, kept)) != 0xFFFF) {
        std::memcpy(s.table, table, kTable);
        s.hasTable = true;
        s.built = 0;
        for (int j = 0; j < kStep; ++j) s.sumBase[j] = static_cast<uint8_t>(j + table[j % kTable]);
    }
    if (!(s.built >> kl & 1u)) {
        uint8_t* c = &s.zeroKey[kl][0][0];
        for (int i = 0; i < kGroup * kStep; ++i)
            c[i] = static_cast<uint8_t>(table[i % kTable] ^ (i >= kl ? c[i - kl] : 0));
        s.built |= 1u << kl;
    }
    return s;
}

__attribute__((target("avx2"))) inline __m128i LoadKey(const uint8_t* key, int kl) {
    const int w = KeyChunk(kl);
    if (w == 8) {
        return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(key)),
                                  _mm_loadl_epi64(reinterpret_cast<const __m128i*>(key + kl - 8)));
    }
    uint32_t first, second;
    if (w == 4) {  // fixed-size copies: single loads
        std::memcpy(&first, key, 4);
        std::memcpy(&second, key + kl - 4, 4);
    } else if (w == 2) {
        uint16_t a, b;
        std::memcpy(&a, key, 2);
        std::memcpy(&b, key + kl - 2, 2);
        first = a;
        second = b;
    } else {
        first = second = key[0];
    }
    return _mm_insert_epi32(_mm_cvtsi32_si128(static_cast<int>(first)), static_cast<int>(second), 1);
}

__attribute__((target("avx2"))) inline __m256i Load(const uint8_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

// The step's constants, set once per frame.
struct StepConstants {
    __m256i sumBase;              // h + j + T[j % 16]
    __m256i powers;               // 1 << s (forward) or 1 << (8 - s) % 8 (reverse) for s = 0..7
    __m256i evenBytes, oddBytes;  // a 16-bit lane's low byte, or its high byte, in both its halves
    __m256i seven;
};

// A step's key stream and its multipliers, M = 0x0101 << s for each byte, by 16-bit lane (of the
// lane's low byte, and of its high byte).
struct StepStream {
    __m256i c, low, high;
};

template <bool kReverse>
__attribute__((target("avx2"))) inline StepStream StreamOf(__m256i c, const StepConstants& k) {
    const __m256i s = _mm256_and_si256(_mm256_add_epi8(c, k.sumBase), k.seven);
    const __m256i m = _mm256_shuffle_epi8(k.powers, s);
    return {c, _mm256_shuffle_epi8(m, k.evenBytes), _mm256_shuffle_epi8(m, k.oddBytes)};
}

// Each byte is rotated left in its 16-bit lane by a multiply with its M: the low byte, moved up, by
// the high half of the product (the two shifted copies meet in its low byte), the high byte, moved
// down, by the low half (in its high byte).
template <bool kReverse>
__attribute__((target("avx2"))) inline void Step(uint8_t* out, const uint8_t* in, const StepStream& s,
                                                 __m256i highHalves) {
    __m256i v = Load(in);
    if (kReverse) v = _mm256_xor_si256(v, s.c);
    const __m256i low = _mm256_mulhi_epu16(_mm256_slli_epi16(v, 8), s.low);
    const __m256i high = _mm256_mullo_epi16(_mm256_srli_epi16(v, 8), s.high);
    __m256i r = _mm256_blendv_epi8(low, high, highHalves);
    if (!kReverse) r = _mm256_xor_si256(r, s.c);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), r);
}

// The key stream repeats every KL / gcd(KL, 16) steps (the odd part of KL): one period of step
// streams is built, and three steps more, so that a group of four read from any step of the period
// lies in what is built; after a group the period's step is (j + 4) mod period.
constexpr int kLongestPeriod = kLongest - 1;
constexpr int kBuilt = kLongestPeriod + kGroup - 1;
struct NextGroups {
    uint8_t of[kLongest + 1][kLongest];
    constexpr NextGroups() : of() {
        for (int p = 1; p <= kLongest; ++p)
            for (int j = 0; j < p; ++j) of[p][j] = static_cast<uint8_t>((j + kGroup) % p);
    }
};
constexpr NextGroups kNextGroups;

// The payload in groups of four steps from step j of the pattern (all from its one step when the
// key stream does not change from step to step), then up to three whole steps and a part, the part
// through a buffer.
template <bool kReverse, bool kSteady>
__attribute__((target("avx2"))) inline void Passes(uint8_t* out, const uint8_t* in, size_t length,
                                                   const StepStream* pattern, const uint8_t* next) {
    const __m256i highHalves = _mm256_set1_epi16(static_cast<short>(0xFF00));
    size_t i = 0;
    int j = 0;
    for (; i + kGroup * kStep <= length; i += kGroup * kStep) {
        const StepStream* s = pattern + j;
        Step<kReverse>(out + i, in + i, s[0], highHalves);
        Step<kReverse>(out + i + kStep, in + i + kStep, s[kSteady ? 0 : 1], highHalves);
        Step<kReverse>(out + i + 2 * kStep, in + i + 2 * kStep, s[kSteady ? 0 : 2], highHalves);
        Step<kReverse>(out + i + 3 * kStep, in + i + 3 * kStep, s[kSteady ? 0 : 3], highHalves);
        if (!kSteady) j = next[j];
    }
    for (; i + kStep <= length; i += kStep, j += kSteady ? 0 : 1)
        Step<kReverse>(out + i, in + i, pattern[j], highHalves);
    if (i == length) return;
    uint8_t part[kStep] = {};
    std::memcpy(part, in + i, length - i);
    Step<kReverse>(part, part, pattern[j], highHalves);
    std::memcpy(out + i, part, length - i);
}

template <bool kReverse>
__attribute__((target("avx2"))) void Frame(uint8_t* out, const uint8_t* in, int n, const uint8_t* key, int kl,
                                           uint8_t h, const uint8_t* table) {
    // The key first: it may lie in the output's buffer.
    const __m128i placedKey = _mm_shuffle_epi8(
        LoadKey(key, kl), _mm_loadu_si128(reinterpret_cast<const __m128i*>(kKeyPlaces.of[kl])));
    __m256i half = _mm256_broadcastsi128_si256(placedKey);
    if (out != in && out < in + n && in < out + n) {  // overlapping: then in place
        std::memmove(out, in, static_cast<size_t>(n));
        in = out;
    }
    const TableStreams& streams = StreamsFor(table, kl);
    const uint8_t(*zero)[kStep] = streams.zeroKey[kl];
    const uint8_t(*from)[kStep] = kSources.of[kl];
    StepConstants k;
    k.sumBase = _mm256_add_epi8(Load(streams.sumBase), _mm256_set1_epi8(static_cast<char>(h)));
    k.powers = kReverse ? _mm256_setr_epi8(1, -128, 64, 32, 16, 8, 4, 2, 1, -128, 64, 32, 16, 8, 4, 2, 1,
                                           -128, 64, 32, 16, 8, 4, 2, 1, -128, 64, 32, 16, 8, 4, 2)
                        : _mm256_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128, 1, 2,
                                           4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128);
    k.evenBytes = _mm256_setr_epi8(0, 0, 2, 2, 4, 4, 6, 6, 8, 8, 10, 10, 12, 12, 14, 14, 0, 0, 2, 2, 4, 4, 6,
                                   6, 8, 8, 10, 10, 12, 12, 14, 14);
    k.oddBytes = _mm256_setr_epi8(1, 1, 3, 3, 5, 5, 7, 7, 9, 9, 11, 11, 13, 13, 15, 15, 1, 1, 3, 3, 5, 5, 7,
                                  7, 9, 9, 11, 11, 13, 13, 15, 15);
    k.seven = _mm256_set1_epi8(7);

    const size_t length = static_cast<size_t>(n);
    const int period = kl >> __builtin_ctz(static_cast<unsigned>(kl));
    const size_t steps = (length + kStep - 1) / kStep;
    const size_t wanted = period == 1 ? 1 : static_cast<size_t>(period + kGroup - 1);
    const int built = static_cast<int>(steps < wanted ? steps : wanted);
    StepStream pattern[kBuilt];
    int t = 0;
    if (built >= kGroup) {
        const __m256i f0 = Load(from[0]), f1 = Load(from[1]), f2 = Load(from[2]), f3 = Load(from[3]);
        const __m256i z0 = Load(zero[0]), z1 = Load(zero[1]), z2 = Load(zero[2]), z3 = Load(zero[3]);
        for (; t + kGroup <= built; t += kGroup) {
            const __m256i c3 = _mm256_xor_si256(_mm256_shuffle_epi8(half, f3), z3);
            pattern[t] = StreamOf<kReverse>(_mm256_xor_si256(_mm256_shuffle_epi8(half, f0), z0), k);
            pattern[t + 1] = StreamOf<kReverse>(_mm256_xor_si256(_mm256_shuffle_epi8(half, f1), z1), k);
            pattern[t + 2] = StreamOf<kReverse>(_mm256_xor_si256(_mm256_shuffle_epi8(half, f2), z2), k);
            pattern[t + 3] = StreamOf<kReverse>(c3, k);
            half = _mm256_permute2x128_si256(c3, c3, 0x11);
        }
    }
    for (int m = 0; t < built; ++t, ++m)  // at most three
        pattern[t] =
            StreamOf<kReverse>(_mm256_xor_si256(_mm256_shuffle_epi8(half, Load(from[m])), Load(zero[m])), k);
    if (period == 1) return Passes<kReverse, true>(out, in, length, pattern, kNextGroups.of[1]);
    Passes<kReverse, false>(out, in, length, pattern, kNextGroups.of[period]);
}

}  // namespace

bool XorVB1RegisterStream::Available() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

void XorVB1RegisterStream::ForwardFrame(uint8_t* out, const uint8_t* in, int n, const uint8_t* key,
                                        int keyLength, uint8_t h, const uint8_t* table) {
    Frame<false>(out, in, n, key, keyLength, h, table);
}

void XorVB1RegisterStream::ReverseFrame(uint8_t* out, const uint8_t* in, int n, const uint8_t* key,
                                        int keyLength, uint8_t h, const uint8_t* table) {
    Frame<true>(out, in, n, key, keyLength, h, table);
}

#else

bool XorVB1RegisterStream::Available() { return false; }
void XorVB1RegisterStream::ForwardFrame(uint8_t*, const uint8_t*, int, const uint8_t*, int, uint8_t,
                                        const uint8_t*) {}
void XorVB1RegisterStream::ReverseFrame(uint8_t*, const uint8_t*, int, const uint8_t*, int, uint8_t,
                                        const uint8_t*) {}

#endif

}  // namespace tw
