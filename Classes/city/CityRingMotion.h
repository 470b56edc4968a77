// The turning of the city's four ring layers under the finger: the drag, the fling that decays
// frame by frame, the bounds that keep the background over the screen's upper corners, and the
// turn that brings a point above the ring centre. Angles in degrees, points in scene space; the
// city applies the answered deltas to its ring nodes. No engine types.
#pragma once

#include <cstdint>

class CityRingMotion {
  public:
    static constexpr int kRings = 4;
    // Ring 2, 3, 4 and 5 (the outer ring) turn by these parts of the outer ring's turn.
    static const float kFactors[kRings];
    static constexpr float kOuterFactor = 1.0f;
    // Points of drag per degree of turn.
    static constexpr float kPointsPerDegree = 70.0f;
    // A touch that travels further is a drag: it opens no building.
    static constexpr float kMoveThreshold = 20.0f;
    // A swipe sample older than this gives no fling.
    static constexpr int64_t kSampleMs = 300;
    static constexpr float kFlingScale = 0.5f;
    static constexpr float kDecay = 0.875f;

    struct Point {
        float x;
        float y;
    };

    void begin(Point p, int64_t nowMs);
    // A touch the rings do not take still ends the last one's drag.
    void clearMoved() { m_moved = false; }
    // The turn of the outer ring the move asks for (before the bounds).
    float move(Point p, int64_t nowMs);
    void end(Point p, int64_t nowMs);
    // One frame of the fling: the turn it asks for, 0 once it has died out.
    float step();

    // The delta clamped so that the outer ring's rotation stays within the bounds.
    float clamp(float outerRotation, float delta) const;

    bool isMoved() const { return m_moved; }
    float getVelocity() const { return m_velocity; }
    bool hasBounds() const { return m_maxRotation != 0.0f; }
    float getMaxRotation() const { return m_maxRotation; }
    float getMinRotation() const { return m_minRotation; }
    void setBounds(float minRotation, float maxRotation) {
        m_minRotation = minRotation;
        m_maxRotation = maxRotation;
    }

    // The bounds from the ring centre P, the background's top-left and top-right corners B and C
    // and the scene width W (all world space): the clockwise turn that brings B onto the left
    // edge, the anticlockwise one that brings C onto the right edge.
    struct Bounds {
        float minRotation;
        float maxRotation;
    };
    static Bounds computeBounds(Point centre, Point topLeft, Point topRight, float sceneWidth);
    // The outer ring's turn that brings a point (relative to its ring's centre) straight above it.
    static float turnToTop(Point relative, float ringFactor);

  private:
    Point m_begin{0, 0};
    Point m_last{0, 0};
    float m_sampleX = 0;
    int64_t m_sampleTime = 0;
    float m_velocity = 0;
    float m_minRotation = 0;
    float m_maxRotation = 0;
    bool m_moved = false;
};
