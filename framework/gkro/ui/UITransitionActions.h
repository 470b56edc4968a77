#pragma once

// The pieces of the UI manager's transitions: the animated values (position, alpha, scale about a
// point) and the actions that end the interaction block and tell the show/hide hook.

#include "framework/core/Callback.h"
#include "framework/gkro/scene/Action.h"
#include "framework/gkro/scene/Animator.h"
#include "framework/gkro/scene/Easing.h"
#include "framework/gkro/scene/RenderableObject.h"

namespace tw {
namespace GKro {

// Two or four floats that animators blend.
template <int N>
struct AnimVec {
    float v[N] = {};
    friend AnimVec operator*(const AnimVec& a, float s) {
        AnimVec r;
        for (int i = 0; i < N; ++i) r.v[i] = a.v[i] * s;
        return r;
    }
    friend AnimVec operator+(const AnimVec& a, const AnimVec& b) {
        AnimVec r;
        for (int i = 0; i < N; ++i) r.v[i] = a.v[i] + b.v[i];
        return r;
    }
};
using AnimVec2 = AnimVec<2>;
using AnimVec4 = AnimVec<4>;

// The unscaled rectangle in the parent's coordinates: (x − ax, y − ay, x − ax + w, y − ay + h).
Rect GetLocalRect(const RenderableObject* node);
// Where the centre of the node's rectangle lies once scaled about its reference point.
Point2 GetScaledCenter(const RenderableObject* node);

struct RenderableObjectPositionPropertySetter {
    static AnimVec2 Get(ActionTargetObject* target);
    static void Set(ActionTargetObject* target, const AnimVec2& position);
};
struct RenderableObjectAlphaPropertySetter {
    static float Get(ActionTargetObject* target);
    static void Set(ActionTargetObject* target, float alpha);
};
// (scale x, scale y, point x, point y): the scale, then the node moved so that its scaled centre
// lies on the point.
struct RenderableObjectZoomRefPropertySetter {
    static AnimVec4 Get(ActionTargetObject* target);
    static void Set(ActionTargetObject* target, const AnimVec4& value);
};

template <class Value, class Setter, float (*Interp)(float, float)>
using UIAnimator = SimpleInterpolationAnimatorTemplate<Value, Setter, Interp>;

// Ends the interaction block that was taken for it, once: on its first update, or when it goes
// away without having run.
class UnblockUserInteractionAction : public ActionWithDuration {
    TW_DECLARE_CLASS(UnblockUserInteractionAction)
  public:
    UnblockUserInteractionAction() = default;

    void SetTarget(ActionTargetObject* target) override;
    bool IsDone() const override { return m_fired; }
    void Update(float progress) override;

  protected:
    ~UnblockUserInteractionAction() override;

  private:
    void Unblock();

    bool m_fired = false;
    bool m_holdsBlock = true;  // the block is ended once, however often the action is retargeted
};

using ShowUIHook = Callback2<RenderableObject*, bool>;

// Tells the hook, once, that its target panel finished showing or hiding.
class InvokeShowUIHookAction : public ActionWithDuration {
    TW_DECLARE_CLASS(InvokeShowUIHookAction)
  public:
    InvokeShowUIHookAction() = default;
    InvokeShowUIHookAction(const ShowUIHook& hook, bool shown) : m_hook(hook), m_shown(shown) {}

    void SetTarget(ActionTargetObject* target) override;
    bool IsDone() const override { return m_fired; }
    void Update(float progress) override;

  protected:
    ~InvokeShowUIHookAction() override = default;

  private:
    ShowUIHook m_hook;
    bool m_shown = false;
    bool m_fired = false;
};

}  // namespace GKro
}  // namespace tw
