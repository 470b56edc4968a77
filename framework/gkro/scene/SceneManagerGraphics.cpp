#include "framework/gkro/render/G2DGraphics.h"
#include "framework/gkro/scene/SceneGlobals.h"
#include "framework/gkro/scene/SceneManager.h"

// The scene manager's renderer and frame.

namespace tw {
namespace GKro {

SceneManager::SceneManager() {}
SceneManager::~SceneManager() {}

void SceneManager::CreateGraphics() {
    m_graphics.reset();
    m_graphics.reset(new G2DGraphics());
}

void SceneManager::ReleaseGraphics() { m_graphics.reset(); }

void SceneManager::SetViewport(float left, float top, float right, float bottom) {
    if (m_graphics) m_graphics->SetViewport(left, top, right, bottom);
}

void SceneManager::Render() {
    if (Suspended() || !m_graphics || !m_scene || !m_camera) return;
    Ref<Scene> scene = m_scene;
    Ref<Camera> camera = m_camera;
    G2DGraphics* g = m_graphics.get();
    g->BeginDraw();
    g->ClearClipRect();
    g->SetMatrix(g->GetProjection());
    // A frame starts with no clip and the camera's view-projection as the stack's base.
    ResetClipDepth();
    int base = GetMatrixStackIndex();
    PushMatrix(camera->GetViewProjection());
    scene->Draw(g);
    while (GetMatrixStackIndex() > base) PopMatrix();
    g->EndDraw();
}

}  // namespace GKro
}  // namespace tw
