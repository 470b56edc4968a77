#pragma once

#include <cstdint>

namespace tw {

// k steps of x -> (a x + c) mod (m + 1) at once, for k up to n: x a^k + c (a^(k-1) + ... + 1).
template <uint64_t a, uint64_t c, uint64_t m, int n>
struct LcgJumps {
    uint64_t multiplier[n + 1];
    uint64_t addend[n + 1];
    constexpr LcgJumps() : multiplier(), addend() {
        multiplier[0] = 1;
        for (int k = 1; k <= n; ++k) {
            multiplier[k] = (multiplier[k - 1] * a) & m;
            addend[k] = (addend[k - 1] * a + c) & m;
        }
    }
};

// The 48-bit linear congruential generator of java.util.Random, byte by byte.
// The servers draw with the same generator, so the step and seeding rules must not change.
class Rand {
  public:
    static constexpr uint64_t kMultiplier = 0x5DEECE66DULL;
    static constexpr uint64_t kAddend = 0xBULL;
    static constexpr uint64_t kMask = (1ULL << 48) - 1;
    // Seed of a generator built without one; owners reseed from the clock before use.
    static constexpr int64_t kDefaultSeed = 0x2545F4914F6CDD1DLL;

    Rand() { SetSeed(kDefaultSeed); }
    explicit Rand(int64_t seed) { SetSeed(seed); }

    // java.util.Random's seeding rule: state = (seed ^ multiplier) mod 2^48.
    void SetSeed(int64_t seed) { state_ = (static_cast<uint64_t>(seed) ^ kMultiplier) & kMask; }

    // One step; the low 8 bits of java.util.Random.nextInt().
    uint8_t NextByte() { return static_cast<uint8_t>(Step() >> 16); }

    // java.util.Random.next(bits), 1 <= bits <= 32.
    int32_t Next(int bits) { return static_cast<int32_t>(static_cast<uint32_t>(Step() >> (48 - bits))); }

    // java.util.Random.nextInt().
    int32_t NextInt() { return Next(32); }

    uint64_t GetState() const { return state_; }

    // Draws up to kLookahead ahead, each from the present state by one multiply and add instead of
    // one step after another: a header's bytes drawn side by side. PeekByte(k) is what the k-th next NextByte
    // answers; Skip(k) takes k steps.
    static constexpr int kLookahead = 40;
    uint8_t PeekByte(int k) const {
        // Bits 16..23 of the state depend only on the low 32 bits of its factors.
        const uint32_t low = static_cast<uint32_t>(state_) * static_cast<uint32_t>(kJumps.multiplier[k]) +
                             static_cast<uint32_t>(kJumps.addend[k]);
        return static_cast<uint8_t>(low >> 16);
    }
    void Skip(int k) { state_ = StateAhead(k); }

    // Fills the buffer with NextByte values: one step per byte (not java's four bytes per step).
    static void NextBytes(Rand& generator, void* buffer, int length);

    // A process-wide generator with a fixed initial state, for callers without one of their own.
    static Rand& GetDefault();

  private:
    static constexpr LcgJumps<kMultiplier, kAddend, kMask, kLookahead> kJumps{};

    uint64_t StateAhead(int k) const { return (state_ * kJumps.multiplier[k] + kJumps.addend[k]) & kMask; }

    uint64_t Step() {
        state_ = (state_ * kMultiplier + kAddend) & kMask;
        return state_;
    }

    uint64_t state_;
};

}  // namespace tw
