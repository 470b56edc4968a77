/*
 * Draws an image over the control's background and answers sizes for layouts. DrawSelf places the
 * image in the local bounds by the alignment flags and draws it tinted, while the size answers add
 * the content insets to the image's natural size.
 */
#include "framework/gkro/ui/ImageView.h"

#include "framework/gkro/render/G2DGraphics.h"
#include "framework/gkro/scene/Sprite.h"

namespace tw {
namespace GKro {

TW_DEFINE_CLASS(ImageView, Control, "tw::GKro::ImageView")

ImageView::ImageView() { m_flags &= ~kFlagAcceptsTouches; }

void ImageView::DrawSelf(G2DGraphics* g) {
    // Without an image not even the background is drawn.
    if (!m_image) return;
    if (!(GetEffectiveAlpha(this) > 0) || !IsVisible()) return;
    DrawBackground(g);
    // The image is skipped too when the drawn flag is still clear after the background step.
    if (!(m_flags & kFlagDrawn)) return;
    Rect d =
        AlignSize(GetLocalBounds(), float(m_image->GetWidth()), float(m_image->GetHeight()), m_alignment);
    Color4 c = GetEffectiveColor(this);
    g->SetBlendFunc(GetSrcBlend(), GetDstBlend());
    g->SetTint(c.r, c.g, c.b, c.a);
    DrawImageInRect(g, m_image.Get(), d, static_cast<int>(m_flags & kFlagUserValueMask),
                    GetEffectiveAlpha(this), true);
    // Back to white, or later draws through the same graphics object would inherit this colour.
    g->SetTint(1, 1, 1, 1);
}

Size2 ImageView::GetPreferredSize() {
    if (HasControlFlags(kFixedSize)) return {m_width, m_height};
    if (!m_image) return {};
    Insets in = GetContentInsets();
    return {float(m_image->GetWidth()) + in.left + in.right,
            float(m_image->GetHeight()) + in.top + in.bottom};
}

Size2 ImageView::GetMinimumSize() {
    Size2 s = GetPreferredSize();
    Insets in = GetContentInsets();
    // A filled axis gives up the image's own extent, so a layout may shrink it down to the insets.
    if ((m_alignment & kFillHorizontally) == kFillHorizontally) s.width = in.left + in.right;
    if ((m_alignment & kFillVertically) == kFillVertically) s.height = in.top + in.bottom;
    return s;
}

}  // namespace GKro
}  // namespace tw
