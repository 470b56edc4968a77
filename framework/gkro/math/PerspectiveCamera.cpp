/*
 * Recomputes a camera's matrices and frustum from its public fields; changing a field has no
 * effect on them until Update runs again.
 */
#include "framework/gkro/math/PerspectiveCamera.h"

namespace tw {

void PerspectiveCamera::Update() {
    const float kRadiansPerDegree = 3.14159265358979f / 180.0f;
    Matrix4x4::PerspectiveM(projection.m, fovyDegrees * kRadiansPerDegree, aspect, nearDistance, farDistance);
    // SetLookAtM wants a point, so a direction is added to the eye.
    Vector3 centre = (flags & FlagLookAtTarget) ? target : eye + direction;
    Matrix4x4::SetLookAtM(view.m, eye.x, eye.y, eye.z, centre.x, centre.y, centre.z, up.x, up.y, up.z);
    Matrix4x4::MultiplyMM(combined.m, projection.m, view.m);
    frustum.FromProjViewMatrix(combined.m);
}

}  // namespace tw
