/*
 * Checks the wall, monotonic and steady clocks, first on the system's time and then on injected
 * sources. The sources are global, so each test has to put the system ones back; ManualClock does
 * so when its scope ends.
 */
#include "framework/core/Time.h"

#include <gtest/gtest.h>
#include <sys/time.h>

namespace {

int64_t Fixed() { return 123; }

TEST(Time, SystemClocks) {
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    int64_t before = static_cast<int64_t>(tv.tv_sec) * 1000 + tv.tv_usec / 1000;
    int64_t now = tw::GetCurrentTimeMillis();
    EXPECT_GE(now, before);
    // A loose limit of one minute, so a slow machine does not fail the test.
    EXPECT_LT(now - before, 60 * 1000);
    int64_t m1 = tw::GetMonotonicMillis();
    int64_t m2 = tw::GetMonotonicMillis();
    EXPECT_LE(m1, m2);
}

TEST(Time, InjectedSourcesAndManualClock) {
    // The setter returns the source it replaces, and null stands for the system clock.
    EXPECT_EQ(nullptr, tw::SetTimeSource(&Fixed));
    EXPECT_EQ(123, tw::GetCurrentTimeMillis());
    EXPECT_EQ(&Fixed, tw::SetTimeSource(nullptr));
    EXPECT_EQ(nullptr, tw::SetMonotonicSource(&Fixed));
    EXPECT_EQ(123, tw::GetMonotonicMillis());
    tw::SetMonotonicSource(nullptr);
    {
        tw::ManualClock clock(5000, 10);
        EXPECT_EQ(5000, tw::GetCurrentTimeMillis());
        EXPECT_EQ(10, tw::GetMonotonicMillis());
        clock.Advance(250);
        EXPECT_EQ(5250, tw::GetCurrentTimeMillis());
        EXPECT_EQ(260, tw::GetMonotonicMillis());
        clock.SetWallMillis(1);  // a wall-clock change leaves the monotonic clock alone
        EXPECT_EQ(1, clock.WallMillis());
        EXPECT_EQ(260, clock.MonotonicMillis());
    }
    // Far above the 1 that the manual clock last returned, so its source is no longer in use.
    EXPECT_GT(tw::GetCurrentTimeMillis(), 1000000000000LL);  // system clock again
}

TEST(Time, SteadyClockGoesOnFromWhereItWasWhenTheSourceChanges) {
    const int64_t start = tw::GetSteadyMillis();
    int64_t inside = 0;
    {
        tw::ManualClock clock(5000, 10);  // far below the system's uptime
        inside = tw::GetSteadyMillis();
        EXPECT_GE(inside, start);
        EXPECT_LT(inside - start, 60 * 1000);
        clock.Advance(250);
        // The steady clock adds only what its source moves forward, not the source's value.
        EXPECT_EQ(inside + 250, tw::GetSteadyMillis());
        // A source with quite another value: no jump in the steady clock either way.
        tw::MillisSource manual = tw::SetMonotonicSource(&Fixed);
        // The source drops from 260 to 123 here, yet the steady time neither falls nor jumps.
        EXPECT_EQ(inside + 250, tw::GetSteadyMillis());
        tw::SetMonotonicSource(manual);
        clock.Advance(5);
        EXPECT_EQ(inside + 255, tw::GetSteadyMillis());
    }
    const int64_t after = tw::GetSteadyMillis();
    // 255 is the 250 and 5 advanced by hand; that progress is kept on return to the system clock.
    EXPECT_GE(after, inside + 255);
    EXPECT_LT(after - inside, 60 * 1000);
    EXPECT_LE(after, tw::GetSteadyMillis());
}

}  // namespace
