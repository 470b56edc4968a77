#include <gtest/gtest.h>

#include <vector>

#include "framework/gkro/render/G2DAtlas.h"
#include "tests/framework/gkro/render/AtlasTestKit.h"
#include "tests/framework/gkro/render/RendererFixture.h"

namespace tw {
namespace test {
namespace {

// Pictures placed by the atlas on GL pages, drawn by the renderer and probed in the frame.
class AtlasDrawTest : public RendererTest {
  protected:
    void SetUp() override {
        SetImageDecoder(&DecodeTestPicture);
        RendererTest::SetUp();
    }
    void TearDown() override {
        RendererTest::TearDown();
        SetImageDecoder(nullptr);
    }
    // A picture from colours given row by row (premultiplied), on a page drawn with nearest filtering.
    Ref<G2DBitmap> Load(G2DAtlas& atlas, int w, int h, const std::vector<Rgba>& colours) {
        std::vector<uint8_t> px;
        for (const Rgba& c : colours) px.insert(px.end(), {c.r, c.g, c.b, c.a});
        PictureFile f = PixelPicture(w, h, px);
        Ref<G2DBitmap> b = atlas.LoadBitmap(f.data(), f.size(), 0);
        if (b) b->GetPage()->GetTexture()->GetTexture()->SetFilter(0, 0);
        return b;
    }
};

const Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kWhite{255, 255, 255, 255};
const Rgba kHalfGrey{64, 64, 64, 128};  // premultiplied: grey 128 at half coverage

TEST_F(AtlasDrawTest, ASubImageOfAnAtlasPictureDrawsOnlyItsOwnPixels) {
    G2DAtlas atlas;
    std::vector<Rgba> quadrants(64);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            quadrants[y * 8 + x] = y < 4 ? (x < 4 ? kRed : kGreen) : (x < 4 ? kWhite : kHalfGrey);
    Ref<G2DBitmap> picture = Load(atlas, 8, 8, quadrants);
    Ref<G2DBitmap> other = Load(atlas, 4, 4, std::vector<Rgba>(16, kWhite));  // a neighbour on the page
    ASSERT_TRUE(picture && other);
    ASSERT_EQ(picture->GetPage(), other->GetPage());

    g_->DrawImage(picture->GetPiece(), RectF(0, 0, 8, 8), 0, 0, 1, 0);
    EXPECT_TRUE(Region(0, 0, 4, 4, kRed));
    EXPECT_TRUE(Region(4, 0, 8, 4, kGreen));
    EXPECT_TRUE(Region(0, 4, 4, 8, kWhite));
    // Half-covered grey over the blue background: 64 + 0, 64 + 0, 64 + 255 x (1 - 0.5).
    EXPECT_TRUE(Region(4, 4, 8, 8, Rgba{64, 64, 191, 255}));

    Ref<G2DBitmap> green = picture->CreateSubBitmap({4, 0, 8, 4});
    ASSERT_TRUE(green);
    g_->DrawImage(green->GetPiece(), RectF(0, 0, 4, 4), 20, 20, 1, 0);
    EXPECT_TRUE(Region(20, 20, 24, 24, kGreen));
    EXPECT_TRUE(Region(24, 16, 32, 32, kBackground));
    EXPECT_TRUE(Region(16, 16, 20, 32, kBackground));
    EXPECT_TRUE(Region(16, 24, 32, 32, kBackground));

    atlas.Clear();  // a detached picture draws nothing
    Clear(kBackground);
    g_->DrawImage(picture->GetPiece(), RectF(0, 0, 8, 8), 0, 0, 1, 0);
    EXPECT_TRUE(Region(0, 0, 32, 32, kBackground));
}

// A masked picture (an opaque colour picture over its mask, as ".2.jpg" files are) over a grey
// background: where the mask is 0 the grey shows untouched, where it is full the colour, and half
// way the two blend. Unpremultiplied texels would add their colour where they are transparent.
TEST_F(AtlasDrawTest, AMaskedPictureIsTransparentWhereItsMaskIsClear) {
    G2DAtlas atlas;
    const Rgba kGrey{128, 128, 128, 255};
    std::vector<uint8_t> px;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            if (y < 4) {
                px.insert(px.end(), {255, 200, 0, 255});  // the picture: opaque orange
            } else {
                const uint8_t mask = x < 4 ? 0 : (y < 6 ? 255 : 128);
                px.insert(px.end(), {mask, mask, mask, 255});
            }
        }
    PictureFile f = PixelPicture(8, 8, px);
    Ref<G2DBitmap> b = atlas.LoadMaskedBitmap(f.data(), f.size(), 0);
    ASSERT_TRUE(b);
    b->GetPage()->GetTexture()->GetTexture()->SetFilter(0, 0);
    Clear(kGrey);
    g_->DrawImage(b->GetPiece(), RectF(0, 0, 8, 4), 0, 0, 1, 0);
    EXPECT_TRUE(Region(0, 0, 4, 4, kGrey)) << "a clear mask shows the background";
    EXPECT_TRUE(Region(4, 0, 8, 2, Rgba{255, 200, 0, 255}));
    // 128/255 of the colour over 127/255 of the grey.
    EXPECT_TRUE(Region(4, 2, 8, 4, Rgba{192, 164, 64, 255}));
    EXPECT_TRUE(Region(8, 0, 32, 32, kGrey));
}

TEST_F(AtlasDrawTest, ANinePatchFromItsMarkerFrameKeepsItsCornersAtEverySize) {
    // 8 x 8 with a marker frame: stretch runs at 3-4 of the top row and left column give insets
    // of 2 around a 6 x 6 picture of nine 2 x 2 cells (corners red, edges green, centre white).
    std::vector<Rgba> px(64, Rgba{0, 0, 0, 0});
    for (int y = 1; y < 7; ++y)
        for (int x = 1; x < 7; ++x) {
            int cx = (x - 1) / 2, cy = (y - 1) / 2;
            bool corner = cx != 1 && cy != 1, centre = cx == 1 && cy == 1;
            px[y * 8 + x] = corner ? kRed : centre ? kWhite : kGreen;
        }
    const Rgba marker{0, 0, 0, 255};
    px[3] = px[4] = marker;
    px[3 * 8] = px[4 * 8] = marker;
    G2DAtlas atlas;
    PictureFile f;
    {
        std::vector<uint8_t> bytes;
        for (const Rgba& c : px) bytes.insert(bytes.end(), {c.r, c.g, c.b, c.a});
        f = PixelPicture(8, 8, bytes);
    }
    Ref<G2D9PatchImage> np = atlas.LoadNinePatch(f.data(), f.size(), 0);
    ASSERT_TRUE(np);
    np->GetBitmap()->GetPage()->GetTexture()->GetTexture()->SetFilter(0, 0);
    EXPECT_EQ(np->GetWidth(), 6);
    const G2DInsets insets = np->GetInsets();
    EXPECT_EQ(insets.left, 2);
    EXPECT_EQ(insets.top, 2);
    EXPECT_EQ(insets.right, 2);
    EXPECT_EQ(insets.bottom, 2);

    const RectF sizes[] = {RectF(2, 2, 8, 8), RectF(1, 3, 13, 20), RectF(0, 0, 30, 9)};
    for (const RectF& d : sizes) {
        SCOPED_TRACE(d.Width());
        Clear(kBackground);
        g_->DrawNinePatch(np->GetBitmap()->GetPiece(), insets, d, 1, false);
        const int x0 = int(d.x0), y0 = int(d.y0), x1 = int(d.x1), y1 = int(d.y1);
        for (int cy : {y0, y1 - 2})
            for (int cx : {x0, x1 - 2}) EXPECT_TRUE(Region(cx, cy, cx + 2, cy + 2, kRed)) << cx << "," << cy;
        EXPECT_TRUE(Region(x0 + 2, y0, x1 - 2, y0 + 2, kGreen));
        EXPECT_TRUE(Region(x0, y0 + 2, x0 + 2, y1 - 2, kGreen));
        EXPECT_TRUE(Region(x0 + 2, y0 + 2, x1 - 2, y1 - 2, kWhite));
        if (x1 < kSize) {
            EXPECT_TRUE(Region(x1, 0, kSize, kSize, kBackground)) << "no marker pixel drawn";
        }
    }
}

}  // namespace
}  // namespace test
}  // namespace tw
