/*
 * Turns a projection × view matrix into six inward-facing planes and tests points and box segments
 * against them. Both FromProjViewMatrix forms end in RowCombination, which builds one plane per
 * call; the two-matrix form multiplies first. Contains and Insersets only read planes_, so the
 * planes must be set before either gives a useful answer: until then they are all zeros and any
 * finite point counts as inside.
 */
#include "framework/gkro/math/Frustum.h"

#include <cmath>

#include "framework/gkro/math/Matrix4x4.h"

namespace tw {

namespace {

// Row r of a column-major matrix, plus or minus row 3.
Plane RowCombination(const float* m, int row, float sign) {
    Plane p;
    // A point is inside the clip volume when −w ≤ x ≤ w, and likewise for y and z, so w + x and w
    // − x are themselves plane equations. Row 0 with sign 1 gives w + x, which turns negative past
    // the left edge.
    p.a = m[3] + sign * m[row];
    p.b = m[7] + sign * m[4 + row];
    p.c = m[11] + sign * m[8 + row];
    p.d = m[15] + sign * m[12 + row];
    float length = std::sqrt(p.a * p.a + p.b * p.b + p.c * p.c);
    // Dividing d along with the normal leaves the plane where it is and makes Value a distance in
    // world units. A zero normal is left as it is rather than turned into NaN.
    if (length > 0) {
        p.a /= length;
        p.b /= length;
        p.c /= length;
        p.d /= length;
    }
    return p;
}

// One plane must have the whole segment behind it. A segment that passes outside the volume while
// crossing several planes is not rejected, so the answer leans towards intersecting.
bool SegmentRejected(const Plane* planes, const Vector3& p, const Vector3& q) {
    for (int i = 0; i < Frustum::PlaneCount; ++i) {
        if (planes[i].Insersets(p, q) == Plane::SideBehind) return true;
    }
    return false;
}

}  // namespace

void Frustum::FromProjViewMatrix(const float* m) {
    planes_[PlaneRight] = RowCombination(m, 0, -1);
    planes_[PlaneLeft] = RowCombination(m, 0, 1);
    planes_[PlaneBottom] = RowCombination(m, 1, 1);
    planes_[PlaneTop] = RowCombination(m, 1, -1);
    planes_[PlaneFar] = RowCombination(m, 2, -1);
    planes_[PlaneNear] = RowCombination(m, 2, 1);
}

void Frustum::FromProjViewMatrix(const float* first, const float* second) {
    float combined[16];
    // The view goes on the right because vectors are columns: it acts first, then the projection.
    Matrix4x4::MultiplyMM(combined, second, first);
    FromProjViewMatrix(combined);
}

bool Frustum::Contains(const Vector3& point) const {
    for (const Plane& p : planes_) {
        if (p.Value(point) < 0) return false;
    }
    return true;
}

int Frustum::Insersets(const AABB& box, bool thorough) const {
    const Vector3& lo = box.min;
    const Vector3& hi = box.max;
    // Corner k has x from bit 0, y from bit 1, z from bit 2 (set: the maximum).
    auto corner = [&](int k) {
        // Corner 5 is binary 101, so it takes hi.x, lo.y and hi.z.
        return Vector3((k & 1) ? hi.x : lo.x, (k & 2) ? hi.y : lo.y, (k & 4) ? hi.z : lo.z);
    };
    // The diagonal, then the three edges at the minimum corner, then the other nine.
    static const int kSegments[13][2] = {{0, 7}, {0, 1}, {0, 2}, {0, 4}, {1, 3}, {1, 5}, {2, 3},
                                         {2, 6}, {4, 5}, {4, 6}, {3, 7}, {5, 7}, {6, 7}};
    // The quick count relies on the order of the table: its first four entries are the diagonal
    // and the edges at corner 0.
    const int count = thorough ? 13 : 4;
    for (int i = 0; i < count; ++i) {
        if (!SegmentRejected(planes_, corner(kSegments[i][0]), corner(kSegments[i][1])))
            return BoxIntersecting;
    }
    return BoxOutside;
}

bool Frustum::Test() {
    float projection[16], view[16];
    // A 60° field with depths 1 to 100; the eye at z = 10 has the origin 10 units ahead, well
    // within that range.
    Matrix4x4::PerspectiveM(projection, 3.14159265f / 3, 1.5f, 1, 100);
    Matrix4x4::SetLookAtM(view, 0, 0, 10, 0, 0, 0, 0, 1, 0);
    Frustum f;
    f.FromProjViewMatrix(view, projection);
    for (const Plane& p : f.planes_) {
        if (std::fabs(p.a * p.a + p.b * p.b + p.c * p.c - 1) > 1e-4f) return false;
    }
    return f.Contains(Vector3(0, 0, 0));
}

}  // namespace tw
