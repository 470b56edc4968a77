/*
 * Reshapes the progress of an inner interval action along a curve. The ease namespace holds the
 * curves as plain functions. ActionEase takes its duration from the inner action, and its update,
 * called by the inherited step, passes the curved progress on to the inner update. The inner
 * action is started and stopped with the wrapper but not stepped by it, so its own elapsed time
 * plays no part. Macros generate the concrete classes, tying each curve to a create, a clone and a
 * reverse that wraps the reversed inner action in the partner class.
 */
#include "platform/engine/actions/ActionEase.h"

#include <algorithm>
#include <cmath>

namespace eng {
namespace ease {
namespace {
constexpr float kPi = 3.14159265358979323846f;
constexpr float kBack = 1.70158f;
}  // namespace

float quadIn(float t) { return t * t; }
float quadOut(float t) { return -t * (t - 2.0f); }
// The InOut curves double t and use one formula for each half, meeting at 0.5. Here t = 0.25 gives
// 0.5 * 0.5 * 0.5 = 0.125, and t = 0.75 gives 0.875.
float quadInOut(float t) {
    t *= 2.0f;
    if (t < 1.0f) return 0.5f * t * t;
    t -= 1.0f;
    return -0.5f * (t * (t - 2.0f) - 1.0f);
}
float quartIn(float t) { return t * t * t * t; }
float quartOut(float t) {
    t -= 1.0f;
    return 1.0f - t * t * t * t;
}
float quartInOut(float t) {
    t *= 2.0f;
    if (t < 1.0f) return 0.5f * t * t * t * t;
    // Moves the second half to the range -1 to 0, so the power term fades to 0 as the curve
    // arrives at 1.
    t -= 2.0f;
    return 1.0f - 0.5f * t * t * t * t;
}
float quintIn(float t) { return t * t * t * t * t; }
float quintOut(float t) {
    t -= 1.0f;
    // An odd power keeps the sign of the negative t, so 1 is added here, where quartOut subtracts
    // its power from 1.
    return t * t * t * t * t + 1.0f;
}
float quintInOut(float t) {
    t *= 2.0f;
    if (t < 1.0f) return 0.5f * t * t * t * t * t;
    t -= 2.0f;
    return 0.5f * (t * t * t * t * t + 2.0f);
}
float sineIn(float t) { return 1.0f - std::cos(t * kPi / 2.0f); }
float sineOut(float t) { return std::sin(t * kPi / 2.0f); }
float sineInOut(float t) { return -0.5f * (std::cos(kPi * t) - 1.0f); }
// The power alone would give 2^-10, about 0.001, at t = 0; the test makes the start exactly 0.
// expoOut does the same for its end.
float expoIn(float t) { return t <= 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (t - 1.0f)); }
float expoOut(float t) { return t >= 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t); }
float expoInOut(float t) {
    if (t <= 0.0f || t >= 1.0f) return t <= 0.0f ? 0.0f : 1.0f;
    t *= 2.0f;
    if (t < 1.0f) return 0.5f * std::pow(2.0f, 10.0f * (t - 1.0f));
    return 0.5f * (2.0f - std::pow(2.0f, -10.0f * (t - 1.0f)));
}
// The max keeps the root's argument from going below 0 when t lies slightly outside the range.
float circIn(float t) { return 1.0f - std::sqrt(std::max(0.0f, 1.0f - t * t)); }
float circOut(float t) {
    t -= 1.0f;
    return std::sqrt(std::max(0.0f, 1.0f - t * t));
}
float circInOut(float t) {
    t *= 2.0f;
    if (t < 1.0f) return -0.5f * (std::sqrt(std::max(0.0f, 1.0f - t * t)) - 1.0f);
    t -= 2.0f;
    return 0.5f * (std::sqrt(std::max(0.0f, 1.0f - t * t)) + 1.0f);
}
float backIn(float t) { return t * t * ((kBack + 1.0f) * t - kBack); }
float backOut(float t) {
    t -= 1.0f;
    return t * t * ((kBack + 1.0f) * t + kBack) + 1.0f;
}
float backInOut(float t) {
    const float s = kBack * 1.525f;
    t *= 2.0f;
    if (t < 1.0f) return 0.5f * (t * t * ((s + 1.0f) * t - s));
    t -= 2.0f;
    return 0.5f * (t * t * ((s + 1.0f) * t + s) + 2.0f);
}
float bounceOut(float t) {
    if (t < 1.0f / 2.75f) return 7.5625f * t * t;
    if (t < 2.0f / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}
// The same bounces turned round in both time and value.
float bounceIn(float t) { return 1.0f - bounceOut(1.0f - t); }
float bounceInOut(float t) {
    if (t < 0.5f) return bounceIn(t * 2.0f) * 0.5f;
    return bounceOut(t * 2.0f - 1.0f) * 0.5f + 0.5f;
}
// A sine of period 0.3 whose swing grows as t nears 1. The shift of p / 4 puts its peak exactly at
// the end, and the first test makes both ends exact.
float elasticIn(float t) {
    if (t <= 0.0f || t >= 1.0f) return t <= 0.0f ? 0.0f : 1.0f;
    const float p = 0.3f;
    t -= 1.0f;
    return -std::pow(2.0f, 10.0f * t) * std::sin((t - p / 4.0f) * 2.0f * kPi / p);
}
float elasticOut(float t) {
    if (t <= 0.0f || t >= 1.0f) return t <= 0.0f ? 0.0f : 1.0f;
    const float p = 0.3f;
    return std::pow(2.0f, -10.0f * t) * std::sin((t - p / 4.0f) * 2.0f * kPi / p) + 1.0f;
}
float elasticInOut(float t) {
    if (t < 0.5f) return elasticIn(t * 2.0f) * 0.5f;
    return elasticOut(t * 2.0f - 1.0f) * 0.5f + 0.5f;
}
float rateIn(float t, float rate) { return std::pow(t, rate); }
// Undoes rateIn for the same rate: with rate 2, 0.5 becomes 0.25 there and 0.25 becomes 0.5 here.
float rateOut(float t, float rate) { return std::pow(t, 1.0f / rate); }
float rateInOut(float t, float rate) {
    t *= 2.0f;
    if (t < 1.0f) return 0.5f * std::pow(t, rate);
    return 1.0f - 0.5f * std::pow(2.0f - t, rate);
}
}  // namespace ease

// On null it returns false and leaves _inner unset, which makeEase answers by deleting the new
// object.
bool ActionEase::initWithAction(ActionInterval* action) {
    if (!action) return false;
    setRetained(_inner, action);
    return ActionInterval::initWithDuration(action->getDuration());
}

ActionEase::~ActionEase() { safeRelease(_inner); }

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _inner->startWithTarget(target);
}

void ActionEase::stop() {
    _inner->stop();
    ActionInterval::stop();
}

// The end skips the curve, so the inner action gets exactly 1 whatever rounding the curve has.
// Before that, back and elastic curves can pass on values below 0 or above 1.
void ActionEase::update(float t) { _inner->update(t >= 1.0f ? 1.0f : ease(t)); }

bool EaseRateAction::initWithAction(ActionInterval* action, float rate) {
    _rate = rate;
    return ActionEase::initWithAction(action);
}

namespace {
// Args is empty for the plain curves and a single float for those with a rate. The result is
// autoreleased, so a caller that keeps it must retain it.
template <class T, class... Args>
T* makeEase(ActionInterval* action, Args... args) {
    T* a = new T();
    if (!a->initWithAction(action, args...)) {
        delete a;
        return nullptr;
    }
    a->autorelease();
    return a;
}
}  // namespace

// Reverse gives null when the inner action has no reverse; otherwise the partner gets 1 / _rate,
// so 2 becomes 0.5. Inside the member named ease, ease::FN still means the namespace, because a
// name before :: is not matched against functions.
#define ENG_DEFINE_RATE_EASE(NAME, FN, REVERSE)                                                     \
    NAME* NAME::create(ActionInterval* action, float rate) { return makeEase<NAME>(action, rate); } \
    NAME* NAME::clone() const { return NAME::create(_inner->clone(), _rate); }                      \
    EaseRateAction* NAME::reverse() const {                                                         \
        ActionInterval* r = _inner->reverse();                                                      \
        return r ? static_cast<EaseRateAction*>(REVERSE::create(r, 1.0f / _rate)) : nullptr;        \
    }                                                                                               \
    float NAME::ease(float t) const { return ease::FN(t, _rate); }

// The third argument names the partner class used by reverse; an InOut class is its own partner.
ENG_DEFINE_RATE_EASE(EaseIn, rateIn, EaseOut)
ENG_DEFINE_RATE_EASE(EaseOut, rateOut, EaseIn)
ENG_DEFINE_RATE_EASE(EaseInOut, rateInOut, EaseInOut)
#undef ENG_DEFINE_RATE_EASE

#define ENG_DEFINE_EASE(NAME, FN, REVERSE)                                        \
    NAME* NAME::create(ActionInterval* action) { return makeEase<NAME>(action); } \
    NAME* NAME::clone() const { return NAME::create(_inner->clone()); }           \
    ActionEase* NAME::reverse() const {                                           \
        ActionInterval* r = _inner->reverse();                                    \
        return r ? static_cast<ActionEase*>(REVERSE::create(r)) : nullptr;        \
    }                                                                             \
    float NAME::ease(float t) const { return ease::FN(t); }

ENG_DEFINE_EASE(EaseQuadraticActionIn, quadIn, EaseQuadraticActionOut)
ENG_DEFINE_EASE(EaseQuadraticActionOut, quadOut, EaseQuadraticActionIn)
ENG_DEFINE_EASE(EaseQuadraticActionInOut, quadInOut, EaseQuadraticActionInOut)
ENG_DEFINE_EASE(EaseQuarticActionIn, quartIn, EaseQuarticActionOut)
ENG_DEFINE_EASE(EaseQuarticActionOut, quartOut, EaseQuarticActionIn)
ENG_DEFINE_EASE(EaseQuarticActionInOut, quartInOut, EaseQuarticActionInOut)
ENG_DEFINE_EASE(EaseQuinticActionIn, quintIn, EaseQuinticActionOut)
ENG_DEFINE_EASE(EaseQuinticActionOut, quintOut, EaseQuinticActionIn)
ENG_DEFINE_EASE(EaseQuinticActionInOut, quintInOut, EaseQuinticActionInOut)
ENG_DEFINE_EASE(EaseSineIn, sineIn, EaseSineOut)
ENG_DEFINE_EASE(EaseSineOut, sineOut, EaseSineIn)
ENG_DEFINE_EASE(EaseSineInOut, sineInOut, EaseSineInOut)
ENG_DEFINE_EASE(EaseExponentialIn, expoIn, EaseExponentialOut)
ENG_DEFINE_EASE(EaseExponentialOut, expoOut, EaseExponentialIn)
ENG_DEFINE_EASE(EaseExponentialInOut, expoInOut, EaseExponentialInOut)
ENG_DEFINE_EASE(EaseCircleActionIn, circIn, EaseCircleActionOut)
ENG_DEFINE_EASE(EaseCircleActionOut, circOut, EaseCircleActionIn)
ENG_DEFINE_EASE(EaseCircleActionInOut, circInOut, EaseCircleActionInOut)
ENG_DEFINE_EASE(EaseBackIn, backIn, EaseBackOut)
ENG_DEFINE_EASE(EaseBackOut, backOut, EaseBackIn)
ENG_DEFINE_EASE(EaseBackInOut, backInOut, EaseBackInOut)
ENG_DEFINE_EASE(EaseBounceIn, bounceIn, EaseBounceOut)
ENG_DEFINE_EASE(EaseBounceOut, bounceOut, EaseBounceIn)
ENG_DEFINE_EASE(EaseBounceInOut, bounceInOut, EaseBounceInOut)
ENG_DEFINE_EASE(EaseElasticIn, elasticIn, EaseElasticOut)
ENG_DEFINE_EASE(EaseElasticOut, elasticOut, EaseElasticIn)
ENG_DEFINE_EASE(EaseElasticInOut, elasticInOut, EaseElasticInOut)
#undef ENG_DEFINE_EASE

}  // namespace eng
