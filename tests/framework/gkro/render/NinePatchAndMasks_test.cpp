/*
 * Covers what happens to a picture between decoding and its place on an atlas page: reading and
 * removing a nine-patch's marker frame, turning the lower half of a masked picture into alpha, and
 * running the post-processors. Pictures are built pixel by pixel with colours that encode their
 * position, so a wrong offset or channel changes the value found. Pages are memory textures whose
 * texels can be read back directly. The global post-processor outlives a single load, so the test
 * that sets one also removes it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/Ref.h"
#include "framework/gkro/render/G2DAtlas.h"
#include "framework/gkro/render/PictureDecoding.h"
#include "tests/framework/gkro/render/AtlasTestKit.h"

namespace {

using tw::G2D9PatchImage;
using tw::G2DBitmap;
using tw::Ref;
using tw::test::AtlasTestScope;
using tw::test::MemoryAtlasTexture;
using tw::test::PageTexture;
using tw::test::PixelPicture;

struct MarkerRun {
    int from, to;  // marker pixels [from, to) along the line; from < 0: none
};

// Opaque black; the rest of the frame is fully transparent.
const uint8_t kMarker[4] = {0, 0, 0, 255};

// A nine-patch picture: a clear frame carrying marker runs, filled with a colour that tells the
// interior pixels apart.
std::vector<uint8_t> NinePatchPixels(int w, int h, MarkerRun top, MarkerRun left, MarkerRun bottom,
                                     MarkerRun right) {
    std::vector<uint8_t> px(size_t(w) * h * 4, 0);
    auto at = [&](int x, int y) { return &px[(size_t(y) * w + x) * 4]; };
    for (int y = 1; y < h - 1; ++y)
        for (int x = 1; x < w - 1; ++x) {
            uint8_t* p = at(x, y);
            // The factor 20 keeps neighbouring pixels apart, and the values fit a byte at the 10 x
            // 8 used here: x stops at 8, giving 160.
            p[0] = uint8_t(x * 20);
            p[1] = uint8_t(y * 20);
            p[2] = 99;
            p[3] = 255;
        }
    // A run with from = -1 fails i >= 0 at once and draws nothing, so callers can pass {-1, 0} for
    // a side without markers.
    for (int i = top.from; i >= 0 && i < top.to; ++i) memcpy(at(i, 0), kMarker, 4);
    for (int i = bottom.from; i >= 0 && i < bottom.to; ++i) memcpy(at(i, h - 1), kMarker, 4);
    for (int i = left.from; i >= 0 && i < left.to; ++i) memcpy(at(0, i), kMarker, 4);
    for (int i = right.from; i >= 0 && i < right.to; ++i) memcpy(at(w - 1, i), kMarker, 4);
    return px;
}

TEST(NinePatchImageTest, InsetsAndPaddingComeFromTheMarkerFrame) {
    struct Case {
        const char* what;
        MarkerRun top, left, bottom, right;
        // For the first case, a 10 x 8 picture: the top run 3-6 gives left 3 - 1 = 2 and right 9 -
        // 6 = 3, and the left run 2-5 gives top 1 and bottom 7 - 5 = 2. The bottom and right runs
        // give the padding by the same sums, 4-7 becoming 3 above and 0 below. A side without a
        // usable run gives zeros.
        int16_t expect[8];  // left, top, right, bottom, padding left, top, right, bottom
    } cases[] = {
        {"a run on every side", {3, 6}, {2, 5}, {1, 9}, {4, 7}, {2, 1, 3, 2, 0, 3, 0, 0}},
        {"a run reaching the last pixel does not count",
         {5, 10},
         {1, 8},
         {-1, 0},
         {-1, 0},
         {0, 0, 0, 0, 0, 0, 0, 0}},
        {"no run anywhere", {-1, 0}, {-1, 0}, {-1, 0}, {-1, 0}, {0, 0, 0, 0, 0, 0, 0, 0}},
        {"the first pixel is the corner, not part of a run",
         {0, 4},
         {0, 3},
         {-1, 0},
         {-1, 0},
         {0, 0, 5, 4, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new atlas for each case, so that no earlier picture shares the page.
        AtlasTestScope scope;
        G2DAtlas atlas;
        const int w = 10, h = 8;
        tw::test::PictureFile f = PixelPicture(w, h, NinePatchPixels(w, h, c.top, c.left, c.bottom, c.right));
        Ref<G2D9PatchImage> np = atlas.LoadNinePatch(f.data(), f.size(), 0);
        ASSERT_TRUE(np);
        // Must stay in the order of Case::expect.
        int16_t got[8] = {np->left,    np->top,    np->right,    np->bottom,
                          np->padLeft, np->padTop, np->padRight, np->padBottom};
        for (int i = 0; i < 8; ++i) EXPECT_EQ(got[i], c.expect[i]) << "value " << i;
    }
}

TEST(NinePatchImageTest, TheBitmapLosesItsMarkerFrameOnThePage) {
    AtlasTestScope scope;
    G2DAtlas atlas;
    const int w = 10, h = 8;
    tw::test::PictureFile f = PixelPicture(w, h, NinePatchPixels(w, h, {3, 6}, {2, 5}, {1, 9}, {4, 7}));
    Ref<G2D9PatchImage> np = atlas.LoadNinePatch(f.data(), f.size(), 0);
    ASSERT_TRUE(np);
    G2DBitmap* b = np->GetBitmap();
    EXPECT_EQ(np->GetWidth(), 8);
    EXPECT_EQ(np->GetHeight(), 6);
    // The whole 10 x 8 picture lies at 2-12 by 2-10 on the page. The rectangle shrinks by one on
    // each side, and the ring that is left counts as border, which makes it 3.
    EXPECT_EQ(b->GetRect(), (G2DRect16{3, 3, 11, 9}));
    EXPECT_EQ(b->GetBorder(), 3);
    const MemoryAtlasTexture* t = PageTexture(b->GetPage());
    // Walks the whole picture, old frame included, since a marker left in the border could show
    // when the image's edge is sampled with filtering.
    for (int y = 2; y < 10; ++y)
        for (int x = 2; x < 12; ++x) {
            const uint8_t* v = t->Texel(x, y);
            bool inside = x >= 3 && x < 11 && y >= 3 && y < 9;
            if (inside) {
                // Page x 3 is picture x 1, so the value there is (3 - 2) * 20 = 20.
                EXPECT_EQ(v[0], uint8_t((x - 2) * 20)) << x << "," << y;
                EXPECT_EQ(v[3], 255);
            } else {
                EXPECT_EQ(v[0] | v[1] | v[2] | v[3], 0) << "marker left at " << x << "," << y;
            }
        }
    // Giving the nine-patch up frees the whole block, frame included.
    np = nullptr;
    EXPECT_EQ(atlas.GetPageCount(), 0);
}

TEST(NinePatchImageTest, APictureTooSmallForAFrameIsNoNinePatch) {
    AtlasTestScope scope;
    G2DAtlas atlas;
    // Taking a pixel off each side leaves nothing of either size: 2 - 2 = 0.
    for (int side : {1, 2}) {
        std::vector<uint8_t> px(size_t(side) * side * 4, 255);
        tw::test::PictureFile f = PixelPicture(side, side, px);
        EXPECT_FALSE(atlas.LoadNinePatch(f.data(), f.size(), 0)) << side;
    }
    EXPECT_EQ(atlas.GetPageCount(), 0);  // the loaded bitmap was released with its page
}

// Lower half rows hold the mask in their R byte.
std::vector<uint8_t> MaskedPixels(int w, int h, uint8_t (*mask)(int x, int y)) {
    std::vector<uint8_t> px(size_t(w) * h * 4);
    // Rounds down, so an odd height leaves one last row that is neither colour nor mask; it is
    // filled like the colour rows.
    int half = h / 2;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[(size_t(y) * w + x) * 4];
            if (y >= half && y < 2 * half) {
                p[0] = mask(x, y - half);
                // A constant that differs from the mask values used here, so that taking alpha
                // from G or B would be noticed.
                p[1] = p[2] = 7;
            } else {
                p[0] = uint8_t(10 + x);
                p[1] = uint8_t(20 + y);
                p[2] = 30;
            }
            p[3] = 255;
        }
    return px;
}

TEST(MaskedPictureTest, TheLowerHalfBecomesTheUpperHalfsAlpha) {
    AtlasTestScope scope;
    G2DAtlas atlas;
    // Its largest value is 2 * 50 + 9 = 109, so nothing wraps, and it differs for every pixel of
    // the 3 x 2 mask.
    auto mask = [](int x, int y) { return uint8_t(x * 50 + y * 9); };
    tw::test::PictureFile f = PixelPicture(3, 5, MaskedPixels(3, 5, mask));  // odd height 5: 2 rows
    Ref<G2DBitmap> b = atlas.LoadMaskedBitmap(f.data(), f.size(), 0);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->GetWidth(), 3);
    EXPECT_EQ(b->GetHeight(), 2);
    const MemoryAtlasTexture* t = PageTexture(b->GetPage());
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            const uint8_t* v = t->Texel(b->GetRect().x1 + x, b->GetRect().y1 + y);
            // Premultiplied by the mask's alpha, rounded to nearest.
            const int a = mask(x, y);
            // Adding 127 before dividing by 255 rounds to nearest. For green at (2, 1), 21 * 109 =
            // 2289 is 8.98 after division: the sum gives 2416 / 255 = 9, where plain truncation
            // would give 8.
            EXPECT_EQ(v[0], ((10 + x) * a + 127) / 255) << x << "," << y;
            EXPECT_EQ(v[1], ((20 + y) * a + 127) / 255) << x << "," << y;
            EXPECT_EQ(v[2], (30 * a + 127) / 255) << x << "," << y;
            EXPECT_EQ(v[3], a) << x << "," << y;
        }
    // Half of one row is zero rows, so there is no image to make.
    tw::test::PictureFile one = PixelPicture(3, 1, std::vector<uint8_t>(12, 255));
    EXPECT_FALSE(atlas.LoadMaskedBitmap(one.data(), one.size(), 0)) << "no row is left of a 1-row picture";
}

TEST(MaskedPictureTest, AMaskedNinePatchTakesItsMarkersFromTheMasksHighBit) {
    AtlasTestScope scope;
    G2DAtlas atlas;
    // 6 x 4 after the split; the frame's mask has bit 7 set at top-row x 2-3 and left-column y 1-2.
    auto mask = [](int x, int y) -> uint8_t {
        // 0x80 is the smallest value with bit 7 set and 0x7F the largest without it, so a test for
        // any non-zero mask, or a different threshold, would find the wrong run.
        if (y == 0) return (x == 2 || x == 3) ? 0x80 : 0x7F;
        if (x == 0) return (y == 1 || y == 2) ? 0xFF : 0x00;
        // The right column and bottom row stay below the bit, so there are no padding markers.
        if (x == 5 || y == 3) return 0x10;
        return uint8_t(100 + x * 10 + y);
    };
    tw::test::PictureFile f = PixelPicture(6, 8, MaskedPixels(6, 8, mask));
    Ref<G2D9PatchImage> np = atlas.LoadMaskedNinePatch(f.data(), f.size(), 0);
    ASSERT_TRUE(np);
    EXPECT_EQ(np->GetWidth(), 4);
    EXPECT_EQ(np->GetHeight(), 2);
    // The top run covers x 2-3 of 6, so left is 2 - 1 = 1 and right is 5 - 4 = 1. The left run
    // covers y 1-2, the whole interior, so top and bottom are 0.
    EXPECT_EQ(np->left, 1);
    EXPECT_EQ(np->right, 1);
    EXPECT_EQ(np->top, 0);
    EXPECT_EQ(np->bottom, 0);
    const G2DRect16& r = np->GetBitmap()->GetRect();
    const MemoryAtlasTexture* t = PageTexture(np->GetBitmap()->GetPage());
    for (int y = 1; y < 3; ++y)
        for (int x = 1; x < 5; ++x) {
            // x and y count in the framed picture, where the interior begins at (1, 1), while the
            // rectangle begins at the interior itself; hence the - 1.
            const uint8_t* v = t->Texel(r.x1 + x - 1, r.y1 + y - 1);
            const int a = mask(x, y);
            EXPECT_EQ(v[3], a) << x << "," << y;
            EXPECT_EQ(v[0], ((10 + x) * a + 127) / 255) << "premultiplied at " << x << "," << y;
        }
}

TEST(PostProcessorTest, GreyScaleSparesBlackAndWhite) {
    struct Case {
        // The weighted sum is cut off and not rounded, 21.9 becoming 21, and alpha passes through.
        // The last case is one step from white and must still be converted.
        uint8_t in[4], out[4];
    } cases[] = {
        {{0, 0, 0, 9}, {0, 0, 0, 9}},
        {{255, 255, 255, 200}, {255, 255, 255, 200}},
        {{10, 20, 30, 77}, {21, 21, 21, 77}},        // 0.11 * 10 + 0.59 * 20 + 0.3 * 30 = 21.9
        {{255, 255, 0, 255}, {178, 178, 178, 255}},  // 178.5
        {{255, 254, 255, 1}, {254, 254, 254, 1}},    // 254.41
    };
    std::vector<uint8_t> px;
    for (const Case& c : cases) px.insert(px.end(), c.in, c.in + 4);
    // The cases are laid side by side as one row, so case i starts at byte i * 4 and a row takes w
    // * 4 bytes.
    int w = int(std::size(cases)), h = 1;
    tw::ConvertToGreyScaleProcessor grey;
    ASSERT_TRUE(grey.ProcessPixels(px.data(), &w, &h, w * 4, tw::PixelFormatRGBA8888));
    for (size_t i = 0; i < std::size(cases); ++i)
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(px[i * 4 + k], cases[i].out[k]) << "case " << i << " byte " << k;
}

// Records each step it sees; the per-load one halves the height.
struct Recorder : tw::ITexturePostLoadingProcessor {
    Recorder(const char* n, std::vector<std::string>* l, bool h) : name(n), log(l), halve(h) {}
    bool ProcessPixels(uint8_t* pixels, int* width, int* height, int, int) override {
        // A null pixel pointer means only the size is being asked for, and the log tells the two
        // uses apart.
        log->push_back(std::string(name) + (pixels ? " pixels " : " size ") + std::to_string(*width) + "x" +
                       std::to_string(*height));
        // Width and height are passed by pointer, so the change reaches whichever processor runs
        // next as well as the caller.
        if (halve) *height /= 2;
        return true;
    }
    bool ProcessConverted(uint8_t*, int width, int height, int rowBytes, int format) override {
        log->push_back(std::string(name) + " converted " + std::to_string(width) + "x" +
                       std::to_string(height) + " " + std::to_string(rowBytes) + " " +
                       std::to_string(format));
        // Saying no here comes after the pixels were decoded and converted, the latest point at
        // which a processor can abandon the load.
        return !refuse;
    }
    const char* name;
    std::vector<std::string>* log;
    bool halve;
    bool refuse = false;
};

TEST(PostProcessorTest, TheGlobalProcessorFollowsTheLoadsOwnAtEachStep) {
    AtlasTestScope scope;
    std::vector<std::string> log;
    Recorder own("own", &log, true), global("global", &log, false);
    tw::SetGlobalPostProcessor(&global);
    tw::test::PictureFile f = tw::test::PatternPicture(6, 10);
    tw::DecodedPicture picture;
    EXPECT_TRUE(tw::DecodePicture(f.data(), f.size(), tw::PixelFormatRGB565, &own, &picture));
    EXPECT_EQ(picture.height, 5);
    // RGB565 takes two bytes a pixel, so 6 x 5 needs 60 bytes and a row 12, the row size logged in
    // the converted steps.
    EXPECT_EQ(picture.pixels.size(), 6u * 5 * 2);
    // The global processor already sees 6x5, which shows that it runs on the result of the load's
    // own one and not on the original size.
    const std::vector<std::string> steps = {"own pixels 6x10", "global pixels 6x5", "own converted 6x5 12 3",
                                            "global converted 6x5 12 3"};
    EXPECT_EQ(log, steps);

    log.clear();
    int w = 0, h = 0;
    // The size query must run the processors too, or it would report 10 rows for a picture that
    // loads with 5. There are no pixels, so no converted step follows.
    EXPECT_TRUE(tw::DecodePictureSize(f.data(), f.size(), &w, &h, &own));
    EXPECT_EQ(h, 5);
    EXPECT_EQ(log, (std::vector<std::string>{"own size 6x10", "global size 6x5"}));

    global.refuse = true;  // the global processor's refusal abandons an atlas load too
    G2DAtlas atlas;
    EXPECT_FALSE(atlas.LoadBitmap(f.data(), f.size(), 0));
    // The refused picture must leave no page behind in the atlas.
    EXPECT_EQ(atlas.GetPageCount(), 0);
    // The processor is a local of this test, so the global pointer has to be cleared before it
    // goes out of scope.
    tw::SetGlobalPostProcessor(nullptr);
    // The same bytes load once the processor is gone, so the refusal alone caused the failure. The
    // temporary Ref takes the image and lets it go at the end of the statement.
    EXPECT_TRUE(Ref<G2DBitmap>(atlas.LoadBitmap(f.data(), f.size(), 0)));
}

}  // namespace
