#pragma once

// The key-frame model of composed objects: a property definition per animatable node property,
// key frames, the tracks (one property's key frames), node animations (tracks and a total
// duration) and the collection of a node's animations by id.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "framework/core/Object.h"
#include "framework/core/Ref.h"
#include "framework/gkro/render/G2DImage.h"
#include "framework/gkro/scene/Action.h"

namespace tw {
namespace GKro {

class RenderableObject;

// Interpolation kinds of a key frame (the easing into it from the key frame before).
enum ComposedObjectInterpolation : int32_t {
    kInterpolationLinear = 0,
    kInterpolationEaseIn = 1,   // squared: slow start
    kInterpolationEaseOut = 2,  // square root: slow end
};

// A property value at a time (seconds from the animation's start): one float, or r, g, b, a.
class ComposedObjectNodePropertyKeyFrame {
  public:
    ComposedObjectNodePropertyKeyFrame() = default;
    ComposedObjectNodePropertyKeyFrame(float t, float v) : time(t) { value[0] = v; }
    virtual ~ComposedObjectNodePropertyKeyFrame() {}

    float time = 0;
    int32_t interpolation = kInterpolationLinear;
    float value[4] = {0, 0, 0, 0};
};

// A key frame whose value is an image.
class ComposedObjectNodePropertyKeyFrameSpriteFrame : public ComposedObjectNodePropertyKeyFrame {
  public:
    ComposedObjectNodePropertyKeyFrameSpriteFrame(float t, G2DImageBase* img) : image(img) { time = t; }
    ~ComposedObjectNodePropertyKeyFrameSpriteFrame() override {}

    Ref<G2DImageBase> image;
};

// How one node property is animated between key frames and set at once.
class IComposedObjectNodePropertyDef {
  public:
    virtual ~IComposedObjectNodePropertyDef() {}
    // An action that takes the node from a to b over b.time − a.time seconds.
    virtual Ref<Action> CreateAction(const ComposedObjectNodePropertyKeyFrame& a,
                                     const ComposedObjectNodePropertyKeyFrame& b) const = 0;
    // Sets the node's property to the key frame's value.
    virtual void Apply(RenderableObject* node, const ComposedObjectNodePropertyKeyFrame& k) const = 0;
    // An action that keeps the key frame's value for the duration: how a track shows its last
    // key frame until the animation's total duration has passed.
    virtual Ref<Action> CreateHold(const ComposedObjectNodePropertyKeyFrame& k, double duration) const = 0;
};

#define TW_GKRO_PROPERTY_DEF(DefName)                                                                        \
    class DefName : public IComposedObjectNodePropertyDef {                                                  \
      public:                                                                                                \
        Ref<Action> CreateAction(const ComposedObjectNodePropertyKeyFrame& a,                                \
                                 const ComposedObjectNodePropertyKeyFrame& b) const override;                \
        void Apply(RenderableObject* node, const ComposedObjectNodePropertyKeyFrame& k) const override;      \
        Ref<Action> CreateHold(const ComposedObjectNodePropertyKeyFrame& k, double duration) const override; \
    };

TW_GKRO_PROPERTY_DEF(ComposedObjectNodePropertyDefX)
TW_GKRO_PROPERTY_DEF(ComposedObjectNodePropertyDefY)
TW_GKRO_PROPERTY_DEF(ComposedObjectNodePropertyDefScaleX)
TW_GKRO_PROPERTY_DEF(ComposedObjectNodePropertyDefScaleY)
TW_GKRO_PROPERTY_DEF(ComposedObjectNodePropertyDefRotation)
TW_GKRO_PROPERTY_DEF(ComposedObjectNodePropertyDefRotationX)
TW_GKRO_PROPERTY_DEF(ComposedObjectNodePropertyDefRotationY)
TW_GKRO_PROPERTY_DEF(ComposedObjectNodePropertyDefAlpha)
TW_GKRO_PROPERTY_DEF(ComposedObjectNodePropertyDefColor)
TW_GKRO_PROPERTY_DEF(ComposedObjectNodePropertyDefFrame)
TW_GKRO_PROPERTY_DEF(ComposedObjectNodePropertyDefVisibility)
TW_GKRO_PROPERTY_DEF(ComposedObjectNodePropertyDefSrcBlendMode)
TW_GKRO_PROPERTY_DEF(ComposedObjectNodePropertyDefDstBlendMode)
TW_GKRO_PROPERTY_DEF(ComposedObjectNodePropertyDefSkewX)
TW_GKRO_PROPERTY_DEF(ComposedObjectNodePropertyDefSkewY)
TW_GKRO_PROPERTY_DEF(ComposedObjectNodePropertyDefFlipX)
TW_GKRO_PROPERTY_DEF(ComposedObjectNodePropertyDefFlipY)

#undef TW_GKRO_PROPERTY_DEF

// One property's key frames, kept in time order.
class ComposedObjectNodePropertyAnimation : public BaseRefObject {
    TW_DECLARE_CLASS(ComposedObjectNodePropertyAnimation)
  public:
    ComposedObjectNodePropertyAnimation() = default;
    explicit ComposedObjectNodePropertyAnimation(std::unique_ptr<IComposedObjectNodePropertyDef> def)
        : m_def(std::move(def)) {}

    const IComposedObjectNodePropertyDef* GetDef() const { return m_def.get(); }
    // Inserted after every key frame of the same or an earlier time.
    void AddKeyFrame(std::unique_ptr<ComposedObjectNodePropertyKeyFrame> k);
    int KeyFrameCount() const { return static_cast<int>(m_keys.size()); }
    const ComposedObjectNodePropertyKeyFrame& GetKeyFrame(int i) const {
        return *m_keys[static_cast<size_t>(i)];
    }

  protected:
    ~ComposedObjectNodePropertyAnimation() override = default;

  private:
    std::unique_ptr<IComposedObjectNodePropertyDef> m_def;
    std::vector<std::unique_ptr<ComposedObjectNodePropertyKeyFrame>> m_keys;
};

// The tracks of one animation of a node and its total duration in seconds.
class ComposedObjectNodeAnimation : public BaseRefObject {
    TW_DECLARE_CLASS(ComposedObjectNodeAnimation)
  public:
    ComposedObjectNodeAnimation() = default;

    double GetTotalDuration() const { return m_totalDuration; }
    void SetTotalDuration(double seconds) { m_totalDuration = seconds; }
    void AddPropertyAnimation(ComposedObjectNodePropertyAnimation* track) {
        if (track) m_tracks.emplace_back(track);
    }
    int PropertyAnimationCount() const { return static_cast<int>(m_tracks.size()); }
    ComposedObjectNodePropertyAnimation* GetPropertyAnimation(int i) const {
        return m_tracks[static_cast<size_t>(i)].Get();
    }

  protected:
    ~ComposedObjectNodeAnimation() override = default;

  private:
    double m_totalDuration = 0;
    std::vector<Ref<ComposedObjectNodePropertyAnimation>> m_tracks;
};

// A node's animations by id, and which one plays, how often, when the node is built.
class ComposedObjectNodeAnimationCollection : public BaseRefObject {
    TW_DECLARE_CLASS(ComposedObjectNodeAnimationCollection)
  public:
    ComposedObjectNodeAnimationCollection() = default;

    int32_t GetDefaultAnimationId() const { return m_defaultId; }
    int32_t GetDefaultLoopCount() const { return m_defaultLoops; }
    void SetDefaultAnimation(int32_t id, int32_t loops) {
        m_defaultId = id;
        m_defaultLoops = loops;
    }
    void AddAnimation(uint32_t id, ComposedObjectNodeAnimation* animation) { m_animations[id] = animation; }
    // Null for an unknown id.
    ComposedObjectNodeAnimation* GetAnimation(uint32_t id) const;
    int AnimationCount() const { return static_cast<int>(m_animations.size()); }

  protected:
    ~ComposedObjectNodeAnimationCollection() override = default;

  private:
    int32_t m_defaultId = -1;
    int32_t m_defaultLoops = -1;
    std::map<uint32_t, Ref<ComposedObjectNodeAnimation>> m_animations;
};

}  // namespace GKro
}  // namespace tw
