#pragma once

// One finger for the views' touch tests: each event goes straight to the view in its own
// coordinates, with the time the slide detector measures speed from.

#include "framework/gkro/scene/RenderableObject.h"
#include "framework/gkro/scene/TouchEvent.h"

namespace tw {
namespace GKro {
namespace test {

struct OneFinger {
    RenderableObject* view;
    bool Send(TouchPointState state, float x, float y, double time) {
        TouchEvent e;
        e.count = 1;
        TouchPoint& p = e.points[0];
        p.id = 7;
        p.state = state;
        p.x = x;
        p.y = y;
        p.time = time;
        return view->OnTouchEvent(e);
    }
    // Steps the view's frames until `seconds` have passed.
    void RunFor(double seconds, double dt = 1.0 / 60) {
        for (double t = 0; t < seconds; t += dt) view->RunActions(dt);
    }
};

}  // namespace test
}  // namespace GKro
}  // namespace tw
