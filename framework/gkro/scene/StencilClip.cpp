/*
 * Clips drawing to a shape by marking it in one stencil bit per nesting level. Begin saves the GL
 * stencil state and sets up writing of the new bit, BeginContent switches to testing that bit, and
 * End puts the saved state back. Colour writes return in BeginContent, not in End, so it must run
 * even for empty content. Nested clips must end in reverse order, since each restores the state it
 * found.
 */
#include "framework/gkro/scene/StencilClip.h"

#include "framework/gkro/render/G2DGraphics.h"
#include "framework/gkro/scene/SceneGlobals.h"

namespace tw {
namespace GKro {

bool StencilClip::Begin() {
    GLint stencilBits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    int depth = GetClipDepth() + 1;
    // With 8 stencil bits, depth 7 is the last one accepted and takes bit 0x80.
    if (depth >= stencilBits || depth >= 31) return false;

    m_test = glIsEnabled(GL_STENCIL_TEST);
    glGetIntegerv(GL_STENCIL_FUNC, &m_func);
    glGetIntegerv(GL_STENCIL_REF, &m_ref);
    glGetIntegerv(GL_STENCIL_VALUE_MASK, &m_valueMask);
    glGetIntegerv(GL_STENCIL_WRITEMASK, &m_writeMask);
    glGetIntegerv(GL_STENCIL_FAIL, &m_fail);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_FAIL, &m_depthFail);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &m_depthPass);
    glGetIntegerv(GL_STENCIL_CLEAR_VALUE, &m_clearValue);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &m_depthWrite);
    glGetBooleanv(GL_COLOR_WRITEMASK, m_colourWrite);
    m_depth = depth;
    m_bit = 1u << depth;
    SetClipDepth(depth);

    // glClear obeys the stencil write mask, so setting it first wipes only this level's bit and
    // the enclosing clips keep theirs.
    glStencilMask(m_bit);
    glClearStencil(0);
    glClear(GL_STENCIL_BUFFER_BIT);
    if (m_test) {
        // Written only where the enclosing clips pass.
        glStencilFunc(static_cast<GLenum>(m_func), m_ref | static_cast<GLint>(m_bit),
                      static_cast<GLuint>(m_valueMask));
        glStencilOp(GL_KEEP, GL_REPLACE, GL_REPLACE);
    } else {
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(GL_ALWAYS, static_cast<GLint>(m_bit), 0xFF);
        glStencilOp(GL_REPLACE, GL_REPLACE, GL_REPLACE);
    }
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    return true;
}

void StencilClip::BeginContent() {
    glDepthMask(m_depthWrite);
    glColorMask(m_colourWrite[0], m_colourWrite[1], m_colourWrite[2], m_colourWrite[3]);
    // Testing one bit is enough: it was written only where the enclosing test passed, so it
    // already holds the intersection.
    glStencilFunc(GL_EQUAL, static_cast<GLint>(m_bit), m_bit);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

void StencilClip::End() {
    glStencilFunc(static_cast<GLenum>(m_func), m_ref, static_cast<GLuint>(m_valueMask));
    glStencilMask(static_cast<GLuint>(m_writeMask));
    glStencilOp(static_cast<GLenum>(m_fail), static_cast<GLenum>(m_depthFail),
                static_cast<GLenum>(m_depthPass));
    glClearStencil(m_clearValue);
    if (m_test) {
        glEnable(GL_STENCIL_TEST);
    } else {
        glDisable(GL_STENCIL_TEST);
    }
    SetClipDepth(m_depth - 1);
}

void StencilClip::FillShape(G2DGraphics* g, const Rect& r) {
    if (!g) return;
    int src = g->GetSourceBlend(), dst = g->GetDestinationBlend();
    g->SetMatrix(GetTopMatrix());
    g->SetBlendFunc(BlendZero, BlendOne);
    g->FillRect(r.x0, r.y0, r.Width(), r.Height(), 0xFFFFFFFFu);
    g->SetBlendFunc(src, dst);
}

}  // namespace GKro
}  // namespace tw
