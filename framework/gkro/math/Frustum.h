#pragma once

#include "framework/gkro/math/AABB.h"
#include "framework/gkro/math/Plane.h"

namespace tw {

// The six planes of a view volume, facing inwards.
class Frustum {
  public:
    enum PlaneIndex { PlaneRight, PlaneLeft, PlaneBottom, PlaneTop, PlaneFar, PlaneNear, PlaneCount };
    // What Insersets answers for a box.
    enum BoxResult { BoxOutside = 0, BoxIntersecting = 2 };

    // From a combined projection × view matrix (column-major, 16 floats).
    void FromProjViewMatrix(const float* m);
    // From a view matrix `first` and a projection `second`: combined = second × first.
    void FromProjViewMatrix(const float* first, const float* second);

    // False as soon as one plane has the point behind it; a point on a plane is inside.
    bool Contains(const Vector3& point) const;
    // BoxOutside when the box's segments are all behind some plane, else BoxIntersecting. The
    // quick test (thorough false) looks at the diagonal and the three edges at the minimum corner
    // only; the thorough one at the diagonal and all twelve edges.
    int Insersets(const AABB& box, bool thorough) const;
    // A self-check over a fixed projection and view: answers whether its planes came out unit
    // length and the eye's forward point is inside. Changes nothing.
    static bool Test();

    const Plane& GetPlane(int index) const { return planes_[index]; }

  private:
    Plane planes_[PlaneCount];
};

}  // namespace tw
