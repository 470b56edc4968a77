#pragma once

// The clock a network test runs under, chosen by the environment variable KRO_TEST_CLOCK so that
// CTest runs the same programs both ways:
//   unset (or "system"): the system clock; Advance jumps it ahead for the time-out cases.
//   "virtual": the engine's frames through the host's frame driver, the virtual clock driving run
//              loops and time-outs, stepping as fast as frames allow.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>

#include "framework/core/Time.h"
#include "framework/net/HostRunLoop.h"
#include "platform/engine/core/Director.h"
#include "platform/host/HostFrameDriver.h"

namespace tw {
namespace test {

class TestClock {
  public:
    // The wall clock the virtual clock starts from (the manual clock's default).
    static constexpr int64_t kVirtualWallStart = 1700000000000LL;

    static bool VirtualFromEnvironment() {
        const char* v = std::getenv("KRO_TEST_CLOCK");
        return v && std::strcmp(v, "virtual") == 0;
    }

    TestClock() : virtual_(VirtualFromEnvironment()) {
        if (virtual_) {
            ownsDirector_ = !eng::Director::hasInstance();
            driver_.reset(new platform::host::HostFrameDriver(platform::host::HostClockMode::Virtual,
                                                              kVirtualWallStart));
        } else {
            Skip().store(0);
            previousWall_ = SetTimeSource(&SkippedWall);
            previousMonotonic_ = SetMonotonicSource(&SkippedMonotonic);
        }
    }
    ~TestClock() {
        if (virtual_) {
            driver_.reset();
            if (ownsDirector_) eng::Director::destroyInstance();
        } else {
            SetTimeSource(previousWall_);
            SetMonotonicSource(previousMonotonic_);
        }
    }
    TestClock(const TestClock&) = delete;
    TestClock& operator=(const TestClock&) = delete;

    bool IsVirtual() const { return virtual_; }
    platform::host::HostFrameDriver* Driver() { return driver_.get(); }

    // Drains the main run loop until `done` (at most `realMs` of real time): the system clock in
    // waits of up to 10 ms, the virtual one frame after frame as fast as they run.
    bool PumpUntil(const std::function<bool()>& done, int64_t realMs = 20000) {
        const int64_t end = SystemMonotonicMillis() + realMs;
        while (!done()) {
            if (SystemMonotonicMillis() > end) return false;
            if (!virtual_) {
                Loop()->WaitAndRunPending(10);
            } else if (!WaitForTheNetwork(done)) {
                driver_->RunFrame();
            }
        }
        return true;
    }
    // Lets `realMs` of real time pass while draining. Virtual: a frame per millisecond, so the
    // clock stays within what the test means by a short while, and none that would let a network
    // time-out fall due (the clock is held there instead).
    void PumpFor(int64_t realMs) {
        const int64_t end = SystemMonotonicMillis() + realMs;
        while (SystemMonotonicMillis() < end) {
            if (!virtual_) {
                Loop()->WaitAndRunPending(5);
            } else if (driver_->ReachesNetworkDeadline()) {
                Loop()->WaitAndRunPending(1);
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                driver_->RunFrame();
            }
        }
    }
    // Moves time on by `ms` and runs what fell due: the system clock jumps, the virtual one takes
    // one frame of that length.
    void Advance(int64_t ms) {
        if (virtual_) {
            driver_->RunFrame(static_cast<float>(ms) / 1000.0f);
        } else {
            Skip().fetch_add(ms);
            Loop()->RunPending();
        }
    }
    // Runs what is due now (virtual: inside a frame of no time).
    void RunPending() {
        if (virtual_) {
            driver_->RunFrame(0.0f);
        } else {
            Loop()->RunPending();
        }
    }

  private:
    static HostRunLoop* Loop() { return HostRunLoop::GetMainLoop(); }

    // Before a frame that would let a network time-out fall due, the driver waits for the network
    // with the test's thread held; the test's server may be waiting for the test itself (an
    // answer it pushes once the request is seen). So the wait happens here, with the clock held
    // and `done` asked between short waits. True when `done` came meanwhile; otherwise the frame
    // follows without a second wait.
    bool WaitForTheNetwork(const std::function<bool()>& done) {
        if (!driver_->ReachesNetworkDeadline()) return false;
        const int64_t limit = driver_->GetNetworkWaitLimit();
        const int64_t until = SystemMonotonicMillis() + limit;
        while (driver_->ReachesNetworkDeadline() && SystemMonotonicMillis() < until) {
            if (done()) return true;
            Loop()->WaitAndRunPending(2);
        }
        if (done()) return true;
        driver_->SetNetworkWaitLimit(0);
        driver_->RunFrame();
        driver_->SetNetworkWaitLimit(limit);
        return true;
    }
    static std::atomic<int64_t>& Skip() {
        static std::atomic<int64_t> skip{0};
        return skip;
    }
    static int64_t SkippedWall() { return SystemTimeMillis() + Skip().load(); }
    static int64_t SkippedMonotonic() { return SystemMonotonicMillis() + Skip().load(); }

    const bool virtual_;
    bool ownsDirector_ = false;
    std::unique_ptr<platform::host::HostFrameDriver> driver_;
    MillisSource previousWall_ = nullptr;
    MillisSource previousMonotonic_ = nullptr;
};

}  // namespace test
}  // namespace tw
