#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <thread>

#include "framework/net/RunLoop.h"

namespace tw {

// Run loop of the Linux host. Items are kept in order of due time, then of arrival.
// A loop from CreateNew runs on a thread of its own. The main loop has no thread: its
// owner drains it (the engine's frame hook, a test) with RunPending or WaitAndRunPending.
// Due times follow tw::GetSteadyMillis, so a tw::ManualClock drives every loop, and an item keeps
// the delay it had left when one is put in or taken out.
// The main loop polls the sockets whose callbacks it runs itself: its waits sleep in poll() on
// them and on a wake descriptor that posts from other threads signal, and RunPending looks at
// them (without waiting) before it runs what is due. A reply then wakes the waiting thread
// directly instead of the poller's thread, which would post it on.
class HostRunLoop : public RunLoop {
  public:
    using RunLoop::Schedule;

    ~HostRunLoop() override;

    Ref<IRunLoopScheduled> Schedule(const Callback1<void*>& callback, void* arg, int64_t delay,
                                    int64_t interval) override;
    void Exit() override;
    bool PollsSockets() const override;
    void WakeSockets() override;

    // The process's main loop (no thread of its own; never destroyed).
    static HostRunLoop* GetMainLoop();
    // The loop whose thread is calling, else the main loop.
    static HostRunLoop* GetCurrentLoop();
    // A new loop on a thread of its own; the caller owns it.
    static HostRunLoop* CreateThreaded();
    // The accessors for RunLoop::SetPlatform.
    static const RunLoopPlatform* Platform();

    // Runs, in order, every item that is due now and was queued before the call; items
    // queued meanwhile (also repeats) wait for the next call. Answers the number of runs.
    // For the main loop, called by its owner only.
    int RunPending();
    // Waits up to `maxWaitMs` of real time until an item is due (or something is
    // scheduled, or, on the main loop, one of its sockets is ready), then runs what is due as
    // RunPending does.
    int WaitAndRunPending(int64_t maxWaitMs);
    // Milliseconds (monotonic clock) until the next item is due: 0 when one is due, -1 when
    // nothing is queued.
    int64_t MillisUntilNext() const;
    // Items queued and not cancelled.
    size_t PendingCount() const;

    bool IsMain() const { return m_main; }
    bool HasExited() const;

    struct State;

  private:
    explicit HostRunLoop(bool main);
    void ThreadMain();
    // The main loop's wait of up to `ms` (0: a look) on its sockets and its wake descriptor;
    // readiness found is posted onto the loop. Called without the loop's mutex.
    void PollOwnSockets(int64_t ms);
    int RunDue();

    std::shared_ptr<State> m_state;
    std::thread m_thread;
    bool m_main;
};

}  // namespace tw
