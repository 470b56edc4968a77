/*
 * Shows a part of a larger inner container and scrolls by moving that container, while the child
 * methods pass their work on to it. The container's x runs from minX() at the right end to 0 at
 * the left, and its y from minY() at the top to 0 at the bottom. Jumps, drags and auto scrolls all
 * move it through moveContainer, which sends the events. Touches arrive either on the view itself
 * or through interceptTouchEvent from widgets inside it, and both ways lead to the same press,
 * move and release handlers. Listeners may let go of the view, so it retains itself around events
 * that are followed by more work.
 */
#include "platform/engine/ui/ScrollView.h"

#include <algorithm>

#include "platform/engine/input/Touch.h"

namespace eng {
namespace ui {

ScrollView* ScrollView::create() {
    auto* w = new ScrollView();
    w->init();
    w->autorelease();
    return w;
}

bool ScrollView::init() {
    if (!Layout::init()) return false;
    setAnchorPoint(Vec2::ZERO);
    _clippingEnabled = true;
    _innerContainer = Layout::create();
    _innerContainer->setInternalChild(true);
    _innerContainer->setAnchorPoint(Vec2::ZERO);
    // Calls the Node version directly, because this class's own addChild would add the container
    // to itself.
    Node::addChild(_innerContainer, 1, std::string());
    setTouchEnabled(true);
    return true;
}

// Children go into the container ------------------------------------------------------------

void ScrollView::addChild(Node* child) { _innerContainer->addChild(child); }
void ScrollView::addChild(Node* child, int localZOrder) { _innerContainer->addChild(child, localZOrder); }
void ScrollView::addChild(Node* child, int localZOrder, int tag) {
    _innerContainer->addChild(child, localZOrder, tag);
}
void ScrollView::addChild(Node* child, int localZOrder, const std::string& name) {
    _innerContainer->addChild(child, localZOrder, name);
}
// Before init made the container, the view's own (empty) list answers.
Vector<Node*>& ScrollView::getChildren() {
    return _innerContainer ? _innerContainer->getChildren() : _children;
}
const Vector<Node*>& ScrollView::getChildren() const {
    return _innerContainer ? _innerContainer->getChildren() : _children;
}
ssize_t ScrollView::getChildrenCount() const {
    return _innerContainer ? _innerContainer->getChildrenCount() : Node::getChildrenCount();
}
Node* ScrollView::getChildByTag(int tag) const { return _innerContainer->getChildByTag(tag); }
Node* ScrollView::getChildByName(const std::string& name) const {
    return _innerContainer->getChildByName(name);
}
void ScrollView::removeChild(Node* child, bool cleanup) {
    // The container has to stay, since most methods here use it without a null check.
    if (child == _innerContainer) return;
    _innerContainer->removeChild(child, cleanup);
}
void ScrollView::removeAllChildren() { _innerContainer->removeAllChildren(); }
void ScrollView::removeAllChildrenWithCleanup(bool cleanup) {
    _innerContainer->removeAllChildrenWithCleanup(cleanup);
}

// Geometry ------------------------------------------------------------------------------------

void ScrollView::onSizeChanged() {
    Layout::onSizeChanged();
    // The size can change before init has made the container.
    if (!_innerContainer) return;
    const Size& in = _innerContainer->getContentSize();
    // Applying the container's own size again stretches it to the new view size where needed and
    // brings its position back into range. The reference is to the container's live size, which
    // setInnerContainerSize reads before changing it.
    setInnerContainerSize(in);
}

void ScrollView::setInnerContainerSize(const Size& size) {
    // The container is never made smaller than the view, which keeps minX() and minY() at or below
    // 0.
    Size s(std::max(size.width, _contentSize.width), std::max(size.height, _contentSize.height));
    const Size old = _innerContainer->getContentSize();
    Vec2 pos = _innerContainer->getPosition();
    // Keep the top edge: the distance from the container's top to the view's top stays.
    float topOffset = old.height + pos.y;
    _innerContainer->setContentSize(s);
    // On the first sizing there is no old top edge to keep, so the container starts at the top: a
    // view 100 high and a container of 400 give y = -300.
    if (old.width == 0 && old.height == 0) topOffset = _contentSize.height;
    // With a view 100 high and a container of 300 at y = -200, the top offset is 100. Growing to
    // 400 gives y = -300, so the top is still in sight.
    _innerContainer->setPosition(clampPosition(Vec2(pos.x, topOffset - s.height)));
}

const Size& ScrollView::getInnerContainerSize() const { return _innerContainer->getContentSize(); }

void ScrollView::setInnerContainerPosition(const Vec2& position) { moveContainer(position); }

const Vec2& ScrollView::getInnerContainerPosition() const { return _innerContainer->getPosition(); }

float ScrollView::minX() const { return _contentSize.width - _innerContainer->getContentSize().width; }
// Here the container's top edge meets the view's: a view of 100 and a container of 400 give -300.
float ScrollView::minY() const { return _contentSize.height - _innerContainer->getContentSize().height; }

Vec2 ScrollView::clampPosition(const Vec2& p) const {
    return Vec2(std::min(0.0f, std::max(minX(), p.x)), std::min(0.0f, std::max(minY(), p.y)));
}

void ScrollView::sendEvent(EventType type) {
    // A copy, so the running function survives if the listener replaces the callback.
    ccScrollViewCallback cb = _scrollCallback;
    if (cb) cb(this, type);
}

// Moves the container without clamping, so a drag can go past the edges. The edge events are sent
// only when the move reaches or crosses an edge: with minY() at -300, going from -250 to -300
// sends SCROLL_TO_TOP, and going on from there doesn't send it again. A move to the same position
// sends nothing.
void ScrollView::moveContainer(const Vec2& position) {
    Vec2 old = _innerContainer->getPosition();
    if (old == position) return;
    _innerContainer->setPosition(position);
    // A listener may drop the last outside reference, and more events follow the first.
    retain();
    sendEvent(EventType::CONTAINER_MOVED);
    if (position.y >= 0.0f && old.y < 0.0f) sendEvent(EventType::SCROLL_TO_BOTTOM);
    if (position.y <= minY() && old.y > minY()) sendEvent(EventType::SCROLL_TO_TOP);
    if (position.x >= 0.0f && old.x < 0.0f) sendEvent(EventType::SCROLL_TO_LEFT);
    if (position.x <= minX() && old.x > minX()) sendEvent(EventType::SCROLL_TO_RIGHT);
    release();
}

float ScrollView::getScrolledPercentVertical() const {
    float m = minY();
    // Y is lowest at the top, hence the inversion: with m at -300, y = -300 gives 0, y = -75 gives
    // 75 and y = 0 gives 100. If nothing can scroll the answer is 0, which also avoids dividing by
    // zero.
    return m >= 0.0f ? 0.0f : (1.0f - _innerContainer->getPositionY() / m) * 100.0f;
}

float ScrollView::getScrolledPercentHorizontal() const {
    float m = minX();
    // No inversion here, since x is 0 at the left end: -75 of -300 is 25.
    return m >= 0.0f ? 0.0f : _innerContainer->getPositionX() / m * 100.0f;
}

// Jumps and animated scrolls --------------------------------------------------------------------

void ScrollView::jumpToTop() { moveContainer(Vec2(_innerContainer->getPositionX(), minY())); }
void ScrollView::jumpToBottom() { moveContainer(Vec2(_innerContainer->getPositionX(), 0.0f)); }
void ScrollView::jumpToLeft() { moveContainer(Vec2(0.0f, _innerContainer->getPositionY())); }
void ScrollView::jumpToRight() { moveContainer(Vec2(minX(), _innerContainer->getPositionY())); }

void ScrollView::jumpToPercentVertical(float percent) {
    // The reverse of getScrolledPercentVertical: 75 percent with minY() at -300 gives -75. A
    // percentage outside 0 to 100 leads past the edges.
    moveContainer(Vec2(_innerContainer->getPositionX(), minY() * (1.0f - percent / 100.0f)));
}

void ScrollView::jumpToPercentHorizontal(float percent) {
    moveContainer(Vec2(minX() * percent / 100.0f, _innerContainer->getPositionY()));
}

void ScrollView::startAutoScroll(const Vec2& target, float time, bool attenuated) {
    _autoIsBounce = false;
    // Without a duration the scroll ends at once but sends the same notices as a timed one. It
    // also keeps a zero time out of the division in update.
    if (time <= 0.0f) {
        _autoScrolling = false;
        moveContainer(target);
        retain();
        sendEvent(EventType::AUTOSCROLL_ENDED);
        onAutoScrollEnded();
        release();
        return;
    }
    _autoScrolling = true;
    // The start is fixed here, and update computes each position from it, so no rounding errors
    // add up from frame to frame.
    _autoStart = _innerContainer->getPosition();
    _autoTarget = target;
    _autoTime = time;
    _autoElapsed = 0.0f;
    _autoAttenuated = attenuated;
    scheduleUpdate();
}

// Stops where the container is, without AUTOSCROLL_ENDED or onAutoScrollEnded; update sends those
// itself when the target is reached.
void ScrollView::stopAutoScroll() {
    if (!_autoScrolling) return;
    _autoScrolling = false;
    unscheduleUpdate();
}

void ScrollView::update(float dt) {
    if (!_autoScrolling) return;
    _autoElapsed += dt;
    float t = std::min(1.0f, _autoElapsed / _autoTime);
    // Attenuated scrolls start fast and slow down: half the time covers 1 - 0.5 * 0.5 = 0.75 of
    // the way.
    float k = _autoAttenuated ? 1.0f - (1.0f - t) * (1.0f - t) : t;
    moveContainer(_autoStart + (_autoTarget - _autoStart) * k);
    if (t >= 1.0f) {
        // Lands exactly on the target even if the computed position is off by a rounding error; if
        // it isn't, this does nothing.
        moveContainer(_autoTarget);
        // Stopped before the notices go out, so that a scroll started by a listener isn't
        // cancelled here.
        stopAutoScroll();
        retain();
        sendEvent(EventType::AUTOSCROLL_ENDED);
        onAutoScrollEnded();
        release();
    }
}

void ScrollView::scrollToTop(float time, bool attenuated) {
    // The target is worked out now; a container resized during the scroll doesn't change it.
    startAutoScroll(Vec2(_innerContainer->getPositionX(), minY()), time, attenuated);
}
void ScrollView::scrollToBottom(float time, bool attenuated) {
    startAutoScroll(Vec2(_innerContainer->getPositionX(), 0.0f), time, attenuated);
}
void ScrollView::scrollToLeft(float time, bool attenuated) {
    startAutoScroll(Vec2(0.0f, _innerContainer->getPositionY()), time, attenuated);
}
void ScrollView::scrollToRight(float time, bool attenuated) {
    startAutoScroll(Vec2(minX(), _innerContainer->getPositionY()), time, attenuated);
}
void ScrollView::scrollToPercentVertical(float percent, float time, bool attenuated) {
    startAutoScroll(Vec2(_innerContainer->getPositionX(), minY() * (1.0f - percent / 100.0f)), time,
                    attenuated);
}
void ScrollView::scrollToPercentHorizontal(float percent, float time, bool attenuated) {
    startAutoScroll(Vec2(minX() * percent / 100.0f, _innerContainer->getPositionY()), time, attenuated);
}

// Dragging --------------------------------------------------------------------------------------

void ScrollView::handlePressLogic(Touch* touch) {
    (void)touch;
    // A finger put down during an auto scroll halts it, and the drag goes on from that position.
    stopAutoScroll();
    _dragging = true;
}

void ScrollView::handleMoveLogic(Touch* touch) {
    if (!_dragging) return;
    Vec2 d = touch->getDelta();
    // Drops the part of the movement across the scroll direction, so a slanted drag stays on its
    // axis.
    if (_direction == Direction::VERTICAL) d.x = 0.0f;
    if (_direction == Direction::HORIZONTAL) d.y = 0.0f;
    if (_direction == Direction::NONE) return;
    Vec2 p = _innerContainer->getPosition() + d;
    if (!_bounceEnabled) {
        p = clampPosition(p);
    } else {
        // Past the bounds the container follows the finger at half speed.
        Vec2 c = clampPosition(p);
        // The whole overshoot is halved on each move, including the part from earlier moves: 8
        // past the edge plus a move of 10 gives 9.
        p = c + (p - c) * 0.5f;
    }
    // moveContainer's own reference ends with its call, and SCROLLING is still to be sent. That
    // event also goes out when clamping left the container in place.
    retain();
    moveContainer(p);
    sendEvent(EventType::SCROLLING);
    release();
}

void ScrollView::handleReleaseLogic(Touch* touch) {
    (void)touch;
    // Only the first release after a press counts; a further one finds the flag cleared.
    if (!_dragging) return;
    _dragging = false;
    Vec2 p = _innerContainer->getPosition();
    Vec2 c = clampPosition(p);
    // Inside the bounds the container just stays where it was let go. Past them, each side that
    // was passed gets its event, two in a corner, and an auto scroll brings the container back.
    if (c != p) {
        retain();
        if (p.y > 0.0f) sendEvent(EventType::BOUNCE_BOTTOM);
        if (p.y < minY()) sendEvent(EventType::BOUNCE_TOP);
        if (p.x > 0.0f) sendEvent(EventType::BOUNCE_LEFT);
        if (p.x < minX()) sendEvent(EventType::BOUNCE_RIGHT);
        startAutoScroll(c, BOUNCE_TIME, true);
        // Set after the call, because startAutoScroll clears it.
        _autoIsBounce = true;
        release();
    }
}

bool ScrollView::onTouchBegan(Touch* touch, Event* event) {
    bool hit = Layout::onTouchBegan(touch, event);
    // A touch that misses the view starts no drag, so later moves are ignored.
    if (hit) handlePressLogic(touch);
    return hit;
}

void ScrollView::onTouchMoved(Touch* touch, Event* event) {
    Layout::onTouchMoved(touch, event);
    handleMoveLogic(touch);
}

void ScrollView::onTouchEnded(Touch* touch, Event* event) {
    Layout::onTouchEnded(touch, event);
    handleReleaseLogic(touch);
}

void ScrollView::onTouchCancelled(Touch* touch, Event* event) {
    Layout::onTouchCancelled(touch, event);
    // A cancelled touch ends like a normal one, so a container pulled past its edge still returns.
    handleReleaseLogic(touch);
}

void ScrollView::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) {
    // The view's own touches already reach the handlers through the onTouch methods and would
    // count twice.
    if (sender == this) return;
    switch (event) {
        case TouchEventType::BEGAN:
            _takenOver = false;
            handlePressLogic(touch);
            break;
        case TouchEventType::MOVED:
            // Until the finger is further than TAKE_OVER_DISTANCE from where it went down, the
            // child keeps the touch and nothing scrolls. After that the view holds on to it until
            // the end, even if the finger comes back.
            if (!_takenOver &&
                touch->getLocation().distance(sender->getTouchBeganPosition()) > TAKE_OVER_DISTANCE) {
                _takenOver = true;
            }
            if (_takenOver) {
                sender->setHighlighted(false);
                handleMoveLogic(touch);
            }
            break;
        case TouchEventType::ENDED:
        case TouchEventType::CANCELED:
            if (_takenOver) sender->setHighlighted(false);
            _takenOver = false;
            // Runs even if the view never took over, since BEGAN has already started a drag that
            // must be ended.
            handleReleaseLogic(touch);
            break;
    }
}

void ScrollView::copySpecialProperties(Widget* model) {
    Layout::copySpecialProperties(model);
    auto* m = dynamic_cast<ScrollView*>(model);
    if (!m) return;
    _direction = m->_direction;
    _bounceEnabled = m->_bounceEnabled;
    _inertia = m->_inertia;
    _scrollBar = m->_scrollBar;
    _clippingEnabled = m->_clippingEnabled;
    // Set directly and not through setInnerContainerSize, so the copy gets the model's exact size
    // and position with no clamping and no events.
    _innerContainer->setContentSize(m->_innerContainer->getContentSize());
    _innerContainer->setPosition(m->_innerContainer->getPosition());
}

void ScrollView::copyClonedWidgetChildren(Widget* model) {
    auto* m = dynamic_cast<ScrollView*>(model);
    if (!m) return Widget::copyClonedWidgetChildren(model);
    for (Node* c : m->_innerContainer->getChildren()) {
        auto* w = dynamic_cast<Widget*>(c);
        // Only widgets are cloned, not plain nodes. addChild puts each clone in the new view's
        // container with the order and name of its model.
        if (w && !w->isInternalChild()) addChild(w->clone(), w->getLocalZOrder(), w->getName());
    }
}

}  // namespace ui
}  // namespace eng
