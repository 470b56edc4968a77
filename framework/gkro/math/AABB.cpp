/*
 * Builds, overlaps, tests and logs axis-aligned boxes, treating each axis on its own.
 */
#include "framework/gkro/math/AABB.h"

#include <algorithm>

#include "framework/core/Log.h"

namespace tw {

// Starting from the first corner means the others can only widen the box, with no extreme start
// values needed.
AABB::AABB(const OBB& box) : min(box.corners[0]), max(box.corners[0]) {
    for (const Vector3& p : box.corners) {
        min = Vector3(std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z));
        max = Vector3(std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z));
    }
}

// Boxes apart on an axis leave min above max there: x spans 0 to 1 and 3 to 4 give min 3, max 1.
void AABB::GetIntersect(const AABB& a, const AABB& b) {
    min = Vector3(std::max(a.min.x, b.min.x), std::max(a.min.y, b.min.y), std::max(a.min.z, b.min.z));
    max = Vector3(std::min(a.max.x, b.max.x), std::min(a.max.y, b.max.y), std::min(a.max.z, b.max.z));
}

bool AABB::Intersects(const AABB& o) const {
    return o.max.x > min.x && o.min.x < max.x && o.max.y > min.y && o.min.y < max.y && o.max.z > min.z &&
           o.min.z < max.z;
}

void AABB::Dump(const char* label) const {
    Log("DUMP AABB:%s:(%f,%f,%f)->(%f,%f,%f)  DX:%f,DY:%f,DZ:%f)", label ? label : "", double(min.x),
        double(min.y), double(min.z), double(max.x), double(max.y), double(max.z), double(max.x - min.x),
        double(max.y - min.y), double(max.z - min.z));
}

}  // namespace tw
