#pragma once

#include <cstdint>

#include "framework/gkro/scene/TouchEvent.h"

namespace tw {
namespace GKro {

// Follows one finger and, when it lifts, works out how fast it was moving: from the newest of the
// last few samples that is recent (0.2 s) and elsewhere. A plain value, not counted.
class SlideDetector {
  public:
    static constexpr int kSamples = 4;
    static constexpr double kRecent = 0.2;

    SlideDetector() { Cancel(); }

    void Cancel();
    // True when it starts following a finger on this event.
    bool OnTouchEvent(const TouchEvent& e);
    // The velocity (units per second) once: it is cleared as it is read.
    void GetSlide(float* vx, float* vy);
    bool IsTracking() const { return m_tracking; }

  private:
    struct Sample {
        float x = 0, y = 0;
        double time = 0;
    };

    int64_t m_tracked = 0;
    Sample m_samples[kSamples];  // newest first
    bool m_tracking = false;
    float m_vx = 0, m_vy = 0;
};

}  // namespace GKro
}  // namespace tw
