#include "framework/gkro/scene/ClippingArea.h"

#include <GLES2/gl2.h>

#include "framework/gkro/render/G2DGraphics.h"
#include "framework/gkro/scene/SceneGlobals.h"

namespace tw {
namespace GKro {

TW_DEFINE_CLASS(ClippingArea, RenderableObject, "tw::GKro::ClippingArea")

namespace {

// The stencil and write-mask state a clip changes, to put back afterwards.
struct SavedStencil {
    GLboolean test;
    GLint func, ref, valueMask, writeMask, fail, depthFail, depthPass, clearValue;
    GLboolean depthWrite;
    GLboolean colourWrite[4];

    void Save() {
        test = glIsEnabled(GL_STENCIL_TEST);
        glGetIntegerv(GL_STENCIL_FUNC, &func);
        glGetIntegerv(GL_STENCIL_REF, &ref);
        glGetIntegerv(GL_STENCIL_VALUE_MASK, &valueMask);
        glGetIntegerv(GL_STENCIL_WRITEMASK, &writeMask);
        glGetIntegerv(GL_STENCIL_FAIL, &fail);
        glGetIntegerv(GL_STENCIL_PASS_DEPTH_FAIL, &depthFail);
        glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &depthPass);
        glGetIntegerv(GL_STENCIL_CLEAR_VALUE, &clearValue);
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrite);
        glGetBooleanv(GL_COLOR_WRITEMASK, colourWrite);
    }
    void RestoreWrites() const {
        glDepthMask(depthWrite);
        glColorMask(colourWrite[0], colourWrite[1], colourWrite[2], colourWrite[3]);
    }
    void RestoreStencil() const {
        glStencilFunc(static_cast<GLenum>(func), ref, static_cast<GLuint>(valueMask));
        glStencilMask(static_cast<GLuint>(writeMask));
        glStencilOp(static_cast<GLenum>(fail), static_cast<GLenum>(depthFail),
                    static_cast<GLenum>(depthPass));
        glClearStencil(clearValue);
        if (test) {
            glEnable(GL_STENCIL_TEST);
        } else {
            glDisable(GL_STENCIL_TEST);
        }
    }
};

}  // namespace

void ClippingArea::Draw(G2DGraphics* g) {
    m_flags |= kFlagDrawn;
    if (GetClassInfo() == &ClippingArea::s_classInfo && !m_firstChild) return;
    if (m_flags & kFlagNeverDrawn) return;
    if ((m_flags & kFlagHideSubtree) && !IsVisible()) return;
    if (!(m_clipFlags & kClipWithStencil)) {
        RenderableObject::Draw(g);
        return;
    }
    GLint stencilBits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    int depth = GetClipDepth() + 1;
    if (depth >= stencilBits || depth >= 31) {
        // No bit left for this clip: its children stay inside the enclosing ones only.
        RenderableObject::Draw(g);
        return;
    }
    SavedStencil saved;
    saved.Save();
    SetClipDepth(depth);
    GLuint bit = 1u << depth;

    // The bit may hold an earlier clip's shape (a sibling, an earlier frame): clear it first.
    glStencilMask(bit);
    glClearStencil(0);
    glClear(GL_STENCIL_BUFFER_BIT);
    if (saved.test) {
        // Written only where the enclosing clips pass.
        glStencilFunc(static_cast<GLenum>(saved.func), saved.ref | static_cast<GLint>(bit),
                      static_cast<GLuint>(saved.valueMask));
        glStencilOp(GL_KEEP, GL_REPLACE, GL_REPLACE);
    } else {
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(GL_ALWAYS, static_cast<GLint>(bit), 0xFF);
        glStencilOp(GL_REPLACE, GL_REPLACE, GL_REPLACE);
    }
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);

    PushDrawMatrix();
    if (m_mask) {
        m_mask->Draw(g);
    } else if (g) {
        Rect b = GetLocalBounds();
        int src = g->GetSourceBlend(), dst = g->GetDestinationBlend();
        g->SetMatrix(GetTopMatrix());
        g->SetBlendFunc(BlendZero, BlendOne);
        g->FillRect(b.x0, b.y0, b.Width(), b.Height(), 0xFFFFFFFFu);
        g->SetBlendFunc(src, dst);
    }

    saved.RestoreWrites();
    glStencilFunc(GL_EQUAL, static_cast<GLint>(bit), bit);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);

    DrawChildrenAndSelf(g);
    PopMatrix();

    saved.RestoreStencil();
    SetClipDepth(depth - 1);
}

}  // namespace GKro
}  // namespace tw
