#pragma once

#include "framework/gkro/math/Vector3.h"

namespace tw {

// An oriented box by its eight corners.
struct OBB {
    Vector3 corners[8];
};

// An axis-aligned box: the minimum corner, then the maximum corner.
struct AABB {
    Vector3 min, max;

    AABB() = default;
    AABB(const Vector3& min_, const Vector3& max_) : min(min_), max(max_) {}
    // The bounds of the box's eight corners, per axis.
    explicit AABB(const OBB& box);

    // This becomes the overlap of a and b, per axis (not checked for emptiness).
    void GetIntersect(const AABB& a, const AABB& b);
    // Strict overlap on all three axes: boxes that only touch do not intersect.
    bool Intersects(const AABB& other) const;
    // One framework log line with the label, the corners and the extents.
    void Dump(const char* label) const;
};

}  // namespace tw
