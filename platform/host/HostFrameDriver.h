#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "framework/core/Time.h"

namespace eng {
class Director;
}

namespace tw {
namespace platform {
namespace host {

// How the engine's frames relate to time on the host.
enum class HostClockMode {
    // Frames follow real time at the frame interval; run loops keep the system clock. A frame
    // still takes an awaited reply and lets the link settle first (SetAwaiting, SetSettle), as a
    // Virtual one does, so that a reply reaches the same frame every run.
    Paced,
    // The engine's virtual clock is the one time source: run-loop timers, protocol time-outs,
    // countdowns (the wall clock too) and animations move with frames only. Frames run as fast as
    // they are called. A frame that would move the clock past a time-out guarding network input
    // (tw::NextNetworkInputDeadline) first waits on the poller, running what it delivers, until
    // the deadline has moved on or the network wait limit of real time is spent; so the clock
    // never times out a reply that is on its way, and stops for the network only then.
    Virtual,
};

// "paced" and "fast" (the headless program's names for the modes).
const char* HostClockModeName(HostClockMode mode);
// Reads "paced" or "fast" (also "virtual"); false, `mode` untouched, for anything else.
bool ParseHostClockMode(const char* text, HostClockMode* mode);

// The host layer's engine glue. While it lives, a frame hook on the director drains the
// framework's main run loop each frame (so network callbacks and run-loop timers reach the engine
// thread inside frames, FRAME.md step 2), and in Virtual mode the framework's clocks read the
// engine's. One at a time per process, on the engine thread, made after the director and gone
// before it is destroyed.
//   HostFrameDriver frames(HostClockMode::Virtual);
//   frames.RunFramesUntil([&] { return script.done(); }, 100000);
class HostFrameDriver {
  public:
    // `virtualWallMillis` is the wall clock at the first frame in Virtual mode (negative: the
    // current wall clock); the monotonic clock goes on from where it is.
    explicit HostFrameDriver(HostClockMode mode, int64_t virtualWallMillis = -1);
    ~HostFrameDriver();
    HostFrameDriver(const HostFrameDriver&) = delete;
    HostFrameDriver& operator=(const HostFrameDriver&) = delete;

    HostClockMode GetMode() const { return m_mode; }

    // One frame of the director's frame interval; Paced first sleeps until the frame is due (a
    // driver far behind starts afresh from now rather than rushing frames to catch up).
    void RunFrame();
    // One frame of `seconds` (Virtual: moves every clock by that much at once); no pacing.
    void RunFrame(float seconds);
    // Runs frames until `done` answers true (asked before each frame) or `maxFrames` have run;
    // answers whether `done` was reached.
    bool RunFramesUntil(const std::function<bool()>& done, uint64_t maxFrames);

    // Real time a Virtual frame waits at most for the network before it lets a time-out fall due.
    static const int64_t kDefaultNetworkWaitLimitMs = 1000;
    // A Paced frame waits at most this long (or the limit, when lower): a loopback reply comes
    // well within it, and one that waits on another party (a live match's queue) holds the
    // frames of real time no longer.
    static const int64_t kPacedNetworkWaitLimitMs = 250;
    void SetNetworkWaitLimit(int64_t millis) { m_waitLimitMs = millis; }
    int64_t GetNetworkWaitLimit() const { return m_waitLimitMs; }
    // Whether a frame of the frame interval (or of `seconds`) would move the virtual clock to or
    // past a time-out guarding network input, so that it would wait on the network first. A
    // caller with conditions of its own (a test) may wait for them first.
    bool ReachesNetworkDeadline() const;
    bool ReachesNetworkDeadline(float seconds) const;
    // Whether the program awaits a reply (a request without its answer). The time-outs alone make
    // a frame wait only where one would fall due, and a caller counting frames (a script step's
    // bound) would spend them long before that; so while this answers true, a frame first
    // waits on the poller, up to the network wait limit of real time, and goes on at the first
    // thing delivered. Asked once a frame, inside it; none by default. Clear it (nullptr) before
    // what it reads goes. A wait that spends the whole limit with nothing delivered finds the
    // other end stalled: frames then stop waiting for it (the clock runs on to the client's own
    // time-outs) until the program awaits nothing.
    void SetAwaiting(std::function<bool()> awaiting) { m_awaiting = std::move(awaiting); }
    // Lets the link settle: once input has arrived (`input` answers a count that
    // grows with every delivery), a frame waits on the poller until none has come for `quietMs` of
    // real time (at most the network wait limit) before the clock moves on. So an answer and the
    // pushes the server sent after it, apart, are all in before the program looks at what they
    // brought, whatever the read boundaries. Clear it (nullptr) before what it reads goes.
    void SetSettle(int64_t quietMs, std::function<uint64_t()> input) {
        m_settleMs = quietMs;
        m_input = std::move(input);
    }
    // Frames that waited for the network so far.
    uint64_t GetNetworkWaits() const { return m_networkWaits; }
    // Waits that spent the whole limit with nothing delivered.
    uint64_t GetStalls() const { return m_stalls; }

  private:
    void OnFrame();
    // Milliseconds the framework's clocks move in a frame that brings the engine to `totalTime`.
    int64_t StepTo(double totalTime) const;
    // The real time a frame may wait for the network under its clock.
    int64_t WaitLimit() const;
    // Waits on the main loop for the first delivery while the program awaits a reply.
    void AwaitReply();
    // Waits on the main loop while a network deadline is at or before `target` (steady ms).
    void AwaitNetworkUntil(int64_t target);
    // Waits while input came within the settle time.
    void AwaitSettled();

    const HostClockMode m_mode;
    eng::Director* m_director;
    int m_hook;
    std::unique_ptr<ManualClock> m_clock;  // Virtual mode only
    int64_t m_wallStart = 0;
    int64_t m_monotonicStart = 0;
    double m_engineStart = 0.0;
    int64_t m_elapsed = 0;  // milliseconds of engine time the framework's clocks have taken
    int64_t m_waitLimitMs = kDefaultNetworkWaitLimitMs;
    std::function<bool()> m_awaiting;
    uint64_t m_networkWaits = 0;
    uint64_t m_stalls = 0;
    int64_t m_settleMs = 0;
    std::function<uint64_t()> m_input;
    uint64_t m_inputSeen = 0;
    bool m_stalled = false;  // the awaited reply did not come within the limit
    std::chrono::steady_clock::time_point m_nextDue;
    bool m_paced = false;  // a paced frame has run
};

}  // namespace host
}  // namespace platform
}  // namespace tw
