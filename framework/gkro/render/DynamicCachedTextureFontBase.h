#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/gkro/render/TextureFontBase.h"

namespace tw {

class Texture2D;

// A glyph cache: glyphs are rasterised on demand into square cells of one texture, the least
// recently used one giving its cell up when none is free. Cell 0 is never used (0 means not
// cached). Only code points up to U+FFFF are cached; others have no glyph.
class DynamicCachedTextureFontBase : public TextureFontBase {
  public:
    // One cell a glyph: a rasterised glyph is cut to its cell, never drawn into a neighbour.
    struct CacheGeometry {
        uint16_t textureSize, cellSize, cellsPerRow, usableCells;
    };
    // Cells of ceil(fontSize) (at least 1, at most half the texture) and as many as a 16-bit cell
    // number can name.
    static CacheGeometry GeometryFor(int textureSize, float fontSize);

    ~DynamicCachedTextureFontBase() override;

    void DrawText(IFontDraw3D* drawer, const char* text, int length, float x, float y,
                  bool vertical) override;
    void MeasureText(float* width, float* height, const char* text, int length, bool vertical) override;
    void PrepareText(const char* text, int length) override;
    void PrepareCodePoints(const uint32_t* codePoints, int count) override;
    void MapCodePoints(const uint32_t* codePoints, uint16_t* glyphs, int count) override;
    Texture* GetPageTexture(int page) override;

    const CacheGeometry& Geometry() const { return geometry_; }
    // The cell of a code point, 0 when not cached.
    uint16_t CellOf(uint32_t codePoint) const { return codePoint < kMapSize ? map_[codePoint] : 0; }
    // Cells in use, most recent first.
    std::vector<uint16_t> UseOrder() const;
    Texture2D* CacheTexture() const { return texture_.get(); }

  protected:
    DynamicCachedTextureFontBase(int textureSize, float fontSize, float lineHeight, float ascent,
                                 float descent);

    // Rasterises the glyphs of the code points into their cells.
    virtual void RenderGlyphs(const uint32_t* codePoints, const uint16_t* cells, int count) = 0;

    // The cache texture, made on first use (false when GL cannot make it).
    bool EnsureTexture();
    // Stores a rasterised run: glyph k was drawn into the run's pixels (RGBA 8888, premultiplied,
    // rows `stride` bytes apart) from x = ceil(sum of the advances before it), with the baseline
    // at ceil(ascent) from the top. Sets the glyph's metrics and entry and uploads its cell, cut
    // to the cell and to the run.
    void StoreRun(const uint16_t* cells, const float* advances, int count, const uint8_t* pixels,
                  int runWidth, int runHeight, int stride);
    // Sets the metrics given after construction (a rasteriser that learns them itself).
    void SetFontMetrics(float lineHeight, float ascent, float descent) {
        lineHeight_ = lineHeight;
        ascent_ = ascent;
        descent_ = descent;
    }

  private:
    static constexpr uint32_t kMapSize = 65536;
    struct CellRecord {
        uint16_t previous, next, codePoint;
    };
    void Touch(uint16_t cell);
    void Unlink(uint16_t cell);
    void PushFront(uint16_t cell);
    // A cell for the code point (free, or the least recently used one when `evict`), mapped and
    // at the front of the use list; 0 when none.
    uint16_t Assign(uint16_t codePoint, bool evict);
    void FlushPending();

    std::unique_ptr<Texture2D> texture_;
    CacheGeometry geometry_;
    std::vector<uint16_t> map_;
    std::vector<uint16_t> freeCells_;
    std::vector<CellRecord> cells_;
    uint16_t head_ = 0, tail_ = 0, used_ = 0;
    std::vector<uint32_t> pendingCodePoints_;
    std::vector<uint16_t> pendingCells_;
    std::vector<uint8_t> cellPixels_;
};

}  // namespace tw
