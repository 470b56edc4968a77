#include "framework/core/Time.h"

#include <sys/time.h>
#include <time.h>

#include <mutex>

namespace tw {

namespace {

std::atomic<MillisSource> g_wallSource{nullptr};
std::atomic<MillisSource> g_monotonicSource{nullptr};

std::atomic<int64_t> g_manualWall{0};
std::atomic<int64_t> g_manualMonotonic{0};

int64_t ManualWall() { return g_manualWall.load(std::memory_order_acquire); }

int64_t ManualMonotonic() { return g_manualMonotonic.load(std::memory_order_acquire); }

// Serialises source changes. Never destroyed: loop threads may read the clock while the process
// exits.
std::mutex& SteadyMutex() {
    static std::mutex* m = new std::mutex();
    return *m;
}
// The offset that keeps the steady clock continuous across a change, published with a sequence
// count (odd while a change is under way) so that readers, on every loop's hot path, take no lock.
std::atomic<int64_t> g_steadyOffset{0};
std::atomic<uint64_t> g_steadySequence{0};

}  // namespace

int64_t SystemTimeMillis() {
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    return (static_cast<int64_t>(tv.tv_sec) * 1000000 + tv.tv_usec) / 1000;
}

int64_t SystemMonotonicMillis() {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

int64_t GetCurrentTimeMillis() {
    MillisSource s = g_wallSource.load(std::memory_order_acquire);
    return s ? s() : SystemTimeMillis();
}

MillisSource SetTimeSource(MillisSource source) {
    return g_wallSource.exchange(source, std::memory_order_acq_rel);
}

int64_t GetMonotonicMillis() {
    MillisSource s = g_monotonicSource.load(std::memory_order_acquire);
    return s ? s() : SystemMonotonicMillis();
}

MillisSource SetMonotonicSource(MillisSource source) {
    std::lock_guard<std::mutex> lock(SteadyMutex());
    g_steadySequence.fetch_add(1, std::memory_order_acq_rel);
    const int64_t before = GetMonotonicMillis() + g_steadyOffset.load(std::memory_order_relaxed);
    MillisSource previous = g_monotonicSource.exchange(source, std::memory_order_acq_rel);
    g_steadyOffset.store(before - GetMonotonicMillis(), std::memory_order_relaxed);
    g_steadySequence.fetch_add(1, std::memory_order_acq_rel);
    return previous;
}

int64_t GetSteadyMillis() {
    // Source and offset are read together: a change between the two would give a jump, so a read
    // that overlapped one is made again.
    for (;;) {
        const uint64_t seq = g_steadySequence.load(std::memory_order_acquire);
        if (seq & 1) continue;
        const int64_t value = GetMonotonicMillis() + g_steadyOffset.load(std::memory_order_acquire);
        if (g_steadySequence.load(std::memory_order_acquire) == seq) return value;
    }
}

ManualClock::ManualClock(int64_t wallMillis, int64_t monotonicMillis) {
    g_manualWall.store(wallMillis, std::memory_order_release);
    g_manualMonotonic.store(monotonicMillis, std::memory_order_release);
    m_prevWall = SetTimeSource(&ManualWall);
    m_prevMonotonic = SetMonotonicSource(&ManualMonotonic);
}

ManualClock::~ManualClock() {
    SetTimeSource(m_prevWall);
    SetMonotonicSource(m_prevMonotonic);
}

void ManualClock::Advance(int64_t millis) {
    g_manualWall.fetch_add(millis, std::memory_order_acq_rel);
    g_manualMonotonic.fetch_add(millis, std::memory_order_acq_rel);
}

void ManualClock::SetWallMillis(int64_t millis) { g_manualWall.store(millis, std::memory_order_release); }

void ManualClock::SetMonotonicMillis(int64_t millis) {
    g_manualMonotonic.store(millis, std::memory_order_release);
}

int64_t ManualClock::WallMillis() const { return ManualWall(); }

int64_t ManualClock::MonotonicMillis() const { return ManualMonotonic(); }

}  // namespace tw
