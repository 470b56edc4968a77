#pragma once

#include <cstdint>

#include "framework/core/Callback.h"
#include "framework/core/Object.h"
#include "framework/core/Ref.h"

namespace tw {

// Handle of one scheduled item. Cancel may be called from any thread; it takes effect
// for every run that has not started yet (a run in progress completes).
class IRunLoopScheduled : public IRefCounted {
  public:
    virtual void Cancel() = 0;

  protected:
    ~IRunLoopScheduled() override {}
};

class RunLoop;

// The functions a platform supplies for the static accessors of RunLoop.
struct RunLoopPlatform {
    RunLoop* (*getCurrent)();
    RunLoop* (*getMain)();
    RunLoop* (*createNew)();
};

// The framework's event loop. Every asynchronous callback of the framework runs on one.
// All delays and intervals are milliseconds; interval 0 runs once. Delays and intervals
// are clamped to [0, 2147483647] (the largest a loop can express).
class RunLoop {
  public:
    using StaticFn = void (*)(void* context, void* arg);
    static const int64_t kMaxDelay = 2147483647;

    // Schedules the callback with `arg`; first run after `delay`, then every `interval`.
    // Answers an empty handle when the callback is empty or the loop has exited.
    virtual Ref<IRunLoopScheduled> Schedule(const Callback1<void*>& callback, void* arg, int64_t delay,
                                            int64_t interval) = 0;
    // Ends a loop of its own; the main loop ignores it. Items still queued are released
    // without running.
    virtual void Exit() = 0;

    Ref<IRunLoopScheduled> Schedule(StaticFn fn, void* context, void* arg, int64_t delay, int64_t interval) {
        return Schedule(Callback1<void*>(fn, context), arg, delay, interval);
    }
    Ref<IRunLoopScheduled> Schedule(StaticFn fn, void* context, int64_t delay, int64_t interval) {
        return Schedule(Callback1<void*>(fn, context), nullptr, delay, interval);
    }
    template <class C>
    Ref<IRunLoopScheduled> Schedule(C* obj, void (C::*member)(void*), int64_t delay, int64_t interval) {
        return Schedule(Callback1<void*>(obj, member), nullptr, delay, interval);
    }
    template <class C>
    Ref<IRunLoopScheduled> Schedule(C* obj, void (C::*member)(void*), void* arg, int64_t delay,
                                    int64_t interval) {
        return Schedule(Callback1<void*>(obj, member), arg, delay, interval);
    }

    // A loop made by CreateNew belongs to its caller: deleting it exits it.
    virtual ~RunLoop() {}

    // True for a loop that waits on the sockets whose callbacks it runs itself: the socket poller
    // then leaves their readiness to it, and the reply reaches its thread without a second
    // thread's wake-up on the way.
    virtual bool PollsSockets() const { return false; }
    // Makes a wait under way take the sockets it watches afresh (one was added, changed or gone);
    // any thread.
    virtual void WakeSockets() {}

    // The loop of the calling thread; the main loop when the thread has none.
    static RunLoop* GetCurrent();
    // The process's main loop (created on first use, never destroyed).
    static RunLoop* GetMain();
    // A new loop running on a thread of its own.
    static RunLoop* CreateNew();

    // Chooses the implementation behind the three accessors above. The host layer keeps
    // the default (the host loop); the Android build installs the Java-handler loop.
    static void SetPlatform(const RunLoopPlatform* platform);
    static const RunLoopPlatform* GetPlatform();

    // Clamps a delay or interval to what every loop can express.
    static int64_t ClampDelay(int64_t ms) { return ms < 0 ? 0 : (ms > kMaxDelay ? kMaxDelay : ms); }
};

}  // namespace tw
