#pragma once

#include "framework/gkro/ui/Control.h"
#include "framework/gkro/ui/UIToolkit.h"

namespace tw {
namespace GKro {

// Shows one image placed in its content rectangle by alignment flags (centred at its natural size
// by default). It takes no touches.
class ImageView : public Control {
    TW_DECLARE_CLASS(ImageView)
  public:
    ImageView();

    void DrawSelf(G2DGraphics* g) override;
    Size2 GetMinimumSize() override;
    Size2 GetMaximumSize() override { return {kUnboundedSize, kUnboundedSize}; }
    Size2 GetPreferredSize() override;

    G2DImageBase* GetImage() const { return m_image.Get(); }
    void SetImage(G2DImageBase* image) { m_image = image; }
    uint32_t GetAlignment() const { return m_alignment; }
    void SetAlignment(uint32_t flags) { m_alignment = flags; }
    void SetFixedSize(bool on) { SetControlFlags(kFixedSize, on); }

  protected:
    ~ImageView() override = default;

    Ref<G2DImageBase> m_image;
    uint32_t m_alignment = kKeepAspect;
};

}  // namespace GKro
}  // namespace tw
