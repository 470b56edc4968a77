/*
 * Implements one-shot and flashing effects that run through the action interface. SetTarget
 * prepares an action's state, Update does the work on m_target, and IsDone reads either a flag or
 * the node itself to tell when the work is finished. TargetNode narrows the general target to a
 * node, and a target of another kind turns the node effects into no-ops.
 */
#include "framework/gkro/scene/EffectActions.h"

#include "framework/gkro/scene/RenderableObject.h"

namespace tw {
namespace GKro {

TW_DEFINE_CLASS_NO_FACTORY(CallbackAction, ActionWithDuration, "tw::GKro::CallbackAction")
TW_DEFINE_CLASS_NO_FACTORY(FlashColorAction, ActionWithDuration, "tw::GKro::FlashColorAction")
TW_DEFINE_CLASS(RemoveSelfAction, ActionWithDuration, "tw::GKro::RemoveSelfAction")
TW_DEFINE_CLASS(ShowSelfAction, ActionWithDuration, "tw::GKro::ShowSelfAction")
TW_DEFINE_CLASS(HideSelfAction, ActionWithDuration, "tw::GKro::HideSelfAction")

RenderableObject* TargetNode(ActionTargetObject* target) { return DynamicCast<RenderableObject>(target); }

void CallbackAction::SetTarget(ActionTargetObject* target) {
    ActionWithDuration::SetTarget(target);
    // Targeting arms the action again, so one that has already fired calls its callback once more
    // for the new target.
    m_fired = false;
}

void CallbackAction::Update(float /*progress*/) {
    if (m_fired) return;
    // Set before the call, so a callback that leads back into Update does not fire a second time.
    m_fired = true;
    m_fn(m_target);
}

void FlashColorAction::SetTarget(ActionTargetObject* target) {
    ActionWithDuration::SetTarget(target);
    m_toggle = false;
    // The colour to go back to is read here, so a colour set on the node later is lost at the next
    // toggle or in OnFinished.
    if (RenderableObject* n = TargetNode(target)) m_first = n->GetColor();
}

void FlashColorAction::Update(float /*progress*/) {
    RenderableObject* n = TargetNode(m_target);
    if (!n) return;
    // m_toggle holds whether the flash colour is showing: the first update after targeting writes
    // m_second, the second writes m_first, and so on.
    bool wasSet = m_toggle;
    m_toggle = !m_toggle;
    const Color4& c = wasSet ? m_first : m_second;
    n->SetColor(c.r, c.g, c.b, c.a);
}

void FlashColorAction::Step(double dt) {
    ActionWithDuration::Step(dt);
    // With no end to measure progress against, the toggle is driven from here; Update ignores the
    // 0.
    if (IsEndless()) Update(0);
}

void FlashColorAction::OnFinished() {
    if (RenderableObject* n = TargetNode(m_target)) n->SetColor(m_first.r, m_first.g, m_first.b, m_first.a);
}

bool RemoveSelfAction::IsDone() const {
    RenderableObject* n = TargetNode(m_target);
    // A target that is no node counts as done, otherwise the action would wait for a state that
    // never comes.
    return !n || n->IsDetached();
}

void RemoveSelfAction::Update(float /*progress*/) {
    RenderableObject* n = TargetNode(m_target);
    if (n && !n->IsDetached()) n->RemoveFromParent();
}

bool ShowSelfAction::IsDone() const {
    RenderableObject* n = TargetNode(m_target);
    return !n || n->IsVisible();
}

void ShowSelfAction::Update(float /*progress*/) {
    if (RenderableObject* n = TargetNode(m_target)) n->SetVisible(true);
}

bool HideSelfAction::IsDone() const {
    RenderableObject* n = TargetNode(m_target);
    return !n || !n->IsVisible();
}

void HideSelfAction::Update(float /*progress*/) {
    if (RenderableObject* n = TargetNode(m_target)) n->SetVisible(false);
}

}  // namespace GKro
}  // namespace tw
