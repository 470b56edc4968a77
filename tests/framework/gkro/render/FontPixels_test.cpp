// Text drawn for real: the FreeType glyph cache on the GL test bed, read back pixel by pixel and
// compared with the glyph bitmaps FreeType itself renders.
#include <GLES2/gl2.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/Ref.h"
#include "framework/gkro/render/FreeTypeTextureFont.h"
#include "framework/gkro/render/G2DGraphics.h"
#include "framework/gkro/render/RenderTarget.h"
#include "framework/gkro/render/TextLinesSpliter.h"
#include "tests/support/gl/GlTestContext.h"
#include "tests/support/gl/TestResFolder.h"
#include "tests/support/gl/TextureReadback.h"

namespace tw {
namespace test {
namespace {

// Debian's fonts-dejavu-core (free licence), installed by ./dev.
const char kFontPath[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// Both the oracle and the font under test use this size, so their pixels can be compared one to
// one.
constexpr float kSize = 20;

// FreeType's own rendering of the glyphs: the oracle.
class Oracle {
  public:
    // The chain stops at the first call that fails. The handles start as null, and the destructor
    // tests them before releasing.
    Oracle() {
        // The size is in 1/64 point, so 20 becomes 1280. At 72 dpi a point is one pixel, which
        // makes the size 20 pixels.
        ok_ = FT_Init_FreeType(&library_) == 0 && FT_New_Face(library_, kFontPath, 0, &face_) == 0 &&
              FT_Set_Char_Size(face_, 0, FT_F26Dot6(kSize * 64), 72, 72) == 0;
    }
    ~Oracle() {
        // The face goes first, because FT_Done_FreeType also destroys the faces of its library and
        // would leave this handle dangling.
        if (face_) FT_Done_Face(face_);
        if (library_) FT_Done_FreeType(library_);
    }
    bool ok() const { return ok_; }
    // Adds the coverage of `text` (ASCII) with its baseline at (x, y) into the image; answers
    // the pen at the end.
    int Draw(const std::string& text, int x, int y, std::vector<int>* image, int width, int height) {
        for (char ch : text) {
            // The cast keeps a char from being sign-extended into a huge code. A glyph that fails
            // to load is skipped and does not move the pen.
            if (FT_Load_Char(face_, static_cast<unsigned char>(ch), FT_LOAD_RENDER) != 0) continue;
            // A face has one glyph slot, which the next load overwrites, so the bitmap must be
            // used up within this turn of the loop.
            FT_GlyphSlot g = face_->glyph;
            for (unsigned r = 0; r < g->bitmap.rows; ++r)
                for (unsigned c = 0; c < g->bitmap.width; ++c) {
                    // bitmap_top counts upwards from the baseline to the first row while image
                    // rows count downwards, hence the subtraction.
                    int px = x + g->bitmap_left + int(c), py = y - g->bitmap_top + int(r);
                    // Coverage is added up, so overlapping glyphs can exceed 255; the comparison
                    // clamps it. Rows are stepped by the pitch, which may differ from the width.
                    if (px >= 0 && px < width && py >= 0 && py < height)
                        (*image)[size_t(py) * width + px] += g->bitmap.buffer[r * g->bitmap.pitch + c];
                }
            // Advances are in 1/64 pixel, so the pen moves in whole pixels.
            x += int(g->advance.x / 64);
        }
        return x;
    }

  private:
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
    bool ok_ = false;
};

// SetUp leaves a blue 160 × 64 target bound, with drawing begun and the font set. A test then
// draws through g_, draws the same text into an int image through the oracle, and hands that image
// to Matches.
class FontPixelsTest : public ::testing::Test {
  protected:
    static const int kWidth = 160, kHeight = 64;

    void SetUp() override {
        REQUIRE_GL_CONTEXT();
        struct stat st;
        ASSERT_EQ(::stat(kFontPath, &st), 0) << kFontPath << " (Debian package fonts-dejavu-core)";
        ASSERT_TRUE(oracle_.ok());
        res_ = std::make_unique<TestResFolder>();
        font_ = FreeTypeTextureFont::Create(kFontPath, kSize);
        ASSERT_TRUE(font_);
        target_ = new GLFrameBufferObject();
        ASSERT_TRUE(target_->Create(kWidth, kHeight));
        ASSERT_TRUE(target_->Bind());
        g_ = std::make_unique<G2DGraphics>();
        g_->SetTarget(target_.Get());
        g_->BeginDraw();
        ASSERT_TRUE(g_->CanDraw());
        // glClear obeys the scissor box, so it is turned off to make the whole target blue. Red is
        // then 0 wherever no glyph is drawn.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        g_->SetDrawColor(1, 1, 1, 1);
        g_->SetFont(font_.Get());
    }
    void TearDown() override {
        // TearDown also runs when an assertion in SetUp stopped early, so g_ may still be null.
        // The graphics object is ended and destroyed before the target it draws to.
        if (g_) g_->EndDraw();
        g_.reset();
        target_ = nullptr;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    // White text over blue: the red channel is the glyph coverage. Compares every pixel.
    ::testing::AssertionResult Matches(const std::vector<int>& expected) {
        std::vector<Rgba> p = ReadFramebuffer(GLuint(target_->GetName()), kWidth, kHeight);
        // Bound again so that later clears and draws of the same test reach the target, whatever
        // the read-back left bound.
        target_->Bind();
        int inked = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                int want = std::min(255, expected[size_t(y) * kWidth + x]);
                int got = p[size_t(y) * kWidth + x].r;
                // Up to 2 levels out of 255 may differ, which leaves room for rounding in the
                // blend.
                if (std::abs(got - want) > 2)
                    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") coverage "
                                                         << got << ", FreeType says " << want;
                inked += want > 128;
            }
        // Two blank images would match perfectly, so the oracle must have put down at least 20
        // pixels of more than half coverage.
        if (inked < 20) return ::testing::AssertionFailure() << "hardly any ink: " << inked;
        return ::testing::AssertionSuccess();
    }

    Oracle oracle_;
    std::unique_ptr<TestResFolder> res_;
    Ref<FreeTypeTextureFont> font_;
    Ref<GLFrameBufferObject> target_;
    std::unique_ptr<G2DGraphics> g_;
};

TEST_F(FontPixelsTest, ARunDrawsEachGlyphWhereFreeTypePutsItAndNothingElse) {
    std::vector<int> expected(size_t(kWidth) * kHeight, 0);
    // The pen starts at 10, so end - 10 is the advance width that MeasureText has to give.
    int end = oracle_.Draw("HIEH", 10, 30, &expected, kWidth, kHeight);
    g_->DrawText("HIEH", -1, 10, 30, AnchorLeft);  // AnchorLeft alone: y is the baseline
    EXPECT_TRUE(Matches(expected));
    float w = 0, h = 0;
    font_->MeasureText(&w, &h, "HIEH", -1, false);
    EXPECT_FLOAT_EQ(w, float(end - 10));
    EXPECT_FLOAT_EQ(h, font_->GetAscent() + font_->GetDescent());
}

TEST_F(FontPixelsTest, SplitLinesWrapAndTheClipCutsThem) {
    struct Case {
        const char* what;
        bool clip;
    };
    // Rounded up so that the second baseline falls on a whole pixel, as the oracle can only place
    // glyphs on whole pixels.
    const float lineHeight = std::ceil(font_->GetLineHeight());
    for (const Case& c : {Case{"wrapped", false}, Case{"wrapped and clipped", true}}) {
        // The clear must reach the whole target, so no scissor may be left on from earlier
        // drawing.
        glDisable(GL_SCISSOR_TEST);
        glClear(GL_COLOR_BUFFER_BIT);
        TextLinesSpliter lines;
        float wide = 0, h = 0;
        // The limit is the width of "HEH H": the first letter of the second word would still fit
        // but the word does not, so "HEEH" has to move down whole.
        font_->MeasureText(&wide, &h, "HEH H", -1, false);
        font_->SplitLines("HEH HEEH", -1, wide, &lines, 0, -1, nullptr);
        ASSERT_EQ(lines.Lines().size(), 2u) << c.what;
        EXPECT_EQ(lines.Lines()[0].text, "HEH ");
        EXPECT_EQ(lines.Lines()[1].text, "HEEH");
        std::vector<int> expected(size_t(kWidth) * kHeight, 0);
        for (size_t i = 0; i < lines.Lines().size(); ++i) {
            int baseline = 20 + int(i * lineHeight);
            oracle_.Draw(lines.Lines()[i].text, 4, baseline, &expected, kWidth, kHeight);
            if (c.clip) g_->SetClipRect(0, 0, 30, 40);
            g_->DrawText(lines.Lines()[i].text.c_str(), -1, 4, float(baseline), AnchorLeft);
        }
        g_->ClearClipRect();
        // The oracle knows nothing of the clip, so the expected image is blanked outside the same
        // 30 × 40 rectangle.
        if (c.clip)
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x)
                    if (x >= 30 || y >= 40) expected[size_t(y) * kWidth + x] = 0;
        EXPECT_TRUE(Matches(expected)) << c.what;
    }
}

TEST_F(FontPixelsTest, AGlyphWiderThanItsCellAndAnAstralCharacterWriteNothingOutsideTheCell) {
    // A size of 3000 does not fit the 1024 texture, so cells are cut to 512, two per row.
    Ref<FreeTypeTextureFont> huge = FreeTypeTextureFont::Create(kFontPath, 3000);
    ASSERT_TRUE(huge);
    const auto& geometry = huge->Geometry();
    ASSERT_EQ(geometry.cellSize, 512) << "cut to half of the texture";
    huge->PrepareText(".", -1);  // makes the texture (cell 1)
    Texture* cache = huge->CacheTexture();
    ASSERT_TRUE(cache && cache->GetName());
    // Its top byte is 0x5A, not 255, so texels that were never written do not count as ink below.
    const uint32_t sentinel = 0x5A6B7C8D;  // R the low byte, as the texels read back
    ASSERT_TRUE(cache->Fill(sentinel, 0));
    // The full block (U+2588) is ink from top to bottom, far wider than the cell.
    huge->PrepareText("\xE2\x96\x88\xF0\x9F\x98\x80", -1);
    ASSERT_EQ(huge->CellOf(0x2588), 2);
    std::vector<uint32_t> texels = ReadTextureTexels(cache->GetName(), 1024, 1024);
    // Cells are numbered row by row: cell 2 with two per row is column 0, row 1, so its corner is
    // (0, 512).
    const int cx = (2 % geometry.cellsPerRow) * 512, cy = (2 / geometry.cellsPerRow) * 512;
    int outside = 0, inked = 0;
    for (int y = 0; y < 1024; ++y)
        for (int x = 0; x < 1024; ++x) {
            bool inCell = x >= cx && x < cx + 512 && y >= cy && y < cy + 512;
            uint32_t t = texels[size_t(y) * 1024 + x];
            if (!inCell) outside += t != sentinel;
            if (inCell) inked += (t >> 24) == 255;
        }
    EXPECT_EQ(outside, 0) << "texels changed outside the glyph's cell";
    EXPECT_GT(inked, 1000) << "the cell holds the glyph's ink";
    // The box is cut to the cell; the advance stays the glyph's own.
    const uint32_t w = 0x2588;
    RectF box;
    float advance = 0;
    huge->GetGlyphRects(&w, &box, 1, false);
    huge->GetAdvances(&w, &advance, 1, false);
    // A full-width box shows the glyph was really cut, and the advance above 512 shows that only
    // the box was.
    EXPECT_EQ(box.Width(), 512);
    EXPECT_LE(box.Height(), 512);
    EXPECT_GT(advance, 512);
    // 0xF600 is the low 16 bits of U+1F600, the cell that a shortened code point would have taken.
    EXPECT_EQ(huge->CellOf(0xF600), 0);
    EXPECT_EQ(huge->CellOf(0x1F600 & 0xFFFF), 0) << "never cut to 16 bits";
    EXPECT_EQ(DrainGlErrors(), GLenum(GL_NO_ERROR));
}

TEST_F(FontPixelsTest, UploadsLeaveTheRenderersTextureBound) {
    // A glyph rasterised between two draws must not swap the texture the renderer last bound.
    std::vector<int> expected(size_t(kWidth) * kHeight, 0);
    g_->DrawText("H", -1, 10, 30, AnchorLeft);
    g_->DrawText("EI", -1, 40, 30, AnchorLeft);  // new glyphs: an upload mid-frame
    // Both glyphs are cached by now, so this draw follows the upload without one of its own and
    // depends on the right texture still being bound.
    g_->DrawText("HE", -1, 80, 30, AnchorLeft);
    oracle_.Draw("H", 10, 30, &expected, kWidth, kHeight);
    oracle_.Draw("EI", 40, 30, &expected, kWidth, kHeight);
    oracle_.Draw("HE", 80, 30, &expected, kWidth, kHeight);
    EXPECT_TRUE(Matches(expected));
}

}  // namespace
}  // namespace test
}  // namespace tw
