#include "Classes/battle/model/BattleRandom.h"

#include "framework/core/Log.h"

BattleRandom BattleRandom::s_shared;

void BattleRandom::setSeed(int64_t seed, bool log) {
    if (log) tw::Log("setSeed : %lld", static_cast<long long>(seed));
    m_rand.SetSeed(seed);
    m_count = 0;
}

// Out of the draw's way: a hook is for tests and tools, and calling it needs a stack frame the
// draw itself does without.
void BattleRandom::trace(int index, int bound, int result) const { m_trace(index, bound, result); }
