#pragma once

#include "platform/engine/base/Ref.h"
#include "platform/engine/base/Types.h"

namespace eng {

// One finger. Locations are in design space (points, y up); the view location is the same
// point with y counted down from the top.
class Touch : public Ref {
  public:
    static Touch* create(int id, const Vec2& location);

    int getId() const { return _id; }
    Vec2 getLocation() const { return _point; }
    Vec2 getPreviousLocation() const { return _prevPoint; }
    Vec2 getStartLocation() const { return _startPoint; }
    Vec2 getDelta() const { return _point - _prevPoint; }
    Vec2 getLocationInView() const;
    Vec2 getPreviousLocationInView() const;
    Vec2 getStartLocationInView() const;

    // Moves the touch (the previous location becomes the current one first).
    void setTouchInfo(int id, const Vec2& location);

  private:
    Touch() = default;
    int _id = 0;
    bool _startSet = false;
    Vec2 _point;
    Vec2 _prevPoint;
    Vec2 _startPoint;
};

}  // namespace eng
