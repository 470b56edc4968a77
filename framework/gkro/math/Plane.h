#pragma once

#include "framework/gkro/math/Vector3.h"

namespace tw {

// a·x + b·y + c·z + d: a point is in front of the plane when the value is ≥ 0.
struct Plane {
    // What a segment does against a plane (Plane::Insersets).
    enum Side {
        SideFront = 0,     // both ends in front
        SideBehind = 1,    // both ends behind (or on the plane)
        SideCrossing = 2,  // the segment crosses the plane
    };

    float a = 0, b = 0, c = 0, d = 0;

    float Value(const Vector3& p) const { return a * p.x + b * p.y + c * p.z + d; }
    // Both ends in front comes first: a segment lying in the plane is in front.
    int Insersets(const Vector3& p, const Vector3& q) const;
};

}  // namespace tw
