#pragma once

#include <cstdint>

#include "framework/gkro/ui/Layout.h"

namespace tw {
namespace GKro {

// Items in a row (horizontal) or a column (vertical): each gets its stretch share of the extent
// or its preferred size, expanding items share the surplus up to their maxima; homogeneous boxes
// give every item an equal cell. Excluded items take no room and get no geometry.
class BoxLayout : public LayoutWithItems {
    TW_DECLARE_CLASS(BoxLayout)
  public:
    enum : uint8_t { kHomogeneous = 0x1, kVertical = 0x2 };

    BoxLayout() = default;

    void SetGeometry(const Rect& r) override;
    Size2 GetMinimumSize() override { return SizeOf(SizeKind::Minimum); }
    Size2 GetMaximumSize() override { return SizeOf(SizeKind::Maximum); }
    Size2 GetPreferredSize() override { return SizeOf(SizeKind::Preferred); }
    float GetHeightForWidth(float width) override { return ExtentFor(kAxisX, width, SizeKind::Preferred); }
    float GetWidthForHeight(float height) override { return ExtentFor(kAxisY, height, SizeKind::Preferred); }
    bool HasHeightForWidth() override { return HasDependentExtent(kAxisX); }
    bool HasWidthForHeight() override { return HasDependentExtent(kAxisY); }

    uint8_t GetBoxFlags() const { return m_boxFlags; }
    void SetHomogeneous(bool on) {
        m_boxFlags = static_cast<uint8_t>(on ? (m_boxFlags | kHomogeneous) : (m_boxFlags & ~kHomogeneous));
    }
    bool IsHomogeneous() const { return (m_boxFlags & kHomogeneous) != 0; }
    bool IsVertical() const { return (m_boxFlags & kVertical) != 0; }

  protected:
    ~BoxLayout() override = default;

    // The axis a value is given on.
    enum Axis { kAxisX = 0, kAxisY = 1 };

    Axis AlongAxis() const { return IsVertical() ? kAxisY : kAxisX; }
    Size2 SizeOf(SizeKind kind);
    // The extent on the other axis for the given extent on this one.
    float ExtentFor(Axis given, float extent, SizeKind kind);
    // False with both fixed sizes, else whether any item's extent on the other axis depends on
    // this one.
    bool HasDependentExtent(Axis given);

    uint8_t m_boxFlags = 0;
};

class VBoxLayout : public BoxLayout {
    TW_DECLARE_CLASS(VBoxLayout)
  public:
    VBoxLayout() { m_boxFlags = kVertical; }

  protected:
    ~VBoxLayout() override = default;
};

class HBoxLayout : public BoxLayout {
    TW_DECLARE_CLASS(HBoxLayout)
  public:
    HBoxLayout() { m_boxFlags = 0; }

  protected:
    ~HBoxLayout() override = default;
};

}  // namespace GKro
}  // namespace tw
