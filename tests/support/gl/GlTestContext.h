#pragma once

// The GL test bed: a headless OpenGL ES 2 context (Mesa's EGL, surfaceless or a pbuffer),
// an offscreen frame with an 8-bit stencil to draw into, and pixel read-back.
//
//   TEST(Foo, Bar) {
//       REQUIRE_GL_CONTEXT();
//       tw::test::GlTestFrame frame(32, 32);
//       ... draw ...
//       EXPECT_TRUE(tw::test::PixelNear(frame.PixelAt(3, 4), {255, 0, 0, 255}));
//   }

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tw {
namespace test {

struct Rgba {
    uint8_t r, g, b, a;
};
std::ostream& operator<<(std::ostream& out, const Rgba& c);

// One context per process, made current on first use and kept until the process ends (ending
// the EGL display unloads the driver, whose leftovers LeakSanitizer would then report).
class GlTestContext {
  public:
    // The current context, or null when none could be made (Why() says what failed).
    static GlTestContext* Get();
    static const std::string& Why();

    const char* Renderer() const;
    // True when the GL extension is offered.
    bool HasExtension(const char* name) const;

  private:
    GlTestContext() = default;
};

// An offscreen frame: a frame buffer with an RGBA 8888 colour buffer and an 8-bit stencil,
// bound and set as the viewport at construction. Pixel coordinates are image coordinates: (0, 0)
// is the top-left pixel of what a projection with y growing down shows.
class GlTestFrame {
  public:
    GlTestFrame(int width, int height);
    ~GlTestFrame();
    GlTestFrame(const GlTestFrame&) = delete;
    GlTestFrame& operator=(const GlTestFrame&) = delete;

    bool IsComplete() const { return complete_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    GLuint Name() const { return framebuffer_; }

    void Bind() const;
    void Clear(Rgba colour) const;
    // Rows top first, each left to right.
    std::vector<Rgba> ReadAll() const;
    Rgba PixelAt(int x, int y) const;

  private:
    int width_, height_;
    GLuint framebuffer_ = 0, colour_ = 0, stencil_ = 0;
    bool complete_ = false;
};

// The pixels of the frame buffer `name` (width × height), rows top first, each left to right.
std::vector<Rgba> ReadFramebuffer(GLuint name, int width, int height);

// Each channel within the tolerance (2 by default, what NEAREST drawing and rounding of
// premultiplied colours may add).
::testing::AssertionResult PixelNear(Rgba actual, Rgba expected, int tolerance = 2);
// Every pixel of the image rectangle [x0, x1) × [y0, y1) within the tolerance.
::testing::AssertionResult RegionNear(const GlTestFrame& frame, int x0, int y0, int x1, int y1, Rgba expected,
                                      int tolerance = 2);

// Every pixel of the image rectangle [x0, x1) × [y0, y1) of pixels read with ReadFramebuffer.
::testing::AssertionResult RegionNear(const std::vector<Rgba>& pixels, int width, int x0, int y0, int x1,
                                      int y1, Rgba expected, int tolerance = 2);

// The first pending GL error (GL_NO_ERROR when none); the queue is left empty.
GLenum DrainGlErrors();

}  // namespace test
}  // namespace tw

// Fails the test where no GL context could be made: ./dev installs Mesa, so a missing context
// is a broken machine, not a reason to pass.
#define REQUIRE_GL_CONTEXT() \
    ASSERT_NE(::tw::test::GlTestContext::Get(), nullptr) << ::tw::test::GlTestContext::Why()
