/*
 * Builds, binds and frees an offscreen GL ES 2 frame buffer with a colour texture and a stencil
 * renderbuffer. Create begins with Delete, so it may be called again for a new size, and a name_
 * of -1 means there is nothing to bind. The GL context must be current for these calls and for the
 * destructor, which deletes GL names.
 */
#include "framework/gkro/render/RenderTarget.h"

#include <GLES2/gl2ext.h>

#include <cstring>

namespace tw {

namespace {
bool HasExtension(const char* name) {
    // glGetString gives null when it fails, for instance without a current context; the extension
    // then counts as absent.
    const char* all = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    return all && std::strstr(all, name) != nullptr;
}
}  // namespace

GLFrameBufferObject::~GLFrameBufferObject() { Delete(); }

bool GLFrameBufferObject::Create(int width, int height) {
    Delete();
    if (!colour_.Create(width, height, 0, PixelFormatRGBA8888)) return false;
    colour_.SetFilters(GL_NEAREST, GL_NEAREST);
    GLuint name = 0;
    glGenFramebuffers(1, &name);
    if (name == 0) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, name);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_.GetName(), 0);
    glGenRenderbuffers(1, &stencil_);
    glBindRenderbuffer(GL_RENDERBUFFER, stencil_);
    // A packed depth and stencil buffer where offered (many GL ES 2 drivers have no bare stencil).
    if (HasExtension("GL_OES_packed_depth_stencil")) {
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, width, height);
        // The same renderbuffer serves as both the depth and the stencil attachment.
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, stencil_);
    } else {
        glRenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, width, height);
    }
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, stencil_);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // Frame buffer 0 is bound afterwards, not the one bound before, so a caller drawing elsewhere
    // must bind its target again.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Stored even when incomplete, because Delete finds the frame buffer to free through name_.
    name_ = static_cast<int>(name);
    width_ = width;
    height_ = height;
    if (!complete) Delete();
    return complete;
}

void GLFrameBufferObject::Delete() {
    if (name_ != -1) {
        GLuint name = static_cast<GLuint>(name_);
        glDeleteFramebuffers(1, &name);
    }
    if (stencil_ != 0) glDeleteRenderbuffers(1, &stencil_);
    // Resetting the names makes a second Delete harmless, as when the destructor follows an
    // explicit call.
    name_ = -1;
    stencil_ = 0;
    width_ = height_ = 0;
}

bool GLFrameBufferObject::Bind() {
    if (!IsValid()) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(name_));
    // The viewport is GL context state, not part of the frame buffer, so it must be set at each
    // bind.
    glViewport(0, 0, width_, height_);
    return glGetError() == GL_NO_ERROR;
}

RectF GLFrameBufferObject::GetViewportRect() {
    return RectF(0, 0, static_cast<float>(width_), static_cast<float>(height_));
}

}  // namespace tw
