#pragma once

#include "framework/core/Ref.h"
#include "framework/gkro/scene/RenderableObject.h"

namespace tw {
namespace GKro {

// Clips its children to a shape with the stencil buffer: its local rectangle, or the drawing of
// a mask node. Each nested area takes the next stencil bit (1 << depth) and writes it only inside
// the enclosing clip, so nested areas intersect; the stencil state is restored after each.
class ClippingArea : public RenderableObject {
    TW_DECLARE_CLASS(ClippingArea)
  public:
    enum : uint8_t { kClipWithStencil = 1u << 0 };

    ClippingArea() = default;

    uint8_t GetClipFlags() const { return m_clipFlags; }
    void SetClipFlags(uint8_t flags) { m_clipFlags = flags; }
    // The node drawn as the clip shape (counted), or null for the local rectangle.
    void SetMask(RenderableObject* mask) { m_mask = mask; }
    RenderableObject* GetMask() const { return m_mask.Get(); }

    void Draw(G2DGraphics* g) override;

  protected:
    ~ClippingArea() override = default;

  private:
    uint8_t m_clipFlags = 255;
    Ref<RenderableObject> m_mask;
};

}  // namespace GKro
}  // namespace tw
