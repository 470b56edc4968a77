#include "Classes/battle/model/BattleRandom.h"

#include "framework/core/Log.h"

BattleRandom BattleRandom::s_shared;

void BattleRandom::setSeed(int64_t seed, bool log) {
    if (log) tw::Log("setSeed : %lld", static_cast<long long>(seed));
    m_rand.SetSeed(seed);
    m_count = 0;
}

int BattleRandom::getRand(int n) {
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

// Out of the draw's way: a hook is for tests and tools, and calling it needs a stack frame the
// draw itself does without.
void BattleRandom::trace(int index, int bound, int result) const { m_trace(index, bound, result); }
