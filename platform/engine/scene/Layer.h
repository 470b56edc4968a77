#pragma once

#include "platform/engine/input/Event.h"
#include "platform/engine/scene/Node.h"

namespace eng {

class EventListenerKeyboard;
class EventListenerTouchOneByOne;

// A window-sized node that can take touches and keys through its virtual handlers.
class Layer : public Node {
  public:
    static Layer* create();
    bool init() override;

    // Registers (or drops) a one-by-one touch listener for this layer with scene-graph priority,
    // calling the onTouch* handlers below.
    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return _touchListener != nullptr; }
    virtual void setSwallowsTouches(bool swallow);
    bool isSwallowsTouches() const { return _swallowsTouches; }
    // Registers (or drops) a keyboard listener calling onKeyPressed / onKeyReleased.
    virtual void setKeyboardEnabled(bool enabled);
    bool isKeyboardEnabled() const { return _keyboardListener != nullptr; }

    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    virtual void onKeyPressed(KeyCode keyCode, Event* event);
    virtual void onKeyReleased(KeyCode keyCode, Event* event);

    std::string getDescription() const override { return "Layer"; }

  protected:
    Layer() = default;
    ~Layer() override;

    EventListenerTouchOneByOne* _touchListener = nullptr;
    EventListenerKeyboard* _keyboardListener = nullptr;
    bool _swallowsTouches = true;
};

// A layer filled with one colour (its opacity is the colour's alpha).
class LayerColor : public Layer {
  public:
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool initWithColor(const Color4B& color);
    bool initWithColor(const Color4B& color, float width, float height);

    void changeWidth(float width);
    void changeHeight(float height);
    void changeWidthAndHeight(float width, float height);

    std::string getDescription() const override { return "LayerColor"; }
    std::string getDescriptionDetails() const override;

  protected:
    LayerColor() = default;
};

}  // namespace eng
