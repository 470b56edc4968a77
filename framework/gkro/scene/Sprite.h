#pragma once

#include "framework/core/Ref.h"
#include "framework/gkro/render/G2DImage.h"
#include "framework/gkro/scene/Animator.h"
#include "framework/gkro/scene/PropertyActions.h"
#include "framework/gkro/scene/RenderableObject.h"

namespace tw {
namespace GKro {

// The node's alpha, times the parent's effective alpha while the node inherits alpha.
float GetEffectiveAlpha(const RenderableObject* node);
// The node's colour, times the parent's effective colour (channel by channel) while it inherits colour.
Color4 GetEffectiveColor(const RenderableObject* node);

// The image node: draws one image (a plain bitmap or a nine-patch) stretched over its rectangle,
// or its colour when it has none.
class Sprite : public RenderableObject {
    TW_DECLARE_CLASS(Sprite)
  public:
    Sprite() = default;

    G2DImageBase* GetImage() const { return m_image.Get(); }
    // Null is allowed; the new image is counted before the old one goes.
    void SetImage(G2DImageBase* image) { m_image = image; }

    // The image orientation code (the renderer's) is the node's 3-bit value, property 273.
    int GetOrientationCode() const { return static_cast<int>(m_flags & kFlagUserValueMask); }

    bool SetProperty(int id, PropertyKind kind, const void* value) override;
    void DrawSelf(G2DGraphics* g) override;

  protected:
    ~Sprite() override = default;

    // Steps 1 to 5 of drawing: the drawn mark, visibility, alpha and the on-screen test, then the
    // blend codes and the matrix. False when nothing is to be drawn; else the alpha, colour and
    // rectangle to draw with.
    bool BeginSpriteDraw(G2DGraphics* g, float* alpha, Color4* colour, Rect* destination);
    // The image over the rectangle, tinted by the colour (the tint is reset afterwards).
    void DrawImageOver(G2DGraphics* g, const Rect& destination, float alpha) const;
    static void FillColour(G2DGraphics* g, const Rect& r, const Color4& colour, float alpha);

    Ref<G2DImageBase> m_image;
};

// A sprite that repeats its image cell by cell over its rectangle, the grid starting at an offset.
class SpriteFillArea : public Sprite {
    TW_DECLARE_CLASS(SpriteFillArea)
  public:
    enum : int { kPropCellSize = 768, kPropCellOffset = 769 };
    // The most cells one draw makes; a finer grid draws nothing.
    static constexpr double kMaxCells = 65536;

    SpriteFillArea() = default;

    float GetCellWidth() const { return m_cellWidth; }
    float GetCellHeight() const { return m_cellHeight; }
    void SetCellSize(float w, float h) {
        m_cellWidth = w;
        m_cellHeight = h;
    }
    float GetOffsetX() const { return m_offsetX; }
    float GetOffsetY() const { return m_offsetY; }
    void SetOffset(float x, float y) {
        m_offsetX = x;
        m_offsetY = y;
    }
    // Where the first column (row) starts: the offset brought into (−cell, 0]. A cell that is
    // not a positive number leaves the offset as is.
    static float GridStart(float offset, float cell);

    bool SetProperty(int id, PropertyKind kind, const void* value) override;
    void DrawSelf(G2DGraphics* g) override;

  protected:
    ~SpriteFillArea() override = default;

  private:
    float m_cellWidth = 64, m_cellHeight = 64;
    float m_offsetX = 0, m_offsetY = 0;
};

// Shows an image as the target sprite's current image (other targets are left alone).
struct SpriteFramePropertySetter {
    using Value = Ref<G2DImageBase>;
    static void Set(RenderableObject* node, const Value& image);
    static void Set(ActionTargetObject* target, const Value& image);
};

// Sets the sprite's image on every update, holding it for its duration.
class SpriteFrameAction : public RenderableObjectPropertySetAction<SpriteFramePropertySetter> {
    TW_DECLARE_CLASS(SpriteFrameAction)
  public:
    SpriteFrameAction() : RenderableObjectPropertySetAction(nullptr) {}
    explicit SpriteFrameAction(G2DImageBase* image, double duration = 0)
        : RenderableObjectPropertySetAction(Ref<G2DImageBase>(image), duration) {}

    G2DImageBase* GetImage() const { return m_value.Get(); }

  protected:
    ~SpriteFrameAction() override = default;
};

// A frame animation: key frames of images with their durations in seconds.
class FrameAnimation : public KeyFrameAnimationT<Ref<G2DImageBase>> {
    TW_DECLARE_CLASS(FrameAnimation)
  public:
    FrameAnimation() = default;

  protected:
    ~FrameAnimation() override = default;
};

// Plays a frame animation on a sprite.
class FrameAnimator : public KeyFrameAnimatorT<Ref<G2DImageBase>, SpriteFramePropertySetter> {
    TW_DECLARE_CLASS(FrameAnimator)
  public:
    FrameAnimator(FrameAnimation* animation, double duration, int loops)
        : KeyFrameAnimatorT(animation, duration, loops) {}

  protected:
    ~FrameAnimator() override = default;
};

}  // namespace GKro
}  // namespace tw
