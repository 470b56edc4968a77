/*
 * Turns key frames into actions and direct property changes, and keeps tracks in time order. A
 * property definition makes an action for a pair of neighbouring key frames, sets one key frame's
 * value at once, or holds it for a given time. Number and colour properties are interpolated with
 * the easing of the later key frame, while images, switches and blend modes keep the earlier value
 * until the pair ends. The definitions have no state of their own: what they need comes in with
 * the key frames and the node.
 */
#include "framework/gkro/scene/ComposedObjectAnimation.h"

#include <algorithm>
#include <cmath>

#include "framework/gkro/scene/Easing.h"
#include "framework/gkro/scene/PropertyActions.h"
#include "framework/gkro/scene/Sprite.h"

namespace tw {
namespace GKro {

TW_DEFINE_CLASS(ComposedObjectNodePropertyAnimation, BaseRefObject,
                "tw::GKro::ComposedObjectNodePropertyAnimation")
TW_DEFINE_CLASS(ComposedObjectNodeAnimation, BaseRefObject, "tw::GKro::ComposedObjectNodeAnimation")
TW_DEFINE_CLASS(ComposedObjectNodeAnimationCollection, BaseRefObject,
                "tw::GKro::ComposedObjectNodeAnimationCollection")

namespace {

using KeyFrame = ComposedObjectNodePropertyKeyFrame;

// A null function stands for linear interpolation.
struct Easing {
    EasingFn fn = nullptr;
    float parameter = 0;
};

// Unknown kinds fall through to linear, so an unexpected number in a key frame is harmless here.
// With the squared ease-in, half of the time covers a quarter of the way (0.5 × 0.5 = 0.25).
Easing EasingOf(int32_t kind) {
    switch (kind) {
        case kInterpolationEaseIn:
            return {&InterpolationIn, 2};
        case kInterpolationEaseOut:
            return {&InterpolationOut, 2};
        default:
            return {};
    }
}

// Seconds between two key frames, widened before subtracting: times 0.5 and 1.25 give 0.75. Key
// frames of equal time give 0; passing them in track order keeps the result from being negative.
double Span(const KeyFrame& a, const KeyFrame& b) { return double(b.time) - double(a.time); }

// Key frame values come from outside (templates): a value that is no 32-bit number gives 0.
int32_t IntOf(float v) { return v >= -2147483648.0f && v < 2147483648.0f ? static_cast<int32_t>(v) : 0; }
// Any nonzero value counts as true, negative ones and fractions included.
bool BoolOf(const KeyFrame& k) { return k.value[0] != 0; }
Color4 ColorOf(const KeyFrame& k) { return {k.value[0], k.value[1], k.value[2], k.value[3]}; }
// The image is not among the base class's floats, so the key frame's real type is checked; a plain
// key frame gives null. The pointer is borrowed from the key frame's Ref.
G2DImageBase* ImageOf(const KeyFrame& k) {
    auto* frame = dynamic_cast<const ComposedObjectNodePropertyKeyFrameSpriteFrame*>(&k);
    return frame ? frame->image.Get() : nullptr;
}

// The easing is read from b because a key frame describes the way into itself; the interpolation
// stored in a plays no part in this pair.
template <class ActionT, class V>
Ref<Action> Interpolate(const KeyFrame& a, const KeyFrame& b, const V& from, const V& to) {
    Easing e = EasingOf(b.interpolation);
    return Ref<Action>(new ActionT(Span(a, b), from, to, e.fn, e.parameter));
}

}  // namespace

// Interpolated properties of one float.
#define TW_GKRO_FLOAT_DEF(Name, ActionT, Setter)                                 \
    Ref<Action> Name::CreateAction(const KeyFrame& a, const KeyFrame& b) const { \
        return Interpolate<ActionT>(a, b, a.value[0], b.value[0]);               \
    }                                                                            \
    void Name::Apply(RenderableObject* node, const KeyFrame& k) const {          \
        if (node) Setter::Set(node, k.value[0]);                                 \
    }                                                                            \
    Ref<Action> Name::CreateHold(const KeyFrame& k, double duration) const {     \
        return Ref<Action>(new ActionT(duration, k.value[0], k.value[0]));       \
    }

// Each entry ties a property to its action and its setter, which must address the same property,
// or playing and applying a key frame would disagree. A hold is an interpolation from a value to
// itself, so it stays constant while still taking up its duration.
TW_GKRO_FLOAT_DEF(ComposedObjectNodePropertyDefX, RenderableObjectXInterpolationAction, setters::X)
TW_GKRO_FLOAT_DEF(ComposedObjectNodePropertyDefY, RenderableObjectYInterpolationAction, setters::Y)
TW_GKRO_FLOAT_DEF(ComposedObjectNodePropertyDefScaleX, RenderableObjectScaleXInterpolationAction,
                  setters::ScaleX)
TW_GKRO_FLOAT_DEF(ComposedObjectNodePropertyDefScaleY, RenderableObjectScaleYInterpolationAction,
                  setters::ScaleY)
TW_GKRO_FLOAT_DEF(ComposedObjectNodePropertyDefRotation, RenderableObjectRotateInterpolationAction,
                  setters::Rotate)
TW_GKRO_FLOAT_DEF(ComposedObjectNodePropertyDefRotationX, RenderableObjectRotateXInterpolationAction,
                  setters::RotateX)
TW_GKRO_FLOAT_DEF(ComposedObjectNodePropertyDefRotationY, RenderableObjectRotateYInterpolationAction,
                  setters::RotateY)
TW_GKRO_FLOAT_DEF(ComposedObjectNodePropertyDefAlpha, RenderableObjectAlphaInterpolationAction,
                  setters::Alpha)
TW_GKRO_FLOAT_DEF(ComposedObjectNodePropertyDefSkewX, RenderableObjectSkewXInterpolationAction,
                  setters::SkewX)
TW_GKRO_FLOAT_DEF(ComposedObjectNodePropertyDefSkewY, RenderableObjectSkewYInterpolationAction,
                  setters::SkewY)

#undef TW_GKRO_FLOAT_DEF

Ref<Action> ComposedObjectNodePropertyDefColor::CreateAction(const KeyFrame& a, const KeyFrame& b) const {
    // The four channels share one action and one easing, so they move in step.
    return Interpolate<RenderableObjectColorInterpolationAction>(a, b, ColorOf(a), ColorOf(b));
}
void ComposedObjectNodePropertyDefColor::Apply(RenderableObject* node, const KeyFrame& k) const {
    if (node) setters::Color::Set(node, ColorOf(k));
}
// Both ends are the same colour, so no easing is passed: it could not change the result.
Ref<Action> ComposedObjectNodePropertyDefColor::CreateHold(const KeyFrame& k, double duration) const {
    return Ref<Action>(new RenderableObjectColorInterpolationAction(duration, ColorOf(k), ColorOf(k)));
}

// Properties that hold the earlier key frame's value over a pair's span.
#define TW_GKRO_SET_DEF(Name, ActionT, Setter, ValueOf)                          \
    Ref<Action> Name::CreateAction(const KeyFrame& a, const KeyFrame& b) const { \
        return Ref<Action>(new ActionT(ValueOf(a), Span(a, b)));                 \
    }                                                                            \
    void Name::Apply(RenderableObject* node, const KeyFrame& k) const {          \
        if (node) Setter::Set(node, ValueOf(k));                                 \
    }                                                                            \
    Ref<Action> Name::CreateHold(const KeyFrame& k, double duration) const {     \
        return Ref<Action>(new ActionT(ValueOf(k), duration));                   \
    }

// The definitions below call ValueOf on a whole key frame, while IntOf takes a float; this adapter
// picks out the first value.
#define TW_GKRO_INT_OF(k) IntOf((k).value[0])

// Of the later key frame only the time matters: images at 0 and 0.1 seconds show the first one for
// 0.1 seconds, and the second appears with the next action or hold.
TW_GKRO_SET_DEF(ComposedObjectNodePropertyDefFrame, SpriteFrameAction, SpriteFramePropertySetter, ImageOf)
TW_GKRO_SET_DEF(ComposedObjectNodePropertyDefVisibility, RenderableObjectVisibleAction, setters::Visible,
                BoolOf)
TW_GKRO_SET_DEF(ComposedObjectNodePropertyDefSrcBlendMode, RenderableObjectSrcBlendModeAction,
                setters::SrcBlend, TW_GKRO_INT_OF)
TW_GKRO_SET_DEF(ComposedObjectNodePropertyDefDstBlendMode, RenderableObjectDstBlendModeAction,
                setters::DstBlend, TW_GKRO_INT_OF)
TW_GKRO_SET_DEF(ComposedObjectNodePropertyDefFlipX, RenderableObjectFlipXAction, setters::FlipX, BoolOf)
TW_GKRO_SET_DEF(ComposedObjectNodePropertyDefFlipY, RenderableObjectFlipYAction, setters::FlipY, BoolOf)

#undef TW_GKRO_INT_OF
#undef TW_GKRO_SET_DEF

// ---- tracks and collections

void ComposedObjectNodePropertyAnimation::AddKeyFrame(std::unique_ptr<KeyFrame> k) {
    if (!k) return;
    // upper_bound finds the first key frame that is strictly later, so equal times keep the order
    // in which they were added: adding 0.5 to times 0, 0.5 and 1 inserts at index 2. The search
    // relies on the list being sorted already, so key frames must enter through here.
    auto at = std::upper_bound(m_keys.begin(), m_keys.end(), k->time,
                               [](float t, const std::unique_ptr<KeyFrame>& e) { return t < e->time; });
    m_keys.insert(at, std::move(k));
}

ComposedObjectNodeAnimation* ComposedObjectNodeAnimationCollection::GetAnimation(uint32_t id) const {
    // Uses find rather than the index operator, which would insert a null entry for an unknown id.
    auto it = m_animations.find(id);
    return it == m_animations.end() ? nullptr : it->second.Get();
}

}  // namespace GKro
}  // namespace tw
