#pragma once

#include "framework/gkro/math/Frustum.h"
#include "framework/gkro/math/Matrix4x4.h"

namespace tw {

// A perspective camera record with its frustum; the toolkit's 2D drawing does not use it.
struct PerspectiveCamera {
    enum Flags { FlagLookAtTarget = 1 };  // look at `target` instead of eye + direction

    float fovyDegrees = 60, nearDistance = 1, farDistance = 1000, aspect = 1;
    Vector3 eye, up{0, 1, 0}, direction{0, 0, -1}, target;
    unsigned char flags = 0;
    Matrix4x4 projection, view, combined;
    Frustum frustum;

    // Rebuilds the projection, the view, their product and the frustum.
    void Update();
    bool ContainsPoint(const Vector3& point) const { return frustum.Contains(point); }
    bool IntersectsBox(const AABB& box) const {
        return frustum.Insersets(box, true) == Frustum::BoxIntersecting;
    }
};

}  // namespace tw
