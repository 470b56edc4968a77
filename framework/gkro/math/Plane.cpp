/*
 * Classifies a segment against a plane by the signs of the values at its two ends.
 */
#include "framework/gkro/math/Plane.h"

namespace tw {

int Plane::Insersets(const Vector3& p, const Vector3& q) const {
    float vp = Value(p), vq = Value(q);
    if (vp >= 0 && vq >= 0) return SideFront;
    if (vp <= 0 && vq <= 0) return SideBehind;
    return SideCrossing;
}

}  // namespace tw
