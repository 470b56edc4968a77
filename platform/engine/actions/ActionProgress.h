/*
 * Declares two timed actions for a progress timer: one runs from the percentage found at the
 * start, the other between two given values.
 */
#pragma once

#include "platform/engine/actions/ActionInterval.h"

namespace eng {

// Moves a progress timer's percentage to a value; on any other node it does nothing.
class ProgressTo : public ActionInterval {
  public:
    static ProgressTo* create(float duration, float percent);
    bool initWithDuration(float duration, float percent);
    ProgressTo* clone() const override;
    // Null because the starting percentage is unknown until the action starts; callers must check
    // for it.
    ProgressTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    float _to = 0.0f;
    // Overwritten by startWithTarget, so clone does not carry it over.
    float _from = 0.0f;
};

class ProgressFromTo : public ActionInterval {
  public:
    static ProgressFromTo* create(float duration, float fromPercentage, float toPercentage);
    bool initWithDuration(float duration, float fromPercentage, float toPercentage);
    ProgressFromTo* clone() const override;
    ProgressFromTo* reverse() const override;
    void update(float t) override;

  protected:
    float _to = 0.0f;
    float _from = 0.0f;
};

}  // namespace eng
