/*
 * Gives renderer tests an open drawing session and the means to check it: a test draws through g_,
 * reads the frame back and compares a region or a single pixel. SetUp and TearDown bracket the
 * test body with BeginDraw and EndDraw and with a GL error check. Textures are built from pixels
 * held in memory, so the expected colours are known in advance.
 */
#pragma once

// A renderer drawing into a 32 × 32 frame-buffer target with the logical rectangle equal to its
// pixels, inside a frame; pictures made by hand with nearest filtering.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "framework/core/Ref.h"
#include "framework/gkro/render/G2DGraphics.h"
#include "framework/gkro/render/RenderTarget.h"
#include "framework/gkro/render/Texture.h"
#include "tests/support/gl/GlCallCounts.h"
#include "tests/support/gl/GlTestContext.h"
#include "tests/support/gl/TestResFolder.h"

namespace tw {
namespace test {

class RendererTest : public ::testing::Test {
  protected:
    static const int kSize = 32;

    void SetUp() override {
        REQUIRE_GL_CONTEXT();
        res_ = std::make_unique<TestResFolder>();
        target_ = new GLFrameBufferObject();
        ASSERT_TRUE(target_->Create(kSize, kSize));
        ASSERT_TRUE(target_->Bind());
        Clear(kBackground);
        g_ = std::make_unique<G2DGraphics>();
        ASSERT_TRUE(g_->GetFont() == nullptr);
        g_->SetTarget(target_.Get());
        g_->BeginDraw();
        ASSERT_TRUE(g_->CanDraw());
        // Drops errors raised during setup, so the check in TearDown reports only later ones.
        DrainGlErrors();
    }
    void TearDown() override {
        // TearDown also runs when SetUp stopped early, and g_ may then be null. EndDraw precedes
        // the error check so that its own GL calls are covered.
        if (g_) g_->EndDraw();
        EXPECT_EQ(DrainGlErrors(), GLenum(GL_NO_ERROR));
        g_.reset();
        target_ = nullptr;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    static void Clear(Rgba c) {
        // glClear is limited by the scissor box, so a scissor test left on could keep part of the
        // frame uncleared.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    std::vector<Rgba> Pixels() const {
        std::vector<Rgba> p = ReadFramebuffer(static_cast<GLuint>(target_->GetName()), kSize, kSize);
        // Binds the target again after the read, so a test can go on drawing into it.
        target_->Bind();
        return p;
    }
    ::testing::AssertionResult Region(int x0, int y0, int x1, int y1, Rgba expected) const {
        return RegionNear(Pixels(), kSize, x0, y0, x1, y1, expected);
    }
    Rgba At(int x, int y) const { return Pixels()[static_cast<size_t>(y) * kSize + x]; }

    // A width × height texture of premultiplied pixels given row by row, nearest filtering.
    static std::unique_ptr<Texture2D> MakeTexture(int width, int height, const std::vector<Rgba>& pixels,
                                                  int format = PixelFormatDefault) {
        DecodedImage image;
        image.width = width;
        image.height = height;
        for (const Rgba& p : pixels) image.pixels.insert(image.pixels.end(), {p.r, p.g, p.b, p.a});
        auto texture = std::make_unique<Texture2D>();
        // EXPECT, because a fatal ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(texture->LoadPixels(image, format));
        texture->SetFilters(GL_NEAREST, GL_NEAREST);
        return texture;
    }
    static std::unique_ptr<Texture2D> Solid(int width, int height, Rgba c) {
        return MakeTexture(width, height, std::vector<Rgba>(static_cast<size_t>(width) * height, c));
    }

    static constexpr Rgba kBackground{0, 0, 255, 255};
    std::unique_ptr<TestResFolder> res_;
    Ref<GLFrameBufferObject> target_;
    std::unique_ptr<G2DGraphics> g_;
};

}  // namespace test
}  // namespace tw
