/*
 * Declares the actions that take time. Their settings from create() are kept apart from the values
 * startWithTarget() reads from the node, so clone() copies the settings alone. The To classes head
 * for an absolute value and their reverse() gives null, as the value they left is known only at
 * the start; callers must check for it. The By classes work relative to the start and reverse by
 * inverting their change.
 */
#pragma once

#include <vector>

#include "platform/engine/actions/Action.h"
#include "platform/engine/actions/ActionComposite.h"
#include "platform/engine/base/Types.h"
#include "platform/engine/base/Vector.h"

namespace eng {

// Moves by a delta. Several moves on one node add up.
class MoveBy : public ActionInterval {
  public:
    static MoveBy* create(float duration, const Vec2& delta);
    bool initWithDuration(float duration, const Vec2& delta);
    MoveBy* clone() const override;
    MoveBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    Vec2 _delta;
    // Where the move began, shifted by the moves others made since; update() counts from here.
    Vec2 _startPosition;
    // Position written by the last update(); a difference from the node's current one is someone
    // else's move.
    Vec2 _previousPosition;
};

// Moves to a fixed point by turning it into a delta when the action starts; update() is inherited
// from MoveBy. Moves made by others still add up, so the node ends off the point by their sum.
class MoveTo : public MoveBy {
  public:
    static MoveTo* create(float duration, const Vec2& position);
    bool initWithDuration(float duration, const Vec2& position);
    MoveTo* clone() const override;
    MoveTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;

  protected:
    Vec2 _endPosition;
};

// Scales to absolute values. Unlike in MoveBy, each step writes start plus delta, so a scale set
// by others meanwhile is overwritten.
class ScaleTo : public ActionInterval {
  public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    bool initWithDuration(float duration, float scaleX, float scaleY);
    ScaleTo* clone() const override;
    ScaleTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    float _startX = 1.0f, _startY = 1.0f;
    // Absolute scales in ScaleTo, factors in ScaleBy.
    float _endX = 1.0f, _endY = 1.0f;
    float _deltaX = 0.0f, _deltaY = 0.0f;
};

// Scales by a factor of the scale at start.
class ScaleBy : public ScaleTo {
  public:
    static ScaleBy* create(float duration, float scale);
    static ScaleBy* create(float duration, float scaleX, float scaleY);
    ScaleBy* clone() const override;
    ScaleBy* reverse() const override;
    void startWithTarget(Node* target) override;
};

// Rotates to an angle by the shorter way round.
class RotateTo : public ActionInterval {
  public:
    static RotateTo* create(float duration, float degrees);
    bool initWithDuration(float duration, float degrees);
    RotateTo* clone() const override;
    RotateTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    float _dst = 0.0f, _start = 0.0f, _diff = 0.0f;
};

// Turns by a signed number of degrees, with no shortening: 720 makes two full turns.
class RotateBy : public ActionInterval {
  public:
    static RotateBy* create(float duration, float deltaDegrees);
    bool initWithDuration(float duration, float deltaDegrees);
    RotateBy* clone() const override;
    RotateBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    float _delta = 0.0f, _start = 0.0f;
};

class FadeTo : public ActionInterval {
  public:
    static FadeTo* create(float duration, uint8_t opacity);
    bool initWithDuration(float duration, uint8_t opacity);
    FadeTo* clone() const override;
    FadeTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    uint8_t _toOpacity = 255;
    uint8_t _fromOpacity = 255;
};

// Fades to full opacity from whatever the node has at the start, which need not be 0. The reverse
// fades to 0, not back to the opacity before.
class FadeIn : public FadeTo {
  public:
    static FadeIn* create(float duration);
    FadeIn* clone() const override;
    FadeTo* reverse() const override;
};

// The mirror of FadeIn: it ends at 0 and its reverse at 255.
class FadeOut : public FadeTo {
  public:
    static FadeOut* create(float duration);
    FadeOut* clone() const override;
    FadeTo* reverse() const override;
};

class TintTo : public ActionInterval {
  public:
    static TintTo* create(float duration, uint8_t red, uint8_t green, uint8_t blue);
    static TintTo* create(float duration, const Color3B& color);
    bool initWithDuration(float duration, const Color3B& color);
    TintTo* clone() const override;
    TintTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    Color3B _to;
    Color3B _from;
};

class TintBy : public ActionInterval {
  public:
    static TintBy* create(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue);
    bool initWithDuration(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue);
    TintBy* clone() const override;
    TintBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    // Signed and wider than a colour channel, so that a delta can darken as well as brighten by up
    // to 255.
    int16_t _dr = 0, _dg = 0, _db = 0;
    int16_t _fromR = 0, _fromG = 0, _fromB = 0;
};

// Blinks the node's visibility the given number of times; restores it at the end.
class Blink : public ActionInterval {
  public:
    static Blink* create(float duration, int blinks);
    Blink* clone() const override;
    Blink* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

  protected:
    // At least 1, as update() divides by it.
    int _times = 1;
    bool _originalVisible = true;
};

// Points of a cubic curve whose first point is the node's start position. BezierBy takes them as
// offsets from that position, BezierTo as absolute positions.
struct BezierConfig {
    Vec2 endPosition;
    Vec2 controlPoint_1;
    Vec2 controlPoint_2;
};

// Follows a cubic Bezier curve relative to the start position.
class BezierBy : public ActionInterval {
  public:
    static BezierBy* create(float duration, const BezierConfig& config);
    bool initWithDuration(float duration, const BezierConfig& config);
    BezierBy* clone() const override;
    BezierBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    // Offsets from the start. In a BezierTo they are worked out anew at each start.
    BezierConfig _config;
    Vec2 _startPosition;
    Vec2 _previousPosition;
};

// The same with absolute points.
class BezierTo : public BezierBy {
  public:
    static BezierTo* create(float duration, const BezierConfig& config);
    BezierTo* clone() const override;
    BezierTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;

  protected:
    BezierConfig _toConfig;
};

// Leaves the node alone for its duration, so it can serve as a gap between other actions. Its
// reverse is the same wait.
class DelayTime : public ActionInterval {
  public:
    static DelayTime* create(float duration);
    DelayTime* clone() const override;
    DelayTime* reverse() const override;
    void update(float t) override { (void)t; }
};

}  // namespace eng
