// Timed actions that fill loading bars, report a counted progress and count numbers up on result
// and upgrade screens. Each interpolates v = from + (to - from) * t in single precision, as the
// screens' numbers have always been shown.
#pragma once

#include <functional>

#include "platform/engine/actions/Action.h"

namespace eng {
class Node;
}

// v = from + (to - from) * t, each step rounded to single precision (also where the FPU keeps more).
float interpolateSingle(float from, float to, float t);

// Fills a loading bar from its current percent (from 0 when it stands full) to a percent.
class LoadingBarTo : public eng::ActionInterval {
  public:
    static LoadingBarTo* create(float duration, float percent);
    bool initWithDuration(float duration, float percent);
    LoadingBarTo* clone() const override;
    // None: it starts from wherever the bar stands.
    LoadingBarTo* reverse() const override { return nullptr; }
    void startWithTarget(eng::Node* target) override;
    void update(float t) override;

  protected:
    LoadingBarTo() = default;
    float m_to = 0.0f;
    float m_from = 0.0f;
};

class LoadingBarFromTo : public eng::ActionInterval {
  public:
    static LoadingBarFromTo* create(float duration, float fromPercent, float toPercent);
    bool initWithDuration(float duration, float fromPercent, float toPercent);
    LoadingBarFromTo* clone() const override;
    LoadingBarFromTo* reverse() const override;
    void startWithTarget(eng::Node* target) override;
    void update(float t) override;

  protected:
    LoadingBarFromTo() = default;
    float m_to = 0.0f;
    float m_from = 0.0f;
};

// Hands the progress, truncated toward zero, to a callback with the target.
class CallBackNProgressFromTo : public eng::ActionInterval {
  public:
    using Callback = std::function<void(eng::Node*, int)>;
    static CallBackNProgressFromTo* create(float duration, float from, float to, const Callback& callback);
    bool initWithDuration(float duration, float from, float to, const Callback& callback);
    CallBackNProgressFromTo* clone() const override;
    CallBackNProgressFromTo* reverse() const override;
    void startWithTarget(eng::Node* target) override;
    void update(float t) override;

  protected:
    CallBackNProgressFromTo() = default;
    float m_to = 0.0f;
    float m_from = 0.0f;
    Callback m_callback;
};

// Counts a text (or bitmap-font text) up as "%lld". The values are held as single-precision
// floats: above 2^24 they are the nearest float (20,000,001 shows as 20000000).
class NumberFromTo : public eng::ActionInterval {
  public:
    static NumberFromTo* create(float duration, long long from, long long to);
    bool initWithDuration(float duration, long long from, long long to);
    NumberFromTo* clone() const override;
    NumberFromTo* reverse() const override { return nullptr; }
    void startWithTarget(eng::Node* target) override;
    void update(float t) override;

    float getFrom() const { return m_from; }
    float getTo() const { return m_to; }

  protected:
    NumberFromTo() = default;
    float m_to = 0.0f;
    float m_from = 0.0f;
};
