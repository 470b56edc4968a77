/*
 * Draws through G2DGraphics and compares the pixels read back with colours worked out on the CPU.
 * The tests are mostly tables: a row holds a draw call, a format or flags together with the
 * expected result, and one loop clears the target, draws and checks. Where it can, a test also
 * looks at the background beside the drawn area, so a quad that is too large fails as well as one
 * of the wrong colour. Rows share the renderer g_, so whatever a row changes (tint, clip,
 * viewport, projection) has to be put back before the next one runs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "tests/framework/gkro/render/RendererFixture.h"

namespace tw {
namespace test {
namespace {

// Clamping comes before scaling, so a sum above one saturates at 255 as it does in an 8-bit
// target. Without the clamp the cast would wrap: 1.2 gives 306, which becomes 50. Halves round up,
// so 0.5 gives 127.5 and then 128.
uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255)); }

// Premultiplied source over the destination: src + dst × (1 − src alpha), per channel.
Rgba Over(const float src[4], Rgba dst) {
    const float d[4] = {dst.r / 255.0f, dst.g / 255.0f, dst.b / 255.0f, dst.a / 255.0f};
    // The source is not multiplied by its alpha here because it already has been. For src (128, 0,
    // 0, 128) / 255 over a channel of 100, k is 127/255 and that channel keeps 49.8, stored as 50.
    // Alpha follows the same formula, so an opaque destination stays opaque.
    float k = 1 - src[3];
    return {Byte(src[0] + d[0] * k), Byte(src[1] + d[1] * k), Byte(src[2] + d[2] * k),
            Byte(src[3] + d[3] * k)};
}

TEST_F(RendererTest, TintedQuad) {
    auto texture = Solid(4, 4, {200, 100, 40, 255});
    // The tint multiplies the texel channel by channel: 200 × 1, 100 × 0.5 and 40 × 0.25 give the
    // (200, 50, 10) expected below.
    g_->SetTint(1, 0.5f, 0.25f, 1);
    g_->DrawTexture(texture.get(), RectF(0, 0, 4, 4), 8, 8, 16, 16, 1, 0);
    EXPECT_TRUE(Region(8, 8, 24, 24, {200, 50, 10, 255}));
    // Regions are given as corners with the far edge excluded, while DrawTexture takes a position
    // and a size: a 16 × 16 quad at (8, 8) ends at 24. These two checks cover the strip above it
    // and the one to its right.
    EXPECT_TRUE(Region(0, 0, 32, 8, kBackground));
    EXPECT_TRUE(Region(24, 8, 32, 32, kBackground));
    // BeginDraw starts every frame untinted.
    g_->EndDraw();
    g_->BeginDraw();
    g_->DrawTexture(texture.get(), RectF(0, 0, 4, 4), 0, 0, 4, 4, 1, 0);
    EXPECT_TRUE(Region(0, 0, 4, 4, {200, 100, 40, 255}));
}

TEST_F(RendererTest, PremultipliedBlendingOverTheBackground) {
    auto halfRed = Solid(2, 2, {128, 0, 0, 128});  // red at half coverage, premultiplied
    auto white = Solid(2, 2, {255, 255, 255, 255});
    struct Case {
        const char* what;
        std::function<void(G2DGraphics&)> draw;
        // This is the value before blending; the loop runs it through Over to get the pixel to
        // expect.
        float source[4];  // the premultiplied colour the quad carries
    };
    // The alpha argument of DrawTexture has to scale all four channels: white at 0.25 becomes
    // (0.25, 0.25, 0.25, 0.25). Scaling only the alpha would leave colour above alpha and add too
    // much light.
    const Case cases[] = {
        {"a half-covered texel",
         [&](G2DGraphics& g) { g.DrawTexture(halfRed.get(), RectF(0, 0, 2, 2), 0, 0, 8, 8, 1, 0); },
         {128 / 255.0f, 0, 0, 128 / 255.0f}},
        {"an opaque texel at alpha 0.25",
         [&](G2DGraphics& g) { g.DrawTexture(white.get(), RectF(0, 0, 2, 2), 0, 0, 8, 8, 0.25f, 0); },
         {0.25f, 0.25f, 0.25f, 0.25f}},
        // Fills take premultiplied colours as they are: red at half coverage is (128, 0, 0, 128),
        // and it is not darkened a second time.
        {"a fill of premultiplied red at half coverage",
         [&](G2DGraphics& g) { g.FillRect(0, 0, 8, 8, PackRGBA(128, 0, 0, 128)); },
         {128 / 255.0f, 0, 0, 128 / 255.0f}},
        {"the draw colour, premultiplied grey at a quarter",
         [&](G2DGraphics& g) {
             // FillRect without a colour argument paints with the draw colour, which is
             // premultiplied too: grey 0.125 at alpha 0.25 stands for a straight grey of 0.5.
             g.SetDrawColor(0.125f, 0.125f, 0.125f, 0.25f);
             g.FillRect(0, 0, 8, 8);
         },
         {0.125f, 0.125f, 0.125f, 0.25f}},
        {"the draw colour tinted to half",
         [&](G2DGraphics& g) {
             g.SetDrawColor(0, 1, 0, 1);
             // The tint applies to fills as well as to textures, alpha included: (0, 1, 0, 1) ×
             // 0.5 gives (0, 0.5, 0, 0.5).
             g.SetTint(0.5f, 0.5f, 0.5f, 0.5f);
             g.FillRect(0, 0, 8, 8);
         },
         {0, 0.5f, 0, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Clear(kBackground);
        // A tint lasts for the rest of the frame, and all rows run in one frame. A row placed
        // after one that tints would otherwise be drawn too dark.
        g_->SetTint(1, 1, 1, 1);
        c.draw(*g_);
        EXPECT_TRUE(Region(0, 0, 8, 8, Over(c.source, kBackground)));
        EXPECT_TRUE(Region(8, 0, 32, 32, kBackground));
    }
}

TEST_F(RendererTest, ScissorClip) {
    struct Case {
        const char* what;
        std::function<void(G2DGraphics&)> clip;
        // The bounds are in target pixels, with x1 and y1 excluded, whatever logical units the row
        // uses for its clip.
        int x0, y0, x1, y1;  // the pixels left to draw
    };
    const Case cases[] = {
        {"a clip rectangle", [](G2DGraphics& g) { g.SetClipRect(4, 6, 12, 20); }, 4, 6, 12, 20},
        {"an intersection",
         [](G2DGraphics& g) {
             g.SetClipRect(4, 6, 12, 20);
             // The larger start and the smaller end win on each axis: x runs from max(4, 8) to
             // min(12, 30), y from max(6, 2) to min(20, 10), which leaves (8, 6)-(12, 10).
             g.IntersectClipRect(8, 2, 30, 10);
         },
         8, 6, 12, 10},
        {"an intersection without a clip is a clip", [](G2DGraphics& g) { g.IntersectClipRect(1, 2, 3, 4); },
         1, 2, 3, 4},
        {"a zero-width viewport maps through the logical rectangle",
         [](G2DGraphics& g) {
             // With no viewport size to scale by, the clip given next has to come out at the same
             // pixels as it was written.
             g.SetViewport(0, 0, 0, 0);
             g.SetClipRect(20, 0, 32, 5);
         },
         20, 0, 32, 5},
        {"a logical rectangle twice the viewport",
         [](G2DGraphics& g) {
             // 64 logical units across 32 pixels halve every clip coordinate, so (8, 8, 40, 24)
             // becomes (4, 4, 20, 12).
             g.SetProjection(RectF(0, 0, 64, 64));
             g.SetClipRect(8, 8, 40, 24);
         },
         4, 4, 20, 12},
        {"an empty intersection",
         [](G2DGraphics& g) {
             g.SetClipRect(0, 0, 4, 4);
             // The rectangles do not meet, so the plain maximum and minimum give a start of 10 and
             // an end of 4. The result must be a clip that lets nothing through, not no clip at
             // all; the zero bounds below make every pixel count as outside.
             g.IntersectClipRect(10, 10, 20, 20);
         },
         0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Clear(kBackground);
        g_->ClearClipRect();
        // Rows change the viewport and the projection as well as the clip. Setting the target
        // again is the step that puts those two back, and the pixel bounds of the following rows
        // depend on it.
        g_->SetTarget(target_.Get());
        c.clip(*g_);
        // The fill is larger than the target, so the clip alone decides which pixels turn green,
        // also when 64 logical units span the target.
        g_->FillRect(0, 0, 64, 64, PackRGBA(0, 255, 0, 255));
        std::vector<Rgba> pixels = Pixels();
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                bool inside = x >= c.x0 && x < c.x1 && y >= c.y0 && y < c.y1;
                Rgba expected = inside ? Rgba{0, 255, 0, 255} : kBackground;
                // ASSERT stops at the first wrong pixel and names it; EXPECT would print a message
                // for each one.
                ASSERT_TRUE(PixelNear(pixels[y * kSize + x], expected)) << x << ", " << y;
            }
        }
        // glScissor raises GL_INVALID_VALUE for a negative width or height, so an empty
        // intersection passed on as 4 − 10 would show up here even if the pixels were right.
        EXPECT_EQ(DrainGlErrors(), GLenum(GL_NO_ERROR));
    }
    // With the clip gone, the far corner of the target, which most of the clips above leave out,
    // must take a fill again.
    g_->ClearClipRect();
    g_->SetTarget(target_.Get());
    g_->FillRect(30, 30, 2, 2, PackRGBA(255, 255, 255, 255));
    EXPECT_TRUE(Region(30, 30, 32, 32, {255, 255, 255, 255}));
}

// Channel expansion of a GL texture format: n bits to 8.
uint8_t Expand(int value, int bits) {
    // The largest n-bit value maps to 255 exactly. For 4 bits, 0xC gives 12 × 255 / 15 = 204; for
    // 5 bits, 24 gives 24 × 255 / 31 = 197.4, stored as 197.
    return static_cast<uint8_t>(std::lround(value * 255.0 / ((1 << bits) - 1)));
}

TEST_F(RendererTest, TextureInEachPixelFormat) {
    // Green 0x0F tells dropping low bits from rounding: 0x0F >> 4 is 0, while rounding 15 / 17
    // would give 1. In 6 bits it keeps 3 and in 5 bits 1, so the packed formats differ visibly.
    const Rgba texel{0xC0, 0x0F, 0x88, 0xC0};  // premultiplied: no colour above alpha
    struct Case {
        const char* what;
        int format;
        Rgba sampled;  // what GL samples from the stored bits
    };
    // The shifts mirror how the conversion truncates each channel. RGB 565 has no alpha and
    // samples as opaque; in 5551 the top bit of 0xC0 is set, so its single alpha bit also gives
    // 255. Alpha 8 samples with black colour, so it only darkens what lies beneath.
    const Case cases[] = {
        {"RGBA 8888", PixelFormatRGBA8888, texel},
        {"default", PixelFormatDefault, texel},
        {"RGBA 4444", PixelFormatRGBA4444, {Expand(0xC, 4), Expand(0x0, 4), Expand(0x8, 4), Expand(0xC, 4)}},
        {"RGB 565",
         PixelFormatRGB565,
         {Expand(0xC0 >> 3, 5), Expand(0x0F >> 2, 6), Expand(0x88 >> 3, 5), 255}},
        {"RGBA 5551",
         PixelFormatRGBA5551,
         {Expand(0xC0 >> 3, 5), Expand(0x0F >> 3, 5), Expand(0x88 >> 3, 5), 255}},
        {"alpha 8", PixelFormatAlpha8, {0, 0, 0, 0xC0}},
        {"luminance 8 (from the A byte)", PixelFormatLuminance8, {0xC0, 0xC0, 0xC0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const float src[4] = {c.sampled.r / 255.0f, c.sampled.g / 255.0f, c.sampled.b / 255.0f,
                              c.sampled.a / 255.0f};
        Rgba expected = Over(src, kBackground);

        Clear(kBackground);
        auto loaded = MakeTexture(2, 2, std::vector<Rgba>(4, texel), c.format);
        // The default format is resolved when the texture is made, so GetFormat reports RGBA 8888
        // and not the placeholder that was passed in.
        EXPECT_EQ(loaded->GetFormat(), c.format == PixelFormatDefault ? PixelFormatRGBA8888 : c.format);
        g_->DrawTexture(loaded.get(), RectF(0, 0, 2, 2), 0, 0, 8, 8, 1, 0);
        EXPECT_TRUE(Region(0, 0, 8, 8, expected)) << "loaded";

        // The second way into a format: Fill packs one colour by itself, and it must store the
        // same bits as the upload of pixels above. Both quads are therefore held against the same
        // expected value, side by side.
        Texture2D filled;
        ASSERT_TRUE(filled.Create(4, 4, 0, c.format));
        filled.SetFilters(GL_NEAREST, GL_NEAREST);
        ASSERT_TRUE(filled.Fill(PackRGBA(texel.r, texel.g, texel.b, texel.a), 0));
        g_->DrawTexture(&filled, RectF(0, 0, 4, 4), 8, 0, 8, 8, 1, 0);
        EXPECT_TRUE(Region(8, 0, 16, 8, expected)) << "filled";
        EXPECT_TRUE(Region(16, 0, 32, 32, kBackground));
    }
}

// A 6 × 6 picture with insets of 2: nine 2 × 2 cells of their own colours, placed at (5, 7) of
// a 16 × 16 page whose other pixels are magenta (drawing any of them is a fault).
class NinePatchTest : public RendererTest {
  protected:
    // Indexed by row, then column. No two cells share a colour and none is magenta, so a swapped
    // cell and a sample from outside the picture can both be told apart.
    static constexpr Rgba kCells[3][3] = {{{255, 0, 0, 255}, {0, 255, 0, 255}, {255, 255, 0, 255}},
                                          {{0, 255, 255, 255}, {255, 255, 255, 255}, {128, 128, 128, 255}},
                                          {{0, 0, 0, 255}, {64, 0, 128, 255}, {0, 128, 64, 255}}};
    void SetUp() override {
        RendererTest::SetUp();
        std::vector<Rgba> page(16 * 16, Rgba{255, 0, 255, 255});
        for (int y = 0; y < 6; ++y) {
            // Halving the pixel position gives the cell: x = 4, y = 3 is written to page index 10
            // × 16 + 9 with kCells[1][2].
            for (int x = 0; x < 6; ++x) page[(7 + y) * 16 + 5 + x] = kCells[y / 2][x / 2];
        }
        page_ = MakeTexture(16, 16, page);
        // The piece holds a plain pointer, so page_ has to live as long as piece_ is drawn from.
        piece_.page = page_.get();
        piece_.x = 5;
        piece_.y = 7;
        piece_.width = piece_.height = 6;
        insets_.left = insets_.top = insets_.right = insets_.bottom = 2;
    }
    // Every pixel of the destination shows its cell's colour: corners 2 × 2, the rest stretched.
    void ExpectCells(const RectF& d, bool centre) {
        std::vector<Rgba> pixels = Pixels();
        // The edges of the three columns, then of the three rows. For a destination from 2 to 12
        // they are 2, 4, 10, 12: the outer cells stay 2 wide and the middle one takes the other 6.
        // The destination must have whole coordinates and sides of at least 4, or the edges would
        // be cut short or cross.
        const int cx[4] = {int(d.x0), int(d.x0) + 2, int(d.x1) - 2, int(d.x1)};
        const int cy[4] = {int(d.y0), int(d.y0) + 2, int(d.y1) - 2, int(d.y1)};
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 3; ++col) {
                // A centre that is left out shows whatever was there before, so the caller must
                // start from a target cleared to kBackground.
                Rgba expected = (row == 1 && col == 1 && !centre) ? kBackground : kCells[row][col];
                EXPECT_TRUE(RegionNear(pixels, kSize, cx[col], cy[row], cx[col + 1], cy[row + 1], expected))
                    << "cell " << row << ", " << col;
            }
        }
    }
    std::unique_ptr<Texture2D> page_;
    G2DImagePiece piece_;
    G2DInsets insets_;
};
// Before C++17 a static constexpr member used by reference needs this definition at namespace
// scope; without it the link can fail.
constexpr Rgba NinePatchTest::kCells[3][3];

TEST_F(NinePatchTest, StretchesToThreeSizesWithCornersUnscaled) {
    // The first size equals the picture, so nothing stretches. The others stretch the middle cell
    // to 6 × 8 and to 26 × 11, the last by different factors on each axis.
    const RectF sizes[] = {RectF(3, 3, 9, 9), RectF(2, 2, 12, 14), RectF(1, 16, 31, 31)};
    for (const RectF& d : sizes) {
        SCOPED_TRACE(d.Width());
        Clear(kBackground);
        g_->DrawNinePatch(piece_, insets_, d, 1, false);
        ExpectCells(d, true);
        EXPECT_TRUE(Region(int(d.x1), 0, 32, int(d.y0), kBackground));
    }
}

TEST_F(NinePatchTest, SkipsTheCentreAndStretchesWithoutInsets) {
    RectF d(4, 4, 20, 14);
    g_->DrawNinePatch(piece_, insets_, d, 1, true);
    ExpectCells(d, false);

    Clear(kBackground);
    // Insets of zero leave no corners or edges, so the whole picture counts as the centre and each
    // 2 × 2 cell grows to 4 × 4.
    g_->DrawNinePatch(piece_, G2DInsets(), RectF(0, 0, 12, 12), 1, false);  // 6 × 6 scaled by 2
    EXPECT_TRUE(Region(0, 0, 4, 4, kCells[0][0]));
    EXPECT_TRUE(Region(4, 4, 8, 8, kCells[1][1]));
    EXPECT_TRUE(Region(8, 8, 12, 12, kCells[2][2]));

    G2DImagePiece none;
    g_->DrawNinePatch(none, insets_, RectF(0, 0, 32, 32), 1, false);  // no picture: nothing
    EXPECT_TRUE(Region(12, 12, 32, 32, kBackground));
}

// A 2 × 2 texture red, green / yellow, blue drawn 4× with each orientation: the destination
// corners show the source corners as the orientation table has them.
TEST_F(RendererTest, OrientationsPutTheCornersWhereTheTableSays) {
    // Only the bottom right corner is translucent. Over opaque black it still reads back as (0, 0,
    // 255, 255), because its blue is added in full and the two alphas sum to one.
    const Rgba tl{255, 0, 0, 255}, tr{0, 255, 0, 255}, bl{255, 255, 0, 255}, br{0, 0, 255, 128};
    auto texture = MakeTexture(2, 2, {tl, tr, bl, br});
    G2DImagePiece piece;
    piece.page = texture.get();
    piece.width = piece.height = 2;
    struct Case {
        int code;
        Rgba atTL, atTR, atBR, atBL;
    };
    // The columns go clockwise from the top left, so the bottom right comes before the bottom
    // left. A clockwise quarter turn brings the source's bottom left corner to the top left; a
    // mirror on the falling diagonal keeps top left and bottom right and swaps the other two.
    const Case cases[] = {
        {OrientationNone, tl, tr, br, bl},
        {OrientationMirrorX, tr, tl, bl, br},
        {OrientationMirrorY, bl, br, tr, tl},
        {OrientationTurn180, br, bl, tl, tr},
        {OrientationTurn90Clockwise, bl, tl, tr, br},
        {OrientationMirrorRisingDiagonal, br, tr, tl, bl},
        {OrientationMirrorFallingDiagonal, tl, bl, br, tr},
        {OrientationTurn90CounterClockwise, tr, br, bl, tl},
    };
    Clear({0, 0, 0, 255});
    for (int i = 0; i < 8; ++i) {
        const Case& c = cases[i];
        // Each orientation gets its own 8 × 8 square, four to a row, so one clear serves them all:
        // i = 5 lands at (8, 8).
        int x = (i % 4) * 8, y = (i / 4) * 8;
        // DrawTexture scales the 2 × 2 picture to 8 × 8 so that each corner is 4 × 4 pixels.
        g_->DrawTexture(texture.get(), RectF(0, 0, 2, 2), float(x), float(y), 8, 8, 1, c.code);
        std::vector<Rgba> p = Pixels();
        auto expect = [&](Rgba e, int px, int py) {
            const float src[4] = {e.r / 255.0f, e.g / 255.0f, e.b / 255.0f, e.a / 255.0f};
            EXPECT_TRUE(RegionNear(p, kSize, px, py, px + 4, py + 4, Over(src, {0, 0, 0, 255})))
                << "code " << c.code << " corner at " << px - x << ", " << py - y;
        };
        expect(c.atTL, x, y);
        expect(c.atTR, x + 4, y);
        expect(c.atBR, x + 4, y + 4);
        expect(c.atBL, x, y + 4);
    }
}

TEST_F(RendererTest, TurnedImagesSwapTheirSizeAndAnchorsMoveThem) {
    auto texture = Solid(16, 32, {255, 255, 255, 255});
    G2DImagePiece piece;
    piece.page = texture.get();
    piece.width = 16;
    piece.height = 32;
    struct Case {
        const char* what;
        int flags;
        float x, y;
        // The pixels the image must cover after turning and anchoring, far edges excluded.
        int x0, y0, x1, y1;
    };
    // A quarter turn makes the 10 × 20 region 20 × 10, and the given point stays its top left
    // corner. Anchors move it by its size: right and bottom at (30, 30) start at (30 − 10, 30 −
    // 20), the centre at (16, 16) starts at (16 − 5, 16 − 10).
    const Case cases[] = {
        {"as is", 0, 2, 3, 2, 3, 12, 23},
        {"turned, 20 × 10", OrientationTurn90Clockwise, 2, 3, 2, 3, 22, 13},
        {"turned the other way", OrientationTurn90CounterClockwise, 0, 0, 0, 0, 20, 10},
        {"anchored right and bottom", AnchorRight | AnchorBottom, 30, 30, 20, 10, 30, 30},
        {"anchored at the centre", AnchorHCenter | AnchorVCenter, 16, 16, 11, 6, 21, 26},
        {"left and top leave the point", AnchorLeft | AnchorTop, 1, 1, 1, 1, 11, 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Clear(kBackground);
        // A 10 × 20 region of the picture at (3, 4).
        g_->DrawImage(piece, RectF(3, 4, 13, 24), c.x, c.y, 1, c.flags);
        std::vector<Rgba> p = Pixels();
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                bool inside = x >= c.x0 && x < c.x1 && y >= c.y0 && y < c.y1;
                ASSERT_TRUE(PixelNear(p[y * kSize + x], inside ? Rgba{255, 255, 255, 255} : kBackground))
                    << x << ", " << y;
            }
        }
    }
}

TEST_F(RendererTest, LinesOutlinesAndMeshes) {
    g_->SetDrawColor(1, 1, 1, 1);
    // The half coordinates run through pixel centres, so the line falls on row 2 without a tie
    // between two rows. The same holds for the outline below.
    g_->DrawLine(2, 2.5f, 12, 2.5f);
    g_->DrawRect(16.5f, 16.5f, 10, 10);
    std::vector<Rgba> p = Pixels();
    EXPECT_TRUE(PixelNear(p[2 * kSize + 6], {255, 255, 255, 255}));
    EXPECT_TRUE(PixelNear(p[4 * kSize + 6], kBackground));
    EXPECT_TRUE(PixelNear(p[16 * kSize + 20], {255, 255, 255, 255}));  // top edge
    EXPECT_TRUE(PixelNear(p[20 * kSize + 16], {255, 255, 255, 255}));  // left edge
    EXPECT_TRUE(PixelNear(p[21 * kSize + 21], kBackground));           // an outline only

    // Two triangles from the middle of the vertex and index blocks.
    auto texture = Solid(2, 2, {0, 200, 0, 255});
    G2DVertex v[6] = {};
    // The first two vertices lie far outside the target. They are skipped by firstVertex, and
    // index 0 then means v[2], the top left corner of the square.
    const float xy[6][2] = {{99, 99}, {99, 99}, {0, 24}, {8, 24}, {0, 32}, {8, 32}};
    for (int i = 0; i < 6; ++i) v[i] = {xy[i][0], xy[i][1], 0, 0, 0.5f, 0.5f, 0, 0, 1, 1, 1, 1};
    // The leading 7s are skipped by indexOffset; taken as indices they would point past the six
    // vertices. The rest make triangles 0 1 2 and 1 3 2, which together fill (0, 24)-(8, 32).
    const uint16_t indices[] = {7, 7, 0, 1, 2, 1, 3, 2};
    G2DMesh mesh;
    mesh.vertices = v;
    mesh.firstVertex = 2;
    mesh.indices = indices;
    mesh.indexOffset = 2;
    mesh.indexCount = 6;
    g_->DrawMesh(texture.get(), mesh);
    EXPECT_TRUE(Region(0, 24, 8, 32, {0, 200, 0, 255}));
    EXPECT_TRUE(Region(8, 24, 16, 32, kBackground));
}

}  // namespace
}  // namespace test
}  // namespace tw
