/*
 * Input events go from here to registered listeners, on the caller's stack and before
 * dispatchEvent returns. A dispatch first takes a snapshot of the matching listeners in delivery
 * order, then calls them one at a time, checking the state of each just before its turn. Callbacks
 * may therefore add, remove or pause listeners, or start another dispatch, while the loop runs.
 * The flat list and the per-node map hold the same scene-graph listeners and have to change
 * together. References dropped during a dispatch wait in _removed until the outermost one ends.
 */
#include "platform/engine/input/EventDispatcher.h"

#include <algorithm>

#include "platform/engine/base/Assert.h"
#include "platform/engine/core/Director.h"
#include "platform/engine/input/Touch.h"
#include "platform/engine/scene/Node.h"
#include "platform/engine/scene/Scene.h"

namespace eng {

EventDispatcher::EventDispatcher() = default;

// Unregistering releases at once unless a dispatch is running, in which case the listeners land in
// _removed, so that list is emptied here too.
EventDispatcher::~EventDispatcher() {
    removeAllEventListeners();
    for (EventListener* l : _removed) l->release();
    _removed.clear();
}

// Shared end of both registration calls, which set node, priority and pause state beforehand. The
// reference taken here is the one unregister gives back, at once or through _removed.
void EventDispatcher::addListener(EventListener* listener) {
    ENG_ASSERT(listener && !listener->_isRegistered, "the listener is already registered");
    ENG_ASSERT(listener->checkAvailable(), "the listener has no callback");
    listener->retain();
    listener->_isRegistered = true;
    // The number only grows, so it still tells who registered first after a priority change. A
    // listener that is removed and added again gets a new number and goes behind its equals.
    listener->_order = _nextOrder++;
    _listeners.push_back(listener);
}

// A null or already registered listener is ignored, so adding twice neither moves it to another
// node nor takes a second reference.
void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    ENG_ASSERT(node != nullptr, "a scene-graph listener needs a node");
    if (!listener || listener->_isRegistered) return;
    listener->_node = node;
    listener->_fixedPriority = 0;
    // A node that is not running yet starts with its listener paused;
    // resumeEventListenersForTarget is what lets it through later.
    listener->_paused = !node->isRunning();
    addListener(listener);
    _nodeListeners[node].push_back(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority) {
    ENG_ASSERT(fixedPriority != 0, "priority 0 is for scene-graph listeners");
    if (!listener || listener->_isRegistered) return;
    listener->_node = nullptr;
    listener->_fixedPriority = fixedPriority;
    listener->_paused = false;
    addListener(listener);
}

// Priority 1 puts the callback after the scene-graph listeners and before fixed priorities of 2
// and up. The returned listener is held by the dispatcher's reference, so a caller that keeps the
// pointer beyond its removal needs its own.
EventListenerCustom* EventDispatcher::addCustomEventListener(
    const std::string& eventName, const std::function<void(EventCustom*)>& callback) {
    EventListenerCustom* l = EventListenerCustom::create(eventName, callback);
    addEventListenerWithFixedPriority(l, 1);
    return l;
}

// The one way out for a listener, used by all the remove methods. It undoes both lists, the node
// link and the claims, so the same listener can be registered afresh. A second call does nothing.
void EventDispatcher::unregister(EventListener* listener) {
    if (!listener->_isRegistered) return;
    listener->_isRegistered = false;
    // The search needs no check for a miss: _isRegistered is true exactly while the listener is in
    // _listeners.
    _listeners.erase(std::find(_listeners.begin(), _listeners.end(), listener));
    if (Node* node = listener->_node) {
        auto it = _nodeListeners.find(node);
        if (it != _nodeListeners.end()) {
            auto& v = it->second;
            v.erase(std::remove(v.begin(), v.end(), listener), v.end());
            // Dropping the empty entry keeps the map to nodes that have listeners, which
            // collectSceneGraph relies on when it picks nodes by key alone. It also destroys the
            // vector, so callers must not be iterating over it.
            if (v.empty()) _nodeListeners.erase(it);
        }
    }
    listener->_node = nullptr;
    // Claims are bare Touch pointers. Left in place, they would make hasClaimed answer for old
    // touches after a new registration.
    if (auto* touch = dynamic_cast<EventListenerTouchOneByOne*>(listener)) touch->_claimedTouches.clear();
    // A running dispatch still has this pointer in its snapshot, and the listener may be inside
    // its own callback, so the reference is kept until finishDispatch.
    if (_inDispatch > 0) {
        _removed.push_back(listener);
    } else {
        listener->release();
    }
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (listener) unregister(listener);
}

// Visits the parent before its children. The functions passed in touch only listeners, not the
// child list being walked.
void EventDispatcher::forEachTarget(Node* target, bool recursive, const std::function<void(Node*)>& fn) {
    fn(target);
    if (!recursive) return;
    for (Node* child : target->getSceneGraphChildren()) forEachTarget(child, true, fn);
}

void EventDispatcher::removeEventListenersForTarget(Node* target, bool recursive) {
    if (!target) return;
    forEachTarget(target, recursive, [this](Node* n) {
        auto it = _nodeListeners.find(n);
        if (it == _nodeListeners.end()) return;
        // unregister erases from this vector and removes the map entry with the last listener, so
        // the loop needs its own copy.
        std::vector<EventListener*> copy = it->second;
        for (EventListener* l : copy) unregister(l);
    });
}

void EventDispatcher::removeEventListenersForType(EventListener::Type type) {
    std::vector<EventListener*> copy = _listeners;
    for (EventListener* l : copy)
        if (l->getType() == type) unregister(l);
}

void EventDispatcher::removeCustomEventListeners(const std::string& eventName) {
    std::vector<EventListener*> copy = _listeners;
    for (EventListener* l : copy)
        if (l->getType() == EventListener::Type::CUSTOM && l->getListenerId() == eventName) unregister(l);
}

void EventDispatcher::removeAllEventListeners() {
    std::vector<EventListener*> copy = _listeners;
    for (EventListener* l : copy) unregister(l);
}

// Sets a flag on listeners registered at this moment; one added to the node later takes its state
// from isRunning instead. A paused listener keeps its place and its claims.
void EventDispatcher::pauseEventListenersForTarget(Node* target, bool recursive) {
    forEachTarget(target, recursive, [this](Node* n) {
        auto it = _nodeListeners.find(n);
        if (it == _nodeListeners.end()) return;
        for (EventListener* l : it->second) l->_paused = true;
    });
}

void EventDispatcher::resumeEventListenersForTarget(Node* target, bool recursive) {
    forEachTarget(target, recursive, [this](Node* n) {
        auto it = _nodeListeners.find(n);
        if (it == _nodeListeners.end()) return;
        for (EventListener* l : it->second) l->_paused = false;
    });
}

// Scene-graph listeners are left alone, since their place comes from the node. Nothing is
// re-sorted here: collect reads priorities afresh, so the change counts from the next dispatch,
// not the one running.
void EventDispatcher::setPriority(EventListener* listener, int fixedPriority) {
    if (!listener || !listener->_isRegistered || listener->_node) return;
    ENG_ASSERT(fixedPriority != 0, "priority 0 is for scene-graph listeners");
    listener->_fixedPriority = fixedPriority;
}

// Paused and disabled listeners count as well.
bool EventDispatcher::hasEventListener(const std::string& listenerId) const {
    for (EventListener* l : _listeners)
        if (l->getListenerId() == listenerId) return true;
    return false;
}

size_t EventDispatcher::getListenerCount() const { return _listeners.size(); }

std::vector<EventListener*> EventDispatcher::getListenersForTarget(Node* target) const {
    auto it = _nodeListeners.find(target);
    return it == _nodeListeners.end() ? std::vector<EventListener*>() : it->second;
}

// Appends the nodes that have listeners of any type, in drawing order; collect filters by type and
// walks the result backwards. With children at z -1, 0 and 2, the order is child -1, the node,
// child 0, child 2, so child 2 is asked first and child -1 last.
void EventDispatcher::collectSceneGraph(Node* node, EventListener::Type type, const std::string* listenerId,
                                        std::vector<Node*>& nodes) {
    // Drawing order: children below z 0, the node, the other children.
    node->sortAllChildren();
    const auto& children = node->getSceneGraphChildren().raw();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        collectSceneGraph(children[i], type, listenerId, nodes);
    if (_nodeListeners.count(node)) nodes.push_back(node);
    for (; i < children.size(); ++i) collectSceneGraph(children[i], type, listenerId, nodes);
}

// Builds the snapshot for one dispatch. Fixed priorities 3, -1, 1 and -5 come out as -5, -1, the
// scene-graph listeners, 1, 3. Paused and disabled listeners stay in, because their state can
// still change before their turn.
void EventDispatcher::collect(EventListener::Type type, const std::string* listenerId,
                              std::vector<EventListener*>& out) {
    auto matches = [&](EventListener* l) {
        return l->getType() == type && (!listenerId || l->getListenerId() == *listenerId);
    };
    std::vector<EventListener*> below, above;
    for (EventListener* l : _listeners) {
        if (l->_node || !matches(l)) continue;
        (l->_fixedPriority < 0 ? below : above).push_back(l);
    }
    auto byPriority = [](EventListener* a, EventListener* b) {
        // std::sort does not keep equal elements in place, so the registration number decides
        // between equal priorities.
        return a->_fixedPriority != b->_fixedPriority ? a->_fixedPriority < b->_fixedPriority
                                                      : a->_order < b->_order;
    };
    std::sort(below.begin(), below.end(), byPriority);
    std::sort(above.begin(), above.end(), byPriority);
    out.reserve(out.size() + _listeners.size());  // every listener at most once: one allocation
    out.insert(out.end(), below.begin(), below.end());
    // Only nodes under the running scene are reached. Without a scene, or for a node outside it,
    // scene-graph listeners get nothing, paused or not.
    if (Scene* scene = Director::getInstance()->getRunningScene()) {
        std::vector<Node*> nodes;
        nodes.reserve(_nodeListeners.size());
        collectSceneGraph(scene, type, listenerId, nodes);
        // Nodes go backwards but the listeners of one node go forwards, which keeps their order of
        // registration.
        for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
            for (EventListener* l : _nodeListeners[*it])
                if (matches(l)) out.push_back(l);
    }
    out.insert(out.end(), above.begin(), above.end());
}

// Nested dispatches only lower the count; the outermost one releases what was removed meanwhile.
void EventDispatcher::finishDispatch() {
    if (--_inDispatch > 0) return;
    std::vector<EventListener*> removed;
    // A release can destroy a listener and whatever its callbacks captured, which may call back
    // into this class. The swap keeps such calls away from the vector being walked.
    removed.swap(_removed);
    for (EventListener* l : removed) l->release();
}

void EventDispatcher::dispatchEvent(Event* event) {
    // Dropped events are not queued for later. The test comes before the count goes up, so
    // finishDispatch is not owed.
    if (!_isEnabled || _transitionLocks > 0 || !event) return;
    ++_inDispatch;
    switch (event->getType()) {
        case Event::Type::TOUCH:
            dispatchTouch(static_cast<EventTouch*>(event));
            break;
        case Event::Type::KEYBOARD: {
            auto* key = static_cast<EventKeyboard*>(event);
            std::vector<EventListener*> list;
            collect(EventListener::Type::KEYBOARD, nullptr, list);
            for (EventListener* l : list) {
                // Checked at each turn, since an earlier callback may have removed, paused or
                // disabled this listener.
                if (!l->_isRegistered || l->_paused || !l->_isEnabled) continue;
                auto* k = static_cast<EventListenerKeyboard*>(l);
                event->setCurrentTarget(l->_node);
                if (key->isPressed()) {
                    if (k->onKeyPressed) k->onKeyPressed(key->getKeyCode(), event);
                } else if (k->onKeyReleased) {
                    k->onKeyReleased(key->getKeyCode(), event);
                }
                if (event->isStopped()) break;
            }
            break;
        }
        case Event::Type::CUSTOM: {
            auto* custom = static_cast<EventCustom*>(event);
            std::vector<EventListener*> list;
            collect(EventListener::Type::CUSTOM, &custom->getEventName(), list);
            for (EventListener* l : list) {
                if (!l->_isRegistered || l->_paused || !l->_isEnabled) continue;
                event->setCurrentTarget(l->_node);
                static_cast<EventListenerCustom*>(l)->onEvent(custom);
                if (event->isStopped()) break;
            }
            break;
        }
    }
    // The target is valid only during a callback, so the caller gets the event back without one.
    event->setCurrentTarget(nullptr);
    finishDispatch();
}

// The event lives on this stack frame, so listeners must not keep its pointer; userData is passed
// on untouched.
void EventDispatcher::dispatchCustomEvent(const std::string& eventName, void* userData) {
    EventCustom ev(eventName);
    ev.setUserData(userData);
    dispatchEvent(&ev);
}

// One snapshot serves all touches of the event. Suppose A claims without swallowing, then B claims
// and swallows: C behind them is never asked, and later moves go to A and B only.
void EventDispatcher::dispatchTouch(EventTouch* event) {
    std::vector<EventListener*> list;
    collect(EventListener::Type::TOUCH_ONE_BY_ONE, nullptr, list);
    const EventTouch::EventCode code = event->getEventCode();
    for (Touch* touch : event->getTouches()) {
        for (EventListener* base : list) {
            auto* l = static_cast<EventListenerTouchOneByOne*>(base);
            if (!l->_isRegistered || !l->_isEnabled) continue;
            if (code == EventTouch::EventCode::BEGAN) {
                if (l->_paused || !l->onTouchBegan) continue;
                event->setCurrentTarget(l->_node);
                bool claimed = l->onTouchBegan(touch, event);
                // The callback may have removed its own listener. Recording the claim then would
                // undo the clearing done by unregister.
                if (claimed && l->_isRegistered) l->_claimedTouches.push_back(touch);
                if (claimed && l->_isRegistered && _claimObserver) _claimObserver(l, touch);
                if (claimed && l->_swallowTouches) break;
            } else {
                auto it = std::find(l->_claimedTouches.begin(), l->_claimedTouches.end(), touch);
                if (it == l->_claimedTouches.end()) continue;
                // Erased before the callback, which may change the claim list and invalidate the
                // iterator. A paused listener loses its claim here as well, without being told of
                // the end.
                if (code != EventTouch::EventCode::MOVED) l->_claimedTouches.erase(it);
                if (l->_paused) continue;
                event->setCurrentTarget(l->_node);
                switch (code) {
                    case EventTouch::EventCode::MOVED:
                        if (l->onTouchMoved) l->onTouchMoved(touch, event);
                        break;
                    case EventTouch::EventCode::ENDED:
                        if (l->onTouchEnded) l->onTouchEnded(touch, event);
                        break;
                    case EventTouch::EventCode::CANCELLED:
                        if (l->onTouchCancelled) l->onTouchCancelled(touch, event);
                        break;
                    default:
                        break;
                }
                // A claimer that removed itself in the callback no longer swallows, so the touch
                // goes on to the next claimer.
                if (l->_isRegistered && l->_swallowTouches) break;
            }
            if (event->isStopped()) break;
        }
        if (code != EventTouch::EventCode::BEGAN && code != EventTouch::EventCode::MOVED) {
            // An ended touch is nobody's any more, also for listeners skipped above.
            for (EventListener* base : list) {
                auto* l = static_cast<EventListenerTouchOneByOne*>(base);
                auto& v = l->_claimedTouches;
                v.erase(std::remove(v.begin(), v.end(), touch), v.end());
            }
        }
        if (event->isStopped()) break;
    }
}

}  // namespace eng
