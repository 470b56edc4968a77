#pragma once

#include <string>
#include <vector>

#include "platform/engine/base/Ref.h"

namespace eng {

class Node;
class Touch;

// Events are made on the stack by whoever dispatches them.
class Event {
  public:
    enum class Type { TOUCH, KEYBOARD, CUSTOM };

    explicit Event(Type type) : _type(type) {}
    virtual ~Event() = default;
    Type getType() const { return _type; }
    // Ends the dispatch of this event after the current listener.
    void stopPropagation() { _isStopped = true; }
    bool isStopped() const { return _isStopped; }
    // The node of the scene-graph listener now being called, or null.
    Node* getCurrentTarget() const { return _currentTarget; }
    void setCurrentTarget(Node* target) { _currentTarget = target; }

  private:
    Type _type;
    bool _isStopped = false;
    Node* _currentTarget = nullptr;
};

class EventTouch : public Event {
  public:
    enum class EventCode { BEGAN, MOVED, ENDED, CANCELLED };
    EventTouch() : Event(Type::TOUCH) {}
    EventCode getEventCode() const { return _eventCode; }
    void setEventCode(EventCode code) { _eventCode = code; }
    const std::vector<Touch*>& getTouches() const { return _touches; }
    void setTouches(const std::vector<Touch*>& touches) { _touches = touches; }

  private:
    EventCode _eventCode = EventCode::BEGAN;
    std::vector<Touch*> _touches;
};

// Key codes as the game uses them: the back key is 6 (also the escape key), backspace 7.
enum class KeyCode : int {
    KEY_NONE = 0,
    KEY_PAUSE = 1,
    KEY_ESCAPE = 6,
    KEY_BACK = 6,
    KEY_BACKSPACE = 7,
    KEY_TAB = 8,
    KEY_ENTER = 35,
    KEY_MENU = 15,
    KEY_SPACE = 59,
};

class EventKeyboard : public Event {
  public:
    EventKeyboard(KeyCode keyCode, bool isPressed)
        : Event(Type::KEYBOARD), _keyCode(keyCode), _isPressed(isPressed) {}
    KeyCode getKeyCode() const { return _keyCode; }
    bool isPressed() const { return _isPressed; }

  private:
    KeyCode _keyCode;
    bool _isPressed;
};

// A named event with a user-data word; widgets and game code use these for their own signals.
class EventCustom : public Event {
  public:
    explicit EventCustom(const std::string& eventName) : Event(Type::CUSTOM), _eventName(eventName) {}
    const std::string& getEventName() const { return _eventName; }
    void setUserData(void* data) { _userData = data; }
    void* getUserData() const { return _userData; }

  private:
    std::string _eventName;
    void* _userData = nullptr;
};

}  // namespace eng
