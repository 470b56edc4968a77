#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/input/Event.h"
#include "platform/engine/input/EventListener.h"

namespace eng {

class Node;
class Touch;

// Delivers touches, keys and custom events to listeners, in this order: fixed priorities below 0
// (lowest first), then scene-graph listeners from the last-drawn node to the first, then fixed
// priorities above 0. Listeners of one node, and of one fixed priority, go in order of registration.
// The dispatcher holds a reference to each registered listener.
class EventDispatcher {
  public:
    EventDispatcher();
    ~EventDispatcher();

    // The listener belongs to the node: paused while the node is off stage, removed when it goes.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // A fixed priority, not 0.
    void addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority);
    EventListenerCustom* addCustomEventListener(const std::string& eventName,
                                                const std::function<void(EventCustom*)>& callback);

    void removeEventListener(EventListener* listener);
    // The listeners of the node, and with recursive those of its whole subtree.
    void removeEventListenersForTarget(Node* target, bool recursive = false);
    void removeEventListenersForType(EventListener::Type type);
    void removeCustomEventListeners(const std::string& eventName);
    void removeAllEventListeners();

    void pauseEventListenersForTarget(Node* target, bool recursive = false);
    void resumeEventListenersForTarget(Node* target, bool recursive = false);
    void setPriority(EventListener* listener, int fixedPriority);

    // The global input switch: while off, nothing is delivered.
    void setEnabled(bool enabled) { _isEnabled = enabled; }
    bool isEnabled() const { return _isEnabled; }
    // Held by scene transitions, apart from the global switch: input is off while any is held.
    void lockForTransition() { ++_transitionLocks; }
    void unlockForTransition() {
        if (_transitionLocks > 0) --_transitionLocks;
    }
    bool isLockedForTransition() const { return _transitionLocks > 0; }

    void dispatchEvent(Event* event);
    void dispatchCustomEvent(const std::string& eventName, void* userData = nullptr);

    // Told of every listener that claims a beginning touch (the test harness reports who took a tap).
    void setTouchClaimObserver(const std::function<void(EventListener*, Touch*)>& observer) {
        _claimObserver = observer;
    }

    bool hasEventListener(const std::string& listenerId) const;
    size_t getListenerCount() const;
    // The listeners registered for the node.
    std::vector<EventListener*> getListenersForTarget(Node* target) const;

  private:
    void addListener(EventListener* listener);
    void unregister(EventListener* listener);
    void collect(EventListener::Type type, const std::string* listenerId, std::vector<EventListener*>& out);
    void collectSceneGraph(Node* node, EventListener::Type type, const std::string* listenerId,
                           std::vector<Node*>& nodes);
    void dispatchTouch(EventTouch* event);
    void forEachTarget(Node* target, bool recursive, const std::function<void(Node*)>& fn);
    void finishDispatch();

    std::vector<EventListener*> _listeners;  // in order of registration
    std::unordered_map<Node*, std::vector<EventListener*>> _nodeListeners;
    std::vector<EventListener*> _removed;  // released when no dispatch is running
    unsigned long long _nextOrder = 0;
    int _inDispatch = 0;
    bool _isEnabled = true;
    int _transitionLocks = 0;
    std::function<void(EventListener*, Touch*)> _claimObserver;
};

}  // namespace eng
