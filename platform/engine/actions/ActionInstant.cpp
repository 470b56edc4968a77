/*
 * Instant actions: each has one effect on its node, or calls one function, whenever update() runs,
 * and ignores the time passed in. create() hands out a new action in the release pool; clone() and
 * reverse() go through create() too, so they pass on settings at most and never the target. The
 * actions that change the node do nothing while _target is null.
 */
#include "platform/engine/actions/ActionInstant.h"

#include "platform/engine/scene/Node.h"

namespace eng {
namespace {
template <class T>
T* pooled(T* a) {
    // The pool owns the new reference from here, so a caller that keeps the action must retain it.
    a->autorelease();
    return a;
}
}  // namespace

Show* Show::create() { return pooled(new Show()); }
void Show::update(float) {
    if (_target) _target->setVisible(true);
}
Show* Show::clone() const { return Show::create(); }
ActionInstant* Show::reverse() const { return Hide::create(); }

Hide* Hide::create() { return pooled(new Hide()); }
void Hide::update(float) {
    if (_target) _target->setVisible(false);
}
Hide* Hide::clone() const { return Hide::create(); }
ActionInstant* Hide::reverse() const { return Show::create(); }

ToggleVisibility* ToggleVisibility::create() { return pooled(new ToggleVisibility()); }
void ToggleVisibility::update(float) {
    if (_target) _target->setVisible(!_target->isVisible());
}
ToggleVisibility* ToggleVisibility::clone() const { return ToggleVisibility::create(); }
// Two flips cancel out, so a toggle is its own reverse.
ToggleVisibility* ToggleVisibility::reverse() const { return ToggleVisibility::create(); }

RemoveSelf* RemoveSelf::create(bool isNeedCleanUp) {
    RemoveSelf* a = new RemoveSelf();
    a->_isNeedCleanUp = isNeedCleanUp;
    return pooled(a);
}
void RemoveSelf::update(float) {
    if (_target) _target->removeFromParentAndCleanup(_isNeedCleanUp);
}
RemoveSelf* RemoveSelf::clone() const { return RemoveSelf::create(_isNeedCleanUp); }
RemoveSelf* RemoveSelf::reverse() const { return RemoveSelf::create(_isNeedCleanUp); }

Place* Place::create(const Vec2& position) {
    Place* a = new Place();
    a->_position = position;
    return pooled(a);
}
void Place::update(float) {
    if (_target) _target->setPosition(_position);
}
Place* Place::clone() const { return Place::create(_position); }
// The former position is not recorded, so the reverse is another move to the same place.
Place* Place::reverse() const { return Place::create(_position); }

CallFunc* CallFunc::create(const std::function<void()>& func) {
    CallFunc* a = new CallFunc();
    a->_function = func;
    return pooled(a);
}
void CallFunc::update(float) {
    // An empty function is skipped, as calling an empty std::function throws.
    if (_function) _function();
}
CallFunc* CallFunc::clone() const { return CallFunc::create(_function); }
CallFunc* CallFunc::reverse() const { return CallFunc::create(_function); }

CallFuncN* CallFuncN::create(const std::function<void(Node*)>& func) {
    CallFuncN* a = new CallFuncN();
    a->_function = func;
    return pooled(a);
}
void CallFuncN::update(float) {
    // The node is passed on as it stands, null included.
    if (_function) _function(_target);
}
CallFuncN* CallFuncN::clone() const { return CallFuncN::create(_function); }
CallFuncN* CallFuncN::reverse() const { return CallFuncN::create(_function); }

}  // namespace eng
