/*
 * Makes the process's GL context on first request, gives tests an offscreen frame to draw into,
 * and reads pixels back for comparison. GlTestFrame needs that context and stays empty without it.
 * GL counts rows from the bottom and the tests from the top, so both read paths turn y over.
 * Reading binds the frame buffer it reads and leaves it bound, so drawing into another frame needs
 * its Bind first.
 */
#include "tests/support/gl/GlTestContext.h"

#include <GLES2/gl2ext.h>

#include <cstdlib>
#include <cstring>
#include <ostream>

#include "platform/host/picture/gl/OffscreenGl.h"

namespace tw {
namespace test {

std::ostream& operator<<(std::ostream& out, const Rgba& c) {
    return out << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}

namespace {

std::string g_why;

bool MakeContext() { return tw::platform::host::OffscreenGl::MakeCurrent(&g_why); }

}  // namespace

GlTestContext* GlTestContext::Get() {
    // The static is set once, so a failure is remembered as well: later calls return null without
    // trying again. The object is never deleted.
    static GlTestContext* context = MakeContext() ? new GlTestContext() : nullptr;
    return context;
}

const std::string& GlTestContext::Why() { return g_why; }

const char* GlTestContext::Renderer() const {
    return reinterpret_cast<const char*>(glGetString(GL_RENDERER));
}

bool GlTestContext::HasExtension(const char* name) const {
    const char* all = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (!all || !name || !*name) return false;
    size_t length = std::strlen(name);
    // Only a whole word of the space-separated list counts: looking for GL_OES_depth must not
    // match inside GL_OES_depth24. After a partial match the search goes on one character further,
    // as the full name may still follow.
    for (const char* p = std::strstr(all, name); p; p = std::strstr(p + 1, name)) {
        bool starts = p == all || p[-1] == ' ';
        bool ends = p[length] == ' ' || p[length] == '\0';
        if (starts && ends) return true;
    }
    return false;
}

GlTestFrame::GlTestFrame(int width, int height) : width_(width), height_(height) {
    GlTestContext* context = GlTestContext::Get();
    // Without a context the GL names stay 0 and complete_ stays false, and the destructor makes no
    // GL calls either.
    if (!context) return;
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glGenRenderbuffers(1, &colour_);
    glBindRenderbuffer(GL_RENDERBUFFER, colour_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    glGenRenderbuffers(1, &stencil_);
    glBindRenderbuffer(GL_RENDERBUFFER, stencil_);
    // With the packed format one render buffer holds both depth and stencil, so it is attached at
    // both points; otherwise the frame has a stencil and no depth.
    if (context->HasExtension("GL_OES_packed_depth_stencil")) {
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, stencil_);
    } else {
        glRenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, width, height);
    }
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, stencil_);
    complete_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    Bind();
}

GlTestFrame::~GlTestFrame() {
    if (!GlTestContext::Get()) return;
    // The default frame buffer is bound afterwards, even if another GlTestFrame was in use, so
    // that one must be bound again before drawing.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteRenderbuffers(1, &stencil_);
    glDeleteRenderbuffers(1, &colour_);
    glDeleteFramebuffers(1, &framebuffer_);
}

void GlTestFrame::Bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, width_, height_);
}

void GlTestFrame::Clear(Rgba c) const {
    Bind();
    // glClear obeys the scissor rectangle, so one left on by earlier drawing would clear only part
    // of the frame. The test stays disabled afterwards.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

std::vector<Rgba> ReadFramebuffer(GLuint name, int width, int height) {
    std::vector<Rgba> bottomUp(static_cast<size_t>(width) * height);
    glBindFramebuffer(GL_FRAMEBUFFER, name);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<Rgba> topDown(bottomUp.size());
    for (int y = 0; y < height; ++y) {
        // Row y of the result is row height - 1 - y of what GL gave: with a height of 4, row 0 is
        // copied from row 3.
        std::memcpy(&topDown[static_cast<size_t>(y) * width],
                    &bottomUp[static_cast<size_t>(height - 1 - y) * width], sizeof(Rgba) * width);
    }
    return topDown;
}

std::vector<Rgba> GlTestFrame::ReadAll() const { return ReadFramebuffer(framebuffer_, width_, height_); }

Rgba GlTestFrame::PixelAt(int x, int y) const {
    Rgba pixel{0, 0, 0, 0};
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The same turn for one pixel: in a frame 32 high, y = 4 reads GL row 27. If the read fails,
    // the pixel stays all zero.
    glReadPixels(x, height_ - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &pixel);
    return pixel;
}

::testing::AssertionResult PixelNear(Rgba actual, Rgba expected, int tolerance) {
    const uint8_t a[] = {actual.r, actual.g, actual.b, actual.a};
    const uint8_t e[] = {expected.r, expected.g, expected.b, expected.a};
    for (int i = 0; i < 4; ++i) {
        // The difference is taken in int, so it cannot wrap: 1 against 255 is 254 apart, not 2.
        // With a tolerance of 2, 253 passes for 255 and 252 does not.
        if (std::abs(int(a[i]) - int(e[i])) > tolerance) {
            return ::testing::AssertionFailure()
                   << "pixel " << actual << ", expected " << expected << " within " << tolerance;
        }
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult RegionNear(const std::vector<Rgba>& pixels, int width, int x0, int y0, int x1,
                                      int y1, Rgba expected, int tolerance) {
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            // Row by row index: with a width of 32, (3, 4) is element 4 * 32 + 3 = 131. The width
            // must be the one the pixels were read with.
            size_t at = static_cast<size_t>(y) * width + x;
            if (at >= pixels.size())
                return ::testing::AssertionFailure() << "(" << x << ", " << y << ") is outside";
            ::testing::AssertionResult near = PixelNear(pixels[at], expected, tolerance);
            if (!near) return near << " at (" << x << ", " << y << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult RegionNear(const GlTestFrame& frame, int x0, int y0, int x1, int y1, Rgba expected,
                                      int tolerance) {
    // The frame is read once and the whole rectangle checked in that copy, instead of one
    // glReadPixels per pixel.
    return RegionNear(frame.ReadAll(), frame.Width(), x0, y0, x1, y1, expected, tolerance);
}

GLenum DrainGlErrors() {
    GLenum first = GL_NO_ERROR;
    // The loop is bounded, so a GL that reports an error on every call cannot hang the test.
    for (int i = 0; i < 64; ++i) {
        GLenum e = glGetError();
        if (e == GL_NO_ERROR) break;
        if (first == GL_NO_ERROR) first = e;
    }
    return first;
}

}  // namespace test
}  // namespace tw
