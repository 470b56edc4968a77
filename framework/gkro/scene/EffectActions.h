#pragma once

#include "framework/core/Callback.h"
#include "framework/gkro/scene/Action.h"
#include "framework/gkro/scene/SceneTypes.h"

namespace tw {
namespace GKro {

class RenderableObject;

// Calls a callback with the target once, on its first update; then it is done.
class CallbackAction : public ActionWithDuration {
    TW_DECLARE_CLASS(CallbackAction)
  public:
    using Fn = Callback1<ActionTargetObject*>;
    explicit CallbackAction(const Fn& fn, double duration = 0) : ActionWithDuration(duration), m_fn(fn) {}

    void SetTarget(ActionTargetObject* target) override;
    bool IsDone() const override { return m_fired; }
    void Update(float progress) override;

  protected:
    ~CallbackAction() override = default;

  private:
    Fn m_fn;
    bool m_fired = false;
};

// Toggles the target node's colour between its own colour and a flash colour, one toggle per
// update; gives the target its own colour back when finished.
class FlashColorAction : public ActionWithDuration {
    TW_DECLARE_CLASS(FlashColorAction)
  public:
    FlashColorAction(const Color4& flash, double duration) : ActionWithDuration(duration), m_second(flash) {}

    void SetTarget(ActionTargetObject* target) override;
    void Update(float progress) override;
    void Step(double dt) override;
    void OnFinished() override;

  protected:
    ~FlashColorAction() override = default;

  private:
    Color4 m_first;
    Color4 m_second;
    bool m_toggle = false;
};

// Takes the target node out of its parent; done once it is out.
class RemoveSelfAction : public ActionWithDuration {
    TW_DECLARE_CLASS(RemoveSelfAction)
  public:
    RemoveSelfAction() = default;
    bool IsDone() const override;
    void Update(float progress) override;

  protected:
    ~RemoveSelfAction() override = default;
};

// Makes the target node visible; done once it is.
class ShowSelfAction : public ActionWithDuration {
    TW_DECLARE_CLASS(ShowSelfAction)
  public:
    ShowSelfAction() = default;
    bool IsDone() const override;
    void Update(float progress) override;

  protected:
    ~ShowSelfAction() override = default;
};

// Makes the target node invisible; done once it is.
class HideSelfAction : public ActionWithDuration {
    TW_DECLARE_CLASS(HideSelfAction)
  public:
    HideSelfAction() = default;
    bool IsDone() const override;
    void Update(float progress) override;

  protected:
    ~HideSelfAction() override = default;
};

// The target as a node, or null when it is another kind of target.
RenderableObject* TargetNode(ActionTargetObject* target);

}  // namespace GKro
}  // namespace tw
