// The actions on a node's look: opacity, colour and visibility.
#include <algorithm>

#include "platform/engine/actions/ActionFactory.h"
#include "platform/engine/actions/ActionInterval.h"
#include "platform/engine/scene/Node.h"

namespace eng {
namespace {

// Clamps before the cast, as converting a float that does not fit a byte is undefined. The
// fraction is cut off, not rounded: 127.9 gives 127, and 300 gives 255.
uint8_t clampByte(float v) { return static_cast<uint8_t>(std::max(0.0f, std::min(255.0f, v))); }

}  // namespace

// Fade --------------------------------------------------------------------------------------

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    FadeTo* a = new FadeTo();
    return finishCreate(a, a->initWithDuration(duration, opacity));
}

bool FadeTo::initWithDuration(float duration, uint8_t opacity) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    _toOpacity = opacity;
    return true;
}

FadeTo* FadeTo::clone() const { return FadeTo::create(_duration, _toOpacity); }

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read at the start, not in create(), so the fade runs from whatever opacity the node has by
    // then.
    _fromOpacity = target->getOpacity();
}

void FadeTo::update(float t) {
    // The subtraction is done in int, so fading down works: from 200 to 50 at t = 0.5 gives 200 -
    // 75 = 125.
    if (_target) _target->setOpacity(clampByte(_fromOpacity + (_toOpacity - _fromOpacity) * t));
}

FadeIn* FadeIn::create(float duration) {
    FadeIn* a = new FadeIn();
    // 255 is full opacity. The node is not set to 0 first, so a fully opaque node shows no change.
    return finishCreate(a, a->initWithDuration(duration, 255));
}
FadeIn* FadeIn::clone() const { return FadeIn::create(_duration); }
FadeTo* FadeIn::reverse() const { return FadeOut::create(_duration); }

FadeOut* FadeOut::create(float duration) {
    FadeOut* a = new FadeOut();
    return finishCreate(a, a->initWithDuration(duration, 0));
}
FadeOut* FadeOut::clone() const { return FadeOut::create(_duration); }
FadeTo* FadeOut::reverse() const { return FadeIn::create(_duration); }

// Tint --------------------------------------------------------------------------------------

TintTo* TintTo::create(float duration, uint8_t red, uint8_t green, uint8_t blue) {
    return create(duration, Color3B(red, green, blue));
}

TintTo* TintTo::create(float duration, const Color3B& color) {
    TintTo* a = new TintTo();
    return finishCreate(a, a->initWithDuration(duration, color));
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
    // Each channel runs on its own from _from to _to: red from 100 to 200 at t = 0.25 gives 125.
    _target->setColor(Color3B(clampByte(_from.r + (_to.r - _from.r) * t),
                              clampByte(_from.g + (_to.g - _from.g) * t),
                              clampByte(_from.b + (_to.b - _from.b) * t)));
}

TintBy* TintBy::create(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue) {
    TintBy* a = new TintBy();
    return finishCreate(a, a->initWithDuration(duration, deltaRed, deltaGreen, deltaBlue));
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
    // Negating promotes to int, hence the casts back to int16_t.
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
    // The sum can leave 0 to 255 and is held at the limit: 200 plus a delta of 100 reaches 255 at
    // t = 0.55 and stays there.
    _target->setColor(
        Color3B(clampByte(_fromR + _dr * t), clampByte(_fromG + _dg * t), clampByte(_fromB + _db * t)));
}

// Blink -------------------------------------------------------------------------------------

Blink* Blink::create(float duration, int blinks) {
    Blink* a = new Blink();
    bool ok = a->initWithDuration(duration);
    // Zero or negative counts become 1, which keeps the division in update() from dividing by
    // zero.
    a->_times = blinks > 0 ? blinks : 1;
    return finishCreate(a, ok);
}

Blink* Blink::clone() const { return Blink::create(_duration, _times); }
Blink* Blink::reverse() const { return Blink::create(_duration, _times); }

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Kept for stop(), since the blinking can leave the node in either state.
    _originalVisible = target->isVisible();
}

void Blink::update(float t) {
    // A finished blink writes nothing more; stop() sets the final state.
    if (!_target || isDone()) return;
    // One slice holds one blink: hidden for the first half, visible for the second. With 2 blinks
    // a slice is 0.5, so t = 0.1 hides, t = 0.3 shows and t = 0.6 hides again.
    float slice = 1.0f / _times;
    float m = std::fmod(t, slice);
    _target->setVisible(m > slice / 2);
}

void Blink::stop() {
    if (_target) _target->setVisible(_originalVisible);
    ActionInterval::stop();
}

}  // namespace eng
