#pragma once

#include <cstdint>

#include "framework/gkro/scene/TouchEvent.h"

namespace tw {

// One axis of the tracker's output: v × scale + offset, then held inside the clamps that are not
// NaN. The tracker keeps raw positions and maps only what it reports.
struct TouchAxisMapping {
    float scale = 1;
    float offset = 0;
    float lower;
    float upper;

    TouchAxisMapping();
    float Map(float value) const;
};

// Up to ten pointers and their history, turned into one TouchEvent snapshot at a time. A slot is
// free while its id is 0. Used on one thread.
class TouchPointTracker {
  public:
    enum { kSlots = TouchEvent::kMaxPoints };
    // Added to a platform pointer id so that pointer 0 does not read as a free slot.
    static constexpr int64_t kPointerKeyBias = 2013;

    // Pointer-keyed input (Android): the id is the platform's pointer id.
    void Begin(float x, float y, int64_t pointerId, double time);
    void Move(float x, float y, int64_t pointerId, double time);
    void End(float x, float y, int64_t pointerId, double time);
    // Frees every slot.
    void Reset(double time);

    // Position-keyed input, for platforms that report touches without ids.
    void BeginAt(float x, float y, double time);
    void MoveAt(float fromX, float fromY, float toX, float toY, double time);
    void EndAt(float fromX, float fromY, float toX, float toY, double time);

    // The used slot whose current position is (x, y) exactly, or null.
    TouchPoint* FindAt(float x, float y);
    // The used slot holding the key, or null (null for key 0).
    TouchPoint* Find(int64_t key);

    // The used slots in slot order, positions mapped; an ended slot is freed once reported.
    void FillEvent(TouchEvent* event);
    void Dump(const char* prefix) const;

    TouchAxisMapping& XMapping() { return xMapping_; }
    TouchAxisMapping& YMapping() { return yMapping_; }

  private:
    static void Update(TouchPoint* slot, TouchPointState state, float x, float y, double time);
    void Start(TouchPoint* slot, int64_t key, float x, float y, double time);

    TouchPoint slots_[kSlots];
    TouchAxisMapping xMapping_;
    TouchAxisMapping yMapping_;
};

}  // namespace tw
