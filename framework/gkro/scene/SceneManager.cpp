/*
 * Holds the manager's start-up and update step, converts points between its coordinate spaces and
 * finds the node under a point. A touch in pixels passes through PixelsToViewport, then through
 * the inverted camera matrix, and the resulting world point goes to a visitor that walks the
 * scene. Conversions work in place on the caller's array and leave it untouched while no camera is
 * set.
 */
#include "framework/gkro/scene/SceneManager.h"

#include "framework/gkro/scene/SceneVisitors.h"

namespace tw {
namespace GKro {

namespace {

void Transform(const Matrix4x4& m, Point2* points, int count) {
    for (int i = 0; i < count; ++i) {
        float in[4] = {points[i].x, points[i].y, 0, 1}, out[4];
        Matrix4x4::MultiplyMV(out, m.m, in);
        // Dividing by w undoes a perspective projection; a zero w counts as 1 so that the division
        // stays defined.
        float w = out[3] != 0 ? out[3] : 1.0f;
        points[i] = {out[0] / w, out[1] / w};
    }
}

}  // namespace

SceneManager& GetSceneManager() {
    static SceneManager manager;
    return manager;
}

void SceneManager::Init(void* nativeView, IFrameGate* gate) {
    m_nativeView = nativeView;
    SetFrameGate(gate);
    CreateGraphics();
}

void SceneManager::Update(double dt) {
    if (Suspended() || !m_scene) return;
    Ref<Scene> scene = m_scene;  // the update may replace the scene
    scene->Update(dt);
}

void SceneManager::PixelsToViewport(Point2* points, int count) {
    if (!m_camera) return;
    const Rect& v = m_camera->GetViewRect();
    float w = v.x1 - v.x0, h = v.y1 - v.y0;
    if (w == 0 || h == 0) return;
    // In an 800 by 600 view, pixel (200, 150) becomes (-0.5, 0.5); y flips because pixels grow
    // downwards.
    for (int i = 0; i < count; ++i) points[i] = {2 * points[i].x / w - 1, 1 - 2 * points[i].y / h};
}

void SceneManager::WorldToScreen(Point2* points, int count) {
    if (!m_camera) return;
    Transform(m_camera->GetViewProjection(), points, count);
}

void SceneManager::ScreenToWorld(Point2* points, int count) {
    if (!m_camera) return;
    PixelsToViewport(points, count);
    Matrix4x4 inverse;
    inverse.LoadInvert(m_camera->GetViewProjection());
    Transform(inverse, points, count);
}

RenderableObject* SceneManager::GetObjectAt(float x, float y, Point2* local,
                                            IRenderableObjectFilter* filter) {
    if (!m_scene) return nullptr;
    GetRenderableObjectFromWorldPointVisitor v(x, y, filter);
    m_scene->VisitPostOrderReverse(&v);
    // Without a hit the caller's local point keeps its old value.
    if (v.GetFound() && local) *local = v.GetFoundLocal();
    return v.GetFound();
}

RenderableObject* SceneManager::GetObjectAtScreen(float x, float y, Point2* local,
                                                  IRenderableObjectFilter* filter) {
    Point2 p{x, y};
    ScreenToWorld(&p, 1);
    return GetObjectAt(p.x, p.y, local, filter);
}

}  // namespace GKro
}  // namespace tw
