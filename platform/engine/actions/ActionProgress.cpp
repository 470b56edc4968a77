/*
 * Animates the percentage of a ProgressTimer over time. Both actions blend linearly between _from
 * and _to in update; they differ in where _from comes from: ProgressTo reads it off the target in
 * startWithTarget, ProgressFromTo is given it at creation. A target of another type fails the
 * dynamic_cast and is left untouched.
 */
#include "platform/engine/actions/ActionProgress.h"

#include "platform/engine/scene/ProgressTimer.h"

namespace eng {

ProgressTo* ProgressTo::create(float duration, float percent) {
    ProgressTo* a = new ProgressTo();
    a->initWithDuration(duration, percent);
    a->autorelease();
    return a;
}

bool ProgressTo::initWithDuration(float duration, float percent) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    _to = percent;
    return true;
}

ProgressTo* ProgressTo::clone() const { return ProgressTo::create(_duration, _to); }

void ProgressTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    auto* p = dynamic_cast<ProgressTimer*>(target);
    // Read at every start rather than at creation, so the same action continues from wherever the
    // bar stands at that moment.
    _from = p ? p->getPercentage() : 0.0f;
}

void ProgressTo::update(float t) {
    // From 20 to 60, t = 0.25 sets 20 + 40 * 0.25 = 30.
    if (auto* p = dynamic_cast<ProgressTimer*>(_target)) p->setPercentage(_from + (_to - _from) * t);
}

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercentage, float toPercentage) {
    ProgressFromTo* a = new ProgressFromTo();
    a->initWithDuration(duration, fromPercentage, toPercentage);
    a->autorelease();
    return a;
}

bool ProgressFromTo::initWithDuration(float duration, float fromPercentage, float toPercentage) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    _from = fromPercentage;
    _to = toPercentage;
    return true;
}

ProgressFromTo* ProgressFromTo::clone() const { return ProgressFromTo::create(_duration, _from, _to); }
// Swapping the ends is enough because both are fixed up front.
ProgressFromTo* ProgressFromTo::reverse() const { return ProgressFromTo::create(_duration, _to, _from); }

void ProgressFromTo::update(float t) {
    if (auto* p = dynamic_cast<ProgressTimer*>(_target)) p->setPercentage(_from + (_to - _from) * t);
}

}  // namespace eng
