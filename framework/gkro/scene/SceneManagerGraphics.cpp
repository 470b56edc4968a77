#include "framework/gkro/scene/SceneManager.h"

// The scene manager's renderer. Until the renderer exists the manager draws nothing.

namespace tw {
class G2DGraphics {};

namespace GKro {

SceneManager::SceneManager() {}
SceneManager::~SceneManager() {}

void SceneManager::CreateGraphics() {}
void SceneManager::ReleaseGraphics() { m_graphics.reset(); }
void SceneManager::Render() {}
void SceneManager::SetViewport(float, float, float, float) {}

}  // namespace GKro
}  // namespace tw
