/*
 * Feeds touch events to a joypad without any drawing and inspects the state left in its items. The
 * pad works on the caller's own items, so each test adds local sticks or buttons, dispatches
 * events, and then reads flags, tracked id, origin and offset directly from them. A press binds a
 * finger's id to the item under it; later moves and releases are matched by that id rather than by
 * position, which is why most cases send a press first.
 */
#include "framework/platform/android/gkro/TouchJoypad.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

TouchPoint Point(int64_t id, TouchPointState state, float x, float y) {
    TouchPoint p;
    p.id = id;
    p.state = state;
    p.x = x;
    p.y = y;
    return p;
}

// Puts the points into consecutive records, so one event can carry several fingers. The list must
// fit the event's fixed array.
TouchEvent Event(std::initializer_list<TouchPoint> points) {
    TouchEvent e;
    for (const TouchPoint& p : points) e.points[e.count++] = p;
    return e;
}

TEST(TouchJoypadTest, DirectionNames) {
    // The index is a set of bits: up 1, right 2, down 4, left 8. Thus 3 is RIGHT|UP and 12 is
    // LEFT|DOWN, while opposites such as 5 (up and down) have no name and give NONE.
    const char* names[] = {"NONE", "UP",   "RIGHT",   "RIGHT|UP", "DOWN", "NONE",      "RIGHT|DOWN",
                           "NONE", "LEFT", "LEFT|UP", "NONE",     "NONE", "LEFT|DOWN", "NONE"};
    for (int d = 0; d < 14; ++d) EXPECT_STREQ(TouchJoypadDirectionName(d), names[d]) << d;
    EXPECT_STREQ(TouchJoypadDirectionName(-1), "NONE");
}

// A stick with factors (1, −1) so that up on screen is a positive y offset.
TouchJoypadStick Stick(int mode) {
    TouchJoypadStick s;
    s.area = {0, 0, 200, 200};
    s.axisFactorY = -1;
    s.mode = mode;
    s.options = TouchJoypadStick::kFixedOrigin;
    s.originX = s.originY = 100;
    return s;
}

// Analog mode reports the offset as it is and uses the direction only as a label. Four-way mode
// turns the whole length onto the chosen axis: (70, 90) is (-30, 10) from the origin, of length
// 31.6228, and becomes (-31.6228, 0).
TEST(TouchJoypadTest, StickDirectionAndOffsetByMode) {
    // Mode 1 knows eight directions. On a diagonal both components are the length times 0.7071, so
    // (30, 30) of length 42.4264 gives 29.9997 rather than 30. Near an axis the full length goes
    // to that axis: (40, -1) gives 40.0125.
    struct Case {
        int mode;
        float x, y;
        int direction;
        float dx, dy;
    } cases[] = {
        {TouchJoypadStick::kAnalog, 100, 60, kJoypadUp, 0, 40},
        {TouchJoypadStick::kAnalog, 100, 140, kJoypadDown, 0, -40},
        {TouchJoypadStick::kAnalog, 100, 100, kJoypadNone, 0, 0},
        {TouchJoypadStick::kAnalog, 130, 70, kJoypadUp, 30, 30},  // 45° lies in the four-way up sector
        {TouchJoypadStick::kAnalog, 129, 70, kJoypadUp, 29, 30},
        {TouchJoypadStick::kAnalog, 131, 70, kJoypadRight, 31, 30},
        {TouchJoypadStick::kFourWay, 100.5f, 100, kJoypadRight, 0.5f, 0},  // no dead zone
        {TouchJoypadStick::kFourWay, 70, 90, kJoypadLeft, -31.6228f, 0},
        {TouchJoypadStick::kFourWay, 90, 130, kJoypadDown, 0, -31.6228f},
        {1, 130, 70, kJoypadRightUp, 29.9997f, 29.9997f},
        {1, 70, 130, kJoypadLeftDown, -29.9997f, -29.9997f},
        {1, 70, 70, kJoypadLeftUp, -29.9997f, 29.9997f},
        {1, 130, 130, kJoypadRightDown, 29.9997f, -29.9997f},
        {1, 140, 101, kJoypadRight, 40.0125f, 0},
        {1, 60, 99, kJoypadLeft, -40.0125f, 0},
        {1, 100, 50, kJoypadUp, 0, 50},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh stick and pad, so no direction or tracked finger carries over.
        TouchJoypadStick s = Stick(c.mode);
        TouchJoypad pad;
        pad.AddItem(&s);
        pad.DispatchTouchEvent(Event({Point(5, kTouchBegan, 100, 100)}));
        pad.DispatchTouchEvent(Event({Point(5, kTouchMoved, c.x, c.y)}));
        float dx, dy;
        s.GetOffset(&dx, &dy);
        EXPECT_EQ(s.GetDirection(), c.direction) << c.mode << " " << c.x << "," << c.y;
        EXPECT_NEAR(dx, c.dx, 1e-3) << c.mode << " " << c.x << "," << c.y;
        EXPECT_NEAR(dy, c.dy, 1e-3) << c.mode << " " << c.x << "," << c.y;
    }
}

TEST(TouchJoypadTest, StickOriginTrackingAndRelease) {
    TouchJoypadStick floating = Stick(TouchJoypadStick::kAnalog);
    // Without kFixedOrigin the stick takes its origin from the point of the press, replacing the
    // (100, 100) set by the helper.
    floating.options = 0;
    TouchJoypadStick fixed = Stick(TouchJoypadStick::kAnalog);
    // The two areas meet at x = 200 without overlapping, so each finger of the next event reaches
    // exactly one stick.
    fixed.area = {200, 0, 400, 200};
    fixed.originX = 300;
    TouchJoypad pad;
    pad.AddItem(&floating);
    pad.AddItem(&fixed);
    pad.DispatchTouchEvent(Event({Point(1, kTouchBegan, 50, 40), Point(2, kTouchBegan, 250, 40)}));
    EXPECT_EQ(floating.originX, 50);
    EXPECT_EQ(floating.originY, 40);
    EXPECT_EQ(fixed.originX, 300);
    EXPECT_EQ(fixed.originY, 100);
    EXPECT_TRUE(floating.IsPressed());
    EXPECT_EQ(floating.flags & TouchJoypadItem::kWentDown, TouchJoypadItem::kWentDown);
    float dx, dy;
    // The raw offset already includes the axis factors: 250 - 300 = -50, and (40 - 100) × -1 = 60.
    fixed.GetRawOffset(&dx, &dy);
    EXPECT_EQ(dx, -50);
    EXPECT_EQ(dy, 60);
    // A second finger on a stick already tracking is ignored; a move far outside still steers.
    pad.DispatchTouchEvent(Event({Point(3, kTouchBegan, 60, 60), Point(1, kTouchMoved, 900, 900)}));
    // Finger 3 came down inside the floating stick's area, yet the id is still that of finger 1,
    // whose move in the same event was applied.
    EXPECT_EQ(floating.trackedId, 1);
    EXPECT_EQ(floating.currentX, 900);
    // With moves outside both areas ignored, the knob stays.
    floating.flags |= TouchJoypadItem::kIgnoreMovesOutside;
    pad.DispatchTouchEvent(Event({Point(1, kTouchMoved, 950, 950)}));
    EXPECT_EQ(floating.currentX, 900);
    // A release ends the tracking even outside the area and with kIgnoreMovesOutside set; only
    // moves are filtered.
    pad.DispatchTouchEvent(Event({Point(1, kTouchEnded, 950, 950)}));
    EXPECT_FALSE(floating.IsPressed());
    // Zero stands for no finger, which is why the tests use ids from 1 upwards.
    EXPECT_EQ(floating.trackedId, 0);
    // The release replaces the went-down mark instead of adding to it; the mask leaves other flags
    // out of the comparison.
    EXPECT_EQ(floating.flags & (TouchJoypadItem::kWentDown | TouchJoypadItem::kWentUp),
              TouchJoypadItem::kWentUp);
    floating.GetOffset(&dx, &dy);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 0);
    EXPECT_EQ(floating.GetDirection(), kJoypadNone);
}

TEST(TouchJoypadTest, ButtonPressCases) {
    // The outer area lets a held button tolerate a sliding finger: x = 35 is past the inner edge
    // at 30 but within 40, so the press holds, while x = 60 is past both and ends it.
    struct Case {
        const char* name;
        TouchPointState state;
        float x, y;
        bool stillPressed;
    } cases[] = {
        {"move inside", kTouchMoved, 15, 15, true},
        {"move into outer area", kTouchMoved, 35, 15, true},
        {"move off both areas", kTouchMoved, 60, 15, false},
        {"lift inside", kTouchEnded, 15, 15, false},
        {"cancel", kTouchCancelled, 15, 15, false},
    };
    for (const Case& c : cases) {
        TouchJoypadButton b;
        b.area = {10, 10, 30, 30};
        b.outerArea = {0, 0, 40, 40};
        TouchJoypad pad;
        pad.AddItem(&b);
        pad.DispatchTouchEvent(Event({Point(9, kTouchBegan, 20, 20)}));
        ASSERT_TRUE(b.IsPressed()) << c.name;
        pad.DispatchTouchEvent(Event({Point(9, c.state, c.x, c.y)}));
        EXPECT_EQ(b.IsPressed(), c.stillPressed) << c.name;
        // Pressed state and tracking end together, so a button let go by sliding off no longer
        // follows that finger.
        EXPECT_EQ(b.trackedId != 0, c.stillPressed) << c.name;
    }
    // An empty outer area is not tested at all.
    TouchJoypadButton b;
    b.area = {10, 10, 30, 30};
    // Zero width makes this area empty. The move to x = 5 leaves the inner area, which starts at
    // 10, and so releases the button at once.
    b.outerArea = {0, 0, 0, 40};
    TouchJoypad pad;
    pad.AddItem(&b);
    pad.DispatchTouchEvent(Event({Point(9, kTouchBegan, 20, 20)}));
    pad.DispatchTouchEvent(Event({Point(9, kTouchMoved, 5, 20)}));
    EXPECT_FALSE(b.IsPressed());
}

TEST(TouchJoypadTest, DisabledItemsAndTogglesAndHitOrder) {
    TouchJoypadButton first, second;
    first.area = second.area = {0, 0, 10, 10};
    first.toggle = TouchJoypadButton::kToggles;
    TouchJoypad pad;
    pad.AddItem(&first);
    pad.AddItem(&second);
    // Both buttons cover the same square, so the order of adding decides. The left and top edges
    // belong to the area.
    EXPECT_EQ(pad.FindItemAt(0, 0), &first);
    EXPECT_EQ(pad.FindItemAt(10, 5), nullptr);  // right edge is outside
    pad.DispatchTouchEvent(Event({Point(1, kTouchBegan, 5, 5)}));
    EXPECT_TRUE(first.IsToggledOn());  // flips on the press, not the release
    pad.DispatchTouchEvent(Event({Point(1, kTouchEnded, 5, 5)}));
    EXPECT_TRUE(first.IsToggledOn());
    pad.DispatchTouchEvent(Event({Point(2, kTouchBegan, 5, 5)}));
    EXPECT_FALSE(first.IsToggledOn());
    EXPECT_FALSE(second.IsPressed());  // the first item in the list wins even while it tracks
    pad.DispatchTouchEvent(Event({Point(2, kTouchEnded, 5, 5)}));

    // Disabling the first button does not uncover the second: the press below reaches neither. The
    // complement is computed as an int, hence the cast back to eight bits.
    first.flags &= static_cast<uint8_t>(~TouchJoypadItem::kEnabled);
    pad.DispatchTouchEvent(Event({Point(3, kTouchBegan, 5, 5)}));
    EXPECT_FALSE(first.IsPressed());
    EXPECT_FALSE(second.IsPressed());
    // A tracked item that became disabled keeps its pointer: the update stops there.
    first.flags |= TouchJoypadItem::kEnabled;
    // The press has to arrive while the button is enabled, so that finger 4 is being tracked when
    // the flag is cleared.
    pad.DispatchTouchEvent(Event({Point(4, kTouchBegan, 5, 5)}));
    first.flags &= static_cast<uint8_t>(~TouchJoypadItem::kEnabled);
    pad.DispatchTouchEvent(Event({Point(4, kTouchEnded, 5, 5)}));
    EXPECT_TRUE(first.IsPressed());
    // An event with a count out of range reads no further than its records.
    TouchEvent bad = Event({Point(5, kTouchBegan, 5, 5)});
    // Only the first record was filled in; the count claims far more than the array holds. Nothing
    // is expected of the items afterwards, only that the dispatch returns.
    bad.count = 1000;
    pad.DispatchTouchEvent(bad);
}

}  // namespace
}  // namespace tw
