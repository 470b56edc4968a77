// The battle's shared random sequence: every decision of a battle (hits, criticals, blocks, damage
// spread, targets, deck draws) comes from here, in a fixed order, so that both ends of a live
// battle and every replay make the same draws. Display randomness never touches it.
#pragma once

#include <cstdint>
#include <functional>

#include "framework/net/Rand.h"

class BattleRandom {
  public:
    // Called after every draw: draw index (0 for the first draw after a seeding), bound, result.
    using TraceHook = std::function<void(int index, int bound, int result)>;

    BattleRandom() { setSeed(0, false); }

    // The process-wide sequence the battle draws from. A plain object, not a function's static:
    // every draw asks for it, and the guard kept the accessor out of line.
    static BattleRandom& shared() { return s_shared; }

    // java.util.Random's seeding; the draw counter restarts at 0. Logs "setSeed : %lld" unless
    // asked not to (the live-battle set-up seeds silently).
    void setSeed(int64_t seed, bool log = true);

    // Next value in [0, n). Bounds that are not powers of two follow java.util.Random.nextInt(n);
    // a power of two (0 included) takes one step and answers bit 31 of (n * r) mod 2^32, so 4 and
    // above give only 0 or 1. A negative bound takes one step and answers 0. Always one count.
    int getRand(int n);
    // getRand(N) for a bound known where it is drawn (the damage spread's, at every target): made
    // in line there, the remainder by a constant and the bound's digest steps fold.
    template <int N>
    [[gnu::always_inline]] int getRandBelow() {
        return draw(N);
    }

    // Draws since the last seeding.
    int getRandCount() const { return m_count; }

    // Generator state (48 bits), for resynchronisation checks.
    uint64_t getState() const { return m_rand.GetState(); }

    // Replaces the trace hook; an empty hook turns tracing off.
    void setTraceHook(TraceHook hook) { m_trace = std::move(hook); }

    // A digest of the draws from now on: FNV-1a's 64-bit step over each draw's index, bound and
    // result, four bytes each, lowest first, from kDigestStart (not FNV's offset basis: the outcome
    // hashes recorded so far start there). Cheaper than a hook doing the same, which a whole battle
    // calls for every draw; off again with stopDigest, which answers it.
    void startDigest() {
        m_digesting = true;
        m_digest = kDigestStart;
    }
    uint64_t stopDigest() {
        m_digesting = false;
        return m_digest;
    }
    static constexpr uint64_t kDigestStart = 1469598103934665603ull;

    // FNV-1a's step over the four bytes of v, lowest first, from h. Most words of a draw are
    // small: a zero byte's step is only the multiply, so the zero bytes above a word's last
    // non-zero one are one multiply by a power of the prime.
    static uint64_t digestWord(uint64_t h, uint32_t v) {
        if (v < 0x100u) return (h ^ v) * kPrimeTo4;
        if (v < 0x10000u) return ((h ^ (v & 0xffu)) * kPrime ^ (v >> 8)) * kPrimeTo3;
        for (int i = 0; i < 4; ++i) h = (h ^ ((v >> (8 * i)) & 0xffu)) * kPrime;
        return h;
    }

  private:
    static constexpr uint64_t kPrime = 1099511628211ull;
    static constexpr uint64_t kPrimeTo3 = kPrime * kPrime * kPrime;
    static constexpr uint64_t kPrimeTo4 = kPrimeTo3 * kPrime;

    static BattleRandom s_shared;

    [[gnu::noinline]] void trace(int index, int bound, int result) const;
    [[gnu::always_inline]] int draw(int n);

    tw::Rand m_rand;
    int32_t m_count = 0;
    bool m_digesting = false;
    uint64_t m_digest = kDigestStart;
    TraceHook m_trace;
};

// In the header: a battle draws a few hundred times, each a handful of steps next to its call.
inline int BattleRandom::getRand(int n) { return draw(n); }

inline int BattleRandom::draw(int n) {
    int result;
    uint32_t un = static_cast<uint32_t>(n);
    // The bounds a battle draws with first: positive, not a power of two.
    if (n > 0 && (un & (un - 1)) != 0) {
        uint32_t r, v;
        do {
            r = static_cast<uint32_t>(m_rand.Next(31));
            v = r % un;
        } while (static_cast<int32_t>(r - v + (un - 1)) < 0);
        result = static_cast<int>(v);
    } else if (n >= 0) {
        // Power of two (and 0): the low 32 bits of the product, as the other ends compute it.
        uint32_t r = static_cast<uint32_t>(m_rand.Next(31));
        result = static_cast<int>((un * r) >> 31);
    } else {
        m_rand.Next(31);
        result = 0;
    }
    int index = m_count++;
    if (m_digesting) {
        uint64_t h = digestWord(m_digest, static_cast<uint32_t>(index));
        h = digestWord(h, un);
        m_digest = digestWord(h, static_cast<uint32_t>(result));
    }
    if (m_trace) trace(index, n, result);
    return result;
}
