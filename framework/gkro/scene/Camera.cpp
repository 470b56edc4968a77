/*
 * Holds a y-down orthographic projection and a cached product of it with the camera's own
 * transform. A new view rectangle or a rebuilt local matrix sets m_changed, and the next
 * GetViewProjection then multiplies again.
 */
#include "framework/gkro/scene/Camera.h"

namespace tw {
namespace GKro {

TW_DEFINE_CLASS(Camera, RenderableObject, "tw::GKro::Camera")

void Camera::SetViewRect(const Rect& r, float nearZ, float farZ) {
    if (r.x0 == m_view.x0 && r.y0 == m_view.y0 && r.x1 == m_view.x1 && r.y1 == m_view.y1 && nearZ == m_near &&
        farZ == m_far) {
        return;
    }
    m_view = r;
    m_near = nearZ;
    m_far = farZ;
    m_changed = true;
    // Left 0, right = width, bottom = height, top 0: y grows down. A degenerate rectangle keeps
    // the last projection (OrthoM refuses it).
    Matrix4x4::OrthoM(m_projection.m, 0, r.Width(), r.Height(), 0, nearZ, farZ);
}

const Matrix4x4& Camera::GetLocalMatrix() {
    if (m_flags & kFlagTransformChanged) {
        // The position is negated only while the matrix is built, then put back: with m_x at 100
        // the matrix is built from -100.
        float x = m_x, y = m_y, z = m_z;
        m_x = -x;
        m_y = -y;
        m_z = -z;
        RebuildLocalMatrix();
        m_x = x;
        m_y = y;
        m_z = z;
        m_changed = true;
    }
    return m_localMatrix;
}

const Matrix4x4& Camera::GetViewProjection() {
    if (m_changed || IsTransformChanged()) {
        const Matrix4x4& local = GetLocalMatrix();
        Matrix4x4::MultiplyMM(m_viewProjection.m, m_projection.m, local.m);
        // Cleared last, because GetLocalMatrix may have set it just above.
        m_changed = false;
    }
    return m_viewProjection;
}

}  // namespace GKro
}  // namespace tw
