/*
 * Builds actions that write node properties, either gliding between two values or setting one
 * value. Two templates hold the behaviour, and a small setter struct supplies the value type and
 * the node call, so a property is described once. On an update the template looks up the node with
 * TargetNode, works out the value and passes it to the setter. The macro at the end joins template
 * and setter into named classes that callers create.
 */
#pragma once

#include "framework/gkro/scene/Action.h"
#include "framework/gkro/scene/EffectActions.h"
#include "framework/gkro/scene/RenderableObject.h"

namespace tw {
namespace GKro {

// (progress, parameter) → progress; see framework/gkro/scene/Easing.h.
using EasingFn = float (*)(float progress, float parameter);

// The weighted form returns exactly `from` at p = 0 and `to` at p = 1 for finite values. p is not
// clamped, so progress outside 0 to 1 runs past the ends. From 10 to 20 at p = 0.25 gives 7.5 + 5
// = 12.5.
inline float Lerp(float from, float to, float p) { return (1 - p) * from + p * to; }
// Mixes the four channels independently, a included.
inline Color4 Lerp(const Color4& from, const Color4& to, float p) {
    return {Lerp(from.r, to.r, p), Lerp(from.g, to.g, p), Lerp(from.b, to.b, p), Lerp(from.a, to.a, p)};
}

// Moves one property of the target node from `from` to `to` over the duration, the progress
// shaped by an optional easing function. Setter: Value, and static Set (node, value).
template <class Setter>
class RenderableObjectPropertyInterpolationAction : public ActionWithDuration {
  public:
    using Value = typename Setter::Value;
    // Both ends are fixed here; the node's current value is not read, so a node that stands
    // elsewhere jumps to the start of the glide at the first update.
    RenderableObjectPropertyInterpolationAction(double duration, const Value& from, const Value& to,
                                                EasingFn easing = nullptr, float parameter = 0)
        : ActionWithDuration(duration), m_from(from), m_to(to), m_easing(easing), m_parameter(parameter) {}

    void Update(float p) override {
        RenderableObject* n = TargetNode(m_target);
        if (!n) return;
        // Easing bends the progress, not the value, so one function serves floats and colours
        // alike. InterpolationIn with parameter 2 turns 0.5 into 0.25, and a glide from 0 to 100
        // then stands at 25.
        if (m_easing) p = m_easing(p, m_parameter);
        Setter::Set(n, Lerp(m_from, m_to, p));
    }

  protected:
    // Protected, so outside code can neither delete an action directly nor place one on the stack.
    ~RenderableObjectPropertyInterpolationAction() override = default;

    Value m_from, m_to;
    EasingFn m_easing;
    // Passed to m_easing as it is; without an easing function it has no effect.
    float m_parameter;
};

// Writes one value into the target node on its update (duration 0 by default).
template <class Setter>
class RenderableObjectPropertySetAction : public ActionWithDuration {
  public:
    using Value = typename Setter::Value;
    // The value comes first and the duration second, the reverse of the interpolation template's
    // order.
    explicit RenderableObjectPropertySetAction(const Value& value, double duration = 0)
        : ActionWithDuration(duration), m_value(value) {}

    // Progress does not matter: each update writes the same value again, so with a longer duration
    // a change made by other code in between is overwritten.
    void Update(float /*progress*/) override {
        if (RenderableObject* n = TargetNode(m_target)) Setter::Set(n, m_value);
    }

  protected:
    ~RenderableObjectPropertySetAction() override = default;

    Value m_value;
};

namespace setters {
// Transform fields mark the transform changed only when the value differs (the node's setters).
struct X {
    using Value = float;
    // Touches x alone, so an X and a Y action can run on one node together without disturbing each
    // other.
    static void Set(RenderableObject* n, float v) { n->SetX(v); }
};
struct Y {
    using Value = float;
    static void Set(RenderableObject* n, float v) { n->SetY(v); }
};
struct Alpha {
    using Value = float;
    // RenderableObject::IsTouchable asks for an alpha above 0, so a node faded out completely also
    // stops being touchable.
    static void Set(RenderableObject* n, float v) { n->SetAlpha(v); }
};
struct ScaleX {
    using Value = float;
    // A scale of 0 or below on either axis makes RenderableObject::IsTouchable answer false; use
    // the flip setters for mirroring.
    static void Set(RenderableObject* n, float v) { n->SetScaleX(v); }
};
struct ScaleY {
    using Value = float;
    static void Set(RenderableObject* n, float v) { n->SetScaleY(v); }
};
struct SkewX {
    using Value = float;
    static void Set(RenderableObject* n, float v) { n->SetSkewX(v); }
};
struct SkewY {
    using Value = float;
    static void Set(RenderableObject* n, float v) { n->SetSkewY(v); }
};
struct Rotate {
    using Value = float;
    // The angle is interpolated as a plain number with no wrap-around: from 350 to 10 it passes
    // 180 at half way.
    static void Set(RenderableObject* n, float v) { n->SetRotation(v); }
};
struct RotateX {
    using Value = float;
    static void Set(RenderableObject* n, float v) { n->SetRotationX(v); }
};
struct RotateY {
    using Value = float;
    static void Set(RenderableObject* n, float v) { n->SetRotationY(v); }
};
struct Color {
    using Value = Color4;
    // Replaces the whole colour; to change one channel the caller has to supply the other three as
    // well.
    static void Set(RenderableObject* n, const Color4& c) { n->SetColor(c.r, c.g, c.b, c.a); }
};
struct Visible {
    using Value = bool;
    // A bool has nothing between its two values, so this setter and the flips go with the set
    // template below, not with interpolation.
    static void Set(RenderableObject* n, bool v) { n->SetVisible(v); }
};
struct FlipX {
    using Value = bool;
    // The mirror is a flag that RebuildLocalMatrix turns into a sign, so a flip can run beside a
    // scale action without changing the stored scale.
    static void Set(RenderableObject* n, bool v) { n->SetMirrorX(v); }
};
struct FlipY {
    using Value = bool;
    static void Set(RenderableObject* n, bool v) { n->SetMirrorY(v); }
};
struct SrcBlend {
    using Value = int;
    // The node keeps the low four bits of the code only, so 18 is stored as 2.
    static void Set(RenderableObject* n, int v) { n->SetSrcBlend(v); }
};
struct DstBlend {
    using Value = int;
    static void Set(RenderableObject* n, int v) { n->SetDstBlend(v); }
};
}  // namespace setters

// The named forms, each with its class record.
#define TW_GKRO_PROPERTY_ACTION(Name, Template, Setter) \
    class Name : public Template<Setter> {              \
        TW_DECLARE_CLASS(Name)                          \
      public:                                           \
        using Template<Setter>::Template;               \
                                                        \
      protected:                                        \
        ~Name() override = default;                     \
    };

// The classes inherit their template's constructors: interpolations take duration, from, to,
// easing and parameter; set actions take value and duration. A new property needs a setter struct
// above and a line here, ahead of the #undef.
TW_GKRO_PROPERTY_ACTION(RenderableObjectXInterpolationAction, RenderableObjectPropertyInterpolationAction,
                        setters::X)
TW_GKRO_PROPERTY_ACTION(RenderableObjectYInterpolationAction, RenderableObjectPropertyInterpolationAction,
                        setters::Y)
TW_GKRO_PROPERTY_ACTION(RenderableObjectAlphaInterpolationAction, RenderableObjectPropertyInterpolationAction,
                        setters::Alpha)
TW_GKRO_PROPERTY_ACTION(RenderableObjectScaleXInterpolationAction,
                        RenderableObjectPropertyInterpolationAction, setters::ScaleX)
TW_GKRO_PROPERTY_ACTION(RenderableObjectScaleYInterpolationAction,
                        RenderableObjectPropertyInterpolationAction, setters::ScaleY)
TW_GKRO_PROPERTY_ACTION(RenderableObjectSkewXInterpolationAction, RenderableObjectPropertyInterpolationAction,
                        setters::SkewX)
TW_GKRO_PROPERTY_ACTION(RenderableObjectSkewYInterpolationAction, RenderableObjectPropertyInterpolationAction,
                        setters::SkewY)
TW_GKRO_PROPERTY_ACTION(RenderableObjectRotateInterpolationAction,
                        RenderableObjectPropertyInterpolationAction, setters::Rotate)
TW_GKRO_PROPERTY_ACTION(RenderableObjectRotateXInterpolationAction,
                        RenderableObjectPropertyInterpolationAction, setters::RotateX)
TW_GKRO_PROPERTY_ACTION(RenderableObjectRotateYInterpolationAction,
                        RenderableObjectPropertyInterpolationAction, setters::RotateY)
TW_GKRO_PROPERTY_ACTION(RenderableObjectColorInterpolationAction, RenderableObjectPropertyInterpolationAction,
                        setters::Color)
TW_GKRO_PROPERTY_ACTION(RenderableObjectVisibleAction, RenderableObjectPropertySetAction, setters::Visible)
TW_GKRO_PROPERTY_ACTION(RenderableObjectFlipXAction, RenderableObjectPropertySetAction, setters::FlipX)
TW_GKRO_PROPERTY_ACTION(RenderableObjectFlipYAction, RenderableObjectPropertySetAction, setters::FlipY)
TW_GKRO_PROPERTY_ACTION(RenderableObjectSrcBlendModeAction, RenderableObjectPropertySetAction,
                        setters::SrcBlend)
TW_GKRO_PROPERTY_ACTION(RenderableObjectDstBlendModeAction, RenderableObjectPropertySetAction,
                        setters::DstBlend)

#undef TW_GKRO_PROPERTY_ACTION

}  // namespace GKro
}  // namespace tw
