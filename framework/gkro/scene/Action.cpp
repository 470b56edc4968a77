/*
 * Runs timed actions on a target and keeps the list that owns them. A group's Step calls each
 * listed action's Step, which for a timed action advances the clock and passes progress to Update;
 * a done action then gets OnFinished and may be dropped. Reference counts keep actions alive while
 * lists change under a running step.
 */
#include "framework/gkro/scene/Action.h"

#include <cmath>
#include <vector>

#include "framework/gkro/scene/ActionTargetObject.h"

namespace tw {
namespace GKro {

TW_DEFINE_CLASS_NO_FACTORY(Action, BaseRefObject, "tw::GKro::Action")
TW_DEFINE_CLASS(ActionWithDuration, Action, "tw::GKro::ActionWithDuration")
TW_DEFINE_CLASS(ActionGroup, Action, "tw::GKro::ActionGroup")

void Action::SetTarget(ActionTargetObject* target) { m_target = target; }
bool Action::IsEndless() const { return true; }
double Action::GetDuration() const { return 0; }
bool Action::IsDone() const { return !IsEndless(); }
bool Action::ShouldRemove() const { return IsDone(); }
void Action::Update(float /*progress*/) {}
void Action::OnFinished() {}

void ActionWithDuration::SetTarget(ActionTargetObject* target) {
    Action::SetTarget(target);
    m_elapsed = 0;
    m_started = false;
}

bool ActionWithDuration::IsEndless() const { return m_duration < 0; }
double ActionWithDuration::GetDuration() const { return m_duration; }
// The endless test is needed because any elapsed time from zero up exceeds a negative duration.
bool ActionWithDuration::IsDone() const { return !IsEndless() && m_elapsed >= m_duration; }

float ActionWithDuration::Progress() const {
    double p = m_elapsed / m_duration;
    if (!(p > 0)) return 0;  // also NaN (0 / 0)
    return p >= 1 ? 1.0f : static_cast<float>(p);
}

// With a duration of 1 and steps of 0.5, progress runs 0, 0.5, 1, and the action is done after the
// third step.
void ActionWithDuration::Step(double dt) {
    if (!m_started) {
        m_started = true;
        m_elapsed = 0;
    } else {
        m_elapsed += dt;
    }
    if (!IsEndless()) Update(Progress());
}

bool ActionLinkedList::Append(Action* a) {
    if (!m_list.PushBack(a)) return false;
    a->AddRef();
    return true;
}

bool ActionLinkedList::Remove(Action* a) {
    if (!m_list.Contains(a)) return false;
    m_list.Remove(a);
    // Comes last, as it may destroy the action; a caller that needs it afterwards must hold its
    // own reference.
    a->Release();
    return true;
}

void ActionLinkedList::Clear() {
    while (Action* a = m_list.PopBack()) a->Release();
}

void ActionGroup::SetTarget(ActionTargetObject* target) {
    Action::SetTarget(target);
    for (Action* a = m_actions.First(); a; a = ActionLinkedList::Next(a)) a->SetTarget(target);
}

bool ActionGroup::IsDone() const { return m_actions.IsEmpty(); }

void ActionGroup::Run(Action* action) {
    // An action refused by the list is not retargeted, so running one twice does not restart its
    // clock.
    if (!m_actions.Append(action)) return;
    action->SetTarget(m_target);
}

bool ActionGroup::RemoveAction(Action* action) { return m_actions.Remove(action); }

void ActionGroup::ReleaseForDyingTarget() {
    for (Action* a = m_actions.First(); a; a = ActionLinkedList::Next(a)) {
        // A count above 1 means someone besides this list holds the action, so it will outlive
        // Clear.
        if (a->GetRefCount() > 1) a->SetTarget(nullptr);
    }
    m_actions.Clear();
}

int ActionGroup::StopActionsWithTag(int tag) {
    int n = 0;
    for (Action* a = m_actions.First(); a;) {
        // Read before Remove, which unlinks the action and may destroy it.
        Action* next = ActionLinkedList::Next(a);
        if (a->GetTag() == tag) {
            m_actions.Remove(a);
            ++n;
        }
        a = next;
    }
    return n;
}

bool ActionGroup::HasActionWithTag(int tag) const {
    for (Action* a = m_actions.First(); a; a = ActionLinkedList::Next(a)) {
        if (a->GetTag() == tag) return true;
    }
    return false;
}

void ActionGroup::Step(double dt) {
    if (m_actions.IsEmpty()) return;
    // The members are held for the walk: an action may stop others, or itself, while it runs.
    std::vector<Ref<Action>> walk;
    walk.reserve(static_cast<size_t>(m_actions.Count()));
    for (Action* a = m_actions.First(); a; a = ActionLinkedList::Next(a)) walk.emplace_back(a);
    for (const Ref<Action>& a : walk) {
        if (m_target && m_target->IsActionTargetDetached()) break;
        // An earlier action in this walk may have removed this one.
        if (!m_actions.Contains(a.Get())) continue;
        a->Step(dt);
        if (m_actions.Contains(a.Get()) && a->IsDone()) {
            a->OnFinished();
            // Membership is tested again because OnFinished may itself have removed the action.
            if (m_actions.Contains(a.Get()) && a->ShouldRemove()) m_actions.Remove(a.Get());
        }
    }
}

}  // namespace GKro
}  // namespace tw
