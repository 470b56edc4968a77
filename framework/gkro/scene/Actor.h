#pragma once

#include "framework/core/ListT.h"
#include "framework/gkro/scene/ActionTargetObject.h"

namespace tw {
namespace GKro {

// A plain action target that is no node: a scene steps it every frame through its actor groups.
class Actor : public ActionTargetObject, public ListNodeT<Actor> {
    TW_DECLARE_CLASS(Actor)
  public:
    // Flag bit 0: the actor is done; its group unlinks and releases it after its step.
    enum : unsigned { kFlagFinished = 1u << 0 };

    Actor() = default;

    unsigned GetFlags() const { return m_flags; }
    void SetFinished(bool finished) {
        m_flags = finished ? (m_flags | kFlagFinished) : (m_flags & ~kFlagFinished);
    }
    bool IsFinished() const { return (m_flags & kFlagFinished) != 0; }

  protected:
    ~Actor() override = default;

    unsigned m_flags = 0;
};

// Owns a list of actors (one reference each).
class ActorGroup : public BaseRefObject, public ListNodeT<ActorGroup> {
    TW_DECLARE_CLASS(ActorGroup)
  public:
    ActorGroup() = default;

    // Appends (taking a reference); false for null or an actor in a group already.
    bool AddActor(Actor* actor);
    // Unlinks and releases; false when the actor is not a member.
    bool RemoveActor(Actor* actor);
    int Count() const { return m_actors.Count(); }
    // Steps every actor by dt; an actor marked finished afterwards is unlinked and released.
    void RunActors(double dt);

  protected:
    ~ActorGroup() override;

  private:
    ListT<Actor> m_actors;
};

// Owns a list of actor groups (one reference each).
class ActorGroupManager : public BaseRefObject {
    TW_DECLARE_CLASS(ActorGroupManager)
  public:
    ActorGroupManager() = default;
    ~ActorGroupManager() override;

    bool AddGroup(ActorGroup* group);
    bool RemoveGroup(ActorGroup* group);
    int Count() const { return m_groups.Count(); }
    // Steps every actor of every group, in order.
    void RunActors(double dt);

  private:
    ListT<ActorGroup> m_groups;
};

}  // namespace GKro
}  // namespace tw
