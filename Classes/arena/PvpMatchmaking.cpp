#include "Classes/arena/PvpMatchmaking.h"

PvpMatchmaking::Effect PvpMatchmaking::onWaitAnswer(int32_t result) {
    if (m_state != Waiting || result >= 0) return None;
    m_state = Closed;
    return CloseWithError;
}

PvpMatchmaking::Effect PvpMatchmaking::onCancelAnswer(int32_t result) {
    if (result < 0) {
        // Still queued: a later close must ask again.
        m_cancelPending = false;
        return None;
    }
    // Once matched, a late answer to an earlier cancel does not throw the match away.
    if (m_state != Waiting) return None;
    m_state = Closed;
    return Close;
}

PvpMatchmaking::Effect PvpMatchmaking::onTimeOut() {
    if (m_state != Waiting) return None;
    m_state = Closed;
    return CloseWithTimeOut;
}

PvpMatchmaking::Effect PvpMatchmaking::onConfirm() {
    if (m_state != Waiting && m_state != Found) return None;
    m_state = Found;
    // A start notice before the confirmation does not count.
    m_timelineEnded = false;
    m_started = false;
    return ShowOpponent;
}

PvpMatchmaking::Effect PvpMatchmaking::onStart() {
    if (m_state == Waiting || m_state == Found) m_started = true;
    return None;
}

PvpMatchmaking::Effect PvpMatchmaking::onCancelPressed() {
    if (m_state != Waiting) return None;
    m_cancelPending = true;
    return SendCancel;
}

void PvpMatchmaking::onTimelineEnded() {
    if (m_state == Found) m_timelineEnded = true;
}

PvpMatchmaking::Effect PvpMatchmaking::onFrame() {
    if (m_state != Found || !m_timelineEnded || !m_started) return None;
    m_state = Starting;
    return StartBattle;
}

PvpMatchmaking::Effect PvpMatchmaking::onDismissed() {
    const bool queued = m_state == Waiting;
    m_state = Closed;
    return queued && !m_cancelPending ? SendCancel : None;
}
