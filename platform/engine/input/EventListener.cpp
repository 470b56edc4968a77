/*
 * Creates and copies the three kinds of listener that EventDispatcher calls. New objects are
 * autoreleased, so they live on only if something retains them, as registration does.
 */
#include "platform/engine/input/EventListener.h"

#include <algorithm>

namespace eng {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    auto* l = new EventListenerTouchOneByOne();
    l->autorelease();
    return l;
}

// Copies the callbacks and the swallow flag only. The copy is unregistered, enabled and without
// claims, so it can be added to another node while the original stays in use.
EventListenerTouchOneByOne* EventListenerTouchOneByOne::clone() const {
    auto* l = create();
    l->onTouchBegan = onTouchBegan;
    l->onTouchMoved = onTouchMoved;
    l->onTouchEnded = onTouchEnded;
    l->onTouchCancelled = onTouchCancelled;
    l->_swallowTouches = _swallowTouches;
    return l;
}

bool EventListenerTouchOneByOne::hasClaimed(const Touch* touch) const {
    return std::find(_claimedTouches.begin(), _claimedTouches.end(), touch) != _claimedTouches.end();
}

EventListenerKeyboard* EventListenerKeyboard::create() {
    auto* l = new EventListenerKeyboard();
    l->autorelease();
    return l;
}

EventListenerKeyboard* EventListenerKeyboard::clone() const {
    auto* l = create();
    l->onKeyPressed = onKeyPressed;
    l->onKeyReleased = onKeyReleased;
    return l;
}

EventListenerCustom* EventListenerCustom::create(const std::string& eventName,
                                                 const std::function<void(EventCustom*)>& callback) {
    auto* l = new EventListenerCustom(eventName, callback);
    l->autorelease();
    return l;
}

// The event name and callback are fixed at construction, so they pass through create rather than
// being assigned afterwards.
EventListenerCustom* EventListenerCustom::clone() const { return create(getListenerId(), _onCustomEvent); }

}  // namespace eng
