#pragma once

#include "framework/core/Ref.h"
#include "framework/gkro/scene/RenderableObject.h"
#include "framework/gkro/ui/Layout.h"

namespace tw {
namespace GKro {

// The frame of a wrapped object inside its cell: a control sizes itself by its own answers, any
// other node keeps its size; then aligned by the flags.
Rect PlaceObject(const LayoutParams& p, const Rect& cell, RenderableObject* object);

// A leaf of a layout tree that frames one node. It holds the node; the node points back to it
// (uncounted) so that a scene update lays it out again while it is dirty.
class LayoutObject : public Layoutable, public IAttachedLayoutItem {
    TW_DECLARE_CLASS(LayoutObject)
  public:
    LayoutObject() = default;
    // The parameters are copied, dirty.
    LayoutObject(RenderableObject* object, const LayoutParams& params);

    // A parentless object becomes a child of the host.
    void SetHost(Control* host) override;
    // Frames the object in the rectangle, then lets it lay out its own children.
    void SetGeometry(const Rect& r) override;
    Size2 GetMinimumSize() override { return SizeOf(SizeKind::Minimum); }
    Size2 GetMaximumSize() override;
    Size2 GetPreferredSize() override { return SizeOf(SizeKind::Preferred); }
    float GetHeightForWidth(float width) override;
    float GetWidthForHeight(float height) override;
    bool HasHeightForWidth() override;
    bool HasWidthForHeight() override;
    // Frames the object again in the last rectangle.
    void Relayout();

    RenderableObject* GetObject() const { return m_object.Get(); }

    // ---- the node's side
    bool NeedsUpdate() const override { return IsDirty(); }
    void UpdateLayout() override { Relayout(); }
    void DetachFromNode(RenderableObject* node) override;

  protected:
    ~LayoutObject() override;

  private:
    // The control's size of that kind (a plain node's own size) with the margins and fixed sizes.
    Size2 SizeOf(SizeKind kind);
    // The wrapped control, unless excluded.
    Control* LiveControl() const;

    Ref<RenderableObject> m_object;
};

}  // namespace GKro
}  // namespace tw
