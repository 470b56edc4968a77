/*
 * Runs the director's frames, held to real time when paced or back to back on a manual clock when
 * virtual, and feeds network input into them. RunFrame calls the director's main loop, whose frame
 * hook brings control back to OnFrame. There the driver waits for network input, moves the manual
 * clock if it has one, and then runs the main loop's pending work. Waits are measured in real time
 * and bounded, so a silent peer delays a frame but cannot hold it forever.
 */
#include "platform/host/HostFrameDriver.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>

#include "framework/net/HostRunLoop.h"
#include "framework/net/NetworkAwaiter.h"
#include "platform/engine/core/Director.h"

namespace tw {
namespace platform {
namespace host {

namespace {

// A paced driver this many frames behind starts afresh instead of running them back to back.
const int kPacedCatchUpFrames = 5;

}  // namespace

const char* HostClockModeName(HostClockMode mode) { return mode == HostClockMode::Paced ? "paced" : "fast"; }

// Matching is exact, and mode is written only on success, so a caller's default survives null or
// unknown text.
bool ParseHostClockMode(const char* text, HostClockMode* mode) {
    if (!text) return false;
    if (std::strcmp(text, "paced") == 0) {
        *mode = HostClockMode::Paced;
        return true;
    }
    if (std::strcmp(text, "fast") == 0 || std::strcmp(text, "virtual") == 0) {
        *mode = HostClockMode::Virtual;
        return true;
    }
    return false;
}

HostFrameDriver::HostFrameDriver(HostClockMode mode, int64_t virtualWallMillis)
    : m_mode(mode), m_director(eng::Director::getInstance()) {
    // Paced mode leaves m_clock null, which the other methods take as the sign that time is real.
    if (m_mode == HostClockMode::Virtual) {
        m_wallStart = virtualWallMillis >= 0 ? virtualWallMillis : GetCurrentTimeMillis();
        m_monotonicStart = GetMonotonicMillis();
        m_engineStart = m_director->getTotalTime();
        m_clock.reset(new ManualClock(m_wallStart, m_monotonicStart));
    }
    m_hook = m_director->addFrameHook([this](float) { OnFrame(); });
}

HostFrameDriver::~HostFrameDriver() {
    // A director destroyed first took the hook with it.
    if (eng::Director::hasInstance() && eng::Director::getInstance() == m_director)
        m_director->removeFrameHook(m_hook);
}

const int64_t HostFrameDriver::kDefaultNetworkWaitLimitMs;
const int64_t HostFrameDriver::kPacedNetworkWaitLimitMs;

// Rounds the whole time since the start, not each frame, so rounding errors never add up: frames
// of 1/60 s give totals of 17, 33 and 50 ms, hence steps of 17, 16 and 17.
int64_t HostFrameDriver::StepTo(double totalTime) const {
    return std::llround((totalTime - m_engineStart) * 1000.0) - m_elapsed;
}

bool HostFrameDriver::ReachesNetworkDeadline() const {
    return ReachesNetworkDeadline(static_cast<float>(m_director->getAnimationInterval()));
}

bool HostFrameDriver::ReachesNetworkDeadline(float seconds) const {
    if (!m_clock) return false;
    const int64_t deadline = NextNetworkInputDeadline();
    return deadline >= 0 && deadline <= GetSteadyMillis() + StepTo(m_director->getTotalTime() + seconds);
}

void HostFrameDriver::OnFrame() {
    HostRunLoop* loop = HostRunLoop::GetMainLoop();
    // Under either clock an awaited reply, and the pushes after it, are in before the frame looks:
    // what a frame sees does not hang on how quickly the other end answered, and a run plays the
    // same every time.
    AwaitReply();
    AwaitSettled();
    if (m_clock) {
        const int64_t step = StepTo(m_director->getTotalTime());
        // Must come before the clock moves: once it reads the new time, a request whose reply is
        // still on its way could count as timed out.
        AwaitNetworkUntil(GetSteadyMillis() + step);
        const int64_t elapsed = m_elapsed + step;
        m_elapsed = elapsed;
        m_clock->SetWallMillis(m_wallStart + elapsed);
        m_clock->SetMonotonicMillis(m_monotonicStart + elapsed);
    }
    loop->RunPending();
}

int64_t HostFrameDriver::WaitLimit() const {
    return m_clock ? m_waitLimitMs : std::min(m_waitLimitMs, kPacedNetworkWaitLimitMs);
}

// After one fruitless wait m_stalled skips further waits until m_awaiting answers false, so a lost
// reply costs the limit once, not on each frame.
void HostFrameDriver::AwaitReply() {
    if (!m_awaiting || !m_awaiting()) {
        m_stalled = false;
        return;
    }
    if (m_stalled) return;
    ++m_networkWaits;
    // Nothing ran and the limit was spent (give or take the clock's rounding): nothing came.
    const int64_t limit = WaitLimit();
    const auto start = std::chrono::steady_clock::now();
    const int ran = HostRunLoop::GetMainLoop()->WaitAndRunPending(limit);
    if (ran == 0 && std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(limit * 9 / 10)) {
        ++m_stalls;
        m_stalled = true;
    }
}

// Waits only if the input count changed since last seen. Each further change restarts the quiet
// period: with 20 ms to settle, a change at 15 ms moves the end to 35 ms, though never past the
// limit.
void HostFrameDriver::AwaitSettled() {
    if (!m_input || m_settleMs <= 0) return;
    uint64_t seen = m_input();
    if (seen == m_inputSeen) return;
    m_inputSeen = seen;
    ++m_networkWaits;
    HostRunLoop* loop = HostRunLoop::GetMainLoop();
    const auto settle = std::chrono::milliseconds(m_settleMs);
    const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(WaitLimit());
    auto quietUntil = std::chrono::steady_clock::now() + settle;
    for (;;) {
        const auto now = std::chrono::steady_clock::now();
        const auto end = std::min(quietUntil, limit);
        if (now >= end) break;
        // The cast drops fractions, so 0.4 ms left would become a zero wait and the loop would
        // spin; the extra millisecond prevents that.
        loop->WaitAndRunPending(std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count() + 1);
        seen = m_input();
        if (seen != m_inputSeen) {
            m_inputSeen = seen;
            quietUntil = std::chrono::steady_clock::now() + settle;
        }
    }
}

void HostFrameDriver::AwaitNetworkUntil(int64_t target) {
    int64_t deadline = NextNetworkInputDeadline();
    if (deadline < 0 || deadline > target) return;
    ++m_networkWaits;
    // The framework's clocks still read the last frame's time: only what the poller hands over
    // runs here, and a reply re-arms its time-out further on.
    HostRunLoop* loop = HostRunLoop::GetMainLoop();
    // One budget for all passes of the loop; when it is spent, the frame goes ahead with the
    // deadline still due.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_waitLimitMs);
    while (deadline >= 0 && deadline <= target) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now())
                .count();
        if (left <= 0) break;
        loop->WaitAndRunPending(left);
        deadline = NextNetworkInputDeadline();
    }
}

void HostFrameDriver::RunFrame() {
    if (m_mode == HostClockMode::Paced) {
        const auto interval = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(m_director->getAnimationInterval()));
        const auto now = std::chrono::steady_clock::now();
        // With a 50 ms interval, a driver 200 ms late runs frames without sleeping until it
        // catches up; one 300 ms late drops the backlog.
        if (!m_paced || now - m_nextDue > interval * kPacedCatchUpFrames) {
            m_nextDue = now;
        } else if (now < m_nextDue) {
            std::this_thread::sleep_until(m_nextDue);
        }
        m_paced = true;
        // Counts from the due time, not from now, so a late wake-up does not slow the overall
        // rate.
        m_nextDue += interval;
    }
    m_director->mainLoop();
}

void HostFrameDriver::RunFrame(float seconds) { m_director->mainLoop(seconds); }

// The final check lets the last allowed frame satisfy done; with maxFrames 0 no frame runs.
bool HostFrameDriver::RunFramesUntil(const std::function<bool()>& done, uint64_t maxFrames) {
    for (uint64_t i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        RunFrame();
    }
    return done();
}

}  // namespace host
}  // namespace platform
}  // namespace tw
