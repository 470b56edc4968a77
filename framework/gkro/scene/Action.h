#pragma once

#include "framework/core/ListT.h"
#include "framework/core/Object.h"
#include "framework/core/Ref.h"

namespace tw {
namespace GKro {

class ActionTargetObject;

// A timed behaviour run on an action target: the target's group steps it once per frame with the
// frame time until it reports done, then finishes it and lets it go. Created with count 0; the group
// it is run in takes the first reference. The target is not counted: the target owns the group.
class Action : public BaseRefObject, public ListNodeT<Action> {
    TW_DECLARE_CLASS(Action)
  public:
    Action() = default;

    // Stores the target (composites pass it on to their children); restarts timed actions.
    virtual void SetTarget(ActionTargetObject* target);
    // True when the action has no end of its own.
    virtual bool IsEndless() const;
    virtual double GetDuration() const;
    virtual bool IsDone() const;
    // Asked after OnFinished: whether the group drops the action.
    virtual bool ShouldRemove() const;
    // Applies the state for a progress value in [0, 1].
    virtual void Update(float progress);
    // Advances by the frame time in seconds.
    virtual void Step(double dt) = 0;
    // Called once, when the group finds the action done.
    virtual void OnFinished();

    ActionTargetObject* GetTarget() const { return m_target; }
    // Animation ids tag the actions they start, so that they can be stopped together.
    int GetTag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }

  protected:
    ~Action() override = default;

    ActionTargetObject* m_target = nullptr;
    int m_tag = 0;
};

// An action with a duration in seconds (negative: endless). Its first Step only starts the clock:
// the first frame's time does not count. Progress = elapsed / duration, clamped to [0, 1].
class ActionWithDuration : public Action {
    TW_DECLARE_CLASS(ActionWithDuration)
  public:
    explicit ActionWithDuration(double duration = 0) : m_duration(duration) {}

    void SetTarget(ActionTargetObject* target) override;
    bool IsEndless() const override;
    double GetDuration() const override;
    bool IsDone() const override;
    void Step(double dt) override;

    double GetElapsed() const { return m_elapsed; }
    bool IsStarted() const { return m_started; }
    void SetDuration(double duration) { m_duration = duration; }

  protected:
    ~ActionWithDuration() override = default;
    // The progress that Step hands to Update: elapsed / duration in [0, 1], 0 for a quotient that
    // is not positive or not a number.
    float Progress() const;

    double m_duration;
    double m_elapsed = 0;
    bool m_started = false;
};

// A list of actions that holds one reference to each member (links live in the actions).
class ActionLinkedList {
  public:
    ActionLinkedList() = default;
    ActionLinkedList(const ActionLinkedList&) = delete;
    ActionLinkedList& operator=(const ActionLinkedList&) = delete;
    ~ActionLinkedList() { Clear(); }

    Action* First() const { return m_list.Head(); }
    Action* Last() const { return m_list.Tail(); }
    static Action* Next(const Action* a) { return ListT<Action>::Next(a); }
    int Count() const { return m_list.Count(); }
    bool IsEmpty() const { return m_list.IsEmpty(); }
    bool Contains(const Action* a) const { return m_list.Contains(a); }

    // Links at the end and takes a reference; false for null or an action in some list already.
    bool Append(Action* a);
    // Unlinks and releases; false when the action is not a member.
    bool Remove(Action* a);
    // Releases every member, last first.
    void Clear();

  private:
    ListT<Action> m_list;
};

// The running actions of one target. Members are stepped in list order; one that is done after its
// step is finished and, when it agrees, dropped. Actions added during a step first run in the next
// frame; once the target is detached (removed from the scene) the walk stops at once.
class ActionGroup : public Action {
    TW_DECLARE_CLASS(ActionGroup)
  public:
    ActionGroup() = default;
    ~ActionGroup() override = default;

    void SetTarget(ActionTargetObject* target) override;
    bool IsDone() const override;
    void Step(double dt) override;

    // Appends the action (taking a reference) and targets it at the group's target.
    void Run(Action* action);
    // Drops one action (finished or not); false when it is not a member.
    bool RemoveAction(Action* action);
    // Drops every member tagged `tag`; answers how many.
    int StopActionsWithTag(int tag);
    bool HasActionWithTag(int tag) const;
    void RemoveAllActions() { m_actions.Clear(); }
    // The target is going away: members that others still hold forget it (they must not reach
    // it later), then every member is released.
    void ReleaseForDyingTarget();

    const ActionLinkedList& GetActions() const { return m_actions; }
    int Count() const { return m_actions.Count(); }

  private:
    ActionLinkedList m_actions;
};

}  // namespace GKro
}  // namespace tw
