// The smithy's number roll: the shown experience moves toward the target one level band at a
// time, a full band in one second.
#pragma once

#include <cstdint>

#include "Classes/equip/SmithyCalculator.h"

class SmithyExpRoll {
  public:
    // Starts a roll inside one band: `from` and `to` are counted from the band's start `base`.
    void init(uint64_t from, uint64_t to, uint64_t span, uint64_t base);
    // Advances by dt seconds; nothing once done.
    void update(float dt);
    // Picks the band from the shown value toward the target and starts rolling in it. Parks the
    // roll on the shown level's band when the shown value is past every band; keeps the state
    // when no band applies.
    void next(const SmithyCalculator::Cumulative& c, uint64_t target, uint64_t shown, unsigned shownLevel);

    uint64_t shownValue() const { return m_base + m_current; }
    uint64_t current() const { return m_current; }
    uint64_t span() const { return m_span; }
    bool done() const { return m_done; }
    // Reads and clears the changed flag.
    bool takeChanged();
    // current as a whole percentage of the band; 100 for an empty band.
    unsigned percent() const;

  private:
    int64_t m_delta = 0;
    uint64_t m_from = 0;
    uint64_t m_to = 0;
    uint64_t m_span = 1;
    uint64_t m_current = 0;
    uint64_t m_base = 0;
    float m_duration = 0;
    float m_elapsed = 0;
    bool m_done = false;
    bool m_changed = true;
};
