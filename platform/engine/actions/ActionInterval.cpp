#include "platform/engine/actions/ActionInterval.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>

#include "platform/engine/base/Assert.h"
#include "platform/engine/scene/Node.h"

namespace eng {
namespace {

template <class T>
T* finish(T* action, bool ok) {
    if (!ok) {
        delete action;
        return nullptr;
    }
    action->autorelease();
    return action;
}

uint8_t clampByte(float v) { return static_cast<uint8_t>(std::max(0.0f, std::min(255.0f, v))); }

}  // namespace

// MoveBy / MoveTo ---------------------------------------------------------------------------

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    MoveBy* a = new MoveBy();
    return finish(a, a->initWithDuration(duration, delta));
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
    _startPosition += current - _previousPosition;
    Vec2 next = _startPosition + _delta * t;
    _target->setPosition(next);
    _previousPosition = next;
}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    MoveTo* a = new MoveTo();
    return finish(a, a->initWithDuration(duration, position));
}

bool MoveTo::initWithDuration(float duration, const Vec2& position) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    _endPosition = position;
    return true;
}

MoveTo* MoveTo::clone() const { return MoveTo::create(_duration, _endPosition); }

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    _delta = _endPosition - target->getPosition();
}

// Scale -------------------------------------------------------------------------------------

ScaleTo* ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    ScaleTo* a = new ScaleTo();
    return finish(a, a->initWithDuration(duration, scaleX, scaleY));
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
    return finish(a, a->initWithDuration(duration, scaleX, scaleY));
}

ScaleBy* ScaleBy::clone() const { return ScaleBy::create(_duration, _endX, _endY); }
ScaleBy* ScaleBy::reverse() const { return ScaleBy::create(_duration, 1.0f / _endX, 1.0f / _endY); }

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    _deltaX = _startX * _endX - _startX;
    _deltaY = _startY * _endY - _startY;
}

// Rotate ------------------------------------------------------------------------------------

RotateTo* RotateTo::create(float duration, float degrees) {
    RotateTo* a = new RotateTo();
    return finish(a, a->initWithDuration(duration, degrees));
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
    if (_diff > 180.0f) _diff -= 360.0f;
    if (_diff < -180.0f) _diff += 360.0f;
}

void RotateTo::update(float t) {
    if (_target) _target->setRotation(_start + _diff * t);
}

RotateBy* RotateBy::create(float duration, float deltaDegrees) {
    RotateBy* a = new RotateBy();
    return finish(a, a->initWithDuration(duration, deltaDegrees));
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
    _start = target->getRotation();
}

void RotateBy::update(float t) {
    if (_target) _target->setRotation(_start + _delta * t);
}

// Fade --------------------------------------------------------------------------------------

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    FadeTo* a = new FadeTo();
    return finish(a, a->initWithDuration(duration, opacity));
}

bool FadeTo::initWithDuration(float duration, uint8_t opacity) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    _toOpacity = opacity;
    return true;
}

FadeTo* FadeTo::clone() const { return FadeTo::create(_duration, _toOpacity); }

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _fromOpacity = target->getOpacity();
}

void FadeTo::update(float t) {
    if (_target) _target->setOpacity(clampByte(_fromOpacity + (_toOpacity - _fromOpacity) * t));
}

FadeIn* FadeIn::create(float duration) {
    FadeIn* a = new FadeIn();
    return finish(a, a->initWithDuration(duration, 255));
}
FadeIn* FadeIn::clone() const { return FadeIn::create(_duration); }
FadeTo* FadeIn::reverse() const { return FadeOut::create(_duration); }

FadeOut* FadeOut::create(float duration) {
    FadeOut* a = new FadeOut();
    return finish(a, a->initWithDuration(duration, 0));
}
FadeOut* FadeOut::clone() const { return FadeOut::create(_duration); }
FadeTo* FadeOut::reverse() const { return FadeIn::create(_duration); }

// Tint --------------------------------------------------------------------------------------

TintTo* TintTo::create(float duration, uint8_t red, uint8_t green, uint8_t blue) {
    return create(duration, Color3B(red, green, blue));
}

TintTo* TintTo::create(float duration, const Color3B& color) {
    TintTo* a = new TintTo();
    return finish(a, a->initWithDuration(duration, color));
}

bool TintTo::initWithDuration(float duration, const Color3B& color) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    _to = color;
    return true;
}

TintTo* TintTo::clone() const { return TintTo::create(_duration, _to); }

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _from = target->getColor();
}

void TintTo::update(float t) {
    if (!_target) return;
    _target->setColor(Color3B(clampByte(_from.r + (_to.r - _from.r) * t),
                              clampByte(_from.g + (_to.g - _from.g) * t),
                              clampByte(_from.b + (_to.b - _from.b) * t)));
}

TintBy* TintBy::create(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue) {
    TintBy* a = new TintBy();
    return finish(a, a->initWithDuration(duration, deltaRed, deltaGreen, deltaBlue));
}

bool TintBy::initWithDuration(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    _dr = deltaRed;
    _dg = deltaGreen;
    _db = deltaBlue;
    return true;
}

TintBy* TintBy::clone() const { return TintBy::create(_duration, _dr, _dg, _db); }
TintBy* TintBy::reverse() const {
    return TintBy::create(_duration, static_cast<int16_t>(-_dr), static_cast<int16_t>(-_dg),
                          static_cast<int16_t>(-_db));
}

void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    const Color3B& c = target->getColor();
    _fromR = c.r;
    _fromG = c.g;
    _fromB = c.b;
}

void TintBy::update(float t) {
    if (!_target) return;
    _target->setColor(
        Color3B(clampByte(_fromR + _dr * t), clampByte(_fromG + _dg * t), clampByte(_fromB + _db * t)));
}

// Blink -------------------------------------------------------------------------------------

Blink* Blink::create(float duration, int blinks) {
    Blink* a = new Blink();
    bool ok = a->initWithDuration(duration);
    a->_times = blinks > 0 ? blinks : 1;
    return finish(a, ok);
}

Blink* Blink::clone() const { return Blink::create(_duration, _times); }
Blink* Blink::reverse() const { return Blink::create(_duration, _times); }

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _originalVisible = target->isVisible();
}

void Blink::update(float t) {
    if (!_target || isDone()) return;
    float slice = 1.0f / _times;
    float m = std::fmod(t, slice);
    _target->setVisible(m > slice / 2);
}

void Blink::stop() {
    if (_target) _target->setVisible(_originalVisible);
    ActionInterval::stop();
}

// Bezier ------------------------------------------------------------------------------------

namespace {
float bezierAt(float a, float b, float c, float d, float t) {
    float u = 1.0f - t;
    return u * u * u * a + 3.0f * t * u * u * b + 3.0f * t * t * u * c + t * t * t * d;
}
}  // namespace

BezierBy* BezierBy::create(float duration, const BezierConfig& config) {
    BezierBy* a = new BezierBy();
    return finish(a, a->initWithDuration(duration, config));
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
    a->_toConfig = config;
    return finish(a, ok);
}

BezierTo* BezierTo::clone() const { return BezierTo::create(_duration, _toConfig); }

void BezierTo::startWithTarget(Node* target) {
    BezierBy::startWithTarget(target);
    _config.controlPoint_1 = _toConfig.controlPoint_1 - _startPosition;
    _config.controlPoint_2 = _toConfig.controlPoint_2 - _startPosition;
    _config.endPosition = _toConfig.endPosition - _startPosition;
}

// Delay -------------------------------------------------------------------------------------

DelayTime* DelayTime::create(float duration) {
    DelayTime* a = new DelayTime();
    return finish(a, a->initWithDuration(duration));
}
DelayTime* DelayTime::clone() const { return DelayTime::create(_duration); }
DelayTime* DelayTime::reverse() const { return DelayTime::create(_duration); }

// Sequence ----------------------------------------------------------------------------------

namespace {
Vector<FiniteTimeAction*> collect(FiniteTimeAction* first, va_list ap) {
    Vector<FiniteTimeAction*> list;
    for (FiniteTimeAction* a = first; a; a = va_arg(ap, FiniteTimeAction*)) list.pushBack(a);
    return list;
}
}  // namespace

Sequence* Sequence::create(FiniteTimeAction* action1, ...) {
    va_list ap;
    va_start(ap, action1);
    Vector<FiniteTimeAction*> list = collect(action1, ap);
    va_end(ap);
    return create(list);
}

Sequence* Sequence::create(const Vector<FiniteTimeAction*>& actions) {
    Sequence* a = new Sequence();
    return finish(a, a->init(actions));
}

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two) {
    Vector<FiniteTimeAction*> list;
    if (one) list.pushBack(one);
    if (two) list.pushBack(two);
    return create(list);
}

bool Sequence::init(const Vector<FiniteTimeAction*>& actions) {
    float total = 0.0f;
    _starts.clear();
    for (FiniteTimeAction* a : actions) {
        _starts.push_back(total);
        total += a->getDuration();
    }
    _actions = actions;
    ActionInterval::initWithDuration(total);
    return true;
}

Sequence* Sequence::clone() const {
    Vector<FiniteTimeAction*> list;
    for (FiniteTimeAction* a : _actions) list.pushBack(a->clone());
    return Sequence::create(list);
}

Sequence* Sequence::reverse() const {
    Vector<FiniteTimeAction*> list;
    for (auto it = _actions.rbegin(); it != _actions.rend(); ++it) {
        FiniteTimeAction* r = (*it)->reverse();
        if (!r) return nullptr;
        list.pushBack(r);
    }
    return Sequence::create(list);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _current = 0;
    _currentStarted = false;
}

void Sequence::stop() {
    if (_currentStarted && _current < _actions.size()) _actions.at(_current)->stop();
    _currentStarted = false;
    ActionInterval::stop();
}

void Sequence::update(float t) {
    const float time = t * _duration;
    Node* target = _target;
    while (_current < _actions.size()) {
        FiniteTimeAction* a = _actions.at(_current);
        if (!_currentStarted) {
            a->startWithTarget(target);
            _currentStarted = true;
        }
        const float start = _starts[_current];
        const float d = a->getDuration();
        const bool ends = t >= 1.0f || time + 1e-6f >= start + d;
        if (!ends) {
            a->update(d > 0.0f ? (time - start) / d : 1.0f);
            return;
        }
        a->update(1.0f);
        if (isStepCancelled()) return;  // a call-back dropped this action: touch nothing more
        a->stop();
        _currentStarted = false;
        ++_current;
    }
}

// Spawn -------------------------------------------------------------------------------------

Spawn* Spawn::create(FiniteTimeAction* action1, ...) {
    va_list ap;
    va_start(ap, action1);
    Vector<FiniteTimeAction*> list = collect(action1, ap);
    va_end(ap);
    return create(list);
}

Spawn* Spawn::create(const Vector<FiniteTimeAction*>& actions) {
    Spawn* a = new Spawn();
    return finish(a, a->init(actions));
}

Spawn* Spawn::createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two) {
    Vector<FiniteTimeAction*> list;
    if (one) list.pushBack(one);
    if (two) list.pushBack(two);
    return create(list);
}

bool Spawn::init(const Vector<FiniteTimeAction*>& actions) {
    float longest = 0.0f;
    for (FiniteTimeAction* a : actions) longest = std::max(longest, a->getDuration());
    _actions = actions;
    _finished.assign(actions.size(), false);
    ActionInterval::initWithDuration(longest);
    return true;
}

Spawn* Spawn::clone() const {
    Vector<FiniteTimeAction*> list;
    for (FiniteTimeAction* a : _actions) list.pushBack(a->clone());
    return Spawn::create(list);
}

Spawn* Spawn::reverse() const {
    Vector<FiniteTimeAction*> list;
    for (FiniteTimeAction* a : _actions) {
        FiniteTimeAction* r = a->reverse();
        if (!r) return nullptr;
        list.pushBack(r);
    }
    return Spawn::create(list);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _finished.assign(_actions.size(), false);
    for (FiniteTimeAction* a : _actions) a->startWithTarget(target);
}

void Spawn::stop() {
    for (size_t i = 0; i < _actions.size(); ++i)
        if (!_finished[i]) _actions.at(i)->stop();
    ActionInterval::stop();
}

void Spawn::update(float t) {
    const float time = t * _duration;
    for (size_t i = 0; i < _actions.size(); ++i) {
        if (_finished[i]) continue;
        FiniteTimeAction* a = _actions.at(i);
        const float d = a->getDuration();
        float ct = (t >= 1.0f || d <= 0.0f) ? 1.0f : std::min(1.0f, time / d);
        a->update(ct);
        if (isStepCancelled()) return;
        if (ct >= 1.0f) {
            a->stop();
            _finished[i] = true;
        }
    }
}

// Repeat ------------------------------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, unsigned int times) {
    Repeat* a = new Repeat();
    return finish(a, a->initWithAction(action, times));
}

bool Repeat::initWithAction(FiniteTimeAction* action, unsigned int times) {
    if (!action) return false;
    setRetained(_inner, action);
    _times = times;
    return ActionInterval::initWithDuration(action->getDuration() * times);
}

Repeat::~Repeat() { safeRelease(_inner); }

Repeat* Repeat::clone() const { return Repeat::create(_inner->clone(), _times); }

Repeat* Repeat::reverse() const {
    FiniteTimeAction* r = _inner->reverse();
    return r ? Repeat::create(r, _times) : nullptr;
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _count = 0;
    if (_times > 0) _inner->startWithTarget(target);
}

void Repeat::stop() {
    if (_count < _times) _inner->stop();
    ActionInterval::stop();
}

void Repeat::update(float t) {
    if (_times == 0) return;
    const float d = _inner->getDuration();
    const float time = t * _duration;
    Node* target = _target;
    while (_count < _times && (t >= 1.0f || d <= 0.0f || time + 1e-6f >= (_count + 1) * d)) {
        _inner->update(1.0f);
        if (isStepCancelled()) return;
        _inner->stop();
        ++_count;
        if (_count < _times) _inner->startWithTarget(target);
    }
    if (_count < _times) _inner->update((time - _count * d) / d);
}

// RepeatForever -----------------------------------------------------------------------------

RepeatForever* RepeatForever::create(ActionInterval* action) {
    RepeatForever* a = new RepeatForever();
    return finish(a, a->initWithAction(action));
}

bool RepeatForever::initWithAction(ActionInterval* action) {
    if (!action) return false;
    setRetained(_inner, action);
    return ActionInterval::initWithDuration(action->getDuration());
}

RepeatForever::~RepeatForever() { safeRelease(_inner); }

RepeatForever* RepeatForever::clone() const { return RepeatForever::create(_inner->clone()); }

RepeatForever* RepeatForever::reverse() const {
    ActionInterval* r = _inner->reverse();
    return r ? RepeatForever::create(r) : nullptr;
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _inner->startWithTarget(target);
}

void RepeatForever::step(float dt) {
    _inner->step(dt);
    // A long frame may finish several rounds; a round of no duration runs once per frame.
    for (int guard = 0; guard < 1000 && _inner->isDone() && !isStepCancelled(); ++guard) {
        float over = _inner->getElapsed() - _inner->getDuration();
        _inner->startWithTarget(_target);
        if (_inner->getDuration() <= 0.0f || over <= 0.0f) break;
        _inner->step(over);
    }
}

}  // namespace eng
