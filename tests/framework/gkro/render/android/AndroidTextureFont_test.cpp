// The glyph cache over the Java font helper, in the test JVM: what the helper draws into its
// bitmap must land in the glyphs' cells of the cache texture, cut to each cell and to the bitmap.
#include "framework/gkro/render/android/AndroidTextureFont.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "framework/core/Ref.h"
#include "framework/gkro/render/Texture.h"
#include "tests/support/TestBitmapCalls.h"
#include "tests/support/TestJvm.h"
#include "tests/support/gl/GlTestContext.h"
#include "tests/support/gl/TextureReadback.h"

namespace tw {
namespace test {
namespace {

using platform::android::SetAndroidBitmapCalls;

class AndroidTextureFontTest : public JniTest {
  protected:
    void SetUp() override {
        REQUIRE_GL_CONTEXT();
        JniTest::SetUp();
        SetAndroidBitmapCalls(&TestBitmapCalls());
        TestBitmapLockState() = TestBitmapLocks();
    }
    void TearDown() override {
        SetAndroidBitmapCalls(nullptr);
        EXPECT_EQ(TestBitmapLockState().locks, TestBitmapLockState().unlocks) << "bitmap left locked";
        JniTest::TearDown();
    }
    // The helper's own advance of a character.
    float JavaAdvance(jchar c, float size, int cell) {
        jclass cls = env_->FindClass(AndroidTextureFont::kHelperClass);
        jmethodID m = env_->GetStaticMethodID(cls, "advanceOf", "(CFI)F");
        float a = env_->CallStaticFloatMethod(cls, m, c, size, cell);
        EXPECT_FALSE(env_->ExceptionCheck());
        env_->DeleteLocalRef(cls);
        return a;
    }
};

TEST_F(AndroidTextureFontTest, TheHelpersGlyphsLandInTheirCellsCutToTheCellAndTheBitmap) {
    Ref<AndroidTextureFont> font = new AndroidTextureFont(env_, 20, nullptr);
    ASSERT_TRUE(font->HasJavaFont());
    EXPECT_FLOAT_EQ(font->GetAscent(), 15);
    EXPECT_FLOAT_EQ(font->GetDescent(), 5);
    EXPECT_FLOAT_EQ(font->GetLineHeight(), 20);
    const auto& g = font->Geometry();
    ASSERT_EQ(g.cellSize, 20);
    font->PrepareText(".", -1);  // makes the texture
    Texture* cache = font->CacheTexture();
    ASSERT_TRUE(cache && cache->GetName());
    EXPECT_EQ(cache->GetWidth(), 1024);
    const uint32_t sentinel = 0x5A6B7C8D;
    ASSERT_TRUE(cache->Fill(sentinel, 0));

    // Capitals are three cells wide: the batch runs past the helper's 32-cell bitmap, "c" is cut
    // by its end and "d" starts beyond it.
    const std::string text = "ABCDEFGHIJabcd";
    font->PrepareText(text.c_str(), -1);
    std::vector<uint32_t> texels = ReadTextureTexels(cache->GetName(), 1024, 1024);
    std::vector<bool> covered(texels.size(), false);
    // What the helper's bitmap row holds: each glyph a box from the rounded-up pen, a later one
    // drawn over an earlier one where their rounded boxes meet.
    std::vector<uint32_t> row(32 * 20, 0);
    std::vector<int> starts;
    std::vector<float> advances;
    double pen = 0;
    for (size_t k = 0; k < text.size(); ++k) {
        advances.push_back(JavaAdvance(jchar(text[k]), 20, 20));
        starts.push_back(int(std::ceil(pen)));
        pen += advances.back();
        for (int x = starts.back();
             x < std::min<int>(row.size(), starts.back() + int(std::ceil(advances.back()))); ++x)
            row[x] = 0xFF000000u | uint32_t(k) << 16 | uint8_t(text[k]);
    }
    for (size_t k = 0; k < text.size(); ++k) {
        char ch = text[k];
        float advance = advances[k];
        int start = starts[k];
        int inked = std::max(0, std::min({int(std::ceil(advance)), 20, 32 * 20 - start}));
        uint16_t cell = font->CellOf(uint8_t(ch));
        ASSERT_EQ(cell, k + 2) << ch;
        int x0 = (cell % g.cellsPerRow) * 20, y0 = (cell / g.cellsPerRow) * 20;
        int wrong = 0;
        for (int y = y0; y < y0 + 20; ++y)
            for (int x = x0; x < x0 + 20; ++x) {
                covered[size_t(y) * 1024 + x] = true;
                wrong += texels[size_t(y) * 1024 + x] != (x - x0 < inked ? row[start + x - x0] : 0u);
            }
        EXPECT_EQ(wrong, 0) << "cell of '" << ch << "' (" << inked << " inked columns)";
        const uint32_t cp = uint8_t(ch);
        RectF box;
        float drawnAdvance = 0;
        font->GetGlyphRects(&cp, &box, 1, false);
        font->GetAdvances(&cp, &drawnAdvance, 1, false);
        EXPECT_EQ(box.x1, std::min(20.0f, std::ceil(advance))) << ch << ": the box is cut to the cell";
        EXPECT_EQ(box.y0, -15);
        EXPECT_EQ(box.y1, 5);
        EXPECT_EQ(drawnAdvance, std::ceil(advance)) << ch;
    }
    int outside = 0;
    for (size_t i = 0; i < texels.size(); ++i) outside += !covered[i] && texels[i] != sentinel;
    EXPECT_EQ(outside, 0) << "texels changed outside the glyphs' cells";
    EXPECT_EQ(TestBitmapLockState().locks, 2);
}

TEST_F(AndroidTextureFontTest, AFontTheHelperCannotMakeDrawsNothingAndLeavesNoException) {
    Ref<AndroidTextureFont> font = new AndroidTextureFont(env_, 20, "no-such-font");
    EXPECT_FALSE(font->HasJavaFont());
    EXPECT_FALSE(env_->ExceptionCheck());
    font->PrepareText("ab", -1);
    EXPECT_EQ(font->CacheTexture(), nullptr);
    float w = -1, h = -1;
    font->MeasureText(&w, &h, "ab", -1, false);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(TestBitmapLockState().locks, 0);
}

TEST_F(AndroidTextureFontTest, ManyBatchesAndEvictionsKeepNoLocalReferencesAndAstralCharactersOut) {
    Ref<AndroidTextureFont> font = new AndroidTextureFont(env_, 40, nullptr);
    ASSERT_TRUE(font->HasJavaFont());
    ASSERT_EQ(font->Geometry().usableCells, 25 * 25 - 1);
    // 40 new CJK characters a round, 100 rounds: two Java batches each, the cache full after 16.
    for (int round = 0; round < 100; ++round) {
        std::string text;
        for (int i = 0; i < 40; ++i) {
            char utf8[4];
            unsigned cp = 0x4E00 + round * 40 + i;
            utf8[0] = char(0xE0 | (cp >> 12));
            utf8[1] = char(0x80 | ((cp >> 6) & 0x3F));
            utf8[2] = char(0x80 | (cp & 0x3F));
            text.append(utf8, 3);
        }
        text += "\xF0\x9F\x98\x80";  // never reaches the helper as half a character
        font->PrepareText(text.c_str(), -1);
    }
    EXPECT_EQ(TestBitmapLockState().locks, 200);
    EXPECT_NE(font->CellOf(0x4E00 + 99 * 40 + 39), 0);
    EXPECT_EQ(font->CellOf(0x4E00), 0) << "evicted long ago";
    EXPECT_EQ(font->CellOf(0xF600), 0);
    EXPECT_EQ(DrainGlErrors(), GLenum(GL_NO_ERROR));
}

}  // namespace
}  // namespace test
}  // namespace tw
