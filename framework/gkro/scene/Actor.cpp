/*
 * Steps actors through two levels of owning lists: the manager walks its groups and a group walks
 * its actors, whose actions then run. Both walks use a counted snapshot, so members may be added
 * or removed meanwhile; additions wait for the next call.
 */
#include "framework/gkro/scene/Actor.h"

#include <vector>

#include "framework/core/Ref.h"

namespace tw {
namespace GKro {

TW_DEFINE_CLASS(Actor, ActionTargetObject, "tw::GKro::Actor")
TW_DEFINE_CLASS(ActorGroup, BaseRefObject, "tw::GKro::ActorGroup")
TW_DEFINE_CLASS(ActorGroupManager, BaseRefObject, "tw::GKro::ActorGroupManager")

bool ActorGroup::AddActor(Actor* actor) {
    if (!m_actors.PushBack(actor)) return false;
    actor->AddRef();
    return true;
}

bool ActorGroup::RemoveActor(Actor* actor) {
    if (!m_actors.Contains(actor)) return false;
    m_actors.Remove(actor);
    actor->Release();
    return true;
}

// Unlinks each actor before releasing it, so the list does not point at a destroyed one.
ActorGroup::~ActorGroup() {
    while (Actor* a = m_actors.PopFront()) a->Release();
}

void ActorGroup::RunActors(double dt) {
    // Held for the walk: an actor's actions may remove other actors (or itself) from the group.
    std::vector<Ref<Actor>> walk;
    for (Actor* a = m_actors.Head(); a; a = ListT<Actor>::Next(a)) walk.emplace_back(a);
    for (const Ref<Actor>& a : walk) {
        if (!m_actors.Contains(a.Get())) continue;
        a->RunActions(dt);
        // If the actor already left the group during its step, RemoveActor finds no member and
        // releases nothing twice.
        if (a->IsFinished()) RemoveActor(a.Get());
    }
}

ActorGroupManager::~ActorGroupManager() {
    while (ActorGroup* g = m_groups.PopFront()) g->Release();
}

bool ActorGroupManager::AddGroup(ActorGroup* group) {
    if (!m_groups.PushBack(group)) return false;
    group->AddRef();
    return true;
}

bool ActorGroupManager::RemoveGroup(ActorGroup* group) {
    if (!m_groups.Contains(group)) return false;
    m_groups.Remove(group);
    group->Release();
    return true;
}

void ActorGroupManager::RunActors(double dt) {
    std::vector<Ref<ActorGroup>> walk;
    for (ActorGroup* g = m_groups.Head(); g; g = ListT<ActorGroup>::Next(g)) walk.emplace_back(g);
    for (const Ref<ActorGroup>& g : walk) {
        // A group removed during its own walk stays alive through the snapshot and finishes
        // stepping its actors.
        if (m_groups.Contains(g.Get())) g->RunActors(dt);
    }
}

}  // namespace GKro
}  // namespace tw
