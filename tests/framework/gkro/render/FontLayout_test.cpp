// Measuring, splitting and glyph quads of the texture fonts, on a font whose tables we write.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/Ref.h"
#include "framework/gkro/render/GlyphProcessBuffer.h"
#include "framework/gkro/render/ScaledFont.h"
#include "framework/gkro/render/TextLinesSpliter.h"
#include "framework/gkro/render/TextureFont.h"
#include "tests/support/gl/GlTestContext.h"

namespace tw {
namespace test {
namespace {

// Printable ASCII; letters advance 10, "i" 4, "." 4, the space 5. Glyph boxes are the advance
// wide and 12 high, 9 above the baseline; glyph g lies at (g, 0) - (g + width, 12) of a page.
TextureFont* MakeAsciiFont(Texture* page) {
    // Entry 0 of both tables is the empty glyph. The range below starts at glyph 1, so a code
    // point that maps to 0 measures and draws nothing.
    std::vector<GlyphMetrics> metrics(1, GlyphMetrics{0, 0, 0, 0, 0, 0});
    std::vector<GlyphEntry> glyphs(1, GlyphEntry{0, 0, 0, 0, 0, 0});
    for (int c = 32; c < 127; ++c) {
        int16_t w = c == ' ' ? 5 : (c == 'i' || c == '.') ? 4 : 10;
        // The index is taken before the push, so the space is glyph 1 and 'i' (code 105) is glyph
        // 105 - 32 + 1 = 74, the number the quad test relies on.
        uint16_t g = static_cast<uint16_t>(glyphs.size());
        metrics.push_back(GlyphMetrics{w, 12, 0, -9, 0, 0});  // zero advance: the width stands for it
        // Neighbouring boxes overlap on the page, which does no harm as only coordinates are
        // compared. The last glyph, 95, ends at x = 105 and so fits a page 128 wide.
        glyphs.push_back(GlyphEntry{g, 0, uint16_t(g + w), 12, 0, g});
    }
    auto* font = new TextureFont(12, 9, 3, metrics, glyphs);
    // Codes 32 to 126 become glyphs 1 to 95, which leaves 0x7F as the first code past the range.
    font->SetRanges({{32, 1, 95}});
    if (page) font->SetPages({page}, false);
    return font;
}

// Writes each line as [text|width|kind], with the width cut to a whole number. In the expected
// strings kind 1 is the line that ends the text, 3 a line closed by the ellipsis, and 0 the
// others.
std::string Join(const TextLinesSpliter& s) {
    std::string out;
    for (const auto& l : s.Lines())
        out += "[" + l.text + "|" + std::to_string(int(l.width)) + "|" + std::to_string(l.kind) + "]";
    return out;
}

// Widths follow from the advances of the test font: "ab " is 10 + 10 + 5 = 25, and the ellipsis
// "..." is 3 × 4 = 12.
TEST(FontSplitLines, WrapsAtWordsLineFeedsAndTheEllipsisWithoutCuttingCharacters) {
    Ref<TextureFont> font = MakeAsciiFont(nullptr);
    struct Case {
        const char* what;
        const char* text;
        float maxWidth;
        int flags, maxLines;
        const char* expected;
    };
    // With "ab cd" at 38, 'c' still fits (35) and 'd' does not (45), so the flag decides whether
    // the break falls before 'd' or goes back to the space. With "abcdefgh" at 50, the ellipsis
    // leaves 38 for letters, so three stay and the width is 30 + 12 = 42; the text itself is
    // stored without the dots. A width of 0 means no limit.
    const Case cases[] = {
        {"the second word moves down whole", "ab cd", 38, 0, -1, "[ab |25|0][cd|20|1]"},
        {"any character: the letter that does not fit moves", "ab cd", 38, SplitAnyCharacter, -1,
         "[ab c|35|0][d|10|1]"},
        {"a line feed at the end leaves an empty last line", "ab\n", 0, 0, -1, "[ab|20|0][|0|1]"},
        {"line feeds without a width", "a\nbc", 0, 0, -1, "[a|10|0][bc|20|1]"},
        {"a space at the limit joins the line without width", "abc de", 30, 0, -1, "[abc |30|0][de|20|1]"},
        {"a word as long as the line breaks where it must", "abcdef", 30, 0, -1, "[abc|30|0][def|30|1]"},
        {"the line limit ends with an empty line", "ab cd ef", 25, 0, 2, "[ab |25|0][cd |25|0][|0|0]"},
        {"no line allowed", "ab", 0, 0, 0, "[|0|0]"},
        {"the ellipsis on the last allowed line", "abcdefgh", 50, SplitUseEllipsis, 1, "[abc|42|3]"},
        {"a short remainder that fits needs no ellipsis", "abcd", 45, SplitUseEllipsis, 1, "[abcd|40|1]"},
        {"the ellipsis only on the last allowed line", "ab cd efgh", 30, SplitUseEllipsis, 2,
         "[ab |25|0][c|22|3]"},
        {"a code point above U+FFFF stays whole and measures 0",
         "ab\xF0\x9F\x98\x80"
         "cd",
         25, SplitAnyCharacter, -1, "[ab\xF0\x9F\x98\x80|20|0][cd|20|1]"},
        {"a bad sequence ends the split",
         "ab\xFF"
         "cd",
         0, 0, -1, "[ab|20|0]"},
        {"a character cut short by the length ends the split", "ab\xC3\xA9", 0, 0, -1, "[ab|20|0]"},
        {"empty text: nothing", "", 30, 0, -1, ""},
    };
    for (const Case& c : cases) {
        TextLinesSpliter lines;
        // The row is picked by the words "cut short" in its label, so rewording that label changes
        // what is tested. Length 3 ends "ab\xC3\xA9" between the two bytes of its last character.
        int length = std::string(c.what).find("cut short") != std::string::npos ? 3 : -1;
        font->SplitLines(c.text, length, c.maxWidth, &lines, c.flags, c.maxLines, "...");
        EXPECT_EQ(Join(lines), c.expected) << c.what;
    }
    // Null text leaves the given splitter empty, and a null splitter has to be tolerated without a
    // crash.
    TextLinesSpliter none;
    font->SplitLines(nullptr, -1, 30, &none, 0, -1, nullptr);
    font->SplitLines("ab", -1, 30, nullptr, 0, -1, nullptr);
    EXPECT_TRUE(none.Lines().empty());
}

// One font goes through all the rows, so each row sets effect, offset and scale again and nothing
// carries over from the row before.
TEST(FontMetrics, EffectsWidenAdvancesLineHeightAndBoxes) {
    Ref<TextureFont> font = MakeAsciiFont(nullptr);
    struct Case {
        const char* what;
        int effect;
        float offset, scale;
        float advance, lineHeight;
        RectF box;
    };
    // The shadow box grows by 1 to the left and top and by 2 to the right and bottom, giving 10 +
    // 3 = 13 wide, while the outline box grows by 1 on each side. The scale multiplies box,
    // advance and line height alike.
    const Case cases[] = {
        {"plain", GlyphEffectNone, 1, 1, 10, 12, RectF(0, -9, 10, 3)},
        {"shadow of 1: 3 more per glyph, 1 more per line", GlyphEffectShadow, 1, 1, 13, 13,
         RectF(-1, -10, 12, 5)},
        {"outline of 1: 2 more per glyph and line", GlyphEffectOutline, 1, 1, 12, 14, RectF(-1, -10, 11, 4)},
        {"scaled twice", GlyphEffectNone, 1, 2, 20, 24, RectF(0, -18, 20, 6)},
    };
    for (const Case& c : cases) {
        font->SetEffect(c.effect);
        font->SetEffectOffset(c.offset, c.offset);
        font->SetScale(c.scale, c.scale);
        // Two code points with glyphs and two without: 0x1F600 is above 16 bits and 0x7F is just
        // past the range. The total must therefore be exactly two advances, and the missing glyphs
        // still get their own slot in the array.
        const uint32_t text[] = {'a', 0x1F600, 'b', 0x7F};
        float advances[4];
        EXPECT_DOUBLE_EQ(font->GetAdvances(text, advances, 4, false), 2 * c.advance) << c.what;
        EXPECT_FLOAT_EQ(advances[0], c.advance) << c.what;
        EXPECT_FLOAT_EQ(advances[1], 0) << c.what << ": no glyph above U+FFFF";
        EXPECT_FLOAT_EQ(advances[3], 0) << c.what << ": no glyph outside the ranges";
        EXPECT_FLOAT_EQ(font->GetLineHeight(), c.lineHeight) << c.what;
        // Only the first two code points are asked for: 'a' for its box, and the astral one for a
        // box of width 0.
        RectF boxes[2];
        font->GetGlyphRects(text, boxes, 2, false);
        EXPECT_EQ(std::vector<float>({boxes[0].x0, boxes[0].y0, boxes[0].x1, boxes[0].y1}),
                  std::vector<float>({c.box.x0, c.box.y0, c.box.x1, c.box.y1}))
            << c.what;
        EXPECT_EQ(boxes[1].Width(), 0) << c.what;
        float w = 0, h = 0;
        font->MeasureText(&w, &h, "ab", -1, false);
        EXPECT_FLOAT_EQ(w, 2 * c.advance) << c.what;
        EXPECT_FLOAT_EQ(h, c.lineHeight) << c.what;
        font->MeasureText(&w, &h, "ab", -1, true);
        EXPECT_FLOAT_EQ(w, c.lineHeight) << c.what << ": swapped when vertical";
    }
}

// Records the run a font hands over.
class RecordingDrawer : public IFontDraw3D {
  public:
    // The colour is stored as a float, which cannot hold every 32-bit value exactly. Expected
    // colours must be cast to float in the same way before comparing.
    void BeginGlyphs(float x, float y, uint32_t colour, int effect, float ex, float ey) override {
        begin = {x, y, float(colour), float(effect), ex, ey};
    }
    // Quads are copied and appended across calls, so an index into them counts over the whole run,
    // while the batch sizes are kept apart.
    void DrawGlyphs(const G2DGlyphQuad* q, int count) override {
        calls.push_back(count);
        quads.insert(quads.end(), q, q + count);
    }
    void EndGlyphs(float x, float y) override { end = {x, y}; }
    std::vector<float> begin, end;
    std::vector<int> calls;
    std::vector<G2DGlyphQuad> quads;
};

// Follows a run from DrawText to the drawer: one begin, a hand-over per batch, one end. The page
// is a real texture because its size, 128 × 16, is what turns glyph boxes into u and v.
TEST(FontQuads, ARunPlacesEachGlyphAtItsPenWithScaleAndShearInBatchesOf32) {
    REQUIRE_GL_CONTEXT();
    Texture2D page;
    ASSERT_TRUE(page.Create(128, 16, 0, PixelFormatDefault));
    Ref<TextureFont> font = MakeAsciiFont(&page);
    font->SetColor(0x11223344);
    font->SetShear(0.5f, 0);
    font->SetScale(2, 1);
    RecordingDrawer d;
    // The first batch of 32 code points holds 'a', 'i', the astral character and 29 'b', so it
    // gives 31 quads. The other 9 'b' make the second batch.
    std::string text = "ai\xF0\x9F\x98\x80" + std::string(38, 'b');  // 41 code points, 40 glyphs
    font->DrawText(&d, text.c_str(), -1, 100, 50, false);
    // The final pair is not the shear, which was set to (0.5, 0).
    EXPECT_EQ(d.begin, std::vector<float>({100, 50, float(0x11223344), GlyphEffectNone, 0.5f, 0.5f}));
    EXPECT_EQ(d.calls, std::vector<int>({31, 9}))
        << "one hand-over per 32 code points, none for the astral one";
    ASSERT_EQ(d.quads.size(), 40u);
    const G2DGlyphQuad& i = d.quads[1];
    EXPECT_EQ(i.texture, &page);
    // 'i' (glyph 74, box 4 × 12 from 9 above the baseline) after 'a' (20 wide at scale 2); the
    // top is sheared right by half its height above the baseline.
    const float x0 = 120, top = 50 - 9, bottom = 50 + 3;
    // Corners run top left, top right, bottom right, bottom left. The top is 9 above the baseline,
    // so it moves right by -9 × 0.5 here: 120 - 4.5 = 115.5, while the bottom, 3 below, moves by
    // +1.5.
    EXPECT_FLOAT_EQ(i.corners[0].x, x0 - 9 * 0.5f);
    EXPECT_FLOAT_EQ(i.corners[0].y, top);
    EXPECT_FLOAT_EQ(i.corners[1].x, x0 + 8 - 9 * 0.5f);
    EXPECT_FLOAT_EQ(i.corners[2].x, x0 + 8 + 3 * 0.5f);
    EXPECT_FLOAT_EQ(i.corners[2].y, bottom);
    // Texture coordinates come from the unscaled box on the page: 'i' covers x from 74 to 78
    // although it is drawn 8 wide.
    EXPECT_FLOAT_EQ(i.corners[0].u, 74 / 128.0f);
    EXPECT_FLOAT_EQ(i.corners[2].u, 78 / 128.0f);
    EXPECT_FLOAT_EQ(i.corners[2].v, 12 / 16.0f);
    // The astral character draws nothing and moves the pen by nothing.
    EXPECT_FLOAT_EQ(d.quads[2].corners[3].x, 128 + 3 * 0.5f);
    // The pen ends at 100 + 20 + 8 + 38 × 20 = 888, and y stays on the baseline.
    EXPECT_EQ(d.end, std::vector<float>({100 + 20 + 8 + 38 * 20, 50}));

    RecordingDrawer many;
    const std::vector<uint32_t> bs(40, 'b');
    // Two floats per glyph, x and y, so 80 for 40 glyphs.
    const std::vector<float> pens(80, 0);
    // Called directly, the quad builder batches by glyphs and not by code points, so 40 glyphs
    // give 32 and 8.
    font->BuildGlyphQuads(&many, bs.data(), pens.data(), 40, false);
    EXPECT_EQ(many.calls, std::vector<int>({32, 8})) << "a full buffer goes first, the rest at the end";

    RecordingDrawer down;
    // The shear is cleared so that corner positions depend on the pen alone. The y scale is still
    // 1, so a vertical step is the plain line height of 12.
    font->SetShear(0, 0);
    font->DrawText(&down, "ab", 2, 10, 20, true);
    ASSERT_EQ(down.quads.size(), 2u);
    EXPECT_FLOAT_EQ(down.quads[1].corners[0].y, 20 + 12 - 9) << "vertical: the pen moves down by the height";
    EXPECT_EQ(down.end, std::vector<float>({10, 20 + 24}));
}

// The inner font is 12 high, so a size of 24 doubles it: ascent 9 becomes 18 and descent 3 becomes
// 6.
TEST(ScaledFont, DrawsTheInnerFontAtItsSizeAndStyleAndGivesTheInnerOneBack) {
    REQUIRE_GL_CONTEXT();
    Texture2D page;
    ASSERT_TRUE(page.Create(128, 16, 0, PixelFormatDefault));
    Ref<TextureFont> inner = MakeAsciiFont(&page);  // line height 12, ascent 9
    // Scale and colour are set to values unlike those of the outer font, so the checks at the end
    // can tell whether the inner state was really put back.
    inner->SetScale(0.5f, 0.5f);
    inner->SetColor(0x01020304);
    Ref<ScaledFont> font = new ScaledFont(inner.Get(), 24);
    font->SetColor(0xAABBCCDD);
    font->SetShear(0.25f, 0);
    EXPECT_FLOAT_EQ(font->GetLineHeight(), 24);
    EXPECT_FLOAT_EQ(font->GetAscent(), 18);
    EXPECT_FLOAT_EQ(font->GetDescent(), 6);
    float w = 0, h = 0;
    // 'a' and 'i' measure 10 + 4 = 14 at scale 1, hence 28. The inner scale of 0.5 must not enter
    // into it.
    font->MeasureText(&w, &h, "ai", -1, false);
    EXPECT_FLOAT_EQ(w, 20 + 8) << "twice the inner font's own size";
    EXPECT_FLOAT_EQ(h, 24);
    // The outer scale multiplies the size factor: 0.5 × 2 = 1. It stays in force below, so the
    // drawing and splitting checks use the plain advances.
    font->SetScale(0.5f, 0.5f);
    font->MeasureText(&w, &h, "ai", -1, false);
    EXPECT_FLOAT_EQ(w, 14);
    RecordingDrawer d;
    font->DrawText(&d, "a", -1, 0, 100, false);
    ASSERT_EQ(d.quads.size(), 1u);
    EXPECT_EQ(d.begin[2], float(0xAABBCCDD)) << "its own colour";
    EXPECT_FLOAT_EQ(d.quads[0].corners[0].y, 100 - 9);
    EXPECT_FLOAT_EQ(d.quads[0].corners[0].x, -9 * 0.25f) << "its own shear";
    TextLinesSpliter lines;
    // At the outer measure "aa " is 25 and just fits, so the second word wraps. With the inner
    // scale of 0.5 the whole text would measure 22.5 and stay on one line.
    font->SplitLines("aa aa", -1, 25, &lines, 0, -1, nullptr);
    EXPECT_EQ(Join(lines), "[aa |25|0][aa|20|1]") << "split at its own measure, not the inner one's";
    // Measuring, drawing and splitting have all gone through the inner font by now, so a state
    // left behind by any of them shows here.
    float sx = 0, sy = 0;
    inner->GetScale(&sx, &sy);
    EXPECT_EQ(sx, 0.5f);
    EXPECT_EQ(sy, 0.5f);
    EXPECT_EQ(inner->GetColor(), 0x01020304u);
    inner->GetShear(&sx, &sy);
    EXPECT_EQ(sx, 0);
}

// The four-byte character starts at byte 31 and ends at byte 35, so a buffer that counted bytes
// instead of code points would cut it.
TEST(GlyphProcessBuffer, BatchesOf32NeverSplitACharacter) {
    std::string text(31, 'a');
    text += "\xF0\x9F\x98\x80\xE4\xB8\xAD";  // U+1F600 as the 32nd code point, then U+4E2D
    GlyphProcessBuffer b(text.c_str(), -1);
    ASSERT_TRUE(b.Advance());
    EXPECT_EQ(b.count, 32);
    EXPECT_EQ(b.codePoints[31], 0x1F600u);
    ASSERT_TRUE(b.Advance());
    // The batch after a full one starts at index 0 again and holds just the remaining character.
    // Once the text is used up, Advance answers false.
    EXPECT_EQ(b.count, 1);
    EXPECT_EQ(b.codePoints[0], 0x4E2Du);
    EXPECT_FALSE(b.Advance());

    struct Case {
        const char* bytes;
        int length;
        int used;
        uint32_t codePoint;
    };
    // The valid rows sit on the edges of the encoding: U+FFFF is the last three-byte code point,
    // U+10000 the first four-byte one and U+10FFFF the last of all. A refused sequence answers -1,
    // whether its bytes are wrong or the length ends too soon.
    const Case cases[] = {
        {"A", 1, 1, 'A'},
        {"\xC3\xA9", 2, 2, 0xE9},
        {"\xEF\xBF\xBF", 3, 3, 0xFFFF},
        {"\xF0\x90\x80\x80", 4, 4, 0x10000},
        {"\xF4\x8F\xBF\xBF", 4, 4, 0x10FFFF},
        {"\xF4\x90\x80\x80", 4, -1, 0},  // above U+10FFFF
        {"\xF0\x9F\x98\x80", 3, -1, 0},  // cut short
        {"\xED\xA0\x80", 3, -1, 0},      // a surrogate
        {"\xC0\x80", 2, -1, 0},          // overlong
        {"\xE0\x80\xAF", 3, -1, 0},      // overlong
        {"\x80", 1, -1, 0},              // a continuation byte first
        {"\xF8\x88\x80\x80\x80", 5, -1, 0},
    };
    for (const Case& c : cases) {
        uint32_t cp = 0;
        int used = DecodeGlyphCodePoint(c.bytes, c.length, &cp);
        EXPECT_EQ(used, c.used) << c.bytes;
        // After a failure the code point is not compared, so the 0 in those rows is only a filler.
        if (used > 0) {
            EXPECT_EQ(cp, c.codePoint);
        }
    }
}

}  // namespace
}  // namespace test
}  // namespace tw
