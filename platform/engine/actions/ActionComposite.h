#pragma once

#include <vector>

#include "platform/engine/actions/Action.h"
#include "platform/engine/base/Vector.h"

namespace eng {

// Runs its actions one after the other. Actions that end within one frame all finish in that
// frame, in order; instant actions run when the one before them has finished.
class Sequence : public ActionInterval {
  public:
    // A null-terminated list: Sequence::create(a, b, c, nullptr).
    static Sequence* create(FiniteTimeAction* action1, ...);
    static Sequence* create(const Vector<FiniteTimeAction*>& actions);
    static Sequence* createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two);
    bool init(const Vector<FiniteTimeAction*>& actions);
    Sequence* clone() const override;
    // Null when an action inside has no reverse.
    Sequence* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

  protected:
    Vector<FiniteTimeAction*> _actions;
    std::vector<float> _starts;
    size_t _current = 0;
    bool _currentStarted = false;
};

// Runs its actions together; lasts as long as the longest.
class Spawn : public ActionInterval {
  public:
    static Spawn* create(FiniteTimeAction* action1, ...);
    static Spawn* create(const Vector<FiniteTimeAction*>& actions);
    static Spawn* createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two);
    bool init(const Vector<FiniteTimeAction*>& actions);
    Spawn* clone() const override;
    Spawn* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

  protected:
    Vector<FiniteTimeAction*> _actions;
    std::vector<bool> _finished;
};

// Runs an action a number of times.
class Repeat : public ActionInterval {
  public:
    static Repeat* create(FiniteTimeAction* action, unsigned int times);
    bool initWithAction(FiniteTimeAction* action, unsigned int times);
    Repeat* clone() const override;
    Repeat* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    FiniteTimeAction* getInnerAction() const { return _inner; }
    ~Repeat() override;

  protected:
    FiniteTimeAction* _inner = nullptr;
    unsigned int _times = 1;
    unsigned int _count = 0;
};

// Runs an interval action again and again; never done. The time past the end of one round counts
// towards the next.
class RepeatForever : public ActionInterval {
  public:
    static RepeatForever* create(ActionInterval* action);
    bool initWithAction(ActionInterval* action);
    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    ActionInterval* getInnerAction() const { return _inner; }
    ~RepeatForever() override;

  protected:
    ActionInterval* _inner = nullptr;
};

}  // namespace eng
