#pragma once

#include <cmath>

namespace tw {

// Easing functions (progress, parameter) → progress, for interpolation actions and animators.
// In: p = t^k (slow start for k > 1, fast start for k < 1). Out: p = t^(1/k). A parameter that is
// not positive leaves the progress as is.
inline float InterpolationIn(float t, float k) { return k > 0 ? std::pow(t, k) : t; }
inline float InterpolationOut(float t, float k) { return k > 0 ? std::pow(t, 1.0f / k) : t; }

}  // namespace tw
