#pragma once

#include <cstdint>

namespace tw {

// The state of one pointer in a touch snapshot; the values equal Android's touch actions.
enum TouchPointState : int32_t {
    kTouchBegan = 0,
    kTouchEnded = 1,
    kTouchMoved = 2,
    kTouchCancelled = 3,
};

// One pointer: its key (never 0 for a live pointer), state, time and positions.
struct TouchPoint {
    int64_t id = 0;
    TouchPointState state = kTouchBegan;
    double time = 0;
    float startX = 0, startY = 0;
    float prevX = 0, prevY = 0;
    float x = 0, y = 0;
};

// A snapshot of up to ten pointers; the first `count` are valid.
struct TouchEvent {
    static constexpr int kMaxPoints = 10;
    int32_t count = 0;
    TouchPoint points[kMaxPoints];
};

}  // namespace tw
