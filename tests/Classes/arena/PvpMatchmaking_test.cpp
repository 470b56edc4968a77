// Matchmaking as a table of event sequences: each row plays its inputs from a fresh search and
// says what the popup must do at each step and where the machine ends.
#include "Classes/arena/PvpMatchmaking.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using M = PvpMatchmaking;

// Feeds matchmaking events into a bare state machine and compares the effect returned at each
// step, then the state at the end. Each table row names its inputs, and feed turns an input into
// the matching call on the machine. The machine keeps its state between steps, so the order of a
// row is what is being tested: a start counts only after the opponent is confirmed, while the
// start and the end of the timeline may then come in either order. The machine reports what its
// owner should do, so no popup or server is needed here.
enum Input {
    WaitOk,
    WaitFailed,
    CancelPressed,
    CancelOk,
    CancelFailed,
    TimeOut,
    Confirm,
    Start,
    TimelineEnd,
    Frame,
    Dismiss
};

// Gives the different handlers one shape so that a row can be plain data. Answers are reduced to
// two results: 0 for success and -1 for a refusal.
M::Effect feed(M& m, Input in) {
    switch (in) {
        case WaitOk:
            return m.onWaitAnswer(0);
        case WaitFailed:
            return m.onWaitAnswer(-1);
        case CancelPressed:
            return m.onCancelPressed();
        case CancelOk:
            return m.onCancelAnswer(0);
        case CancelFailed:
            return m.onCancelAnswer(-1);
        case TimeOut:
            return m.onTimeOut();
        case Confirm:
            return m.onConfirm();
        case Start:
            return m.onStart();
        case TimelineEnd:
            // This handler reports no effect of its own; what it changes shows on a later Frame,
            // so None stands in for its answer.
            m.onTimelineEnded();
            return M::None;
        case Frame:
            return m.onFrame();
        case Dismiss:
            return m.onDismissed();
    }
    // Reached only by a value outside the enumeration, since each named input returns above.
    return M::None;
}

// Take the row with the start before the timeline: Confirm gives ShowOpponent, Start is merely
// noted, and the Frame after it gives None because the timeline still runs. TimelineEnd completes
// the pair, the next Frame gives StartBattle, and one more Frame gives None, so the battle starts
// once.
TEST(PvpMatchmakingTest, EventSequences) {
    struct Step {
        Input in;
        M::Effect effect;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        M::State end;
    } cases[] = {
        {"a good wait answer keeps waiting", {{WaitOk, M::None}, {Frame, M::None}}, M::Waiting},
        {"a failed wait answer closes with the error", {{WaitFailed, M::CloseWithError}}, M::Closed},
        {"the time-out closes and tells the lobby",
         {{WaitOk, M::None}, {TimeOut, M::CloseWithTimeOut}},
         M::Closed},
        {"the time-out wins over an outstanding cancel",
         {{CancelPressed, M::SendCancel}, {TimeOut, M::CloseWithTimeOut}, {CancelOk, M::None}},
         M::Closed},
        {"a cancel pressed twice asks twice; the first good answer closes",
         {{CancelPressed, M::SendCancel},
          {CancelPressed, M::SendCancel},
          {CancelOk, M::Close},
          {CancelOk, M::None}},
         M::Closed},
        {"a refused cancel keeps waiting",
         {{CancelPressed, M::SendCancel}, {CancelFailed, M::None}, {Frame, M::None}},
         M::Waiting},
        {"found, then the timeline, then the start",
         {{Confirm, M::ShowOpponent},
          {TimelineEnd, M::None},
          {Frame, M::None},
          {Start, M::None},
          {Frame, M::StartBattle}},
         M::Starting},
        {"found, the start, then the timeline",
         {{Confirm, M::ShowOpponent},
          {Start, M::None},
          {Frame, M::None},
          {TimelineEnd, M::None},
          {Frame, M::StartBattle},
          {Frame, M::None}},
         M::Starting},
        {"a start before found does not count",
         {{Start, M::None}, {Confirm, M::ShowOpponent}, {TimelineEnd, M::None}, {Frame, M::None}},
         M::Found},
        {"a start before found, then a start after it",
         {{Start, M::None},
          {Confirm, M::ShowOpponent},
          {TimelineEnd, M::None},
          {Start, M::None},
          {Frame, M::StartBattle}},
         M::Starting},
        {"the cancel is gone once found",
         {{Confirm, M::ShowOpponent}, {CancelPressed, M::None}, {CancelOk, M::None}, {TimeOut, M::None}},
         M::Found},
        {"leaving while queued sends the cancel", {{WaitOk, M::None}, {Dismiss, M::SendCancel}}, M::Closed},
        {"leaving with a cancel outstanding sends no second one",
         {{CancelPressed, M::SendCancel}, {Dismiss, M::None}},
         M::Closed},
        {"leaving after a refused cancel asks again",
         {{CancelPressed, M::SendCancel}, {CancelFailed, M::None}, {Dismiss, M::SendCancel}},
         M::Closed},
        {"leaving once matched sends nothing", {{Confirm, M::ShowOpponent}, {Dismiss, M::None}}, M::Closed},
        {"nothing happens once closed",
         {{WaitFailed, M::CloseWithError},
          {Confirm, M::None},
          {Start, M::None},
          {TimelineEnd, M::None},
          {Frame, M::None},
          {Dismiss, M::None}},
         M::Closed},
    };
    for (const Case& c : cases) {
        // A new machine for each row, so no state carries over and the rows can be reordered
        // freely.
        M m;
        for (size_t i = 0; i < c.steps.size(); ++i)
            EXPECT_EQ(feed(m, c.steps[i].in), c.steps[i].effect) << c.what << ", step " << i;
        // Checked apart from the effects because None alone is ambiguous: an ignored input and one
        // that was noted both return it.
        EXPECT_EQ(m.state(), c.end) << c.what;
    }
}

}  // namespace
