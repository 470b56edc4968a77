#pragma once

// Stand-ins for layout tests: an element with set sizes, and a control with set sizes, each
// optionally with a height that depends on its width.

#include "framework/gkro/ui/Control.h"
#include "framework/gkro/ui/Layoutable.h"

namespace tw {
namespace GKro {
namespace test {

struct SetSizes {
    Size2 minimum{0, 0};
    Size2 preferred{0, 0};
    Size2 maximum{kUnboundedSize, kUnboundedSize};
    // When above 0: height = width × this.
    float heightPerWidth = 0;
};

class SizedItem : public Layoutable {
  public:
    explicit SizedItem(const SetSizes& s) : sizes(s) {}
    Size2 GetMinimumSize() override { return sizes.minimum; }
    Size2 GetMaximumSize() override { return sizes.maximum; }
    Size2 GetPreferredSize() override { return sizes.preferred; }
    bool HasHeightForWidth() override { return sizes.heightPerWidth > 0; }
    float GetHeightForWidth(float w) override { return w * sizes.heightPerWidth; }
    SetSizes sizes;
};

class SizedControl : public Control {
  public:
    explicit SizedControl(const SetSizes& s) : sizes(s) {}
    Size2 GetMinimumSize() override { return sizes.minimum; }
    Size2 GetMaximumSize() override { return sizes.maximum; }
    Size2 GetPreferredSize() override { return sizes.preferred; }
    bool HasHeightForWidth() override { return sizes.heightPerWidth > 0; }
    float GetHeightForWidth(float w) override { return w * sizes.heightPerWidth; }
    SetSizes sizes;
};

}  // namespace test
}  // namespace GKro
}  // namespace tw
