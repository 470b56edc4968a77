// Live matchmaking as a state machine without a screen: waiting in the server's queue, an opponent
// found (the match-found timeline playing), and the start once both the timeline has ended and the
// server's start notice came after the confirmation. Each input answers what the popup must do.
#pragma once

#include <cstdint>

class PvpMatchmaking {
  public:
    enum State { Waiting, Found, Starting, Closed };
    enum Effect {
        None,
        // Close; the wait answer failed: the server's text with its code as a toast.
        CloseWithError,
        // Close after the cancel was answered.
        Close,
        // Close, tell the lobby (it may search again) and show the time-out box.
        CloseWithTimeOut,
        // Set the battle up from the confirm record, show the opponent, play the found timeline.
        ShowOpponent,
        // Close at once and push the live battle.
        StartBattle,
        // The popup went away while still queued: the cancel request must go out.
        SendCancel,
    };
    static constexpr const char* kTimeOutText = "暂时没有匹配的对手，请稍后再尝试！";

    State state() const { return m_state; }
    bool cancelAllowed() const { return m_state == Waiting; }

    // The server's answers and notices, by their service event.
    Effect onWaitAnswer(int32_t result);
    Effect onCancelAnswer(int32_t result);
    Effect onTimeOut();
    Effect onConfirm();
    Effect onStart();
    // The cancel button was pressed (each press is one request).
    Effect onCancelPressed();
    // The found timeline ended.
    void onTimelineEnded();
    // One frame.
    Effect onFrame();
    // The popup leaves the screen by any other way than the effects above (a tap outside, the
    // scene going away).
    Effect onDismissed();

  private:
    State m_state = Waiting;
    bool m_timelineEnded = false;
    bool m_started = false;
    bool m_cancelPending = false;
};
