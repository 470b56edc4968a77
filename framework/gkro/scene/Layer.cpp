/*
 * Registers the grouping node and the scene root, whose update lets actors act before the tree is
 * walked.
 */
#include "framework/gkro/scene/Layer.h"

namespace tw {
namespace GKro {

TW_DEFINE_CLASS(Layer, RenderableObject, "tw::GKro::Layer")
TW_DEFINE_CLASS(Scene, RenderableObject, "tw::GKro::Scene")

void Scene::Update(double dt) {
    m_actorGroups.RunActors(dt);
    RenderableObject::Update(dt);
}

}  // namespace GKro
}  // namespace tw
