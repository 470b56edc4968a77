#pragma once

#include <atomic>
#include <cstdint>

namespace tw {

// A source of milliseconds; null selects the system clock.
using MillisSource = int64_t (*)();

// Wall-clock time in milliseconds since 1970 (follows changes of the device clock).
// Read through the installed source so that tests can fix it.
int64_t GetCurrentTimeMillis();
// Installs the wall-clock source (null: the system clock); returns the previous one.
MillisSource SetTimeSource(MillisSource source);

// Monotonic milliseconds for delays and time-outs (run loops, timers); never goes back.
int64_t GetMonotonicMillis();
// Installs the monotonic source (null: the system's monotonic clock); returns the previous one.
MillisSource SetMonotonicSource(MillisSource source);
// The monotonic source without the jump of a source change: installing or removing a source
// shifts it so that it goes on from the value it had. Run loops keep their due times on it, so a
// delay keeps what it had left when a virtual clock comes or goes (the system's uptime and a
// virtual clock's value are far apart). Moves as the installed source moves.
int64_t GetSteadyMillis();

// The system clocks themselves, whatever source is installed.
int64_t SystemTimeMillis();
int64_t SystemMonotonicMillis();

// Virtual clock for tests: while it lives both sources read it; it restores the previous
// sources when destroyed. One at a time per process.
class ManualClock {
  public:
    explicit ManualClock(int64_t wallMillis = 1700000000000LL, int64_t monotonicMillis = 1000);
    ~ManualClock();
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    // Moves both clocks forward.
    void Advance(int64_t millis);
    void SetWallMillis(int64_t millis);
    void SetMonotonicMillis(int64_t millis);
    int64_t WallMillis() const;
    int64_t MonotonicMillis() const;

  private:
    MillisSource m_prevWall;
    MillisSource m_prevMonotonic;
};

}  // namespace tw
