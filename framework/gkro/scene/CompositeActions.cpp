/*
 * Combines actions into larger ones by passing time down in two ways. A finite action receives
 * progress from 0 to 1 through Update and shares it out among its children; an endless child that
 * is kept running gets seconds through Step instead. SetTarget rewinds an action and must come
 * before its first update, and OnFinished is handed on to the children at the end. Durations are
 * taken when a child is added or wrapped, so a child must be complete by then.
 */
#include "framework/gkro/scene/CompositeActions.h"

#include <cmath>

namespace tw {
namespace GKro {

TW_DEFINE_CLASS(ActionSeq, ActionWithDuration, "tw::GKro::ActionSeq")
TW_DEFINE_CLASS(ParallelAction, ActionWithDuration, "tw::GKro::ParallelAction")
TW_DEFINE_CLASS_NO_FACTORY(LoopAction, ActionWithDuration, "tw::GKro::LoopAction")
TW_DEFINE_CLASS_NO_FACTORY(ChangeSpeedAction, Action, "tw::GKro::ChangeSpeedAction")
TW_DEFINE_CLASS_NO_FACTORY(LimitDurationAction, ActionWithDuration, "tw::GKro::LimitDurationAction")

namespace {

// Written as a negated test so that NaN gives 0 as well.
float Clamp01(double v) {
    if (!(v > 0)) return 0;
    return v >= 1 ? 1.0f : static_cast<float>(v);
}

// Loops a single step may complete before the rest of its time is dropped: a tiny child under a
// huge frame time must not stall the frame.
constexpr int kMaxLoopsPerStep = 1000;

}  // namespace

// ---- ActionSeq

void ActionSeq::AddChild(Action* child) {
    if (!child || !m_children.Append(child)) return;
    // An endless action may have the duration -1, as LoopAction does with a negative limit, which
    // would shorten the sum.
    if (!child->IsEndless() && child->GetDuration() > 0) m_duration += child->GetDuration();
}

void ActionSeq::SetTarget(ActionTargetObject* target) {
    ActionWithDuration::SetTarget(target);
    m_current = m_children.First();
    m_start = 0;
    // Later children are targeted in Update, each after its predecessor got its end state.
    if (m_current) m_current->SetTarget(target);
}

// Children of 1 s and 3 s have shares 0.25 and 0.75. At p = 0.4 the first is finished, m_start
// becomes 0.25, and the second gets (0.4 - 0.25) / 0.75 = 0.2. Finished children are not revisited
// until SetTarget, so p must not go backwards.
void ActionSeq::Update(float p) {
    while (m_current) {
        double childDuration = m_current->IsEndless() ? 0 : m_current->GetDuration();
        float share =
            childDuration > 0 && m_duration > 0 ? static_cast<float>(childDuration / m_duration) : 0;
        if (share > p - m_start) {
            m_current->Update((p - m_start) / share);
            return;
        }
        m_current->Update(1);
        m_current->OnFinished();
        m_start += share;
        m_current = ActionLinkedList::Next(m_current);
        if (m_current) m_current->SetTarget(m_target);
    }
}

void ActionSeq::OnFinished() {
    // Only a child cut off midway is left here; after a full run m_current is null, so no child is
    // finished twice.
    if (m_current) m_current->OnFinished();
    m_current = nullptr;
}

// ---- ParallelAction

void ParallelAction::AddChild(Action* child) {
    if (!child || !m_children.Append(child)) return;
    if (child->IsEndless()) {
        m_duration = -1;
    } else if (!IsEndless() && child->GetDuration() > m_duration) {
        m_duration = child->GetDuration();
    }
}

void ParallelAction::SetTarget(ActionTargetObject* target) {
    ActionWithDuration::SetTarget(target);
    for (Action* a = m_children.First(); a; a = ActionLinkedList::Next(a)) a->SetTarget(target);
}

void ParallelAction::Update(float p) {
    // An endless group has no time of its own to share out: its finite children follow p.
    double t = IsEndless() ? 0 : p * m_duration;
    for (Action* a = m_children.First(); a; a = ActionLinkedList::Next(a)) {
        double d = a->GetDuration();
        if (IsEndless()) {
            if (!a->IsEndless()) a->Update(p);
        } else {
            // In a 4 s group at p = 0.5, a 1 s child gets 1 and a 4 s child 0.5; the short one
            // goes on getting 1 until the group ends.
            a->Update(d > 0 && t < d ? static_cast<float>(t / d) : 1.0f);
        }
    }
}

void ParallelAction::Step(double dt) {
    ActionWithDuration::Step(dt);
    if (!IsEndless()) return;
    for (Action* a = m_children.First(); a; a = ActionLinkedList::Next(a)) {
        if (a->IsEndless()) {
            a->Step(dt);
        } else {
            double d = a->GetDuration();
            a->Update(d > 0 && m_elapsed < d ? static_cast<float>(m_elapsed / d) : 1.0f);
        }
    }
}

void ParallelAction::OnFinished() {
    for (Action* a = m_children.First(); a; a = ActionLinkedList::Next(a)) a->OnFinished();
}

// ---- LoopAction

LoopAction::LoopAction(Action* child, int limit) : ActionWithDuration(-1), m_child(child), m_limit(limit) {
    if (limit >= 0 && child) m_duration = limit * child->GetDuration();
}

void LoopAction::SetTarget(ActionTargetObject* target) {
    ActionWithDuration::SetTarget(target);
    m_loops = 0;
    m_loopStart = 0;
    m_share = 0;
    if (!m_child) return;
    m_child->SetTarget(target);
    double d = m_child->GetDuration();
    if (d > 0 && m_duration > 0) m_share = static_cast<float>(d / m_duration);
}

bool LoopAction::IsEndless() const {
    if (m_limit < 0) return true;
    return m_child && m_child->IsEndless();
}

bool LoopAction::IsDone() const { return m_limit >= 0 && m_loops >= m_limit; }

void LoopAction::CompleteLoop(bool restart) {
    m_child->Update(1);
    m_child->OnFinished();
    ++m_loops;
    if (restart) m_child->SetTarget(m_target);
}

void LoopAction::Update(float p) {
    if (!m_child || m_limit < 0 || m_loops >= m_limit) return;
    if (!(m_share > 0)) {
        // A child without duration: one loop per update.
        CompleteLoop(m_loops + 1 < m_limit);
        return;
    }
    // Loops are counted from the progress, not summed share by share, so that rounding never
    // leaves the last loop unfinished at progress 1.
    int reached = m_limit;
    // With 3 loops the share is 1/3: p = 0.7 gives floor(2.1) = 2 completed loops, and the third
    // gets (0.7 - 0.667) / 0.333 = 0.1. A long frame may complete several loops at once.
    if (p < 1) {
        double whole = std::floor(static_cast<double>(p) / m_share);
        if (whole < m_limit) reached = static_cast<int>(whole);
    }
    while (m_loops < reached) CompleteLoop(m_loops + 1 < m_limit);
    m_loopStart = m_loops * m_share;
    if (m_loops < m_limit) m_child->Update(Clamp01((p - m_loopStart) / m_share));
}

void LoopAction::Step(double dt) {
    ActionWithDuration::Step(dt);  // with a limit, the progress reaches Update
    if (!m_child || m_limit >= 0) return;
    if (m_child->IsEndless()) {
        m_child->Step(dt);
        return;
    }
    double d = m_child->GetDuration();
    // No loops are counted here: subtracting 0 would never use up m_elapsed.
    if (d <= 0) {
        m_child->Update(0);
        return;
    }
    int completed = 0;
    // m_elapsed is kept as the time within the current loop: with d = 0.5 and 1.2 s elapsed, two
    // loops complete and 0.2 s remain, progress 0.4. Past the cap, fmod keeps the position within
    // the loop, but the skipped loops are not counted.
    while (m_elapsed >= d) {
        if (++completed > kMaxLoopsPerStep) {
            m_elapsed = std::fmod(m_elapsed, d);
            break;
        }
        CompleteLoop(true);
        m_elapsed -= d;
    }
    m_child->Update(Clamp01(m_elapsed / d));
}

void LoopAction::OnFinished() {
    // The last completed loop finished the child already.
    if (m_child && (m_limit < 0 || m_loops < m_limit)) m_child->OnFinished();
}

// ---- ChangeSpeedAction

ChangeSpeedAction::ChangeSpeedAction(Action* child, float factor)
    : ActionWithDuration(-1), m_child(child), m_factor(factor > 0 ? factor : 0) {
    // The factor acts through the duration: a 3 s child at factor 2 gives 1.5 s, so Update can
    // pass p on unchanged.
    if (child && !child->IsEndless()) m_duration = child->GetDuration() / m_factor;
}

void ChangeSpeedAction::SetTarget(ActionTargetObject* target) {
    ActionWithDuration::SetTarget(target);
    if (m_child) m_child->SetTarget(target);
}

bool ChangeSpeedAction::IsEndless() const { return !m_child || m_child->IsEndless(); }

bool ChangeSpeedAction::IsDone() const {
    // Without a child the action is done at once, although IsEndless reports true for it.
    if (!m_child) return true;
    if (!IsEndless() && m_elapsed >= m_duration) return true;
    return m_child->IsDone();
}

void ChangeSpeedAction::Update(float p) {
    if (m_child && !m_child->IsEndless()) m_child->Update(p);
}

void ChangeSpeedAction::Step(double dt) {
    ActionWithDuration::Step(dt);
    if (m_child && m_child->IsEndless()) m_child->Step(dt * m_factor);
}

void ChangeSpeedAction::OnFinished() {
    if (m_child) m_child->OnFinished();
}

// ---- LimitDurationAction

LimitDurationAction::LimitDurationAction(Action* child, double duration)
    : ActionWithDuration(duration), m_child(child) {}

void LimitDurationAction::SetTarget(ActionTargetObject* target) {
    ActionWithDuration::SetTarget(target);
    m_childTime = -1;
    if (m_child) m_child->SetTarget(target);
}

void LimitDurationAction::Update(float p) {
    if (!m_child) return;
    double t = p * m_duration;
    if (m_child->IsEndless()) {
        // The first call steps by 0 and only notes the time. With a duration of 4 s, p = 0.25 and
        // then 0.5 give steps of 0 and 1 s.
        m_child->Step(m_childTime < 0 ? 0 : t - m_childTime);
    } else {
        double d = m_child->GetDuration();
        // A longer finite child is cut short: an 8 s child under a 4 s limit ends at 0.5.
        m_child->Update(d > 0 ? Clamp01(t / d) : 1.0f);
    }
    m_childTime = t;
}

void LimitDurationAction::Step(double dt) {
    ActionWithDuration::Step(dt);
    if (IsEndless() && m_child) m_child->Step(dt);  // no limit after all: the child's own time
}

void LimitDurationAction::OnFinished() {
    if (m_child) m_child->OnFinished();
}

}  // namespace GKro
}  // namespace tw
