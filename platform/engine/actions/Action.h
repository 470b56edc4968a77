#pragma once

#include "platform/engine/base/Ref.h"

namespace eng {

class Node;

// Base of every action. The action manager calls startWithTarget when the action is run, step
// once per frame from the next frame on, and stop when isDone answers true.
class Action : public Ref {
  public:
    static const int INVALID_TAG = -1;

    virtual Action* clone() const = 0;
    // A new action doing the opposite, or null when there is none.
    virtual Action* reverse() const = 0;
    virtual bool isDone() const { return true; }
    virtual void startWithTarget(Node* target);
    virtual void stop();
    // One frame of dt seconds.
    virtual void step(float dt) = 0;
    // Progress, from 0 to 1.
    virtual void update(float time) { (void)time; }

    Node* getTarget() const { return _target; }
    void setTarget(Node* target) { _target = target; }
    Node* getOriginalTarget() const { return _originalTarget; }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

  protected:
    Action() = default;

    // True when the action manager dropped the action now being stepped (for instance because a
    // call-back removed its node): composite actions stop stepping their children then.
    bool isStepCancelled() const;

    Node* _originalTarget = nullptr;
    Node* _target = nullptr;
    int _tag = INVALID_TAG;

  private:
    friend class ActionManager;
    unsigned long long _birthFrame = 0;
    bool _removed = false;
};

// An action with a duration.
class FiniteTimeAction : public Action {
  public:
    float getDuration() const { return _duration; }
    void setDuration(float duration) { _duration = duration; }
    FiniteTimeAction* clone() const override = 0;
    FiniteTimeAction* reverse() const override = 0;

  protected:
    float _duration = 0.0f;
};

// An action spread over its duration: each step adds the frame's time and calls update with the
// fraction done (1 once the duration is reached). Game actions derive from it and override
// startWithTarget, update, clone, reverse and, when they need to, isDone.
class ActionInterval : public FiniteTimeAction {
  public:
    // A duration of 0 or less finishes in the first step.
    bool initWithDuration(float duration);
    float getElapsed() const { return static_cast<float>(_elapsed); }
    bool isDone() const override;
    void step(float dt) override;
    void startWithTarget(Node* target) override;
    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override = 0;

  protected:
    double _elapsed = 0.0;
};

// An action done in one step (update(1)).
class ActionInstant : public FiniteTimeAction {
  public:
    bool isDone() const override { return _done; }
    void step(float dt) override;
    void startWithTarget(Node* target) override;
    ActionInstant* clone() const override = 0;
    ActionInstant* reverse() const override = 0;

  private:
    bool _done = false;
};

}  // namespace eng
