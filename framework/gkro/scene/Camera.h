#pragma once

#include "framework/gkro/scene/RenderableObject.h"

namespace tw {
namespace GKro {

// The view onto the scene: a y-down orthographic projection of its view rectangle's size, times
// its own transform taken the other way round (moving the camera right moves the world left).
class Camera : public RenderableObject {
    TW_DECLARE_CLASS(Camera)
  public:
    Camera() = default;

    // When any value differs: stores them, marks the camera changed and rebuilds the projection.
    void SetViewRect(const Rect& rect, float nearZ, float farZ);
    const Rect& GetViewRect() const { return m_view; }
    const Matrix4x4& GetProjection() const { return m_projection; }
    // Projection × the camera's local matrix, recomputed after a change.
    const Matrix4x4& GetViewProjection();

    // Built from the position negated, with the rotations and scale of any node.
    const Matrix4x4& GetLocalMatrix() override;

  protected:
    ~Camera() override = default;

  private:
    Rect m_view;
    float m_near = 0, m_far = 0;
    Matrix4x4 m_projection;
    Matrix4x4 m_viewProjection;
    bool m_changed = true;
};

}  // namespace GKro
}  // namespace tw
