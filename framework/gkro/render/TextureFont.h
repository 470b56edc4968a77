#pragma once

#include <cstdint>
#include <vector>

#include "framework/gkro/render/TextureFontBase.h"

namespace tw {

class Texture;

// A font whose glyph tables and page textures are handed to it whole. Its code-point map is a
// sorted range table or a dense table; code points above U+FFFF have no glyph.
class TextureFont : public TextureFontBase {
  public:
    // Code points first … first + count - 1 map to glyphs firstGlyph … in order.
    struct Range {
        uint16_t firstCodePoint, firstGlyph, count;
    };

    TextureFont(float lineHeight, float ascent, float descent, std::vector<GlyphMetrics> metrics,
                std::vector<GlyphEntry> glyphs);
    ~TextureFont() override;

    // Ranges sorted by first code point and not overlapping.
    void SetRanges(std::vector<Range> ranges);
    // One glyph index per code point from `first` on.
    void SetDenseMap(uint16_t first, std::vector<uint16_t> glyphs);
    // The page textures, owned (deleted with the font) or not.
    void SetPages(std::vector<Texture*> pages, bool owned);

    void MapCodePoints(const uint32_t* codePoints, uint16_t* glyphs, int count) override;
    Texture* GetPageTexture(int page) override;
    void PrepareCodePoints(const uint32_t*, int) override {}
    void PrepareText(const char*, int) override {}

  private:
    uint16_t Map(uint32_t codePoint) const;
    void DropPages();

    std::vector<Range> ranges_;
    uint16_t denseFirst_ = 0;
    std::vector<uint16_t> dense_;
    bool isDense_ = false;
    std::vector<Texture*> pages_;
    bool ownsPages_ = false;
};

}  // namespace tw
