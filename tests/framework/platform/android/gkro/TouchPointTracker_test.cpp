/*
 * Drives a TouchPointTracker by hand and checks the events it fills. Begin, Move and End (or the
 * position-keyed forms) change the tracked points, and FillEvent reports them all at once. Filling
 * is itself a step in a pointer's life, because an ended point appears in one event and is gone
 * from the next, so the order of fills in each test matters.
 */
#include "framework/platform/android/gkro/TouchPointTracker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tw {
namespace {

// Not a plain read: a point that has ended is dropped once this has reported it, so a second call
// can give a different event.
TouchEvent Fill(TouchPointTracker& tracker) {
    TouchEvent event;
    tracker.FillEvent(&event);
    return event;
}

TEST(TouchPointTrackerTest, PointerLifeIsReportedOnceEndedAndThenDropped) {
    TouchPointTracker tracker;
    tracker.Begin(10, 20, 0, 0);
    TouchEvent down = Fill(tracker);
    ASSERT_EQ(down.count, 1);
    const TouchPoint& p = down.points[0];
    // Reported ids are the pointer id plus 2013, so pointer 0 becomes 2013; Find takes this
    // reported id, not the raw one.
    EXPECT_EQ(p.id, 2013);
    EXPECT_EQ(p.state, kTouchBegan);
    EXPECT_EQ(p.startX, 10);
    EXPECT_EQ(p.prevX, 10);
    EXPECT_EQ(p.x, 10);
    EXPECT_EQ(p.startY, 20);
    EXPECT_EQ(p.prevY, 20);
    EXPECT_EQ(p.y, 20);
    // Not moved yet: reported as began again.
    EXPECT_EQ(Fill(tracker).points[0].state, kTouchBegan);

    tracker.Move(15, 20, 0, 0);
    tracker.End(15, 25, 0, 0);
    TouchEvent up = Fill(tracker);
    ASSERT_EQ(up.count, 1);
    EXPECT_EQ(up.points[0].state, kTouchEnded);
    // End is one more position step: prev takes the moved-to (15,20), the current position becomes
    // (15,25), and start stays at 10.
    EXPECT_EQ(up.points[0].prevX, 15);
    EXPECT_EQ(up.points[0].prevY, 20);
    EXPECT_EQ(up.points[0].x, 15);
    EXPECT_EQ(up.points[0].y, 25);
    EXPECT_EQ(up.points[0].startX, 10);
    EXPECT_EQ(Fill(tracker).count, 0);
}

TEST(TouchPointTrackerTest, TwoPointersOneLiftsKeepsTheOther) {
    TouchPointTracker tracker;
    tracker.Begin(1, 1, 0, 0);
    tracker.Begin(2, 2, 1, 0);
    Fill(tracker);
    tracker.End(1, 1, 0, 0);
    TouchEvent up = Fill(tracker);
    // The lifted pointer still counts in this event, and the other one is untouched by it.
    ASSERT_EQ(up.count, 2);
    EXPECT_EQ(up.points[0].state, kTouchEnded);
    EXPECT_EQ(up.points[1].id, 2014);
    EXPECT_EQ(up.points[1].state, kTouchBegan);
    TouchEvent next = Fill(tracker);
    ASSERT_EQ(next.count, 1);
    // Events are packed in slot order: with slot 0 empty, pointer 1 is reported at index 0.
    // Pointer 7 then takes slot 0 and comes before it again.
    EXPECT_EQ(next.points[0].id, 2014);
    // The freed slot is taken first by the next pointer.
    tracker.Begin(3, 3, 7, 0);
    TouchEvent again = Fill(tracker);
    ASSERT_EQ(again.count, 2);
    EXPECT_EQ(again.points[0].id, 7 + 2013);
}

TEST(TouchPointTrackerTest, UnknownPointersFullTrackerAndResetChangeNothingElse) {
    TouchPointTracker tracker;
    for (int i = 0; i < 10; ++i) tracker.Begin(float(i), 0, i, 0);
    tracker.Begin(99, 99, 42, 0);  // an eleventh pointer: no slot
    // Pointer 42 got no slot and 43 never began, so neither call may touch the ten tracked points,
    // which all still read as began below.
    tracker.Move(5, 5, 42, 0);
    tracker.End(5, 5, 43, 0);
    TouchEvent event = Fill(tracker);
    ASSERT_EQ(event.count, 10);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(event.points[i].id, i + 2013);
        EXPECT_EQ(event.points[i].state, kTouchBegan);
    }
    // A second down of a tracked pointer restarts its slot in place.
    tracker.Begin(50, 60, 3, 0);
    EXPECT_EQ(Fill(tracker).points[3].startX, 50);
    tracker.Reset(2.5);
    EXPECT_EQ(Fill(tracker).count, 0);
    // After the reset the old id finds nothing, and id 0 must not match an empty slot.
    EXPECT_EQ(tracker.Find(2013), nullptr);
    EXPECT_EQ(tracker.Find(0), nullptr);
}

TEST(TouchPointTrackerTest, PositionKeyedInputFollowsPositions) {
    TouchPointTracker tracker;
    tracker.BeginAt(5, 5, 0);
    tracker.BeginAt(9, 9, 0);
    TouchPoint* a = tracker.FindAt(5, 5);
    TouchPoint* b = tracker.FindAt(9, 9);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Input without pointer ids still gets an id per point, nonzero and distinct, which stays
    // valid while the position changes.
    EXPECT_NE(a->id, 0);
    EXPECT_NE(a->id, b->id);
    int64_t keyA = a->id;
    tracker.MoveAt(5, 5, 6, 7, 0);
    EXPECT_EQ(tracker.Find(keyA)->x, 6);
    tracker.MoveAt(100, 100, 1, 1, 0);  // nobody there
    // An end found by its old position when nothing sits at the new one.
    tracker.EndAt(6, 7, 8, 8, 0);
    EXPECT_EQ(tracker.Find(keyA)->state, kTouchEnded);
    TouchEvent event = Fill(tracker);
    // The ended point is in this event; filling it is what makes the lookup below return null.
    EXPECT_EQ(event.count, 2);
    EXPECT_EQ(tracker.Find(keyA), nullptr);
}

TEST(TouchPointTrackerTest, MappingsApplyToEveryReportedPositionNotToTheTrackedOnes) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A NaN bound means no limit on that side. The value is scaled, then offset, then limited: 2 *
    // 3 + 1 = 7 is cut to 5 by the upper bound, and -3 is raised to -2 by the lower one.
    struct Case {
        float scale, offset, lower, upper, in, out;
    } cases[] = {
        {1, 0, nan, nan, 3, 3},  {2, 1, nan, nan, 3, 7},    {2, 1, 0, 5, 3, 5},
        {-1, 0, -2, nan, 3, -2}, {0.5f, 0, nan, 1, -8, -4}, {1, 0, 10, 20, 15, 15},
    };
    for (const Case& c : cases) {
        TouchAxisMapping m;
        m.scale = c.scale;
        m.offset = c.offset;
        m.lower = c.lower;
        m.upper = c.upper;
        EXPECT_EQ(m.Map(c.in), c.out) << c.scale << " " << c.offset << " " << c.in;
    }
    TouchPointTracker tracker;
    tracker.XMapping().scale = 2;
    tracker.YMapping().offset = -10;
    tracker.Begin(3, 30, 0, 0);
    tracker.Move(4, 40, 0, 0);
    TouchEvent event = Fill(tracker);
    EXPECT_EQ(event.points[0].startX, 6);
    EXPECT_EQ(event.points[0].prevX, 6);
    EXPECT_EQ(event.points[0].x, 8);
    EXPECT_EQ(event.points[0].startY, 20);
    EXPECT_EQ(event.points[0].y, 30);
    // Lookup uses the raw position (4,40), although the event reported it as (8,30).
    EXPECT_NE(tracker.FindAt(4, 40), nullptr);
}

}  // namespace
}  // namespace tw
