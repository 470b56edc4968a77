/*
 * Moves a shown number toward a target inside one level band, storing positions relative to the
 * band's start. next picks the band, update advances through it, and once done the caller calls
 * next again for the following band.
 */
#include "Classes/equip/SmithyExpRoll.h"

#include <algorithm>

namespace {
constexpr unsigned kBands = SmithyCalculator::kLevelLimit;
}

void SmithyExpRoll::init(uint64_t from, uint64_t to, uint64_t span, uint64_t base) {
    m_from = from;
    m_to = to;
    m_span = span;
    m_base = base;
    m_current = from;
    m_delta = static_cast<int64_t>(to) - static_cast<int64_t>(from);
    // The time follows the share of the band covered: 20 to 70 in a band of 100 takes half a
    // second.
    const uint64_t distance = to > from ? to - from : from - to;
    // An empty band has nothing to roll through.
    m_duration = span ? static_cast<float>(distance) / static_cast<float>(span) : 0.f;
    m_elapsed = 0;
    m_done = false;
    m_changed = true;
}

void SmithyExpRoll::update(float dt) {
    if (m_done) return;
    m_elapsed += dt;
    float f = m_duration > 0 ? std::min(1.f, m_elapsed / m_duration) : 1.f;
    if (f >= 1.f) {
        m_current = m_to;  // land exactly, whatever the float rounding
    } else {
        const double at = static_cast<double>(m_from) + static_cast<double>(f) * static_cast<double>(m_delta);
        m_current = at > 0 ? static_cast<uint64_t>(at) : 0;
    }
    m_done = f >= 1.f;
    m_changed = true;
}

void SmithyExpRoll::next(const SmithyCalculator::Cumulative& c, uint64_t target, uint64_t shown,
                         unsigned shownLevel) {
    // A value on a border belongs to the lower band when falling and the upper one when rising.
    // With borders 0, 100, 400, going from 40 to 250 rolls 40 to 100 first, then 0 to 150 in the
    // second band.
    for (unsigned i = 0; i < kBands; ++i) {
        const uint64_t lo = c[i], hi = c[i + 1];
        if (target < shown && shown <= hi) {
            init(shown - lo, target > lo ? target - lo : 0, hi - lo, lo);
            return;
        }
        if (target >= shown && shown < hi) {
            init(shown - lo, std::min(target, hi) - lo, hi - lo, lo);
            return;
        }
    }
    if (shown > c[kBands]) {
        const unsigned level = std::min(shownLevel, kBands + 1);
        const uint64_t lo = level ? c[level - 1] : 0, hi = c[level];
        const uint64_t v = std::min(shown > lo ? shown - lo : 0, hi - lo);
        init(v, v, hi - lo, lo);
        m_duration = 0;
    }
}

bool SmithyExpRoll::takeChanged() {
    const bool was = m_changed;
    m_changed = false;
    return was;
}

unsigned SmithyExpRoll::percent() const {
    if (m_span == 0) return 100;
    // Rounds down, so 199 of 200 still reads 99.
    return static_cast<unsigned>(std::min<uint64_t>(m_current * 100 / m_span, 100));
}
