#pragma once

#include <cstdint>

#include "framework/core/Object.h"
#include "framework/core/Ref.h"
#include "framework/gkro/scene/SceneTypes.h"

namespace tw {
namespace GKro {

class Control;

// A width and a height; kUnboundedSize on an axis means no limit.
struct Size2 {
    float width = 0, height = 0;
};

// What a layout element is told about its place: flags (LayoutFlags), margins kept free inside
// its cell, fixed sizes (margins included, used under the fixed flags), the padding on both sides
// along a box's axis and the share of a box's extent. Copied as one block.
struct LayoutParams {
    uint16_t flags = 0;
    float marginLeft = 0, marginTop = 0, marginRight = 0, marginBottom = 0;
    float fixedWidth = 0, fixedHeight = 0;
    float padding = 0;
    float stretch = 0;

    float MarginsX() const { return marginLeft + marginRight; }
    float MarginsY() const { return marginTop + marginBottom; }
    bool Has(uint32_t bits) const { return (flags & bits) == bits; }
};

// An element of a control's layout tree: it answers its sizes and places what it holds in the
// rectangle it is given. The defaults are those of an element that holds nothing. Items are held
// by their parent through the sibling chain; the parent pointer is not counted.
class Layoutable : public BaseRefObject {
    TW_DECLARE_CLASS(Layoutable)
  public:
    enum : uint8_t { kStateDirty = 0x1 };

    Layoutable() = default;

    virtual Control* GetHost() const;
    virtual void SetHost(Control* /*host*/) {}
    virtual Rect GetGeometry() const { return m_geometry; }
    // Stores the rectangle and clears the dirty bit; subclasses then arrange what they hold.
    virtual void SetGeometry(const Rect& r);
    virtual Size2 GetMinimumSize() { return {}; }
    // Unbounded on an axis that expands, else 0.
    virtual Size2 GetMaximumSize();
    virtual float GetHeightForWidth(float /*width*/) { return 0; }
    virtual Size2 GetPreferredSize() { return {}; }
    virtual bool HasHeightForWidth() { return false; }
    virtual bool HasWidthForHeight() { return false; }
    virtual float GetWidthForHeight(float /*height*/) { return 0; }
    virtual void RemoveItem(const Ref<Layoutable>& /*item*/) {}
    // Marks the root of the tree dirty.
    virtual void Invalidate();

    LayoutParams& Params() { return m_params; }
    const LayoutParams& Params() const { return m_params; }
    void SetParams(const LayoutParams& p) { m_params = p; }
    uint16_t GetFlags() const { return m_params.flags; }
    void SetFlags(uint16_t flags) { m_params.flags = flags; }
    void SetMargins(float left, float top, float right, float bottom);
    void SetFixedSize(float width, float height) {
        m_params.fixedWidth = width, m_params.fixedHeight = height;
    }
    void SetPadding(float padding) { m_params.padding = padding; }
    void SetStretch(float stretch) { m_params.stretch = stretch; }

    Layoutable* GetParent() const { return m_parent; }
    Layoutable* GetNext() const { return m_next.Get(); }
    bool IsDirty() const { return (m_state & kStateDirty) != 0; }
    uint8_t GetState() const { return m_state; }

  protected:
    ~Layoutable() override = default;

    friend class LayoutWithItems;

    LayoutParams m_params;
    Layoutable* m_parent = nullptr;
    Ref<Layoutable> m_next;
    Rect m_geometry;
    uint8_t m_state = 0xFF;
};

}  // namespace GKro
}  // namespace tw
