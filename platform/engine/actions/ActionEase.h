/*
 * Declares the easing curves and the actions that apply them to an inner interval action.
 * ActionEase holds the inner action and hands it the progress returned by the virtual ease;
 * EaseRateAction adds an exponent that its curves read. The concrete classes are declared by
 * macros, so a new one needs a curve function, a line here and a matching line in the source file.
 */
#pragma once

#include "platform/engine/actions/ActionInterval.h"

namespace eng {

// Easing curves over t in [0, 1].
namespace ease {
float quadIn(float t);
float quadOut(float t);
float quadInOut(float t);
float quartIn(float t);
float quartOut(float t);
float quartInOut(float t);
float quintIn(float t);
float quintOut(float t);
float quintInOut(float t);
float sineIn(float t);
float sineOut(float t);
float sineInOut(float t);
float expoIn(float t);
float expoOut(float t);
float expoInOut(float t);
float circIn(float t);
float circOut(float t);
float circInOut(float t);
// Back and elastic curves leave the range 0 to 1 on their way; the inner action's update has to
// cope with that.
float backIn(float t);
float backOut(float t);
float backInOut(float t);
float bounceIn(float t);
float bounceOut(float t);
float bounceInOut(float t);
float elasticIn(float t);
float elasticOut(float t);
float elasticInOut(float t);
// The rate must be above 0 for the curve to start at 0 and end at 1.
float rateIn(float t, float rate);
float rateOut(float t, float rate);
float rateInOut(float t, float rate);
}  // namespace ease

// Runs an inner interval action on an eased time.
class ActionEase : public ActionInterval {
  public:
    // Copies the inner action's duration once; a later change to the inner duration is not
    // followed. Null is refused with false.
    bool initWithAction(ActionInterval* action);
    ~ActionEase() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ActionInterval* getInnerAction() const { return _inner; }
    // Called by update only while t is below 1.
    virtual float ease(float t) const = 0;

  protected:
    // Held from initWithAction until the destructor. The other methods use it without a null
    // check, so init must have succeeded first.
    ActionInterval* _inner = nullptr;
};

// Eases with a rate: t^rate and the like.
class EaseRateAction : public ActionEase {
  public:
    bool initWithAction(ActionInterval* action, float rate);
    float getRate() const { return _rate; }
    // Takes effect from the next update, as the curve reads _rate each time.
    void setRate(float rate) { _rate = rate; }

  protected:
    float _rate = 2.0f;
};

// Subclasses add no data, so clone needs just the inner action's clone and the rate.
#define ENG_DECLARE_RATE_EASE(NAME)                              \
    class NAME : public EaseRateAction {                         \
      public:                                                    \
        static NAME* create(ActionInterval* action, float rate); \
        NAME* clone() const override;                            \
        EaseRateAction* reverse() const override;                \
        float ease(float t) const override;                      \
    };

ENG_DECLARE_RATE_EASE(EaseIn)
ENG_DECLARE_RATE_EASE(EaseOut)
ENG_DECLARE_RATE_EASE(EaseInOut)
#undef ENG_DECLARE_RATE_EASE

#define ENG_DECLARE_EASE(NAME)                       \
    class NAME : public ActionEase {                 \
      public:                                        \
        static NAME* create(ActionInterval* action); \
        NAME* clone() const override;                \
        ActionEase* reverse() const override;        \
        float ease(float t) const override;          \
    };

ENG_DECLARE_EASE(EaseQuadraticActionIn)
ENG_DECLARE_EASE(EaseQuadraticActionOut)
ENG_DECLARE_EASE(EaseQuadraticActionInOut)
ENG_DECLARE_EASE(EaseQuarticActionIn)
ENG_DECLARE_EASE(EaseQuarticActionOut)
ENG_DECLARE_EASE(EaseQuarticActionInOut)
ENG_DECLARE_EASE(EaseQuinticActionIn)
ENG_DECLARE_EASE(EaseQuinticActionOut)
ENG_DECLARE_EASE(EaseQuinticActionInOut)
ENG_DECLARE_EASE(EaseSineIn)
ENG_DECLARE_EASE(EaseSineOut)
ENG_DECLARE_EASE(EaseSineInOut)
ENG_DECLARE_EASE(EaseExponentialIn)
ENG_DECLARE_EASE(EaseExponentialOut)
ENG_DECLARE_EASE(EaseExponentialInOut)
ENG_DECLARE_EASE(EaseCircleActionIn)
ENG_DECLARE_EASE(EaseCircleActionOut)
ENG_DECLARE_EASE(EaseCircleActionInOut)
ENG_DECLARE_EASE(EaseBackIn)
ENG_DECLARE_EASE(EaseBackOut)
ENG_DECLARE_EASE(EaseBackInOut)
ENG_DECLARE_EASE(EaseBounceIn)
ENG_DECLARE_EASE(EaseBounceOut)
ENG_DECLARE_EASE(EaseBounceInOut)
ENG_DECLARE_EASE(EaseElasticIn)
ENG_DECLARE_EASE(EaseElasticOut)
ENG_DECLARE_EASE(EaseElasticInOut)
#undef ENG_DECLARE_EASE

}  // namespace eng
