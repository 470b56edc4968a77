/*
 * Counts GL calls and looks at shared state to check which work the renderer does, puts off or
 * leaves out, with pixel checks beside the counts to show that the picture is still right. The
 * counters are reset just before the calls being measured, so setup does not count. The shared
 * render state is counted by reference: a test that acquires it also releases it. BoxFont stands
 * in for a real font, recording where text starts and handing one quad back to the renderer. The
 * last test does without the fixture and builds its own renderer on shaders that fail.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/gkro/render/DefaultFontBase.h"
#include "framework/gkro/render/G2DRenderState.h"
#include "platform/host/HostPlatform.h"
#include "tests/framework/gkro/render/RendererFixture.h"
#include "tests/support/TempDir.h"

namespace tw {
namespace test {
namespace {

TEST_F(RendererTest, TheSameTextureTwiceBindsOnce) {
    auto a = Solid(2, 2, {255, 0, 0, 255});
    auto b = Solid(2, 2, {0, 255, 0, 255});
    // Reset after both textures exist, so that GL calls made while creating them stay out of the
    // counts.
    ResetGlCalls();
    g_->DrawTexture(a.get(), RectF(0, 0, 2, 2), 0, 0, 4, 4, 1, 0);
    g_->DrawTexture(a.get(), RectF(0, 0, 2, 2), 4, 0, 4, 4, 1, 0);
    EXPECT_EQ(GlCalls().bindTexture, 1);
    EXPECT_EQ(GlCalls().drawArrays, 2);  // no batching: one draw call each
    g_->DrawTexture(b.get(), RectF(0, 0, 2, 2), 8, 0, 4, 4, 1, 0);
    EXPECT_EQ(GlCalls().bindTexture, 2);
    EXPECT_EQ(a->GetUnit(), Texture::NoUnit);  // the previous texture lost its unit
    EXPECT_EQ(b->GetUnit(), 0);
    g_->EndDraw();
    // The end of the frame takes the unit away from the last texture too, so no texture goes on
    // claiming a unit between frames.
    EXPECT_EQ(b->GetUnit(), Texture::NoUnit);
    // Opening a new frame keeps the pixels: the three quads drawn before EndDraw are still read
    // below.
    g_->BeginDraw();
    EXPECT_TRUE(Region(0, 0, 8, 4, {255, 0, 0, 255}));
    EXPECT_TRUE(Region(8, 0, 12, 4, {0, 255, 0, 255}));
}

TEST_F(RendererTest, BlendPairIsAppliedOnlyWhenItChanges) {
    ResetGlCalls();
    g_->SetBlendFunc(BlendOne, BlendOneMinusSrcAlpha);  // the current pair
    g_->SetAdditiveBlend(false);
    EXPECT_EQ(GlCalls().blendFunc, 0);
    g_->SetAdditiveBlend(true);
    EXPECT_EQ(GlCalls().blendFunc, 1);
    // Additive blending is the pair (One, One), so the destination is kept in full and not reduced
    // by the source alpha.
    EXPECT_EQ(g_->GetSourceBlend(), BlendOne);
    EXPECT_EQ(g_->GetDestinationBlend(), BlendOne);

    // Outside a frame the pair is only stored; the next frame applies it.
    g_->SetAdditiveBlend(false);
    g_->EndDraw();
    ResetGlCalls();
    g_->SetBlendFunc(BlendOne, BlendOne);
    EXPECT_EQ(GlCalls().blendFunc, 0);
    g_->BeginDraw();
    EXPECT_EQ(GlCalls().blendFunc, 1);
    Clear({100, 0, 0, 255});
    g_->FillRect(0, 0, 4, 4, PackRGBA(100, 50, 0, 255));
    // Red is 100 + 100. Laid over with an opaque source it would be 100, so the pixels prove that
    // the stored pair reached GL.
    EXPECT_TRUE(Region(0, 0, 4, 4, {200, 50, 0, 255}));  // added, not laid over

    EXPECT_EQ(BlendCodeToGL(BlendSrcAlphaSaturate), GLenum(GL_SRC_ALPHA_SATURATE));
    EXPECT_EQ(BlendCodeToGL(BlendOneMinusConstantColor), GLenum(GL_ONE_MINUS_CONSTANT_COLOR));
}

TEST_F(RendererTest, MatrixUploadsOnlyInsideAFrame) {
    Matrix4x4 shift;
    // The bottom is 32 and the top 0, which makes y run downwards. The translation is applied
    // after the projection is filled in and so counts in its units: 10 and 5 are pixels here.
    Matrix4x4::OrthoM(shift.m, 0, 32, 32, 0, -1, 1);
    Matrix4x4::TranslateM(shift.m, 10, 5, 0);
    g_->EndDraw();
    ResetGlCalls();
    g_->SetMatrix(shift);
    // Outside a frame the matrix is only stored; BeginDraw uploads it, once.
    EXPECT_EQ(GlCalls().uniformMatrix4fv, 0);
    g_->BeginDraw();
    EXPECT_EQ(GlCalls().uniformMatrix4fv, 1);
    g_->FillRect(0, 0, 2, 2, PackRGBA(255, 255, 255, 255));
    // The fill at (0, 0) moves by the translation to (10, 5), and its old place stays background.
    EXPECT_TRUE(Region(10, 5, 12, 7, {255, 255, 255, 255}));
    EXPECT_TRUE(Region(0, 0, 2, 2, kBackground));
}

// A texture destroyed while it is the bound one: the end of the frame must not touch it, and a
// new texture at the same address must be bound for real.
TEST_F(RendererTest, ADestroyedTextureIsNoLongerTheBoundOne) {
    auto a = Solid(2, 2, {255, 0, 0, 255});
    g_->DrawTexture(a.get(), RectF(0, 0, 2, 2), 0, 0, 4, 4, 1, 0);
    // Destroyed with the frame still open, while the render state has it down as bound.
    a.reset();
    G2DRenderState* shared = G2DRenderState::Acquire();
    EXPECT_EQ(shared->GetBoundTexture(), nullptr);
    // Acquire adds a reference. Left unreleased, it would keep the state alive after the last
    // renderer and upset the counts in the test that follows.
    shared->Release();
    auto b = Solid(2, 2, {0, 255, 0, 255});
    ResetGlCalls();
    g_->DrawTexture(b.get(), RectF(0, 0, 2, 2), 4, 0, 4, 4, 1, 0);
    // The allocator may give b the address a had. A stale pointer would then look like a match and
    // the bind would be skipped, giving 0 here.
    EXPECT_EQ(GlCalls().bindTexture, 1);
    EXPECT_TRUE(Region(4, 0, 8, 4, {0, 255, 0, 255}));
}

TEST_F(RendererTest, RenderStateIsSharedAndGoesWithTheLastRenderer) {
    G2DRenderState* shared = G2DRenderState::Acquire();
    // One reference belongs to the fixture's renderer and one to the Acquire above.
    EXPECT_EQ(shared->GetRefCount(), 2);
    {
        G2DGraphics second;
        EXPECT_EQ(shared->GetRefCount(), 3);
        // GL gives −1 for a uniform it cannot find, so these show that the shared program was
        // really built.
        EXPECT_NE(shared->GetMvpLocation(), -1);
        EXPECT_NE(shared->GetSamplerLocation(), -1);
    }
    // The second renderer gave its reference back when its scope ended, and the state lives on for
    // the others.
    EXPECT_EQ(shared->GetRefCount(), 2);
    shared->Release();
}

// A font that draws its text as one glyph quad of its measure (8 × 10 per character).
class BoxFont : public DefaultFontBase {
  public:
    explicit BoxFont(Texture* texture) : texture_(texture) {}
    float GetAscent() override { return 8; }
    float GetDescent() override { return 2; }
    float GetLineHeight() override { return 10; }
    // The overrides with empty bodies leave their output arrays unwritten and GetAdvances returns
    // 0, so a test that needs glyph advances or rectangles cannot use this font.
    void BuildGlyphQuads(IFontDraw3D*, const uint32_t*, const float*, int, bool) override {}
    double GetAdvances(const uint32_t*, float*, int, bool) override { return 0; }
    void GetGlyphRects(const uint32_t*, RectF*, int, bool) override {}
    void PrepareCodePoints(const uint32_t*, int) override {}
    void PrepareText(const char*, int) override {}
    void SetScale(float, float) override {}
    void GetScale(float* x, float* y) override { *x = *y = 1; }
    // The size depends on the length alone; the text is never read.
    void MeasureText(float* w, float* h, const char*, int length, bool) override {
        *w = 8.0f * length;
        *h = 10;
    }
    // y is the baseline: the box reaches 8 above it and 2 below, matching the ascent and the
    // descent.
    void DrawText(IFontDraw3D* drawer, const char*, int length, float x, float y, bool) override {
        lastX = x;
        lastY = y;
        // A run is BeginGlyphs, then the quads, then EndGlyphs with the pen position after the
        // text. The effect is passed at the start, so it holds for all quads of the run.
        drawer->BeginGlyphs(x, y, 0xFFFFFFFF, effect, effectX, effectY);
        // The corners go clockwise from the top left, each a position followed by its texture
        // coordinate.
        G2DGlyphQuad q{texture_,
                       {{x, y - 8, 0, 0},
                        {x + 8.0f * length, y - 8, 1, 0},
                        {x + 8.0f * length, y + 2, 1, 1},
                        {x, y + 2, 0, 1}}};
        drawer->DrawGlyphs(&q, 1);
        drawer->EndGlyphs(x + 8.0f * length, y);
    }
    float lastX = 0, lastY = 0;
    // Public so that a test can choose the effect before each DrawText.
    int effect = GlyphEffectNone;
    float effectX = 0, effectY = 0;

  private:
    // Not owned: the texture has to outlive every draw with this font.
    Texture* texture_;
};

TEST_F(RendererTest, TextAnchorsAtThePointOrInTheRectangle) {
    auto white = Solid(2, 2, {255, 255, 255, 255});
    Ref<BoxFont> font = new BoxFont(white.get());
    g_->DrawText("ab", 2, 0, 0, 0);  // no font: nothing
    EXPECT_TRUE(Region(0, 0, 32, 32, kBackground));
    g_->SetFont(font.Get());
    struct Case {
        const char* what;
        bool inRect;
        int flags;
        float expectX, expectY;  // where the font is asked to start the baseline
    };
    const RectF rect(4, 6, 24, 26);
    // "ab" measures 16 × 10 with an ascent of 8. Anchoring first finds the top of the box and then
    // adds the ascent: bottom at 20 gives 20 − 10 + 8 = 18. At a point, AnchorLeft without a
    // vertical flag leaves y as the baseline, while flags of 0 mean left and top. In the rectangle
    // the centre is (14, 16), so the text starts at (6, 19).
    const Case cases[] = {
        {"point, flags 0 = left top", false, 0, 10, 20 + 8},
        {"point, baseline", false, AnchorLeft, 10, 20},
        {"point, right bottom", false, AnchorRight | AnchorBottom, 10 - 16, 20 - 10 + 8},
        {"point, centre middle", false, AnchorHCenter | AnchorVCenter, 10 - 8, 20 - 5 + 8},
        {"rectangle, left top", true, AnchorLeft | AnchorTop, 4, 6 + 8},
        {"rectangle, right bottom", true, AnchorRight | AnchorBottom, 24 - 16, 26 - 10 + 8},
        {"rectangle, centre middle", true, AnchorHCenter | AnchorVCenter, 14 - 8, 16 - 5 + 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.inRect) {
            g_->DrawText("ab", 2, rect, c.flags);
        } else {
            g_->DrawText("ab", 2, 10, 20, c.flags);
        }
        EXPECT_FLOAT_EQ(font->lastX, c.expectX);
        EXPECT_FLOAT_EQ(font->lastY, c.expectY);
    }
    // The fixture's renderer outlives this test's texture, which the font refers to by plain
    // pointer, so the font is detached before both go.
    g_->SetFont(nullptr);
}

TEST_F(RendererTest, GlyphRunsDrawShadowsAndOutlinesInTheEffectColour) {
    auto white = Solid(2, 2, {255, 255, 255, 255});
    Ref<BoxFont> font = new BoxFont(white.get());
    g_->SetFont(font.Get());
    g_->SetDrawColor(1, 1, 1, 1);
    g_->SetEffectColor(0, 0, 0, 1);

    font->effect = GlyphEffectShadow;
    font->effectX = font->effectY = 2;
    ResetGlCalls();
    g_->DrawText("a", 1, 4, 12, AnchorLeft);  // glyph box (4, 4)-(12, 14), shadow 2 lower right
    // One draw for the shadow and one for the glyph. The glyph comes last: its box stays white
    // although the shadow overlaps it.
    EXPECT_EQ(GlCalls().drawElements, 2);
    EXPECT_TRUE(Region(4, 4, 12, 14, {255, 255, 255, 255}));
    // The shadow box is (6, 6)-(14, 16), and columns 12 and 13 are the part to the right that the
    // glyph does not cover.
    EXPECT_TRUE(Region(12, 6, 14, 16, {0, 0, 0, 255}));
    EXPECT_TRUE(Region(4, 14, 12, 16, {0, 0, 0, 255}) || Region(6, 14, 12, 16, {0, 0, 0, 255}));

    font->effect = GlyphEffectOutline;
    font->effectX = 1;
    font->effectY = 0;
    ResetGlCalls();
    g_->DrawText("a", 1, 20, 12, AnchorLeft);  // glyph box (20, 4)-(28, 14), ring of 1
    // Eight copies for the ring and then the glyph itself on top.
    EXPECT_EQ(GlCalls().drawElements, 9);
    EXPECT_TRUE(Region(20, 4, 28, 14, {255, 255, 255, 255}));
    // The ring shows as a single dark column on each side of the box.
    EXPECT_TRUE(Region(19, 4, 20, 14, {0, 0, 0, 255}));
    EXPECT_TRUE(Region(28, 4, 29, 14, {0, 0, 0, 255}));

    // An invisible effect colour draws the glyph alone.
    g_->SetEffectColor(0, 0, 0, 0);
    ResetGlCalls();
    g_->DrawText("a", 1, 20, 30, AnchorLeft);
    EXPECT_EQ(GlCalls().drawElements, 1);
    g_->SetFont(nullptr);
}

// Default shaders that cannot be made: the renderer draws nothing, logs the failure, leaves the
// uniforms absent and makes no GL error.
TEST(RendererProgramTest, AProgramThatCannotBeMadeDrawsNothing) {
    REQUIRE_GL_CONTEXT();
    const char* vertex =
        "attribute vec4 a_vec4Pos; uniform mat4 u_mat4MVP; varying vec4 v_only;\n"
        "void main() { gl_Position = u_mat4MVP * a_vec4Pos; v_only = a_vec4Pos; }\n";
    const char* fragmentMismatch =  // reads a varying the vertex shader does not write: no link
        "precision mediump float; varying vec4 v_other;\n"
        "void main() { gl_FragColor = v_other; }\n";
    struct Case {
        const char* what;
        // Null and an empty string are different cases: null writes no file, an empty string
        // writes a file of no bytes, which the loader reports with size=0.
        const char* vsh;  // null: no file
        const char* fsh;
        const char* logged;
    };
    const Case cases[] = {
        {"a failed link", vertex, fragmentMismatch, "Failed to link program"},
        {"a vertex shader that does not compile", "void main() { this is not GLSL }", fragmentMismatch,
         "Failed to load/compile vertex shader"},
        {"an empty fragment shader file", vertex, "",
         "Failed to read fragment shader file res://gkro_default.fsh size=0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        if (c.vsh) TempDir::WriteFile(dir / "gkro_default.vsh", c.vsh);
        if (c.fsh) TempDir::WriteFile(dir / "gkro_default.fsh", c.fsh);
        // The folder must be in place before the renderer is constructed, because that is when the
        // shaders are loaded. It also has to be the first renderer alive, or it would share a
        // program already built.
        TestResFolder res({dir.Path()});
        Ref<GLFrameBufferObject> target = new GLFrameBufferObject();
        ASSERT_TRUE(target->Create(8, 8));
        target->Bind();
        // Blue is cleared with plain GL calls, so the background does not depend on the renderer
        // and a white fill or line would stand out.
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        // Drops errors left over from the setup, so that the check at the end speaks for the
        // renderer alone.
        DrainGlErrors();

        // The capture has to start before the constructor runs, since the failure is logged there.
        platform::host::LogCapture log(false);
        ResetGlCalls();
        {
            G2DGraphics g;
            EXPECT_TRUE(log.Contains(c.logged)) << log.GetText().c_str();
            G2DRenderState* shared = G2DRenderState::Acquire();
            EXPECT_EQ(shared->GetMvpLocation(), -1);
            EXPECT_EQ(shared->GetSamplerLocation(), -1);
            shared->Release();
            g.SetTarget(target.Get());
            // Several frames show that the failure lasts: each BeginDraw must leave the renderer
            // unable to draw, without an attempt to use the missing program.
            for (int frame = 0; frame < 3; ++frame) {
                g.BeginDraw();
                EXPECT_FALSE(g.CanDraw());
                g.SetMatrix(Matrix4x4());
                g.FillRect(0, 0, 8, 8, PackRGBA(255, 255, 255, 255));
                g.DrawLine(0, 0, 8, 8);
                g.EndDraw();
            }
        }
        EXPECT_EQ(GlCalls().drawArrays + GlCalls().drawElements, 0);
        EXPECT_EQ(GlCalls().uniformMatrix4fv, 0);
        EXPECT_EQ(GlCalls().useProgram, 0);
        // The limit covers construction, three frames and destruction together. One query per fill
        // and line alone would already make 6.
        EXPECT_LE(GlCalls().getError, 4);  // asked once or so per step, never in a loop
        EXPECT_EQ(DrainGlErrors(), GLenum(GL_NO_ERROR));
        EXPECT_TRUE(RegionNear(ReadFramebuffer(static_cast<GLuint>(target->GetName()), 8, 8), 8, 0, 0, 8, 8,
                               {0, 0, 255, 255}));
        // The target is released when the row ends, so it is unbound first and the next row starts
        // from the default framebuffer.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
}

}  // namespace
}  // namespace test
}  // namespace tw
