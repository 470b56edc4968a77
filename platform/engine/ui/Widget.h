#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/scene/Node.h"

namespace eng {

class EventListenerTouchOneByOne;
class Event;
class Sprite;

namespace ui {

// Base of every UI widget. A widget with touch enabled registers its own one-by-one touch
// listener (scene-graph priority, swallowing by default). It claims a touch that begins on it while
// it and all its ancestors are visible and enabled, and the point lies inside every clipping
// parent. The touch callback gets BEGAN, MOVED, then ENDED when the finger is lifted inside the
// widget, CANCELED when it is lifted outside (or a scroll view took the touch over).
class Widget : public Node {
  public:
    enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };
    enum class BrightStyle { NONE, NORMAL, HIGHLIGHT };
    enum class SizeType { ABSOLUTE, PERCENT };
    enum class PositionType { ABSOLUTE, PERCENT };
    enum class TextureResType { LOCAL = 0, PLIST = 1 };
    using ccWidgetTouchCallback = std::function<void(Ref*, TouchEventType)>;
    using ccWidgetClickCallback = std::function<void(Ref*)>;

    static Widget* create();
    bool init() override;

    // Touch ---------------------------------------------------------------------------------
    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return _touchEnabled; }
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return _swallowTouches; }
    // Whether touch events also go up to the widget parents' interceptTouchEvent (on by default).
    void setPropagateTouchEvents(bool propagate) { _propagateTouchEvents = propagate; }
    bool isPropagateTouchEvents() const { return _propagateTouchEvents; }
    void addTouchEventListener(const ccWidgetTouchCallback& callback) { _touchEventCallback = callback; }
    const ccWidgetTouchCallback& getTouchEventListener() const { return _touchEventCallback; }
    // Called once for an ENDED touch, after the touch callback.
    void addClickEventListener(const ccWidgetClickCallback& callback) { _clickEventCallback = callback; }

    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    // A child's touch passed up from the widget that claimed it; containers (scroll views) take it
    // over. The base passes it further up.
    virtual void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch);

    // The point (world space) lies in the widget's content rectangle.
    virtual bool hitTest(const Vec2& worldPoint) const;
    // Alpha-tested hits: a point on a fully transparent pixel of the widget's image (a button's
    // normal image, an image view's picture) misses the widget, so the touch goes on to what lies
    // below. Where the image's pixels are not known the widget's box alone decides. Off by default.
    void setAlphaTouchEnabled(bool enabled) { _alphaTouch = enabled; }
    bool isAlphaTouchEnabled() const { return _alphaTouch; }
    // The point lies inside every clipping ancestor (layouts with clipping, scroll views).
    bool isClippingParentContainsPoint(const Vec2& worldPoint) const;
    // Whether the widget cuts its children to its rectangle (touches outside it miss them too).
    virtual bool isClipping() const { return false; }
    const Vec2& getTouchBeganPosition() const { return _touchBeganPosition; }
    const Vec2& getTouchMovePosition() const { return _touchMovePosition; }
    const Vec2& getTouchEndPosition() const { return _touchEndPosition; }

    // State ---------------------------------------------------------------------------------
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }
    void setBright(bool bright);
    bool isBright() const { return _bright; }
    // byTouch is passed to the press-state hook the style calls.
    void setBrightStyle(BrightStyle style, bool byTouch = false);
    BrightStyle getBrightStyle() const { return _brightStyle; }
    // Highlight follows the finger; a change calls the pressed or normal hook with byTouch true.
    void setHighlighted(bool highlight);
    bool isHighlighted() const { return _highlight; }
    void setFocused(bool focused) { _focused = focused; }
    bool isFocused() const { return _focused; }

    // Geometry ------------------------------------------------------------------------------
    void setContentSize(const Size& size) override;
    virtual void setSizePercent(const Vec2& percent);
    const Vec2& getSizePercent() const { return _sizePercent; }
    void setSizeType(SizeType type) { _sizeType = type; }
    SizeType getSizeType() const { return _sizeType; }
    void setPosition(const Vec2& position) override;
    using Node::setPosition;
    void setPositionPercent(const Vec2& percent);
    const Vec2& getPositionPercent() const { return _positionPercent; }
    void setPositionType(PositionType type);
    PositionType getPositionType() const { return _positionType; }
    // When set, the widget takes the natural size of what it shows (image, text); else the size
    // given by setContentSize.
    virtual void ignoreContentAdaptWithSize(bool ignore);
    bool isIgnoreContentAdaptWithSize() const { return _ignoreSize; }
    // The size the widget had before adapting to its content (what setContentSize was given).
    const Size& getCustomSize() const { return _customSize; }
    // Size and position from the percentages, against the parent's size.
    virtual void updateSizeAndPosition(const Size& parentSize);
    Size getLayoutSize() { return getContentSize(); }
    Widget* getWidgetParent() const;
    Vec2 getWorldPosition() const { return convertToWorldSpaceAR(Vec2::ZERO); }

    void setFlippedX(bool flipped) { _flippedX = flipped; }
    void setFlippedY(bool flipped) { _flippedY = flipped; }
    bool isFlippedX() const { return _flippedX; }
    bool isFlippedY() const { return _flippedY; }

    // The string the layout gave the widget for the game's own use.
    void setCallbackName(const std::string& name) { _callbackName = name; }
    const std::string& getCallbackName() const { return _callbackName; }
    void setCallbackType(const std::string& type) { _callbackType = type; }
    const std::string& getCallbackType() const { return _callbackType; }

    // Clone: a deep copy of the widget and its widget children, with names, tags and properties,
    // but no callbacks. Subclasses override createCloneInstance and copySpecialProperties.
    Widget* clone();
    virtual Widget* createCloneInstance();
    virtual void copySpecialProperties(Widget* model);
    virtual void copyClonedWidgetChildren(Widget* model);
    void copyProperties(Widget* model);
    // A part of its parent widget (a title, an inner container): not cloned as a child.
    void setInternalChild(bool internal) { _internalChild = internal; }
    bool isInternalChild() const { return _internalChild; }

    // The layout file the widget came from (set on the root of every loaded layout).
    void setLayoutFile(const std::string& csbName) { _layoutFile = csbName; }
    const std::string& getLayoutFile() const { return _layoutFile; }

    // Takes away the children the game added; the widget's own renderers (its picture, a
    // button's states, a bar's fill) stay, since the widget keeps pointers to them.
    void removeAllChildrenWithCleanup(bool cleanup) override;
    using Node::removeAllChildren;

    void onEnter() override;
    void onExit() override;
    std::string getDescription() const override { return "Widget"; }
    std::string getDescriptionDetails() const override;

  protected:
    Widget();
    ~Widget() override;

    // Press-state hooks. byTouch tells a finger from code (setBrightStyle).
    virtual void onPressStateChangedToNormal(bool byTouch) { (void)byTouch; }
    virtual void onPressStateChangedToPressed(bool byTouch) { (void)byTouch; }
    virtual void onPressStateChangedToDisabled() {}
    // The widget's size changed (by code, percent or adapting to content).
    virtual void onSizeChanged();
    // The natural size of what the widget shows; ignoreContentAdaptWithSize(true) takes it.
    virtual Size getVirtualRendererSize() const { return _contentSize; }
    // The image an alpha-tested hit looks at, taken as drawn over the widget's content size.
    virtual Sprite* getHitImageRenderer() const { return nullptr; }
    void applySize(const Size& size);
    // Adds one of the widget's own renderers: a child that removeAllChildren leaves in place.
    void addRendererChild(Node* renderer, int zOrder);
    bool isRendererChild(const Node* node) const;

    virtual void pushDownEvent();
    virtual void moveEvent();
    virtual void releaseUpEvent();
    virtual void cancelUpEvent();
    void propagateTouchEvent(TouchEventType event, Touch* touch);
    bool isAncestorsVisibleAndEnabled() const;

    bool _enabled = true;
    bool _bright = true;
    bool _touchEnabled = false;
    bool _swallowTouches = true;
    bool _propagateTouchEvents = true;
    bool _highlight = false;
    bool _focused = false;
    bool _hitted = false;
    bool _ignoreSize = false;
    bool _flippedX = false;
    bool _flippedY = false;
    bool _internalChild = false;
    bool _alphaTouch = false;
    std::vector<Node*> _rendererChildren;  // children too: the list holds no reference of its own
    BrightStyle _brightStyle = BrightStyle::NONE;
    SizeType _sizeType = SizeType::ABSOLUTE;
    PositionType _positionType = PositionType::ABSOLUTE;
    Vec2 _sizePercent;
    Vec2 _positionPercent;
    Size _customSize;
    Vec2 _touchBeganPosition;
    Vec2 _touchMovePosition;
    Vec2 _touchEndPosition;
    std::string _callbackName;
    std::string _callbackType;
    std::string _layoutFile;
    EventListenerTouchOneByOne* _touchListener = nullptr;
    ccWidgetTouchCallback _touchEventCallback;
    ccWidgetClickCallback _clickEventCallback;
};

}  // namespace ui
}  // namespace eng
