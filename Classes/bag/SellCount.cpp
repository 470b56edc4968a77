/*
 * Changes the sale count through select() alone, on a button's release or from tick() while it is
 * held.
 */
#include "Classes/bag/SellCount.h"

void SellCount::select(int64_t n) {
    if (n < 1) n = 1;
    if (n > static_cast<int64_t>(m_max)) n = m_max;
    m_selected = static_cast<uint32_t>(n);
}

void SellCount::press(Direction d) {
    m_direction = d;
    m_timer = kHoldStart;
}

void SellCount::release(Direction step) {
    if (step == Plus) select(static_cast<int64_t>(m_selected) + 1);
    // Signed 64-bit arithmetic makes 0 - 1 come out as -1, which select() clamps, instead of
    // wrapping.
    if (step == Minus) select(static_cast<int64_t>(m_selected) - 1);
    m_direction = None;
}

void SellCount::tick(float dt) {
    if (m_direction == None) return;
    m_timer += dt;
    if (m_timer <= kStepSeconds) return;
    // Restarting from zero drops the excess, so a long frame still steps once.
    m_timer = 0;
    if (m_direction == Plus && m_selected < m_max) select(static_cast<int64_t>(m_selected) + 1);
    if (m_direction == Minus) select(static_cast<int64_t>(m_selected) - 1);
}
