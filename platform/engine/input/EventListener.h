#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/base/Ref.h"
#include "platform/engine/input/Event.h"

namespace eng {

class Node;
class Touch;

// Base of the listeners. A listener is registered either for a node (scene-graph priority: asked
// in reverse drawing order, paused while its node is off stage) or with a fixed priority.
class EventListener : public Ref {
  public:
    enum class Type { TOUCH_ONE_BY_ONE, KEYBOARD, CUSTOM };

    Type getType() const { return _type; }
    virtual bool checkAvailable() const = 0;
    virtual EventListener* clone() const = 0;

    // A disabled listener is skipped.
    void setEnabled(bool enabled) { _isEnabled = enabled; }
    bool isEnabled() const { return _isEnabled; }
    bool isPaused() const { return _paused; }
    bool isRegistered() const { return _isRegistered; }
    Node* getAssociatedNode() const { return _node; }
    int getFixedPriority() const { return _fixedPriority; }
    // The key custom listeners are found by (their event name); fixed for the other kinds.
    const std::string& getListenerId() const { return _listenerId; }

  protected:
    EventListener(Type type, const std::string& listenerId) : _type(type), _listenerId(listenerId) {}

  private:
    friend class EventDispatcher;
    Type _type;
    std::string _listenerId;
    bool _isEnabled = true;
    bool _paused = false;
    bool _isRegistered = false;
    Node* _node = nullptr;
    int _fixedPriority = 0;
    unsigned long long _order = 0;
};

// Gets each touch on its own. The listener claims a touch by answering true to onTouchBegan; the
// claimed touch's moved, ended and cancelled go to it (and to the other claimers) only. With
// swallowing on, a claimed touch is not offered to listeners after it.
class EventListenerTouchOneByOne : public EventListener {
  public:
    static EventListenerTouchOneByOne* create();

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    void setSwallowTouches(bool swallow) { _swallowTouches = swallow; }
    bool isSwallowTouches() const { return _swallowTouches; }
    bool checkAvailable() const override { return static_cast<bool>(onTouchBegan); }
    EventListenerTouchOneByOne* clone() const override;
    bool hasClaimed(const Touch* touch) const;

  private:
    friend class EventDispatcher;
    EventListenerTouchOneByOne() : EventListener(Type::TOUCH_ONE_BY_ONE, "__touch_one_by_one") {}
    bool _swallowTouches = false;
    std::vector<Touch*> _claimedTouches;
};

// Every keyboard listener gets every key (no claiming).
class EventListenerKeyboard : public EventListener {
  public:
    static EventListenerKeyboard* create();

    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;

    bool checkAvailable() const override { return onKeyPressed || onKeyReleased; }
    EventListenerKeyboard* clone() const override;

  private:
    EventListenerKeyboard() : EventListener(Type::KEYBOARD, "__keyboard") {}
};

class EventListenerCustom : public EventListener {
  public:
    static EventListenerCustom* create(const std::string& eventName,
                                       const std::function<void(EventCustom*)>& callback);

    bool checkAvailable() const override { return static_cast<bool>(_onCustomEvent); }
    EventListenerCustom* clone() const override;
    void onEvent(EventCustom* event) {
        if (_onCustomEvent) _onCustomEvent(event);
    }

  private:
    EventListenerCustom(const std::string& eventName, const std::function<void(EventCustom*)>& callback)
        : EventListener(Type::CUSTOM, eventName), _onCustomEvent(callback) {}
    std::function<void(EventCustom*)> _onCustomEvent;
};

}  // namespace eng
