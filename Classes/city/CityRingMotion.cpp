/*
 * Turns horizontal finger travel into degrees of outer-ring turn and keeps the state of one touch.
 * A touch goes through begin, move and end, and end leaves a velocity that step decays once per
 * frame. The turns that move and step answer ignore the bounds, so the caller passes them through
 * clamp before turning a ring.
 */
#include "Classes/city/CityRingMotion.h"

#include <algorithm>
#include <cmath>

namespace {
const float kDegreesPerRadian = 180.0f / 3.14159265358979f;

float length(float x, float y) { return std::sqrt(x * x + y * y); }

// acos of a ratio that rounding (or a ring centre outside the screen) may push past 1.
float safeAcos(float numerator, float denominator) {
    if (denominator <= 0.0f) return 0.0f;
    return std::acos(std::max(-1.0f, std::min(1.0f, numerator / denominator)));
}
}  // namespace

const float CityRingMotion::kFactors[kRings] = {0.25f, 0.45f, 0.65f, 1.0f};

void CityRingMotion::begin(Point p, int64_t nowMs) {
    m_moved = false;
    m_begin = m_last = p;
    m_sampleTime = nowMs;
    m_sampleX = p.x;
    m_velocity = 0;
}

float CityRingMotion::move(Point p, int64_t nowMs) {
    const float turn = (p.x - m_last.x) / kPointsPerDegree;
    // Restarting the sample every 300 ms makes the fling measure recent travel, not the whole
    // drag.
    if (nowMs - m_sampleTime > kSampleMs) {
        m_sampleTime = nowMs;
        m_sampleX = p.x;
    }
    if (!m_moved && length(p.x - m_begin.x, p.y - m_begin.y) > kMoveThreshold) m_moved = true;
    m_last = p;
    return turn;
}

void CityRingMotion::end(Point p, int64_t nowMs) {
    // A lift 60 points past a fresh sample leaves velocity 30, so the first step answers 30 *
    // 0.875 / 70 = 0.375 degrees; a stale sample gives 0.
    if (nowMs - m_sampleTime > kSampleMs) m_sampleX = p.x;
    m_velocity = (p.x - m_sampleX) * kFlingScale;
    m_sampleTime = 0;
}

float CityRingMotion::step() {
    // Decay alone only approaches 0, so this cut-off ends the fling.
    if (m_velocity >= -1.0f && m_velocity <= 1.0f) {
        m_velocity = 0;
        return 0;
    }
    m_velocity *= kDecay;
    return m_velocity / kPointsPerDegree;
}

float CityRingMotion::clamp(float r, float delta) const {
    if (r + delta > m_maxRotation) return m_maxRotation - r;
    if (r + delta < m_minRotation) return m_minRotation - r;
    return delta;
}

CityRingMotion::Bounds CityRingMotion::computeBounds(Point p, Point b, Point c, float w) {
    // atan2 of the absolute sides is the atan of their ratio, and stays defined when a side is 0.
    const float maxRad = safeAcos(std::fabs(p.x), length(b.x - p.x, b.y - p.y)) -
                         std::atan2(std::fabs(b.y - p.y), std::fabs(b.x - p.x));
    const float minRad = std::atan2(std::fabs(c.y - p.y), std::fabs(c.x - p.x)) -
                         safeAcos(std::fabs(p.x - w), length(c.x - p.x, c.y - p.y));
    return Bounds{minRad * kDegreesPerRadian, maxRad * kDegreesPerRadian};
}

float CityRingMotion::turnToTop(Point l, float factor) {
    if (factor == 0.0f || (l.x == 0.0f && l.y == 0.0f)) return 0.0f;
    // A point at (10, 10) lies 45 degrees off; with factor 0.5 the outer ring must turn -90 for
    // its ring to turn -45.
    const float angle = l.y == 0.0f ? (l.x > 0 ? 90.0f : -90.0f) : std::atan(l.x / l.y) * kDegreesPerRadian;
    return -angle / factor;
}
