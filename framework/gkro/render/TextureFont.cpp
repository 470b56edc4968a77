/*
 * Supplies the base class with glyph indices and page textures from tables handed in by the owner.
 * Code points are looked up in either a dense array or sorted ranges, whichever was set last, and
 * glyph 0 stands for no glyph.
 */
#include "framework/gkro/render/TextureFont.h"

#include "framework/gkro/render/Texture.h"

namespace tw {

TextureFont::TextureFont(float lineHeight, float ascent, float descent, std::vector<GlyphMetrics> metrics,
                         std::vector<GlyphEntry> glyphs)
    : TextureFontBase(lineHeight, ascent, descent) {
    metrics_ = std::move(metrics);
    glyphs_ = std::move(glyphs);
}

TextureFont::~TextureFont() { DropPages(); }

void TextureFont::DropPages() {
    // Deletes the pages only when they are owned, but forgets them in either case.
    if (ownsPages_)
        for (Texture* t : pages_) delete t;
    pages_.clear();
}

void TextureFont::SetRanges(std::vector<Range> ranges) {
    ranges_ = std::move(ranges);
    isDense_ = false;
}

void TextureFont::SetDenseMap(uint16_t first, std::vector<uint16_t> glyphs) {
    denseFirst_ = first;
    dense_ = std::move(glyphs);
    isDense_ = true;
}

void TextureFont::SetPages(std::vector<Texture*> pages, bool owned) {
    // The old pages go first, while ownsPages_ still describes them; changing the flag earlier
    // could leak them or delete borrowed ones.
    DropPages();
    pages_ = std::move(pages);
    ownsPages_ = owned;
}

uint16_t TextureFont::Map(uint32_t c) const {
    if (c > 0xFFFF) return 0;
    if (isDense_) return c >= denseFirst_ && c - denseFirst_ < dense_.size() ? dense_[c - denseFirst_] : 0;
    // A binary search, which relies on sorted, separate ranges. With a range of first code point
    // 65, first glyph 1 and count 26, code point 67 gives glyph 3.
    size_t lo = 0, hi = ranges_.size();
    while (lo < hi) {
        size_t mid = (lo + hi) / 2;
        const Range& r = ranges_[mid];
        if (c < r.firstCodePoint)
            hi = mid;
        else if (c >= uint32_t(r.firstCodePoint) + r.count)
            lo = mid + 1;
        else
            return static_cast<uint16_t>(r.firstGlyph + (c - r.firstCodePoint));
    }
    return 0;
}

void TextureFont::MapCodePoints(const uint32_t* codePoints, uint16_t* glyphs, int count) {
    for (int i = 0; i < count; ++i) glyphs[i] = Map(codePoints[i]);
}

Texture* TextureFont::GetPageTexture(int page) {
    return page >= 0 && size_t(page) < pages_.size() ? pages_[page] : nullptr;
}

}  // namespace tw
