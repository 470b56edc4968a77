/*
 * Binds the embedded action group to its owner at construction and, on destruction, clears the
 * target of actions that others still hold.
 */
#include "framework/gkro/scene/ActionTargetObject.h"

namespace tw {
namespace GKro {

TW_DEFINE_CLASS_NO_FACTORY(ActionTargetObject, BaseRefObject, "tw::GKro::ActionTargetObject")

ActionTargetObject::ActionTargetObject() { m_actions.SetTarget(this); }

ActionTargetObject::~ActionTargetObject() { m_actions.ReleaseForDyingTarget(); }

void ActionTargetObject::RunActions(double dt) { m_actions.Step(dt); }

}  // namespace GKro
}  // namespace tw
