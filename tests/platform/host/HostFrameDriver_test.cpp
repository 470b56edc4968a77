#include "platform/host/HostFrameDriver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "framework/core/Time.h"
#include "framework/net/HostRunLoop.h"
#include "framework/net/NetworkAwaiter.h"
#include "platform/engine/core/Director.h"

namespace tw {
namespace platform {
namespace host {
namespace {

// A fresh engine per test.
class FrameDriverTest : public ::testing::Test {
  protected:
    void TearDown() override { eng::Director::destroyInstance(); }
    static eng::Director* Engine() { return eng::Director::getInstance(); }
};

struct Fired {
    unsigned long long frame = 0;
    static void Record(void* context, void*) {
        static_cast<Fired*>(context)->frame = eng::Director::getInstance()->getTotalFrames();
    }
};

TEST_F(FrameDriverTest, ARunLoopTimerFiresInTheFrameTheVirtualClockReachesItsDelay) {
    const struct {
        double interval;
        unsigned long long frame;  // first frame whose clock reaches 100 ms
    } rows[] = {{1.0 / 60, 6}, {1.0 / 30, 3}, {0.04, 3}, {0.25, 1}};
    for (const auto& r : rows) {
        Engine()->setAnimationInterval(r.interval);
        HostFrameDriver frames(HostClockMode::Virtual);
        const int64_t wall = GetCurrentTimeMillis();
        Fired fired;
        Ref<IRunLoopScheduled> timer = RunLoop::GetMain()->Schedule(&Fired::Record, &fired, 100, 0);
        ASSERT_TRUE(frames.RunFramesUntil([&] { return fired.frame != 0; }, 200)) << r.interval;
        EXPECT_EQ(fired.frame, r.frame) << r.interval;
        // Countdowns read the wall clock: it moved with the frames as well.
        EXPECT_EQ(GetCurrentTimeMillis() - wall, std::llround(r.frame * r.interval * 1000)) << r.interval;
        eng::Director::destroyInstance();
    }
}

TEST_F(FrameDriverTest, LongFramesAndRepeatsKeepToTheEngineClock) {
    HostFrameDriver frames(HostClockMode::Virtual);
    int fires = 0;
    Ref<IRunLoopScheduled> every =
        RunLoop::GetMain()->Schedule([](void* c, void*) { ++*static_cast<int*>(c); }, &fires, 250, 250);
    frames.RunFrame(1.0f);  // due at 250: runs once, the repeat waits for the next drain
    EXPECT_EQ(fires, 1);
    for (int i = 0; i < 30; ++i) frames.RunFrame();  // 0.5 s more
    EXPECT_EQ(fires, 3);
    every->Cancel();
}

// A time-out guarding input that the test sets and a delivery moves on.
struct Deadline : INetworkAwaiter {
    std::atomic<int64_t> due{-1};
    int64_t GetInputDeadline() const override { return due.load(); }
};

TEST_F(FrameDriverTest, TheClockWaitsForTheNetworkOnlyBeforePassingAnInputDeadline) {
    HostFrameDriver frames(HostClockMode::Virtual);
    Deadline timeout;
    AddNetworkAwaiter(&timeout);
    timeout.due = GetSteadyMillis() + 100;
    for (int i = 0; i < 5; ++i) frames.RunFrame();  // 83 ms: short of it
    EXPECT_EQ(frames.GetNetworkWaits(), 0u);

    // The frame that would reach it waits; a delivery from the poller's side re-arms it further
    // on, and ends the wait inside that frame.
    Fired fired;
    // Taken before the poster starts its 30 ms: a slow start of the frame cannot shorten the wait.
    const auto start = std::chrono::steady_clock::now();
    const int64_t before = GetSteadyMillis();
    std::thread poster([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        RunLoop::GetMain()->Schedule(
            [](void* c, void*) {
                auto* t = static_cast<Deadline*>(c);
                t->due = GetSteadyMillis() + 1000;
            },
            &timeout, 0, 0);
    });
    frames.RunFrame();
    const auto waited = std::chrono::steady_clock::now() - start;
    poster.join();
    EXPECT_EQ(frames.GetNetworkWaits(), 1u);
    EXPECT_GE(waited, std::chrono::milliseconds(25));
    EXPECT_LT(waited, std::chrono::milliseconds(HostFrameDriver::kDefaultNetworkWaitLimitMs));
    EXPECT_EQ(timeout.due.load(), before + 1000);  // delivered before the clock moved
    EXPECT_EQ(GetSteadyMillis(), before + 17);

    // Nothing comes: the limit ends the wait and the clock moves past the deadline.
    frames.SetNetworkWaitLimit(20);
    frames.RunFrame(2.0f);
    EXPECT_EQ(frames.GetNetworkWaits(), 2u);
    EXPECT_GT(GetSteadyMillis(), timeout.due.load());
    RemoveNetworkAwaiter(&timeout);
}

TEST_F(FrameDriverTest, WhileTheProgramAwaitsAReplyAFrameWaitsForTheFirstDelivery) {
    HostFrameDriver frames(HostClockMode::Virtual);
    bool awaiting = false;
    frames.SetAwaiting([&] { return awaiting; });
    const auto realStart = std::chrono::steady_clock::now();
    for (int i = 0; i < 5; ++i) frames.RunFrame();
    EXPECT_EQ(frames.GetNetworkWaits(), 0u);
    EXPECT_LT(std::chrono::steady_clock::now() - realStart, std::chrono::milliseconds(25));

    // The reply comes from the poller's side; the frame goes on at once, its clock moving only
    // after the delivery ran.
    struct Reply {
        bool* awaiting;
        int64_t at = -1;
    } reply{&awaiting};
    awaiting = true;
    const int64_t before = GetSteadyMillis();
    const auto start = std::chrono::steady_clock::now();  // before the poster's 30 ms begin
    std::thread poster([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        RunLoop::GetMain()->Schedule(
            [](void* c, void*) {
                auto* r = static_cast<Reply*>(c);
                r->at = GetSteadyMillis();
                *r->awaiting = false;
            },
            &reply, 0, 0);
    });
    frames.RunFrame();
    const auto waited = std::chrono::steady_clock::now() - start;
    poster.join();
    EXPECT_EQ(frames.GetNetworkWaits(), 1u);
    EXPECT_GE(waited, std::chrono::milliseconds(25));
    EXPECT_LT(waited, std::chrono::milliseconds(HostFrameDriver::kDefaultNetworkWaitLimitMs));
    EXPECT_EQ(reply.at, before);
    EXPECT_EQ(GetSteadyMillis(), before + 17);

    // Nothing comes: the limit ends the wait, and the other end counts as stalled: later frames
    // do not wait for it (the clock runs on to the client's own time-outs) until nothing is
    // awaited any more.
    awaiting = true;
    frames.SetNetworkWaitLimit(20);
    const auto silentStart = std::chrono::steady_clock::now();
    frames.RunFrame();
    EXPECT_GE(std::chrono::steady_clock::now() - silentStart, std::chrono::milliseconds(19));
    for (int i = 0; i < 50; ++i) frames.RunFrame();
    EXPECT_EQ(frames.GetNetworkWaits(), 2u);
    EXPECT_EQ(frames.GetStalls(), 1u);
    awaiting = false;
    frames.RunFrame();
    awaiting = true;
    frames.RunFrame();
    EXPECT_EQ(frames.GetNetworkWaits(), 3u);
    EXPECT_EQ(frames.GetStalls(), 2u);
    frames.SetAwaiting(nullptr);
    frames.RunFrame();
    EXPECT_EQ(frames.GetNetworkWaits(), 3u);
}

// A paced frame takes an awaited reply before it runs, as a fast one does, so that the reply
// reaches the same frame whatever real time it took; one that does not come holds the frames no
// longer than the limit, once.
TEST_F(FrameDriverTest, APacedFrameTakesAnAwaitedReplyBeforeItRuns) {
    HostFrameDriver frames(HostClockMode::Paced);
    bool awaiting = true;
    frames.SetAwaiting([&] { return awaiting; });
    struct Reply {
        bool* awaiting;
        unsigned long long frame = 0;
    } reply{&awaiting};
    std::thread poster([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        RunLoop::GetMain()->Schedule(
            [](void* c, void*) {
                auto* r = static_cast<Reply*>(c);
                r->frame = eng::Director::getInstance()->getTotalFrames();
                *r->awaiting = false;
            },
            &reply, 0, 0);
    });
    frames.RunFrame();
    poster.join();
    EXPECT_EQ(reply.frame, 1u);  // inside the first frame, before its scheduler
    EXPECT_EQ(frames.GetNetworkWaits(), 1u);

    awaiting = true;
    frames.SetNetworkWaitLimit(20);
    for (int i = 0; i < 5; ++i) frames.RunFrame();
    EXPECT_EQ(frames.GetNetworkWaits(), 2u);
    EXPECT_EQ(frames.GetStalls(), 1u);
    frames.SetAwaiting(nullptr);
}

TEST_F(FrameDriverTest, PacedFramesFollowRealTimeOnTheSystemClock) {
    Engine()->setAnimationInterval(0.01);
    HostFrameDriver frames(HostClockMode::Paced);
    const int64_t before = GetMonotonicMillis();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 6; ++i) frames.RunFrame();
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(49));
    EXPECT_GE(GetMonotonicMillis() - before, 49);  // the system clock, not a virtual one
    EXPECT_EQ(Engine()->getTotalFrames(), 6u);
}

TEST_F(FrameDriverTest, ModeNames) {
    HostClockMode m = HostClockMode::Paced;
    EXPECT_TRUE(ParseHostClockMode("fast", &m));
    EXPECT_EQ(m, HostClockMode::Virtual);
    EXPECT_TRUE(ParseHostClockMode("paced", &m));
    EXPECT_EQ(m, HostClockMode::Paced);
    EXPECT_FALSE(ParseHostClockMode("Fast", &m));
    EXPECT_FALSE(ParseHostClockMode(nullptr, &m));
    EXPECT_EQ(m, HostClockMode::Paced);
    EXPECT_STREQ(HostClockModeName(HostClockMode::Virtual), "fast");
    EXPECT_STREQ(HostClockModeName(HostClockMode::Paced), "paced");
}

}  // namespace
}  // namespace host
}  // namespace platform
}  // namespace tw
