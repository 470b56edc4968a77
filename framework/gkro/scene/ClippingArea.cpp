/*
 * Draws a subtree through a stencil clip: first the shape, then the content, then the clip is
 * ended. Without the stencil flag, or when Begin fails, the subtree is drawn unclipped.
 */
#include "framework/gkro/scene/ClippingArea.h"

#include "framework/gkro/scene/SceneGlobals.h"
#include "framework/gkro/scene/StencilClip.h"

namespace tw {
namespace GKro {

TW_DEFINE_CLASS(ClippingArea, RenderableObject, "tw::GKro::ClippingArea")

void ClippingArea::Draw(G2DGraphics* g) {
    m_flags |= kFlagDrawn;
    // Only an exact ClippingArea is skipped for having no children; a derived class may draw
    // something itself.
    if (GetClassInfo() == &ClippingArea::s_classInfo && !m_firstChild) return;
    if (m_flags & kFlagNeverDrawn) return;
    if ((m_flags & kFlagHideSubtree) && !IsVisible()) return;
    StencilClip clip;
    if (!(m_clipFlags & kClipWithStencil) || !clip.Begin()) {
        RenderableObject::Draw(g);
        return;
    }
    PushDrawMatrix();
    if (m_mask) {
        m_mask->Draw(g);
    } else {
        StencilClip::FillShape(g, GetLocalBounds());
    }
    clip.BeginContent();
    DrawChildrenAndSelf(g);
    PopMatrix();
    clip.End();
}

}  // namespace GKro
}  // namespace tw
