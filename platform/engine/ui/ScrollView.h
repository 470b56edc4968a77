#pragma once

#include <functional>

#include "platform/engine/ui/Layout.h"

namespace eng {
namespace ui {

// A window on a larger inner container. Children added to the scroll view go into the container,
// and its children queries (getChildren, getChildrenCount, look-ups) answer for the container.
// A drag moves the container (within its bounds, or past them with bounce on, springing back in
// BOUNCE_TIME on release); there is no fling. A touch that began on a child widget is taken over
// once the finger has moved more than TAKE_OVER_DISTANCE points from where it began: the child loses
// its highlight (its touch ends as CANCELED) and the drag scrolls the view.
class ScrollView : public Layout {
  public:
    static constexpr float TAKE_OVER_DISTANCE = 5.0f;
    static constexpr float BOUNCE_TIME = 0.3f;

    enum class Direction { NONE, VERTICAL, HORIZONTAL, BOTH };
    enum class EventType {
        SCROLL_TO_TOP,
        SCROLL_TO_BOTTOM,
        SCROLL_TO_LEFT,
        SCROLL_TO_RIGHT,
        SCROLLING,
        BOUNCE_TOP,
        BOUNCE_BOTTOM,
        BOUNCE_LEFT,
        BOUNCE_RIGHT,
        CONTAINER_MOVED,
        AUTOSCROLL_ENDED
    };
    using ccScrollViewCallback = std::function<void(Ref*, EventType)>;

    static ScrollView* create();
    bool init() override;

    virtual void setDirection(Direction direction) { _direction = direction; }
    Direction getDirection() const { return _direction; }
    Layout* getInnerContainer() const { return _innerContainer; }
    // Never smaller than the view; the top edge stays where it was.
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const;
    void setInnerContainerPosition(const Vec2& position);
    const Vec2& getInnerContainerPosition() const;
    void setBounceEnabled(bool enabled) { _bounceEnabled = enabled; }
    bool isBounceEnabled() const { return _bounceEnabled; }
    void setInertiaScrollEnabled(bool enabled) { _inertia = enabled; }
    bool isInertiaScrollEnabled() const { return _inertia; }
    void setScrollBarEnabled(bool enabled) { _scrollBar = enabled; }
    bool isScrollBarEnabled() const { return _scrollBar; }
    void addEventListener(const ccScrollViewCallback& callback) { _scrollCallback = callback; }

    void jumpToTop();
    void jumpToBottom();
    void jumpToLeft();
    void jumpToRight();
    // 0 is the top (left), 100 the bottom (right).
    void jumpToPercentVertical(float percent);
    void jumpToPercentHorizontal(float percent);
    void scrollToTop(float time, bool attenuated);
    void scrollToBottom(float time, bool attenuated);
    void scrollToLeft(float time, bool attenuated);
    void scrollToRight(float time, bool attenuated);
    void scrollToPercentVertical(float percent, float time, bool attenuated);
    void scrollToPercentHorizontal(float percent, float time, bool attenuated);
    bool isAutoScrolling() const { return _autoScrolling; }
    void stopAutoScroll();
    // 0 at the top (left), 100 at the bottom (right).
    float getScrolledPercentVertical() const;
    float getScrolledPercentHorizontal() const;

    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    // The rows: the container's children (the container itself is the view's own child).
    Vector<Node*>& getChildren() override;
    const Vector<Node*>& getChildren() const override;
    ssize_t getChildrenCount() const override;
    Node* getChildByTag(int tag) const override;
    Node* getChildByName(const std::string& name) const override;
    using Node::getChildByName;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren() override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) override;
    void update(float dt) override;

    std::string getDescription() const override { return "ScrollView"; }

  protected:
    ScrollView() = default;
    void onSizeChanged() override;
    Widget* createCloneInstance() override { return ScrollView::create(); }
    void copySpecialProperties(Widget* model) override;
    void copyClonedWidgetChildren(Widget* model) override;

    // Bounds of the container's position.
    float minX() const;
    float minY() const;
    Vec2 clampPosition(const Vec2& p) const;
    void moveContainer(const Vec2& position);
    void startAutoScroll(const Vec2& target, float time, bool attenuated);
    virtual void handlePressLogic(Touch* touch);
    virtual void handleMoveLogic(Touch* touch);
    virtual void handleReleaseLogic(Touch* touch);
    virtual void onAutoScrollEnded() {}
    void sendEvent(EventType type);

    Layout* _innerContainer = nullptr;
    Direction _direction = Direction::VERTICAL;
    bool _bounceEnabled = false;
    bool _inertia = true;
    bool _scrollBar = true;
    bool _dragging = false;
    bool _takenOver = false;
    bool _autoScrolling = false;
    bool _autoAttenuated = false;
    bool _autoIsBounce = false;
    Vec2 _autoStart;
    Vec2 _autoTarget;
    float _autoTime = 0.0f;
    float _autoElapsed = 0.0f;
    ccScrollViewCallback _scrollCallback;
};

}  // namespace ui
}  // namespace eng
