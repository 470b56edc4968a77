/*
 * Combines actions into larger ones that run in order, together or repeatedly. Sequence, Spawn and
 * Repeat work out their duration from their children at init, turn the progress given to update
 * back into seconds and drive the children through update, not through step. In those three a
 * child is started before its first update and stopped after its last, and the place reached is
 * kept between frames, so progress is expected to move forward. RepeatForever instead steps its
 * inner action directly. All of them check isStepCancelled, because a call-back may drop the whole
 * action in the middle of a frame.
 */
#include "platform/engine/actions/ActionComposite.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>

#include "platform/engine/actions/ActionFactory.h"
#include "platform/engine/base/Assert.h"
#include "platform/engine/scene/Node.h"

namespace eng {

// Sequence ----------------------------------------------------------------------------------

namespace {
// Ends at the first null: a null among the arguments cuts off those after it, and a null first
// argument gives an empty list. The closing nullptr is required, since nothing else ends the loop.
Vector<FiniteTimeAction*> collect(FiniteTimeAction* first, va_list ap) {
    Vector<FiniteTimeAction*> list;
    for (FiniteTimeAction* a = first; a; a = va_arg(ap, FiniteTimeAction*)) list.pushBack(a);
    return list;
}
}  // namespace

Sequence* Sequence::create(FiniteTimeAction* action1, ...) {
    va_list ap;
    va_start(ap, action1);
    Vector<FiniteTimeAction*> list = collect(action1, ap);
    va_end(ap);
    return create(list);
}

Sequence* Sequence::create(const Vector<FiniteTimeAction*>& actions) {
    Sequence* a = new Sequence();
    return finishCreate(a, a->init(actions));
}

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two) {
    Vector<FiniteTimeAction*> list;
    if (one) list.pushBack(one);
    if (two) list.pushBack(two);
    return create(list);
}

// Records the second at which each child begins: durations 1, 0 and 2 give _starts 0, 1, 1 and a
// total of 3. These are not worked out again if a child's duration changes later.
bool Sequence::init(const Vector<FiniteTimeAction*>& actions) {
    float total = 0.0f;
    _starts.clear();
    for (FiniteTimeAction* a : actions) {
        _starts.push_back(total);
        total += a->getDuration();
    }
    _actions = actions;
    ActionInterval::initWithDuration(total);
    return true;
}

Sequence* Sequence::clone() const {
    Vector<FiniteTimeAction*> list;
    for (FiniteTimeAction* a : _actions) list.pushBack(a->clone());
    return Sequence::create(list);
}

Sequence* Sequence::reverse() const {
    Vector<FiniteTimeAction*> list;
    // Goes from the back, so the last child's reverse runs first.
    for (auto it = _actions.rbegin(); it != _actions.rend(); ++it) {
        FiniteTimeAction* r = (*it)->reverse();
        if (!r) return nullptr;
        list.pushBack(r);
    }
    return Sequence::create(list);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _current = 0;
    _currentStarted = false;
}

void Sequence::stop() {
    // Only a child that is under way needs stopping: earlier ones were stopped in update, and
    // later ones were never started.
    if (_currentStarted && _current < _actions.size()) _actions.at(_current)->stop();
    _currentStarted = false;
    ActionInterval::stop();
}

// Finishes every child whose end has been reached, then updates the one under way with its own
// fraction. With children of 1 and 2 seconds, t = 0.5 is second 1.5: the first gets 1 and is
// stopped, the second is started and gets (1.5 - 1) / 2 = 0.25.
void Sequence::update(float t) {
    const float time = t * _duration;
    Node* target = _target;
    while (_current < _actions.size()) {
        FiniteTimeAction* a = _actions.at(_current);
        if (!_currentStarted) {
            a->startWithTarget(target);
            _currentStarted = true;
        }
        const float start = _starts[_current];
        const float d = a->getDuration();
        // At t = 1 every remaining child ends whatever the sums say, so rounding in _starts cannot
        // leave one unfinished.
        const bool ends = t >= 1.0f || time + 1e-6f >= start + d;
        if (!ends) {
            a->update(d > 0.0f ? (time - start) / d : 1.0f);
            return;
        }
        a->update(1.0f);
        if (isStepCancelled()) return;  // a call-back dropped this action: touch nothing more
        a->stop();
        _currentStarted = false;
        ++_current;
    }
}

// Spawn -------------------------------------------------------------------------------------

Spawn* Spawn::create(FiniteTimeAction* action1, ...) {
    va_list ap;
    va_start(ap, action1);
    Vector<FiniteTimeAction*> list = collect(action1, ap);
    va_end(ap);
    return create(list);
}

Spawn* Spawn::create(const Vector<FiniteTimeAction*>& actions) {
    Spawn* a = new Spawn();
    return finishCreate(a, a->init(actions));
}

Spawn* Spawn::createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two) {
    Vector<FiniteTimeAction*> list;
    if (one) list.pushBack(one);
    if (two) list.pushBack(two);
    return create(list);
}

// An empty list gives a duration of 0, so the action finishes in its first step.
bool Spawn::init(const Vector<FiniteTimeAction*>& actions) {
    float longest = 0.0f;
    for (FiniteTimeAction* a : actions) longest = std::max(longest, a->getDuration());
    _actions = actions;
    _finished.assign(actions.size(), false);
    ActionInterval::initWithDuration(longest);
    return true;
}

Spawn* Spawn::clone() const {
    Vector<FiniteTimeAction*> list;
    for (FiniteTimeAction* a : _actions) list.pushBack(a->clone());
    return Spawn::create(list);
}

Spawn* Spawn::reverse() const {
    Vector<FiniteTimeAction*> list;
    for (FiniteTimeAction* a : _actions) {
        FiniteTimeAction* r = a->reverse();
        if (!r) return nullptr;
        list.pushBack(r);
    }
    return Spawn::create(list);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _finished.assign(_actions.size(), false);
    for (FiniteTimeAction* a : _actions) a->startWithTarget(target);
}

// Children marked in _finished had their stop in update; skipping them keeps it to one stop per
// run.
void Spawn::stop() {
    for (size_t i = 0; i < _actions.size(); ++i)
        if (!_finished[i]) _actions.at(i)->stop();
    ActionInterval::stop();
}

void Spawn::update(float t) {
    const float time = t * _duration;
    for (size_t i = 0; i < _actions.size(); ++i) {
        if (_finished[i]) continue;
        FiniteTimeAction* a = _actions.at(i);
        const float d = a->getDuration();
        // Shorter children reach 1 early: in a 2 second group, t = 0.5 is second 1, so a 0.5
        // second child is capped at 1 while a 2 second child gets 0.5. A child of no duration gets
        // 1 at once, which also avoids dividing by 0.
        float ct = (t >= 1.0f || d <= 0.0f) ? 1.0f : std::min(1.0f, time / d);
        a->update(ct);
        if (isStepCancelled()) return;
        if (ct >= 1.0f) {
            a->stop();
            _finished[i] = true;
        }
    }
}

// Repeat ------------------------------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, unsigned int times) {
    Repeat* a = new Repeat();
    return finishCreate(a, a->initWithAction(action, times));
}

// With times 0 the duration is 0 and the inner action is neither started, updated nor stopped; the
// repeat just ends in its first step.
bool Repeat::initWithAction(FiniteTimeAction* action, unsigned int times) {
    if (!action) return false;
    setRetained(_inner, action);
    _times = times;
    return ActionInterval::initWithDuration(action->getDuration() * times);
}

Repeat::~Repeat() { safeRelease(_inner); }

Repeat* Repeat::clone() const { return Repeat::create(_inner->clone(), _times); }

Repeat* Repeat::reverse() const {
    FiniteTimeAction* r = _inner->reverse();
    return r ? Repeat::create(r, _times) : nullptr;
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _count = 0;
    if (_times > 0) _inner->startWithTarget(target);
}

void Repeat::stop() {
    // Once _count has reached _times, update has already stopped the inner action after its last
    // round.
    if (_count < _times) _inner->stop();
    ActionInterval::stop();
}

// Completes every round that has ended, then updates the one under way. With an inner duration of
// 0.5 and 4 times, t = 0.6 is second 1.2: two rounds are finished, and the third gets (1.2 - 1.0)
// / 0.5 = 0.4.
void Repeat::update(float t) {
    if (_times == 0) return;
    const float d = _inner->getDuration();
    const float time = t * _duration;
    Node* target = _target;
    while (_count < _times && (t >= 1.0f || d <= 0.0f || time + 1e-6f >= (_count + 1) * d)) {
        _inner->update(1.0f);
        if (isStepCancelled()) return;
        _inner->stop();
        ++_count;
        if (_count < _times) _inner->startWithTarget(target);
    }
    // When a round is left here, d is above 0, because the loop runs through all rounds otherwise.
    if (_count < _times) _inner->update((time - _count * d) / d);
}

// RepeatForever -----------------------------------------------------------------------------

RepeatForever* RepeatForever::create(ActionInterval* action) {
    RepeatForever* a = new RepeatForever();
    return finishCreate(a, a->initWithAction(action));
}

bool RepeatForever::initWithAction(ActionInterval* action) {
    if (!action) return false;
    setRetained(_inner, action);
    return ActionInterval::initWithDuration(action->getDuration());
}

RepeatForever::~RepeatForever() { safeRelease(_inner); }

RepeatForever* RepeatForever::clone() const { return RepeatForever::create(_inner->clone()); }

RepeatForever* RepeatForever::reverse() const {
    ActionInterval* r = _inner->reverse();
    return r ? RepeatForever::create(r) : nullptr;
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _inner->startWithTarget(target);
}

void RepeatForever::step(float dt) {
    // The inner action keeps the time; this object's own _elapsed is not advanced.
    _inner->step(dt);
    // A long frame may finish several rounds; a round of no duration runs once per frame.
    for (int guard = 0; guard < 1000 && _inner->isDone() && !isStepCancelled(); ++guard) {
        // Has to be read before the restart, which sets the elapsed time back to 0. An inner
        // duration of 1 with 2.5 elapsed leaves 1.5, which fills one more round and puts 0.5 into
        // the next.
        float over = _inner->getElapsed() - _inner->getDuration();
        _inner->startWithTarget(_target);
        if (_inner->getDuration() <= 0.0f || over <= 0.0f) break;
        _inner->step(over);
    }
}

}  // namespace eng
