/*
 * Changes a node's position, scale or rotation gradually, or just waits. create() stores the
 * settings through initWithDuration() and gives null if that fails. startWithTarget() must run
 * before update(), as it reads the node's current state, from which update(t) works out the value
 * for the fraction t, 0 being the start and 1 the full change. Moves and curves allow for position
 * changes made by others between steps; scaling and rotation overwrite such changes.
 */
#include "platform/engine/actions/ActionInterval.h"

#include <cmath>

#include "platform/engine/actions/ActionFactory.h"
#include "platform/engine/scene/Node.h"

namespace eng {

// MoveBy / MoveTo ---------------------------------------------------------------------------

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    MoveBy* a = new MoveBy();
    return finishCreate(a, a->initWithDuration(duration, delta));
}

bool MoveBy::initWithDuration(float duration, const Vec2& delta) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    _delta = delta;
    return true;
}

MoveBy* MoveBy::clone() const { return MoveBy::create(_duration, _delta); }
MoveBy* MoveBy::reverse() const { return MoveBy::create(_duration, -_delta); }

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _previousPosition = _startPosition = target->getPosition();
}

void MoveBy::update(float t) {
    if (!_target) return;
    // Follow moves made by others since the last step, so that concurrent moves add up.
    Vec2 current = _target->getPosition();
    // Whatever the node moved since the last step is added to the start. With a delta of 100 from
    // 0, t = 0.5 writes 50; if another action then moves the node to 60, the start becomes 10 and
    // t = 0.6 writes 70.
    _startPosition += current - _previousPosition;
    Vec2 next = _startPosition + _delta * t;
    _target->setPosition(next);
    // Must be what was just written, else the next step would take this action's own move for one
    // made by others.
    _previousPosition = next;
}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    MoveTo* a = new MoveTo();
    return finishCreate(a, a->initWithDuration(duration, position));
}

bool MoveTo::initWithDuration(float duration, const Vec2& position) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    _endPosition = position;
    return true;
}

MoveTo* MoveTo::clone() const { return MoveTo::create(_duration, _endPosition); }

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // The delta can only be known here, once the node's position is. MoveBy::update() then does
    // the moving, so moves made by others meanwhile still add up and shift the end point.
    _delta = _endPosition - target->getPosition();
}

// Scale -------------------------------------------------------------------------------------

ScaleTo* ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    ScaleTo* a = new ScaleTo();
    return finishCreate(a, a->initWithDuration(duration, scaleX, scaleY));
}

bool ScaleTo::initWithDuration(float duration, float scaleX, float scaleY) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    _endX = scaleX;
    _endY = scaleY;
    return true;
}

ScaleTo* ScaleTo::clone() const { return ScaleTo::create(_duration, _endX, _endY); }

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startX = target->getScaleX();
    _startY = target->getScaleY();
    _deltaX = _endX - _startX;
    _deltaY = _endY - _startY;
}

void ScaleTo::update(float t) {
    if (_target) _target->setScale(_startX + _deltaX * t, _startY + _deltaY * t);
}

ScaleBy* ScaleBy::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) {
    ScaleBy* a = new ScaleBy();
    return finishCreate(a, a->initWithDuration(duration, scaleX, scaleY));
}

ScaleBy* ScaleBy::clone() const { return ScaleBy::create(_duration, _endX, _endY); }
// Inverse factors undo the scaling: a factor of 4 gives 0.25. Both factors must be non-zero for
// that.
ScaleBy* ScaleBy::reverse() const { return ScaleBy::create(_duration, 1.0f / _endX, 1.0f / _endY); }

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // Here _endX and _endY are factors, so the deltas set by ScaleTo are replaced. A start of 2
    // with a factor of 3 gives 2 * 3 - 2 = 4, ending at 6.
    _deltaX = _startX * _endX - _startX;
    _deltaY = _startY * _endY - _startY;
}

// Rotate ------------------------------------------------------------------------------------

RotateTo* RotateTo::create(float duration, float degrees) {
    RotateTo* a = new RotateTo();
    return finishCreate(a, a->initWithDuration(duration, degrees));
}

bool RotateTo::initWithDuration(float duration, float degrees) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    _dst = degrees;
    return true;
}

RotateTo* RotateTo::clone() const { return RotateTo::create(_duration, _dst); }

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = std::fmod(target->getRotation(), 360.0f);
    _diff = std::fmod(_dst - _start, 360.0f);
    // Brings the difference into -180 to 180, the shorter way. From 350 to 10 it is -340, which
    // becomes 20, so the node turns on to 370 instead of going back through 340 degrees.
    if (_diff > 180.0f) _diff -= 360.0f;
    if (_diff < -180.0f) _diff += 360.0f;
}

void RotateTo::update(float t) {
    if (_target) _target->setRotation(_start + _diff * t);
}

RotateBy* RotateBy::create(float duration, float deltaDegrees) {
    RotateBy* a = new RotateBy();
    return finishCreate(a, a->initWithDuration(duration, deltaDegrees));
}

bool RotateBy::initWithDuration(float duration, float deltaDegrees) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    _delta = deltaDegrees;
    return true;
}

RotateBy* RotateBy::clone() const { return RotateBy::create(_duration, _delta); }
RotateBy* RotateBy::reverse() const { return RotateBy::create(_duration, -_delta); }

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Not reduced by fmod as in RotateTo: the turn is relative, so whole turns are kept and the
    // angle runs on from its present value.
    _start = target->getRotation();
}

void RotateBy::update(float t) {
    if (_target) _target->setRotation(_start + _delta * t);
}

// Bezier ------------------------------------------------------------------------------------

namespace {
// One coordinate of a cubic Bezier curve. It gives a at t = 0 and d at t = 1; halfway the weights
// are 1/8, 3/8, 3/8 and 1/8.
float bezierAt(float a, float b, float c, float d, float t) {
    float u = 1.0f - t;
    return u * u * u * a + 3.0f * t * u * u * b + 3.0f * t * t * u * c + t * t * t * d;
}
}  // namespace

BezierBy* BezierBy::create(float duration, const BezierConfig& config) {
    BezierBy* a = new BezierBy();
    return finishCreate(a, a->initWithDuration(duration, config));
}

bool BezierBy::initWithDuration(float duration, const BezierConfig& config) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    _config = config;
    return true;
}

BezierBy* BezierBy::clone() const { return BezierBy::create(_duration, _config); }

BezierBy* BezierBy::reverse() const {
    BezierConfig r;
    r.endPosition = -_config.endPosition;
    // Seen from the old end, the control points swap places. End (100, 0) with controls (20, 50)
    // and (80, 50) becomes end (-100, 0) with controls (-20, 50) and (-80, 50).
    r.controlPoint_1 = _config.controlPoint_2 - _config.endPosition;
    r.controlPoint_2 = _config.controlPoint_1 - _config.endPosition;
    return BezierBy::create(_duration, r);
}

void BezierBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _previousPosition = _startPosition = target->getPosition();
}

void BezierBy::update(float t) {
    if (!_target) return;
    Vec2 off(bezierAt(0.0f, _config.controlPoint_1.x, _config.controlPoint_2.x, _config.endPosition.x, t),
             bezierAt(0.0f, _config.controlPoint_1.y, _config.controlPoint_2.y, _config.endPosition.y, t));
    Vec2 current = _target->getPosition();
    _startPosition += current - _previousPosition;
    Vec2 next = _startPosition + off;
    _target->setPosition(next);
    _previousPosition = next;
}

BezierTo* BezierTo::create(float duration, const BezierConfig& config) {
    BezierTo* a = new BezierTo();
    bool ok = a->ActionInterval::initWithDuration(duration);
    // Kept apart from _config, which startWithTarget() fills from it, so each start works from the
    // absolute points again.
    a->_toConfig = config;
    return finishCreate(a, ok);
}

BezierTo* BezierTo::clone() const { return BezierTo::create(_duration, _toConfig); }

void BezierTo::startWithTarget(Node* target) {
    BezierBy::startWithTarget(target);
    // _startPosition was just set by BezierBy::startWithTarget(), so that call has to come first.
    _config.controlPoint_1 = _toConfig.controlPoint_1 - _startPosition;
    _config.controlPoint_2 = _toConfig.controlPoint_2 - _startPosition;
    _config.endPosition = _toConfig.endPosition - _startPosition;
}

// Delay -------------------------------------------------------------------------------------

DelayTime* DelayTime::create(float duration) {
    DelayTime* a = new DelayTime();
    return finishCreate(a, a->initWithDuration(duration));
}
DelayTime* DelayTime::clone() const { return DelayTime::create(_duration); }
DelayTime* DelayTime::reverse() const { return DelayTime::create(_duration); }

}  // namespace eng
