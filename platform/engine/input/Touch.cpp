/*
 * Tracks the start, previous and current location of one touch and converts them to y-down view
 * coordinates on request.
 */
#include "platform/engine/input/Touch.h"

#include "platform/engine/core/Director.h"

namespace eng {

Touch* Touch::create(int id, const Vec2& location) {
    Touch* t = new Touch();
    t->setTouchInfo(id, location);
    t->autorelease();
    return t;
}

void Touch::setTouchInfo(int id, const Vec2& location) {
    _id = id;
    _prevPoint = _point;
    _point = location;
    // The first call sets all three points alike, so the delta starts at zero. From (10, 20) to
    // (15, 26) the delta is (5, 6) and the start stays (10, 20).
    if (!_startSet) {
        _startSet = true;
        _startPoint = _point;
        _prevPoint = _point;
    }
}

namespace {
// With a window height of 640, y 600 becomes 40.
Vec2 toView(const Vec2& p) { return Vec2(p.x, Director::getInstance()->getWinSize().height - p.y); }
}  // namespace

Vec2 Touch::getLocationInView() const { return toView(_point); }
Vec2 Touch::getPreviousLocationInView() const { return toView(_prevPoint); }
Vec2 Touch::getStartLocationInView() const { return toView(_startPoint); }

}  // namespace eng
