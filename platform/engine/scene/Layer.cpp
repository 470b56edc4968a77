/*
 * Provides a window-sized node that turns touch and key events into virtual calls, and a coloured
 * variant of it. Enabling an input creates a listener whose lambdas forward to the handlers, and
 * the retained listener pointer doubles as the enabled flag. LayerColor runs Layer's init first,
 * then applies its own colour, opacity and size. The factories return autoreleased objects, or
 * null when initialisation fails.
 */
#include "platform/engine/scene/Layer.h"

#include <cstdio>

#include "platform/engine/core/Director.h"
#include "platform/engine/input/EventDispatcher.h"
#include "platform/engine/input/EventListener.h"

namespace eng {

Layer* Layer::create() {
    Layer* l = new Layer();
    if (l->init()) {
        l->autorelease();
        return l;
    }
    delete l;
    return nullptr;
}

bool Layer::init() {
    // With the anchor ignored for positioning, an unscaled and unrotated layer has its lower-left
    // corner at its position, while scale and rotation still pivot on the centre.
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

Layer::~Layer() {
    safeReleaseNull(_touchListener);
    safeReleaseNull(_keyboardListener);
}

void Layer::setTouchEnabled(bool enabled) {
    if (enabled == isTouchEnabled()) return;
    if (!enabled) {
        // The layer's own reference keeps the listener valid through the removal; releasing it
        // afterwards also nulls the pointer, which makes isTouchEnabled report false.
        _eventDispatcher->removeEventListener(_touchListener);
        safeReleaseNull(_touchListener);
        return;
    }
    auto* l = EventListenerTouchOneByOne::create();
    l->setSwallowTouches(_swallowsTouches);
    // The lambda makes a virtual call, so a subclass only overrides the handler. It holds a bare
    // this, so the listener must not fire after the layer is gone.
    l->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    l->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    l->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    l->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    l->retain();
    _touchListener = l;
    _eventDispatcher->addEventListenerWithSceneGraphPriority(l, this);
}

void Layer::setSwallowsTouches(bool swallow) {
    _swallowsTouches = swallow;
    if (_touchListener) _touchListener->setSwallowTouches(swallow);
}

void Layer::setKeyboardEnabled(bool enabled) {
    if (enabled == isKeyboardEnabled()) return;
    if (!enabled) {
        _eventDispatcher->removeEventListener(_keyboardListener);
        safeReleaseNull(_keyboardListener);
        return;
    }
    auto* l = EventListenerKeyboard::create();
    l->onKeyPressed = [this](KeyCode k, Event* e) { onKeyPressed(k, e); };
    l->onKeyReleased = [this](KeyCode k, Event* e) { onKeyReleased(k, e); };
    l->retain();
    _keyboardListener = l;
    _eventDispatcher->addEventListenerWithSceneGraphPriority(l, this);
}

bool Layer::onTouchBegan(Touch*, Event*) { return false; }
void Layer::onTouchMoved(Touch*, Event*) {}
void Layer::onTouchEnded(Touch*, Event*) {}
void Layer::onTouchCancelled(Touch*, Event*) {}
void Layer::onKeyPressed(KeyCode, Event*) {}
void Layer::onKeyReleased(KeyCode, Event*) {}

LayerColor* LayerColor::create() { return create(Color4B(0, 0, 0, 0)); }

LayerColor* LayerColor::create(const Color4B& color) {
    LayerColor* l = new LayerColor();
    if (l->initWithColor(color)) {
        l->autorelease();
        return l;
    }
    delete l;
    return nullptr;
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    LayerColor* l = new LayerColor();
    if (l->initWithColor(color, width, height)) {
        l->autorelease();
        return l;
    }
    delete l;
    return nullptr;
}

bool LayerColor::initWithColor(const Color4B& color) {
    Size s = Director::getInstance()->getWinSize();
    return initWithColor(color, s.width, s.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init()) return false;
    // Alpha travels separately as the node's opacity: Color4B(255, 0, 0, 128) becomes red with
    // opacity 128. The given size replaces the window size set by Layer::init.
    setColor(Color3B(color));
    setOpacity(color.a);
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::changeWidth(float width) { setContentSize(Size(width, _contentSize.height)); }
void LayerColor::changeHeight(float height) { setContentSize(Size(_contentSize.width, height)); }
void LayerColor::changeWidthAndHeight(float width, float height) { setContentSize(Size(width, height)); }

std::string LayerColor::getDescriptionDetails() const {
    char buf[64];
    // Prints the layer's own colour, before any parent's tint. The longest text, with three values
    // of 255, is 19 characters and fits the buffer.
    std::snprintf(buf, sizeof buf, "color=(%d,%d,%d)", _realColor.r, _realColor.g, _realColor.b);
    return buf;
}

}  // namespace eng
