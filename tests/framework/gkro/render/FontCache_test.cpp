// The glyph cache's cells, use order and eviction, with a rasteriser that only records.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "framework/core/Ref.h"
#include "framework/gkro/render/DynamicCachedTextureFontBase.h"

namespace tw {
namespace test {
namespace {

class RecordingCache : public DynamicCachedTextureFontBase {
  public:
    RecordingCache(int textureSize, float size)
        : DynamicCachedTextureFontBase(textureSize, size, size, size, 0) {}
    // Each batch as "code point:cell" pairs.
    std::vector<std::string> batches;

  protected:
    void RenderGlyphs(const uint32_t* codePoints, const uint16_t* cells, int count) override {
        std::string b;
        for (int i = 0; i < count; ++i)
            b += (i ? " " : "") + std::string(1, char(codePoints[i])) + ":" + std::to_string(cells[i]);
        batches.push_back(b);
    }
};

TEST(GlyphCacheGeometry, CellsFollowTheSizeAndStayInsideTheTextureAndA16BitNumber) {
    struct Case {
        int texture;
        float size;
        int cell, perRow, usable;
    };
    const Case cases[] = {
        {1024, 31.5f, 32, 32, 1023}, {1024, 16, 16, 64, 4095},
        {1024, 4, 4, 256, 65535},    {1024, 1.5f, 2, 512, 65535},  // 512² − 1 cells would not fit 16 bits
        {1024, 0, 1, 1024, 65535},   {1024, NAN, 1, 1024, 65535},
        {1024, 5000, 512, 2, 3},  // larger than the texture: cut to half of it
        {1024, 1e30f, 512, 2, 3},    {4, 2, 2, 2, 3},
    };
    for (const Case& c : cases) {
        auto g = DynamicCachedTextureFontBase::GeometryFor(c.texture, c.size);
        EXPECT_EQ(g.cellSize, c.cell) << c.size;
        EXPECT_EQ(g.cellsPerRow, c.perRow) << c.size;
        EXPECT_EQ(g.usableCells, c.usable) << c.size;
        // The last usable cell still lies inside the texture.
        EXPECT_LE((g.usableCells / g.cellsPerRow + 1) * g.cellSize, c.texture) << c.size;
    }
}

TEST(GlyphCache, HandsOutCellsInOrderAndEvictsTheLeastRecentlyUsed) {
    Ref<RecordingCache> font = new RecordingCache(4, 2);  // three usable cells
    font->PrepareText("abca", -1);
    EXPECT_EQ(font->batches, std::vector<std::string>({"a:1 b:2 c:3"}));
    EXPECT_EQ(font->UseOrder(), std::vector<uint16_t>({3, 2, 1}));
    font->PrepareText("a", -1);  // cached: moved to the front, nothing drawn
    EXPECT_EQ(font->batches.size(), 1u);
    EXPECT_EQ(font->UseOrder(), std::vector<uint16_t>({1, 3, 2}));
    font->PrepareText("d", -1);  // b is the least recently used
    EXPECT_EQ(font->batches.back(), "d:2");
    EXPECT_EQ(font->CellOf('b'), 0);
    EXPECT_EQ(font->CellOf('d'), 2);
    // Glyphs of the text being prepared are used first, so they are the last to go.
    font->PrepareText("ce", -1);
    EXPECT_EQ(font->batches.back(), "e:1");
    EXPECT_EQ(font->CellOf('a'), 0);
    // More new glyphs than cells: the batch stops at the number of cells.
    font->PrepareText("vwxyz", -1);
    EXPECT_EQ(font->batches.back(), "v:2 w:3 x:1");
    // The map answers cells as glyph indices.
    const uint32_t cps[] = {'x', 'a', 0x1F600};
    uint16_t glyphs[3];
    font->MapCodePoints(cps, glyphs, 3);
    EXPECT_EQ(std::vector<uint16_t>(glyphs, glyphs + 3), std::vector<uint16_t>({1, 0, 0}));
}

TEST(GlyphCache, PreparingCodePointsNeverEvictsAndAstralOnesGetNoCell) {
    Ref<RecordingCache> font = new RecordingCache(4, 2);
    const uint32_t first[] = {'a', 0x1F600, 0x10000 + 'b', 'b'};
    font->PrepareCodePoints(first, 4);
    EXPECT_EQ(font->batches, std::vector<std::string>({"a:1 b:2"}))
        << "a code point above U+FFFF is never cut to the 16 bits of another";
    const uint32_t more[] = {'c', 'd', 'e'};
    font->PrepareCodePoints(more, 3);
    EXPECT_EQ(font->batches.back(), "c:3") << "stops at the first glyph without a free cell";
    EXPECT_EQ(font->CellOf('a'), 1);
    font->PrepareText("\xF0\x9F\x98\x80", -1);
    EXPECT_EQ(font->batches.size(), 2u);
    EXPECT_EQ(font->CellOf(0xF600), 0);
    // Never rasterised, so measured as nothing.
    float w = -1, h = 0;
    font->MeasureText(&w, &h, "a\xF0\x9F\x98\x80", -1, false);
    EXPECT_EQ(w, 0);
}

}  // namespace
}  // namespace test
}  // namespace tw
