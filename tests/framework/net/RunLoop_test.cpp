// Ordering, timers and release on the host main loop driven by a virtual clock.
#include "framework/net/RunLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "framework/core/Time.h"
#include "framework/net/HostRunLoop.h"

namespace {

using tw::HostRunLoop;
using tw::IRunLoopScheduled;
using tw::Ref;

// References held on the item besides the caller's handle (the loop's own).
int OtherRefs(const Ref<IRunLoopScheduled>& h) {
    int n = h->AddRef();
    h->Release();
    return n - 2;
}

class MainLoopTest : public testing::Test {
  public:
    void SetUp() override {
        loop = HostRunLoop::GetMainLoop();
        while (loop->PendingCount() > 0) {  // nothing of another test may leak in
            clock.Advance(HostRunLoop::kMaxDelay);
            loop->RunPending();
        }
        clock.SetMonotonicMillis(1000);
    }

    // Schedules a callback that appends `name` and the virtual time to `log`.
    Ref<IRunLoopScheduled> Log(const char* name, int64_t delay, int64_t interval = 0) {
        names.push_back(name);
        return loop->Schedule(&Append, this, const_cast<char*>(name), delay, interval);
    }
    static void Append(void* ctx, void* arg) {
        auto* self = static_cast<MainLoopTest*>(ctx);
        self->log += std::string(static_cast<const char*>(arg)) + "@" +
                     std::to_string(self->clock.MonotonicMillis()) + " ";
    }

    tw::ManualClock clock;  // monotonic time starts at 1000
    HostRunLoop* loop = nullptr;
    std::string log;
    std::vector<const char*> names;
};

TEST_F(MainLoopTest, DelayZeroRunsAfterQueuedItemsAndEqualDueTimesRunFirstInFirstOut) {
    Log("a5", 5);
    Log("b0", 0);
    // c0 queues d0 while the loop drains: d0 waits for the next drain, behind e0.
    loop->Schedule(
        [](void* ctx, void*) {
            auto* t = static_cast<MainLoopTest*>(ctx);
            Append(ctx, const_cast<char*>("c0"));
            t->Log("d0", 0);
        },
        this, 0, 0);
    Log("e0", 0);
    Log("f5", 5);
    EXPECT_EQ(3, loop->RunPending());
    EXPECT_EQ("b0@1000 c0@1000 e0@1000 ", log);
    EXPECT_EQ(1, loop->RunPending());
    clock.Advance(4);
    EXPECT_EQ(0, loop->RunPending());
    clock.Advance(1);
    EXPECT_EQ(2, loop->RunPending());
    EXPECT_EQ("b0@1000 c0@1000 e0@1000 d0@1000 a5@1005 f5@1005 ", log);
    EXPECT_EQ(0u, loop->PendingCount());
}

TEST_F(MainLoopTest, LongTimersFireAtTheirDueTimeWithoutWaiting) {
    Log("120s", 120000);
    Log("10s", 10000);
    Log("30s", 30000);
    const int64_t steps[] = {9999, 1, 19999, 1, 89999, 1};
    for (int64_t step : steps) {
        clock.Advance(step);
        loop->RunPending();
    }
    EXPECT_EQ("10s@11000 30s@31000 120s@121000 ", log);
    EXPECT_EQ(-1, loop->MillisUntilNext());
}

TEST_F(MainLoopTest, IntervalRepeatsUntilCancelledInsideItsCallback) {
    struct Ctx {
        tw::ManualClock* clock;
        std::vector<int64_t> runs;
        IRunLoopScheduled* self = nullptr;
    } ctx{&clock, {}};
    Ref<IRunLoopScheduled> h = loop->Schedule(
        [](void* c, void*) {
            auto* x = static_cast<Ctx*>(c);
            x->runs.push_back(x->clock->MonotonicMillis());
            if (x->runs.size() == 3) x->self->Cancel();
        },
        &ctx, 100, 50);
    ctx.self = h.Get();
    for (int i = 0; i < 20; ++i) {
        clock.Advance(25);
        loop->RunPending();
    }
    EXPECT_EQ((std::vector<int64_t>{1100, 1150, 1200}), ctx.runs);
    EXPECT_EQ(0u, loop->PendingCount());
    EXPECT_EQ(0, OtherRefs(h));  // the loop let go of it
}

TEST_F(MainLoopTest, CancelledItemNeverRunsAndIsReleasedAtOnce) {
    Ref<IRunLoopScheduled> h = Log("never", 30000);
    Log("kept", 30000);
    EXPECT_EQ(1, OtherRefs(h));
    h->Cancel();
    h->Cancel();
    EXPECT_EQ(0, OtherRefs(h));
    EXPECT_EQ(1u, loop->PendingCount());
    clock.Advance(30000);
    loop->RunPending();
    EXPECT_EQ("kept@31000 ", log);
}

TEST_F(MainLoopTest, EmptyCallbackYieldsEmptyHandleAndQueuesNothing) {
    EXPECT_FALSE(loop->Schedule(tw::Callback1<void*>(), nullptr, 0, 0));
    EXPECT_FALSE(loop->Schedule(static_cast<HostRunLoop::StaticFn>(nullptr), nullptr, 0, 0));
    EXPECT_EQ(0u, loop->PendingCount());
}

TEST_F(MainLoopTest, DelaysBeyondThirtyTwoBitsAreClampedNotFiredAtOnce) {
    Log("huge", INT64_MAX);
    Log("past2^32", (int64_t{1} << 32) + 5);
    Log("negative", -7);
    EXPECT_EQ(1, loop->RunPending());
    EXPECT_EQ("negative@1000 ", log);
    EXPECT_EQ(HostRunLoop::kMaxDelay, loop->MillisUntilNext());
    clock.Advance(HostRunLoop::kMaxDelay - 1);
    EXPECT_EQ(0, loop->RunPending());
    clock.Advance(1);
    EXPECT_EQ(2, loop->RunPending());

    // A huge interval repeats at the clamped interval, not in a tight loop.
    Ref<IRunLoopScheduled> rep = Log("rep", 0, INT64_MAX);
    EXPECT_EQ(1, loop->RunPending());
    EXPECT_EQ(HostRunLoop::kMaxDelay, loop->MillisUntilNext());
    rep->Cancel();
}

struct Counter {
    int hits = 0;
    void* lastArg = nullptr;
    void OnTick(void* arg) {
        ++hits;
        lastArg = arg;
    }
};

TEST_F(MainLoopTest, MemberBindingsAndStaticFormsReachTheirTargets) {
    Counter c;
    int marker = 0;
    loop->Schedule(&c, &Counter::OnTick, 0, 0);
    loop->Schedule(&c, &Counter::OnTick, &marker, 10, 0);
    loop->RunPending();
    EXPECT_EQ(1, c.hits);
    EXPECT_EQ(nullptr, c.lastArg);
    clock.Advance(10);
    loop->RunPending();
    EXPECT_EQ(2, c.hits);
    EXPECT_EQ(&marker, c.lastArg);
}

TEST_F(MainLoopTest, MainLoopIgnoresExitAndIsTheLoopOfThreadsWithoutOne) {
    tw::RunLoop* main = tw::RunLoop::GetMain();
    EXPECT_EQ(loop, main);
    main->Exit();
    EXPECT_FALSE(loop->HasExited());
    Log("after-exit", 0);
    EXPECT_EQ(1, loop->RunPending());

    tw::RunLoop* fromThread = nullptr;
    std::thread([&] { fromThread = tw::RunLoop::GetCurrent(); }).join();
    EXPECT_EQ(main, fromThread);
    EXPECT_EQ(main, tw::RunLoop::GetCurrent());
}

// Threaded loops: the current loop inside a callback, exit and release.
TEST(ThreadedLoop, CurrentLoopInsideItsCallbacksIsItselfAndExitReleasesQueuedItems) {
    std::unique_ptr<tw::RunLoop> loop(tw::RunLoop::CreateNew());
    ASSERT_NE(loop.get(), tw::RunLoop::GetMain());
    struct Seen {
        std::mutex m;
        std::condition_variable cv;
        tw::RunLoop* current = nullptr;
        bool done = false;
    } seen;
    loop->Schedule(
        [](void* ctx, void*) {
            auto* s = static_cast<Seen*>(ctx);
            std::lock_guard<std::mutex> lock(s->m);
            s->current = tw::RunLoop::GetCurrent();
            s->done = true;
            s->cv.notify_all();
        },
        &seen, 0, 0);
    {
        std::unique_lock<std::mutex> lock(seen.m);
        ASSERT_TRUE(seen.cv.wait_for(lock, std::chrono::seconds(10), [&] { return seen.done; }));
    }
    EXPECT_EQ(loop.get(), seen.current);

    bool ran = false;
    Ref<IRunLoopScheduled> later =
        loop->Schedule([](void* ctx, void*) { *static_cast<bool*>(ctx) = true; }, &ran, 60000, 0);
    Ref<IRunLoopScheduled> repeating =
        loop->Schedule([](void* ctx, void*) { *static_cast<bool*>(ctx) = true; }, &ran, 60000, 10);
    EXPECT_EQ(1, OtherRefs(later));
    loop->Exit();
    EXPECT_EQ(0, OtherRefs(later));
    EXPECT_EQ(0, OtherRefs(repeating));
    EXPECT_FALSE(loop->Schedule([](void*, void*) {}, nullptr, 0, 0));
    loop.reset();
    EXPECT_FALSE(ran);
}

TEST(ThreadedLoop, CanBeDeletedFromItsOwnCallback) {
    tw::RunLoop* loop = tw::RunLoop::CreateNew();
    std::atomic<bool> scheduled{false}, done{false};
    struct Ctx {
        tw::RunLoop* loop;
        std::atomic<bool>* scheduled;
        std::atomic<bool>* done;
    } ctx{loop, &scheduled, &done};
    loop->Schedule(
        [](void* c, void*) {
            auto* x = static_cast<Ctx*>(c);
            while (!x->scheduled->load()) std::this_thread::yield();  // Schedule has returned
            delete x->loop;
            x->done->store(true);
        },
        &ctx, 0, 0);
    scheduled.store(true);
    for (int i = 0; i < 1000 && !done.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(done.load());
}

// A virtual clock put in or taken out while items wait: each keeps the delay it had left, on
// whichever clock is in effect. Due times taken from the other clock would hold an item back
// until the virtual clock reached the system's uptime (the poller's next pass, rescheduled just
// before a test put in its clock, so that no socket of that test ever connected), or run it at
// once when the virtual clock goes.
TEST(LoopClockChange, QueuedItemsKeepTheirRemainingDelayAcrossAVirtualClock) {
    HostRunLoop* loop = HostRunLoop::GetMainLoop();
    int ran = 0;
    auto count = [](void* ctx, void*) { ++*static_cast<int*>(ctx); };
    Ref<IRunLoopScheduled> minute = loop->Schedule(count, &ran, nullptr, 60000, 0);  // system clock
    Ref<IRunLoopScheduled> later;
    {
        tw::ManualClock clock;  // monotonic 1000: far below the system's uptime
        loop->RunPending();
        clock.Advance(59000);
        loop->RunPending();
        EXPECT_EQ(0, ran);
        clock.Advance(1000);
        loop->RunPending();
        EXPECT_EQ(1, ran);
        later = loop->Schedule(count, &ran, nullptr, 60000, 0);  // virtual clock
        clock.Advance(30000);
        loop->RunPending();
    }
    loop->RunPending();
    EXPECT_EQ(1, ran);  // half a minute still to go, on the system clock now
    EXPECT_GT(loop->MillisUntilNext(), 25000);
    later->Cancel();
}

// The same for a loop thread that reschedules itself at once, as the socket poller does: it
// goes on turning while a virtual clock comes and goes.
TEST(LoopClockChange, AThreadedLoopKeepsTurningWhileVirtualClocksComeAndGo) {
    struct Turner {
        HostRunLoop* loop;
        std::atomic<int> turns{0};
        static void Turn(void* ctx, void*) {
            auto* t = static_cast<Turner*>(ctx);
            t->turns.fetch_add(1);
            t->loop->Schedule(&Turn, t, nullptr, 0, 0);
        }
    } turner;
    std::unique_ptr<HostRunLoop> loop(HostRunLoop::CreateThreaded());
    turner.loop = loop.get();
    loop->Schedule(&Turner::Turn, &turner, nullptr, 0, 0);
    for (int round = 0; round < 50; ++round) {
        tw::ManualClock clock(1700000000000LL, 1000 + round);
        const int before = turner.turns.load();
        const int64_t end = tw::SystemMonotonicMillis() + 5000;
        while (turner.turns.load() < before + 3 && tw::SystemMonotonicMillis() < end)
            std::this_thread::yield();
        ASSERT_GE(turner.turns.load(), before + 3) << "round " << round;
    }
    loop->Exit();
}

}  // namespace
