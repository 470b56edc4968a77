#pragma once

#include "framework/core/Object.h"
#include "framework/gkro/scene/Action.h"

namespace tw {
namespace GKro {

// Something actions run on: it embeds the group of its running actions and steps it once per
// frame. Whoever steps it holds a reference for the call (the group lives inside the target).
class ActionTargetObject : public BaseRefObject {
    TW_DECLARE_CLASS(ActionTargetObject)
  public:
    ActionTargetObject();

    // Steps the running actions by dt seconds.
    virtual void RunActions(double dt);
    // True once the target left the tree it ran in: its actions stop at once.
    virtual bool IsActionTargetDetached() const { return false; }

    // Appends the action (the group takes a reference) and targets it at this object.
    void RunAction(Action* action) { m_actions.Run(action); }
    ActionGroup& GetActionGroup() { return m_actions; }
    const ActionGroup& GetActionGroup() const { return m_actions; }

  protected:
    ~ActionTargetObject() override;

    ActionGroup m_actions;
};

// Runs the action on the target: the target's group owns it from then on.
inline void RunAction(ActionTargetObject* target, Action* action) {
    if (target && action) target->RunAction(action);
}

}  // namespace GKro
}  // namespace tw
