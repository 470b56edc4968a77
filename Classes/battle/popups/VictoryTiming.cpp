/*
 * Turns frame time into single star steps, and experience totals into the start and end
 * percentages of a hero's bar.
 */
#include "Classes/battle/popups/VictoryTiming.h"

VictoryStars::Step VictoryStars::advance(float dt) {
    Step step;
    if (isOver()) return step;
    m_timer += dt;
    if (m_timer <= kStepSeconds) return step;
    // Subtracting the step instead of zeroing the timer carries the surplus over; a long frame
    // still yields one step per call.
    m_timer -= kStepSeconds;
    if (m_counter < m_stars) {
        step.star = m_counter;
        step.burst = m_counter == kBurstStar && m_stars >= 3;
    } else {
        step.ends = true;
    }
    ++m_counter;
    return step;
}

namespace {

int percentOf(int64_t value, int64_t whole) {
    if (whole <= 0 || value <= 0) return 0;
    const int64_t p = value * 100 / whole;
    return p > 100 ? 100 : static_cast<int>(p);
}

}  // namespace

HeroExpDisplay HeroExpDisplay::of(int64_t exp, int64_t gained, int64_t needed, bool atLevelCap) {
    HeroExpDisplay d;
    d.startPercent = percentOf(exp, needed);
    if (needed <= 0 || gained <= 0 || exp + gained < needed) {
        d.kind = Plain;
        d.endPercent = percentOf(exp + gained, needed);
        if (needed <= 0) d.endPercent = d.startPercent;
        return d;
    }
    if (atLevelCap) {
        d.kind = Capped;
        d.endPercent = 100;
        return d;
    }
    d.kind = LevelUp;
    // With 80 held, 50 gained and 100 needed, the bar ends at 30; a larger surplus is clamped to
    // 100.
    d.endPercent = percentOf(exp + gained - needed, needed);
    return d;
}
