#pragma once

#include "framework/gkro/scene/Actor.h"
#include "framework/gkro/scene/RenderableObject.h"

namespace tw {
namespace GKro {

// A node that only groups others.
class Layer : public RenderableObject {
    TW_DECLARE_CLASS(Layer)
  public:
    Layer() = default;

  protected:
    ~Layer() override = default;
};

// The root of what the scene manager draws. Its actor groups run before the tree updates; the
// context pointer (handed down to every node added below) holds the scene's owner.
class Scene : public RenderableObject {
    TW_DECLARE_CLASS(Scene)
  public:
    Scene() = default;
    explicit Scene(void* context) { m_context = context; }

    ActorGroupManager& GetActorGroups() { return m_actorGroups; }
    // Every actor of every group runs its actions (a finished one leaves its group), then the
    // node update.
    void Update(double dt) override;

  protected:
    ~Scene() override = default;

  private:
    ActorGroupManager m_actorGroups;
};

}  // namespace GKro
}  // namespace tw
