/*
 * Turns a stream of touch events into one release velocity. The first finger to begin is followed
 * by its id, and its moves shift through a short sample history. When it lifts, the end point is
 * compared with that history, and the result stays in the detector for GetSlide to collect.
 */
#include "framework/gkro/ui/SlideDetector.h"

namespace tw {
namespace GKro {

void SlideDetector::Cancel() {
    m_vx = m_vy = 0;
    m_tracking = false;
    m_tracked = 0;
}

void SlideDetector::GetSlide(float* vx, float* vy) {
    if (vx) *vx = m_vx;
    if (vy) *vy = m_vy;
    m_vx = m_vy = 0;
}

bool SlideDetector::OnTouchEvent(const TouchEvent& e) {
    int n = e.count < 0 ? 0 : (e.count > TouchEvent::kMaxPoints ? TouchEvent::kMaxPoints : e.count);
    if (n == 0) {
        Cancel();
        return false;
    }
    if (!m_tracking) {
        for (int i = 0; i < n; ++i) {
            const TouchPoint& p = e.points[i];
            if (p.state != kTouchBegan) continue;
            m_tracked = p.id;
            // Every slot gets the starting point, so a finger lifted before any move still has a
            // full history to compare with.
            for (Sample& s : m_samples) s = {p.x, p.y, p.time};
            m_tracking = true;
            return true;
        }
        return false;
    }
    const TouchPoint* p = nullptr;
    for (int i = 0; i < n && !p; ++i)
        if (e.points[i].id == m_tracked) p = &e.points[i];
    if (p && p->state == kTouchMoved) {
        for (int i = kSamples - 1; i > 0; --i) m_samples[i] = m_samples[i - 1];
        m_samples[0] = {p->x, p->y, p->time};
    } else if (p && p->state == kTouchEnded) {
        m_tracking = false;
        // Newest first: a move to x 100 at time 1.00 and a release at x 110 at 1.05 give 10 / 0.05
        // = 200. A sample at the release point is passed over, since it would read as no movement.
        for (const Sample& s : m_samples) {
            double dt = p->time - s.time;
            if (dt > kRecent || (s.x == p->x && s.y == p->y)) continue;
            // A sample at the same moment (a platform that passes no times) gives no speed
            // rather than a division by zero; an earlier one may still.
            if (!(dt > 0)) continue;
            m_vx = static_cast<float>((p->x - s.x) / dt);
            m_vy = static_cast<float>((p->y - s.y) / dt);
            break;
        }
    } else {
        Cancel();
    }
    return false;
}

}  // namespace GKro
}  // namespace tw
