/*
 * Adds touch handling, a pressed look, layout relative to the parent, and cloning to scene nodes.
 * A touch passes from the listener to onTouchBegan, which decides whether the widget takes it; the
 * handlers then update the highlight, tell the ancestors through propagateTouchEvent and run the
 * callbacks. Size changes end in applySize, from which onSizeChanged carries them to children laid
 * out in percent. Subclasses take part by overriding hooks such as getVirtualRendererSize,
 * copySpecialProperties and interceptTouchEvent.
 */
#include "platform/engine/ui/Widget.h"

#include <cstdio>

#include "platform/engine/input/EventDispatcher.h"
#include "platform/engine/input/EventListener.h"
#include "platform/engine/input/Touch.h"
#include "platform/engine/scene/Sprite.h"

namespace eng {
namespace ui {

Widget::Widget() = default;

// The widget holds its listener: code may take it off the dispatcher (removeEventListenersForTarget)
// while the widget lives on, and the widget must not reach a freed listener afterwards.
Widget::~Widget() {
    if (_touchListener) {
        // The listener's handlers capture a bare this, so it has to leave the dispatcher before
        // the widget is gone.
        _eventDispatcher->removeEventListener(_touchListener);
        safeReleaseNull(_touchListener);
    }
}

Widget* Widget::create() {
    auto* w = new Widget();
    w->init();
    w->autorelease();
    return w;
}

bool Widget::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setBright(true);
    return true;
}

// Touch -----------------------------------------------------------------------------------------

void Widget::setTouchEnabled(bool enabled) {
    // Without this return, enabling twice would create a second listener and lose the pointer to
    // the first.
    if (enabled == _touchEnabled) return;
    _touchEnabled = enabled;
    if (enabled) {
        _touchListener = EventListenerTouchOneByOne::create();
        // The widget's own reference, given back when touch is disabled or in the destructor.
        _touchListener->retain();
        _touchListener->setSwallowTouches(_swallowTouches);
        _touchListener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
        _touchListener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
        _touchListener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
        _touchListener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
        _eventDispatcher->addEventListenerWithSceneGraphPriority(_touchListener, this);
    } else {
        _eventDispatcher->removeEventListener(_touchListener);
        safeReleaseNull(_touchListener);
    }
}

void Widget::setSwallowTouches(bool swallow) {
    // Kept even while there is no listener; setTouchEnabled hands it to the next one.
    _swallowTouches = swallow;
    if (_touchListener) _touchListener->setSwallowTouches(swallow);
}

// One invisible node or disabled widget anywhere up to the root is enough to refuse a touch. Plain
// nodes are asked only for their visibility.
bool Widget::isAncestorsVisibleAndEnabled() const {
    for (const Node* n = this; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
        auto* w = dynamic_cast<const Widget*>(n);
        if (w && !w->isEnabled()) return false;
    }
    return true;
}

bool Widget::hitTest(const Vec2& worldPoint) const {
    // Nothing can be tapped on a widget without area (a button whose image is missing, say), not
    // even the one point where it stands.
    if (!(_contentSize.width > 0 && _contentSize.height > 0)) return false;
    // Nor on one scaled to nothing here or above (a collapsed drop-down): its transform has no
    // inverse, and the identity the inverse falls back to would take taps meant for others.
    const AffineTransform t = getNodeToWorldTransform();
    if (t.a * t.d - t.b * t.c == 0) return false;
    Vec2 p = convertToNodeSpace(worldPoint);
    // In node space the widget is an upright rectangle from the origin, however it is scaled or
    // rotated in the world.
    if (!Rect(0, 0, _contentSize.width, _contentSize.height).containsPoint(p)) return false;
    const Sprite* image = _alphaTouch ? getHitImageRenderer() : nullptr;
    // Without the alpha test, or without an image to test, the rectangle alone decides.
    if (!image) return true;
    const Size& drawn = image->getContentSize();
    // Scales the point from the widget's size to the image's own: (25, 10) on a 100 x 50 widget
    // with a 200 x 100 image becomes (50, 20). The divisors are above zero, as checked at the top.
    const Vec2 onImage(p.x / _contentSize.width * drawn.width, p.y / _contentSize.height * drawn.height);
    return image->getAlphaAt(onImage) != 0;
}

// The point must lie inside each clipping ancestor, so a child that sticks out of a clipped panel
// cannot be tapped on its hidden part.
bool Widget::isClippingParentContainsPoint(const Vec2& worldPoint) const {
    for (Node* n = getParent(); n; n = n->getParent()) {
        auto* w = dynamic_cast<Widget*>(n);
        if (!w || !w->isClipping()) continue;
        if (!w->hitTest(worldPoint)) return false;
    }
    return true;
}

bool Widget::onTouchBegan(Touch* touch, Event* event) {
    (void)event;
    _hitted = false;
    _touchBeganPosition = touch->getLocation();
    if (isAncestorsVisibleAndEnabled() && hitTest(_touchBeganPosition) &&
        isClippingParentContainsPoint(_touchBeganPosition)) {
        _hitted = true;
    }
    // A refused touch changes no highlight and reaches neither ancestors nor callbacks.
    if (!_hitted) return false;
    // A callback may remove the widget: keep it until the handler returns.
    retain();
    setHighlighted(true);
    propagateTouchEvent(TouchEventType::BEGAN, touch);
    pushDownEvent();
    release();
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event* event) {
    (void)event;
    _touchMovePosition = touch->getLocation();
    retain();
    // Sliding off the widget turns the highlight off, sliding back turns it on again. This comes
    // before the ancestors hear of the move, so one that clears the highlight in
    // interceptTouchEvent has the last word.
    setHighlighted(hitTest(_touchMovePosition));
    propagateTouchEvent(TouchEventType::MOVED, touch);
    moveEvent();
    release();
}

void Widget::onTouchEnded(Touch* touch, Event* event) {
    (void)event;
    _touchEndPosition = touch->getLocation();
    retain();
    propagateTouchEvent(TouchEventType::ENDED, touch);
    // Read after the ancestors have seen the end of the touch, since they may clear it, and before
    // the next line resets it. The flag decides between a tap and a cancel; the end position
    // itself is not tested.
    bool highlight = _highlight;
    setHighlighted(false);
    if (highlight) {
        releaseUpEvent();
    } else {
        cancelUpEvent();
    }
    release();
}

// Ends in cancelUpEvent whatever the highlight, so a cancelled touch gives no click.
void Widget::onTouchCancelled(Touch* touch, Event* event) {
    (void)event;
    retain();
    propagateTouchEvent(TouchEventType::CANCELED, touch);
    setHighlighted(false);
    cancelUpEvent();
    release();
}

void Widget::propagateTouchEvent(TouchEventType event, Touch* touch) {
    if (!_propagateTouchEvents) return;
    // Only the direct parent is asked: a plain node in between ends the chain.
    if (Widget* parent = getWidgetParent()) parent->interceptTouchEvent(event, this, touch);
}

// By default just hands the event on upwards, with sender still the widget that was touched. A
// container overrides this to act on touches of its descendants.
void Widget::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) {
    if (!_propagateTouchEvents) return;
    if (Widget* parent = getWidgetParent()) parent->interceptTouchEvent(event, sender, touch);
}

void Widget::pushDownEvent() {
    if (_touchEventCallback) _touchEventCallback(this, TouchEventType::BEGAN);
}

void Widget::moveEvent() {
    if (_touchEventCallback) _touchEventCallback(this, TouchEventType::MOVED);
}

void Widget::releaseUpEvent() {
    // Copies: the callback may replace itself or remove the widget.
    ccWidgetTouchCallback touch = _touchEventCallback;
    // Taken before the touch callback runs, so a click callback replaced in there counts from the
    // next tap.
    ccWidgetClickCallback click = _clickEventCallback;
    if (touch) touch(this, TouchEventType::ENDED);
    if (click) click(this);
}

void Widget::cancelUpEvent() {
    ccWidgetTouchCallback touch = _touchEventCallback;
    if (touch) touch(this, TouchEventType::CANCELED);
}

// State -----------------------------------------------------------------------------------------

void Widget::setEnabled(bool enabled) { _enabled = enabled; }

void Widget::setBright(bool bright) {
    _bright = bright;
    if (bright) {
        // NONE gets past the equality check in setBrightStyle, so the normal look is applied again
        // even if the style was NORMAL already.
        _brightStyle = BrightStyle::NONE;
        setBrightStyle(BrightStyle::NORMAL);
    } else {
        onPressStateChangedToDisabled();
    }
}

void Widget::setBrightStyle(BrightStyle style, bool byTouch) {
    if (_brightStyle == style) return;
    _brightStyle = style;
    switch (style) {
        case BrightStyle::NORMAL:
            onPressStateChangedToNormal(byTouch);
            break;
        case BrightStyle::HIGHLIGHT:
            onPressStateChangedToPressed(byTouch);
            break;
        default:
            break;
    }
}

// The flag is tracked even when the widget is not bright: it keeps its disabled look, but
// releasing on it still counts as a tap.
void Widget::setHighlighted(bool highlight) {
    if (highlight == _highlight) return;
    _highlight = highlight;
    if (_bright) {
        if (highlight) {
            _brightStyle = BrightStyle::HIGHLIGHT;
            onPressStateChangedToPressed(true);
        } else {
            _brightStyle = BrightStyle::NORMAL;
            onPressStateChangedToNormal(true);
        }
    } else {
        onPressStateChangedToDisabled();
    }
}

// Geometry --------------------------------------------------------------------------------------

void Widget::applySize(const Size& size) {
    // Leaves _customSize alone, so a measured size does not overwrite the requested one. The Node
    // version is named because Widget::setContentSize itself ends up here.
    Node::setContentSize(size);
    onSizeChanged();
}

void Widget::setContentSize(const Size& size) {
    // Remembered even while the natural size is in use, so that ignoreContentAdaptWithSize(false)
    // can bring it back.
    _customSize = size;
    if (_ignoreSize) {
        applySize(getVirtualRendererSize());
    } else {
        applySize(size);
    }
    if (Node* p = getParent()) {
        const Size& ps = p->getContentSize();
        // Keeps the fraction in step with the requested size: 50 x 20 in a 200 x 100 parent gives
        // (0.25, 0.2). An empty parent side gives 0 rather than a division by zero.
        _sizePercent = Vec2(ps.width > 0 ? _customSize.width / ps.width : 0.0f,
                            ps.height > 0 ? _customSize.height / ps.height : 0.0f);
    }
}

void Widget::setSizePercent(const Vec2& percent) {
    _sizePercent = percent;
    _sizeType = SizeType::PERCENT;
    // Without a parent the fraction is only stored, and onEnter resolves it later.
    if (Node* p = getParent()) updateSizeAndPosition(p->getContentSize());
}

void Widget::setPosition(const Vec2& position) {
    if (Node* p = getParent()) {
        const Size& ps = p->getContentSize();
        // In a parent without area the former fraction is kept, as none can be computed.
        if (ps.width > 0 && ps.height > 0) {
            _positionPercent = Vec2(position.x / ps.width, position.y / ps.height);
        }
    }
    Node::setPosition(position);
}

void Widget::setPositionPercent(const Vec2& percent) {
    _positionPercent = percent;
    _positionType = PositionType::PERCENT;
    if (Node* p = getParent()) {
        const Size& ps = p->getContentSize();
        // Goes to Node directly, because Widget::setPosition would work the fraction out again
        // from the product.
        Node::setPosition(Vec2(ps.width * percent.x, ps.height * percent.y));
    }
}

void Widget::setPositionType(PositionType type) {
    _positionType = type;
    // Moves the widget at once to the fraction that earlier setPosition calls kept up to date.
    if (type == PositionType::PERCENT) setPositionPercent(_positionPercent);
}

void Widget::ignoreContentAdaptWithSize(bool ignore) {
    _ignoreSize = ignore;
    applySize(ignore ? getVirtualRendererSize() : _customSize);
}

// Size and position follow the parent independently, each only if its type is PERCENT. In a 200 x
// 100 parent, a size fraction of (0.5, 0.25) gives 100 x 25.
void Widget::updateSizeAndPosition(const Size& parentSize) {
    if (_sizeType == SizeType::PERCENT) {
        Size s(parentSize.width * _sizePercent.x, parentSize.height * _sizePercent.y);
        _customSize = s;
        applySize(_ignoreSize ? getVirtualRendererSize() : s);
    }
    if (_positionType == PositionType::PERCENT) {
        Node::setPosition(
            Vec2(parentSize.width * _positionPercent.x, parentSize.height * _positionPercent.y));
    }
}

void Widget::onSizeChanged() {
    // Walks _children, not getChildren(), which a subclass such as ScrollView redirects to its
    // inner container. Each child resized here runs its own onSizeChanged, so the layout works its
    // way down the tree.
    for (Node* c : _children) {
        if (auto* w = dynamic_cast<Widget*>(c)) w->updateSizeAndPosition(_contentSize);
    }
}

Widget* Widget::getWidgetParent() const { return dynamic_cast<Widget*>(getParent()); }

void Widget::onEnter() {
    if (Node* p = getParent()) {
        // Resolves fractions set before there was a parent, ahead of Node::onEnter.
        if (_sizeType == SizeType::PERCENT || _positionType == PositionType::PERCENT) {
            updateSizeAndPosition(p->getContentSize());
        }
    }
    Node::onEnter();
}

void Widget::onExit() {
    // A finger still on the widget is forgotten with it.
    _highlight = false;
    Node::onExit();
}

std::string Widget::getDescriptionDetails() const {
    std::string s;
    if (_touchEnabled) s += "touch";
    if (!_enabled) s += s.empty() ? "disabled" : " disabled";
    return s;
}

// Clone -----------------------------------------------------------------------------------------

Widget* Widget::clone() {
    Widget* w = createCloneInstance();
    w->copyProperties(this);
    w->copyClonedWidgetChildren(this);
    return w;
}

Widget* Widget::createCloneInstance() { return Widget::create(); }

void Widget::copySpecialProperties(Widget* model) { (void)model; }

void Widget::copyClonedWidgetChildren(Widget* model) {
    for (Node* c : model->getChildren()) {
        auto* w = dynamic_cast<Widget*>(c);
        // Internal children and plain nodes are passed over. The rest are cloned recursively, with
        // their order and name kept.
        if (w && !w->isInternalChild()) addChild(w->clone(), w->getLocalZOrder(), w->getName());
    }
}

// The touch and click callbacks are not among the copied properties, so a clone has to be given
// its own.
void Widget::copyProperties(Widget* model) {
    setEnabled(model->isEnabled());
    setVisible(model->isVisible());
    setBright(model->isBright());
    // Creates a listener of the clone's own; the model's is not shared.
    setTouchEnabled(model->isTouchEnabled());
    setSwallowTouches(model->isSwallowTouches());
    _propagateTouchEvents = model->_propagateTouchEvents;
    setLocalZOrder(model->getLocalZOrder());
    setTag(model->getTag());
    setName(model->getName());
    setUserData(model->getUserData());
    _callbackName = model->_callbackName;
    _callbackType = model->_callbackType;
    _layoutFile = model->_layoutFile;
    _ignoreSize = model->_ignoreSize;
    _flippedX = model->_flippedX;
    _flippedY = model->_flippedY;
    _alphaTouch = model->_alphaTouch;
    // Assigned directly, since setSizePercent and setPositionPercent would force the type to
    // PERCENT.
    _sizeType = model->_sizeType;
    _sizePercent = model->_sizePercent;
    _positionType = model->_positionType;
    _positionPercent = model->_positionPercent;
    setAnchorPoint(model->getAnchorPoint());
    setIgnoreAnchorPointForPosition(model->isIgnoreAnchorPointForPosition());
    Node::setPosition(model->getPosition());
    _customSize = model->_customSize;
    setScaleX(model->getScaleX());
    setScaleY(model->getScaleY());
    setRotation(model->getRotation());
    setColor(model->getColor());
    setOpacity(model->getOpacity());
    setCascadeColorEnabled(model->isCascadeColorEnabled());
    setCascadeOpacityEnabled(model->isCascadeOpacityEnabled());
    copySpecialProperties(model);
    // Sizes last: the special properties may have loaded the content that a natural size needs.
    applySize(_ignoreSize ? getVirtualRendererSize() : model->getContentSize());
}

}  // namespace ui
}  // namespace eng

namespace eng {
namespace ui {

void Widget::addRendererChild(Node* renderer, int zOrder) {
    addChild(renderer, zOrder);
    // Listing the node here is what makes removeAllChildrenWithCleanup spare it.
    _rendererChildren.push_back(renderer);
}

bool Widget::isRendererChild(const Node* node) const {
    for (const Node* r : _rendererChildren)
        if (r == node) return true;
    return false;
}

void Widget::removeAllChildrenWithCleanup(bool cleanup) {
    // With no renderers to spare, the base class can clear everything at once.
    if (_rendererChildren.empty()) {
        Node::removeAllChildrenWithCleanup(cleanup);
        return;
    }
    // Collected first, because removeChild changes the list that the loop walks.
    std::vector<Node*> added;
    for (Node* child : getChildren())
        if (!isRendererChild(child)) added.push_back(child);
    for (Node* child : added) removeChild(child, cleanup);
}

}  // namespace ui
}  // namespace eng
