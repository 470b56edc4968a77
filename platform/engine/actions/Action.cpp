/*
 * Gives actions their life cycle: starting records the target, stepping turns frame time into a
 * progress value for update, and stopping drops the target. An interval's step and isDone use the
 * same tolerance. The step that makes isDone true therefore also sends exactly 1.
 */
#include "platform/engine/actions/Action.h"

#include <algorithm>

#include "platform/engine/actions/ActionManager.h"
#include "platform/engine/scene/Node.h"

namespace eng {
namespace {
// Accumulated frame times short of the duration by less than this count as reaching it.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

void Action::startWithTarget(Node* target) {
    _originalTarget = target;
    _target = target;
}

void Action::stop() { _target = nullptr; }

// Goes through _originalTarget because stop clears only _target. An action that has not been
// started answers false.
bool Action::isStepCancelled() const {
    return _originalTarget && _originalTarget->getActionManager()->isCurrentActionCancelled();
}

bool ActionInterval::initWithDuration(float duration) {
    _duration = duration > 0.0f ? duration : 0.0f;
    _elapsed = 0.0;
    return true;
}

bool ActionInterval::isDone() const { return _elapsed + kTimeEpsilon >= _duration; }

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _elapsed = 0.0;
}

void ActionInterval::step(float dt) {
    _elapsed += dt;
    float t = 1.0f;
    if (_duration > 0.0f && _elapsed + kTimeEpsilon < _duration)
        t = static_cast<float>(std::max(0.0, std::min(1.0, _elapsed / _duration)));
    update(t);
}

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _done = false;
}

void ActionInstant::step(float dt) {
    (void)dt;
    _done = true;
    update(1.0f);
}

}  // namespace eng
