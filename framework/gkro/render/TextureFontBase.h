#pragma once

#include <cstdint>
#include <vector>

#include "framework/gkro/render/DefaultFontBase.h"

namespace tw {

class Texture;

// How a glyph sits on its pen; a zero advance means the width (or height) stands for it.
struct GlyphMetrics {
    int16_t width, height, xOffset, yOffset, advanceX, advanceY;
};

// Where a glyph lies in its page texture, and its metrics index.
struct GlyphEntry {
    uint16_t x1, y1, x2, y2, page, metrics;
};

// A font whose glyphs are rectangles of page textures: advances, boxes and quads from its
// metrics and glyph tables. Glyph index 0 is no glyph.
class TextureFontBase : public DefaultFontBase {
  public:
    float GetAscent() override { return ascent_ * scaleY_; }
    float GetDescent() override { return descent_ * scaleY_; }
    float GetLineHeight() override;
    void BuildGlyphQuads(IFontDraw3D* drawer, const uint32_t* codePoints, const float* pens, int count,
                         bool vertical) override;
    double GetAdvances(const uint32_t* codePoints, float* advances, int count, bool vertical) override;
    void GetGlyphRects(const uint32_t* codePoints, RectF* rects, int count, bool vertical) override;
    void SetScale(float x, float y) override {
        scaleX_ = x;
        scaleY_ = y;
    }
    void GetScale(float* x, float* y) override {
        *x = scaleX_;
        *y = scaleY_;
    }

    // The glyph index of each code point (0: none).
    virtual void MapCodePoints(const uint32_t* codePoints, uint16_t* glyphs, int count) = 0;
    // The page's texture, null when there is none.
    virtual Texture* GetPageTexture(int page) = 0;

  protected:
    TextureFontBase(float lineHeight, float ascent, float descent);

    // The entry of a glyph index and its metrics (null without); false for no glyph.
    bool Lookup(uint16_t glyph, const GlyphEntry** entry, const GlyphMetrics** metrics) const;

    float lineHeight_, ascent_, descent_;
    float scaleX_ = 1, scaleY_ = 1;
    std::vector<GlyphMetrics> metrics_;
    std::vector<GlyphEntry> glyphs_;
};

}  // namespace tw
