/*
 * Records touches in a fixed set of slots and reports them as snapshots. A begin claims a slot,
 * moves and ends update it, and FillEvent copies out the used slots and frees the ended ones.
 * Slots are looked up either by a key made from the pointer id or, for input without ids, by their
 * current position. Positions are stored raw and mapped only on output, so position lookups
 * compare the caller's own numbers.
 */
#include "framework/platform/android/gkro/TouchPointTracker.h"

#include <cmath>
#include <limits>

#include "framework/core/Log.h"

namespace tw {

namespace {

// The keys of position-keyed input; process-wide, as the tracker is used on one thread.
uint64_t g_positionKeyCounter = 0;

uint64_t NextPositionKey() {
    uint64_t key = g_positionKeyCounter + 1;
    // Keys stay clear of the top of the range, where pointer keys and counters could meet.
    if ((key >> 60) == 0xF) key = 0;
    // 0 marks a free slot, so it is never handed out as a key; after the top of the range, keys
    // start again at 1.
    if (key == 0) key = 1;
    g_positionKeyCounter = key;
    return key;
}

}  // namespace

// NaN means no clamp, so a default mapping returns its input unchanged.
TouchAxisMapping::TouchAxisMapping()
    : lower(std::numeric_limits<float>::quiet_NaN()), upper(std::numeric_limits<float>::quiet_NaN()) {}

// With scale 2, offset 10 and upper clamp 100, the value 60 becomes 130 and is held at 100. If the
// clamps cross, the upper one wins.
float TouchAxisMapping::Map(float value) const {
    float v = value * scale + offset;
    if (!std::isnan(lower) && v < lower) v = lower;
    if (!std::isnan(upper) && v > upper) v = upper;
    return v;
}

void TouchPointTracker::Start(TouchPoint* slot, int64_t key, float x, float y, double time) {
    slot->id = key;
    slot->state = kTouchBegan;
    slot->time = time;
    // Start, previous and current position agree at first, so a new touch shows no movement.
    slot->startX = slot->prevX = slot->x = x;
    slot->startY = slot->prevY = slot->y = y;
}

void TouchPointTracker::Update(TouchPoint* slot, TouchPointState state, float x, float y, double time) {
    slot->state = state;
    // The old position must be saved before it is overwritten. After several moves between two
    // reports, prev covers just the last one.
    slot->prevX = slot->x;
    slot->prevY = slot->y;
    slot->x = x;
    slot->y = y;
    slot->time = time;
}

void TouchPointTracker::Begin(float x, float y, int64_t pointerId, double time) {
    // Pointer 0 gets key 2013. When no slot can take the touch it is dropped, and its later moves
    // and ends find nothing to update.
    int64_t key = pointerId + kPointerKeyBias;
    for (TouchPoint& slot : slots_) {
        if (slot.id == 0 || slot.id == key) {
            Start(&slot, key, x, y, time);
            return;
        }
    }
}

void TouchPointTracker::Move(float x, float y, int64_t pointerId, double time) {
    if (TouchPoint* slot = Find(pointerId + kPointerKeyBias)) Update(slot, kTouchMoved, x, y, time);
}

void TouchPointTracker::End(float x, float y, int64_t pointerId, double time) {
    if (TouchPoint* slot = Find(pointerId + kPointerKeyBias)) Update(slot, kTouchEnded, x, y, time);
}

void TouchPointTracker::Reset(double time) {
    // Clearing the id is enough, since Start rewrites the positions and state. Touches freed here
    // are not reported as ended.
    for (TouchPoint& slot : slots_) {
        slot.id = 0;
        slot.time = time;
    }
}

void TouchPointTracker::BeginAt(float x, float y, double time) {
    for (TouchPoint& slot : slots_) {
        if (slot.id == 0) {
            Start(&slot, static_cast<int64_t>(NextPositionKey()), x, y, time);
            return;
        }
    }
}

void TouchPointTracker::MoveAt(float fromX, float fromY, float toX, float toY, double time) {
    // The match is exact, so the caller must pass the very coordinates it last gave for this
    // touch.
    if (TouchPoint* slot = FindAt(fromX, fromY)) Update(slot, kTouchMoved, toX, toY, time);
}

void TouchPointTracker::EndAt(float fromX, float fromY, float toX, float toY, double time) {
    // The final position may already have been recorded by a move. After a move from (5, 5) to (8,
    // 8), an end with the same two points finds the slot at (8, 8); without that move it is found
    // at (5, 5).
    TouchPoint* slot = FindAt(toX, toY);
    if (!slot) slot = FindAt(fromX, fromY);
    if (slot) Update(slot, kTouchEnded, toX, toY, time);
}

TouchPoint* TouchPointTracker::FindAt(float x, float y) {
    for (TouchPoint& slot : slots_) {
        if (slot.id != 0 && slot.x == x && slot.y == y) return &slot;
    }
    return nullptr;
}

TouchPoint* TouchPointTracker::Find(int64_t key) {
    // Free slots have id 0, so key 0 would otherwise return one of them.
    if (key == 0) return nullptr;
    for (TouchPoint& slot : slots_) {
        if (slot.id == key) return &slot;
    }
    return nullptr;
}

void TouchPointTracker::FillEvent(TouchEvent* event) {
    event->count = 0;
    for (TouchPoint& slot : slots_) {
        if (slot.id == 0) continue;
        // There are as many slots as event points, so the index stays in range.
        TouchPoint& out = event->points[event->count++];
        out = slot;
        out.startX = xMapping_.Map(slot.startX);
        out.prevX = xMapping_.Map(slot.prevX);
        out.x = xMapping_.Map(slot.x);
        out.startY = yMapping_.Map(slot.startY);
        out.prevY = yMapping_.Map(slot.prevY);
        out.y = yMapping_.Map(slot.y);
        // Freed after the copy, so an end is reported exactly once. Other slots keep their state,
        // and a resting finger can show as began or moved again in the next snapshot.
        if (slot.state == kTouchEnded) slot.id = 0;
    }
}

void TouchPointTracker::Dump(const char* prefix) const {
    Log("%stracked points: ", prefix);
    for (int i = 0; i < kSlots; ++i) {
        const TouchPoint& s = slots_[i];
        if (s.id == 0) continue;
        // Prints raw positions, before mapping: current, then previous, then start.
        Log("%s  [%d] = id(%lld), (%f, %f) <- (%f, %f) | (%f, %f)", prefix, i, static_cast<long long>(s.id),
            static_cast<double>(s.x), static_cast<double>(s.y), static_cast<double>(s.prevX),
            static_cast<double>(s.prevY), static_cast<double>(s.startX), static_cast<double>(s.startY));
    }
}

}  // namespace tw
