#pragma once

#include <GLES2/gl2.h>

#include "framework/gkro/scene/SceneTypes.h"

namespace tw {
class G2DGraphics;

namespace GKro {

// One level of stencil clipping, for clipping areas and content controls:
//   StencilClip clip;
//   if (clip.Begin()) {          // takes the next stencil bit; colour writes off
//       ... draw the clip shape (FillShape, or a mask node) ...
//       clip.BeginContent();     // from here on only pixels inside the shape (and the enclosing
//       ... draw the content ...  // clips) are drawn
//       clip.End();              // the stencil state and the clip depth as they were
//   }
// The bit is cleared before the shape is written, so that an earlier clip at the same depth (a
// sibling, an earlier frame) leaves nothing behind. Begin answers false, changing nothing, when
// the surface has no bit left: the content then stays inside the enclosing clips only.
class StencilClip {
  public:
    StencilClip() = default;
    StencilClip(const StencilClip&) = delete;
    StencilClip& operator=(const StencilClip&) = delete;

    bool Begin();
    void BeginContent();
    void End();

    // The rectangle filled as the clip shape through the renderer with the top of the matrix
    // stack, blending (zero, one).
    static void FillShape(G2DGraphics* g, const Rect& r);

  private:
    GLuint m_bit = 0;
    int m_depth = -1;
    GLboolean m_test = GL_FALSE;
    GLint m_func = 0, m_ref = 0, m_valueMask = 0, m_writeMask = 0;
    GLint m_fail = 0, m_depthFail = 0, m_depthPass = 0, m_clearValue = 0;
    GLboolean m_depthWrite = GL_TRUE;
    GLboolean m_colourWrite[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
};

}  // namespace GKro
}  // namespace tw
