#pragma once

#include "framework/core/Ref.h"
#include "framework/gkro/scene/Action.h"

namespace tw {
namespace GKro {

// Children run one after another. The sequence's duration is the sum of its children's; its
// progress is shared out by duration, so a child that ends inside a frame hands the rest of that
// frame's time to the next child.
class ActionSeq : public ActionWithDuration {
    TW_DECLARE_CLASS(ActionSeq)
  public:
    ActionSeq() = default;

    // Appends the child (taking a reference) and adds its duration. An endless child adds
    // nothing: it gets its end state at once when its turn comes.
    void AddChild(Action* child);
    int ChildCount() const { return m_children.Count(); }
    Action* GetCurrent() const { return m_current; }

    void SetTarget(ActionTargetObject* target) override;
    void Update(float progress) override;
    void OnFinished() override;

  protected:
    ~ActionSeq() override = default;

  private:
    ActionLinkedList m_children;
    Action* m_current = nullptr;  // a member of m_children
    float m_start = 0;            // the sequence's progress at which the current child started
};

// Children run side by side. The duration is the longest child's; any endless child makes the
// group endless, and then the endless children are stepped and the others follow the time.
class ParallelAction : public ActionWithDuration {
    TW_DECLARE_CLASS(ParallelAction)
  public:
    ParallelAction() = default;

    void AddChild(Action* child);
    int ChildCount() const { return m_children.Count(); }

    void SetTarget(ActionTargetObject* target) override;
    void Update(float progress) override;
    void Step(double dt) override;
    void OnFinished() override;

  protected:
    ~ParallelAction() override = default;

  private:
    ActionLinkedList m_children;
};

// Repeats one child `limit` times, or forever with a negative limit. Each completed loop gives
// the child its end state (Update 1) and OnFinished; a further loop targets it again (restart).
class LoopAction : public ActionWithDuration {
    TW_DECLARE_CLASS(LoopAction)
  public:
    LoopAction(Action* child, int limit);

    int GetLoopsMade() const { return m_loops; }
    int GetLimit() const { return m_limit; }

    void SetTarget(ActionTargetObject* target) override;
    bool IsEndless() const override;
    bool IsDone() const override;
    void Update(float progress) override;
    void Step(double dt) override;
    void OnFinished() override;

  protected:
    ~LoopAction() override = default;

  private:
    void CompleteLoop(bool restart);

    Ref<Action> m_child;
    int m_loops = 0;  // loops completed
    int m_limit;
    float m_share = 0;      // the child's share of the whole: child duration / own duration
    float m_loopStart = 0;  // own progress at which the current loop started
};

// Runs one child with its time multiplied by a factor (2 plays it twice as fast; a negative
// factor counts as 0). A finite child follows this action's progress, so the pair also works
// inside a sequence or a loop; an endless child is stepped with the scaled frame time.
class ChangeSpeedAction : public ActionWithDuration {
    TW_DECLARE_CLASS(ChangeSpeedAction)
  public:
    ChangeSpeedAction(Action* child, float factor);

    float GetFactor() const { return m_factor; }

    void SetTarget(ActionTargetObject* target) override;
    bool IsEndless() const override;
    bool IsDone() const override;
    void Update(float progress) override;
    void Step(double dt) override;
    void OnFinished() override;

  protected:
    ~ChangeSpeedAction() override = default;

  private:
    Ref<Action> m_child;
    float m_factor;
};

// Runs one child and is done after its own duration, whether the child is or not (it bounds an
// endless one). The child gets this action's time: an endless child is stepped with the time
// that passed, a finite one follows the time as progress.
class LimitDurationAction : public ActionWithDuration {
    TW_DECLARE_CLASS(LimitDurationAction)
  public:
    LimitDurationAction(Action* child, double duration);

    void SetTarget(ActionTargetObject* target) override;
    void Update(float progress) override;
    void Step(double dt) override;
    void OnFinished() override;

  protected:
    ~LimitDurationAction() override = default;

  private:
    Ref<Action> m_child;
    double m_childTime = -1;  // own time last handed to the child; negative before the first
};

}  // namespace GKro
}  // namespace tw
