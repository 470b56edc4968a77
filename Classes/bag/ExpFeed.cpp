/*
 * Books pieces against the stock: use() raises the total and the hero's own record, adding a
 * record on a hero's first piece, and take() empties both.
 */
#include "Classes/bag/ExpFeed.h"

ExpFeed::Result ExpFeed::use(int hero, bool heroFull, bool isExpItem) {
    if (heroFull) return HeroFull;
    if (!isExpItem) return NotExpItem;
    if (m_used >= m_available) return NoneLeft;
    ++m_used;
    for (Use& u : m_pending)
        if (u.hero == hero) {
            ++u.count;
            return Used;
        }
    m_pending.push_back({hero, 1});
    return Used;
}

uint32_t ExpFeed::pendingFor(int hero) const {
    for (const Use& u : m_pending)
        if (u.hero == hero) return u.count;
    return 0;
}

std::vector<ExpFeed::Use> ExpFeed::take() {
    std::vector<Use> out;
    out.swap(m_pending);
    m_used = 0;
    return out;
}

int ExpFeed::percent(uint32_t experience, uint32_t needed) {
    if (needed == 0) return 0;
    // Widened to 64 bits because experience times 100 can pass 32 bits; 150 of 400 gives 37, the
    // fraction dropped.
    const uint64_t p = static_cast<uint64_t>(experience) * 100 / needed;
    return p > 100 ? 100 : static_cast<int>(p);
}
