#include "Classes/recruit/RevealSequencer.h"

namespace recruit {

void RevealSequencer::begin(int count) {
    m_next = 0;
    m_count = count < 0 ? 0 : count;
    m_launched = -1;
    m_timer = 0;
    m_continue = false;
    m_heroWait = false;
    m_busy = true;
}

RevealSequencer::Step RevealSequencer::step(float dt) {
    if (!m_continue || !m_busy) return Step::Wait;
    if (m_count == 0) {
        // Nothing to fly: without this the panels stayed faded out and the buttons off.
        m_continue = false;
        return Step::Restore;
    }
    if (m_next >= m_count) {
        m_continue = false;
        return Step::Wait;
    }
    m_timer += dt;
    if (m_next > 0 && m_timer < kGap) return Step::Wait;
    m_continue = false;  // until this icon has landed
    if (m_timer >= kGap) m_timer -= kGap;
    m_launched = m_next++;
    return Step::Launch;
}

void RevealSequencer::heroPopupClosed() {
    if (!m_heroWait) return;
    m_heroWait = false;
    m_continue = true;
}

void RevealSequencer::arrived(bool hero) {
    m_heroWait = hero;
    if (!hero) m_continue = true;
}

}  // namespace recruit
