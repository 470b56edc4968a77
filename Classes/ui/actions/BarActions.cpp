/*
 * Drives loading bars, progress callbacks and number texts from the fraction t of a timed action.
 * Each create() builds an autoreleased action, startWithTarget() binds the node, and update()
 * computes the value with interpolateSingle() from the action's own m_from and m_to. The bar
 * actions pass that float on as it is, while the callback and number actions first cut it to an
 * integer with truncateSaturated(). LoadingBarTo learns its start value only in startWithTarget(),
 * so that has to run before update().
 */
#include "Classes/ui/actions/BarActions.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/engine/ui/LoadingBar.h"
#include "platform/engine/ui/Text.h"

namespace {

// A null target is ignored as well, because dynamic_cast of a null pointer gives null.
void setPercent(eng::Node* target, float percent) {
    // Another kind of node is the caller's mistake: it is left alone.
    if (auto* bar = dynamic_cast<eng::ui::LoadingBar*>(target)) bar->setPercent(percent);
}

// Truncation toward zero that saturates instead of overflowing (a float past the integer's range
// would be undefined); NaN gives 0.
template <class I>
I truncateSaturated(float v) {
    // NaN has to be caught first: both range comparisons below are false for it, so it would reach
    // the cast, which is undefined for NaN.
    if (std::isnan(v)) return 0;
    // 2^(bits-1) is exact in float; everything at or beyond it does not fit.
    const float limit = std::ldexp(1.0f, std::numeric_limits<I>::digits);
    // For int the limit is 2147483648, one above the largest int, so equality must saturate too.
    // The largest float below it, 2147483520, still fits.
    if (v >= limit) return std::numeric_limits<I>::max();
    // The comparison is strict because -2^(bits-1) is itself the smallest value of the type and
    // converts exactly.
    if (v < -limit) return std::numeric_limits<I>::min();
    return static_cast<I>(v);
}

}  // namespace

// From 10 to 20 at t = 0.25 the change is 10, the part 2.5 and the result 12.5. t is not clamped
// here, so a t above 1 would run past the end value.
float interpolateSingle(float from, float to, float t) {
    // Each assignment rounds to float, so an x87 build shows the same numbers as SSE and ARM.
    volatile float change = to - from;
    volatile float part = change * t;
    volatile float v = from + part;
    return v;
}

// LoadingBarTo ------------------------------------------------------------------------------

LoadingBarTo* LoadingBarTo::create(float duration, float percent) {
    auto* a = new LoadingBarTo();
    // The object is not in the autorelease pool yet, so a failed init must delete it directly.
    if (!a->initWithDuration(duration, percent)) {
        delete a;
        return nullptr;
    }
    a->autorelease();
    return a;
}

bool LoadingBarTo::initWithDuration(float duration, float percent) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    m_to = percent;
    return true;
}

// Only the duration and the goal are copied; the clone reads its own start value from the bar it
// is later run on.
LoadingBarTo* LoadingBarTo::clone() const { return create(_duration, m_to); }

void LoadingBarTo::startWithTarget(eng::Node* target) {
    ActionInterval::startWithTarget(target);
    auto* bar = dynamic_cast<eng::ui::LoadingBar*>(target);
    // A bar at 40 sent to 80 shows 60 at t = 0.5. A target that is no loading bar gives 0 here,
    // and update() then leaves it alone.
    m_from = bar ? bar->getPercent() : 0.0f;
    // Only exactly 100 counts as full: a bar at 99.5 sent to 30 runs backwards, while one at 100
    // restarts at 0 and climbs to 30.
    if (m_from == 100.0f) m_from = 0.0f;  // a full bar fills again from empty
}

void LoadingBarTo::update(float t) { setPercent(_target, interpolateSingle(m_from, m_to, t)); }

// LoadingBarFromTo --------------------------------------------------------------------------

LoadingBarFromTo* LoadingBarFromTo::create(float duration, float fromPercent, float toPercent) {
    auto* a = new LoadingBarFromTo();
    if (!a->initWithDuration(duration, fromPercent, toPercent)) {
        delete a;
        return nullptr;
    }
    a->autorelease();
    return a;
}

// Both ends are fixed here, so unlike LoadingBarTo the bar jumps to fromPercent at t = 0, wherever
// it stood before.
bool LoadingBarFromTo::initWithDuration(float duration, float fromPercent, float toPercent) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    m_from = fromPercent;
    m_to = toPercent;
    return true;
}

LoadingBarFromTo* LoadingBarFromTo::clone() const { return create(_duration, m_from, m_to); }
// Swapping the two ends is enough, since the start value never depends on the target.
LoadingBarFromTo* LoadingBarFromTo::reverse() const { return create(_duration, m_to, m_from); }
void LoadingBarFromTo::startWithTarget(eng::Node* target) { ActionInterval::startWithTarget(target); }
void LoadingBarFromTo::update(float t) { setPercent(_target, interpolateSingle(m_from, m_to, t)); }

// CallBackNProgressFromTo -------------------------------------------------------------------

CallBackNProgressFromTo* CallBackNProgressFromTo::create(float duration, float from, float to,
                                                         const Callback& callback) {
    auto* a = new CallBackNProgressFromTo();
    if (!a->initWithDuration(duration, from, to, callback)) {
        delete a;
        return nullptr;
    }
    a->autorelease();
    return a;
}

bool CallBackNProgressFromTo::initWithDuration(float duration, float from, float to,
                                               const Callback& callback) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    m_from = from;
    m_to = to;
    // The action keeps its own copy of the function, so whatever the callback captured by pointer
    // or reference must outlive the action and its clones.
    m_callback = callback;
    return true;
}

CallBackNProgressFromTo* CallBackNProgressFromTo::clone() const {
    return create(_duration, m_from, m_to, m_callback);
}
CallBackNProgressFromTo* CallBackNProgressFromTo::reverse() const {
    return create(_duration, m_to, m_from, m_callback);
}
void CallBackNProgressFromTo::startWithTarget(eng::Node* target) { ActionInterval::startWithTarget(target); }

void CallBackNProgressFromTo::update(float t) {
    // Called on every update, even when the integer has not changed since the last one. From 0 to
    // 10 the callback gets 9 at t = 0.99 and 10 only at the end.
    if (m_callback) m_callback(_target, truncateSaturated<int>(interpolateSingle(m_from, m_to, t)));
}

// NumberFromTo ------------------------------------------------------------------------------

NumberFromTo* NumberFromTo::create(float duration, long long from, long long to) {
    auto* a = new NumberFromTo();
    if (!a->initWithDuration(duration, from, to)) {
        delete a;
        return nullptr;
    }
    a->autorelease();
    return a;
}

bool NumberFromTo::initWithDuration(float duration, long long from, long long to) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    // The rounding to float happens once, here: 16777217 is kept as 16777216, and update() works
    // from the rounded value.
    m_from = static_cast<float>(from);
    m_to = static_cast<float>(to);
    return true;
}

NumberFromTo* NumberFromTo::clone() const {
    // The round trip loses nothing more: a float made from a long long is a whole number, and one
    // that rounded up to 2^63 saturates to the maximum, which converts back to the same float.
    return create(_duration, truncateSaturated<long long>(m_from), truncateSaturated<long long>(m_to));
}

void NumberFromTo::startWithTarget(eng::Node* target) { ActionInterval::startWithTarget(target); }

void NumberFromTo::update(float t) {
    if (!_target) return;
    // The longest result, -9223372036854775808, takes 20 characters and the terminator, so 32
    // bytes are enough.
    char text[32];
    std::snprintf(text, sizeof text, "%lld",
                  truncateSaturated<long long>(interpolateSingle(m_from, m_to, t)));
    if (auto* label = dynamic_cast<eng::ui::Text*>(_target)) {
        label->setString(text);
    } else if (auto* font = dynamic_cast<eng::ui::TextBMFont*>(_target)) {
        font->setString(text);
    }
}
