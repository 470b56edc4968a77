/*
 * Caches glyph images in one texture cut into equal square cells, reusing the least recently used
 * cell when none is free. map_ leads from a code point to its cell, and cells_ links the used
 * cells from head_, the newest, to tail_, the oldest; 0 means none in both. PrepareText and
 * PrepareCodePoints touch or assign cells and queue new ones, which FlushPending sends to
 * RenderGlyphs. StoreRun takes drawn pixels and fills in the metrics, texture rectangles and
 * texture. DrawText and MeasureText prepare their text before calling the base class.
 */
#include "framework/gkro/render/DynamicCachedTextureFontBase.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "framework/gkro/render/GlyphProcessBuffer.h"
#include "framework/gkro/render/Texture.h"

namespace tw {

namespace {

// Keeps the caller's texture binding across an upload, so that the renderer's idea of what is
// bound stays true.
class KeepTextureBinding {
  public:
    KeepTextureBinding() { glGetIntegerv(GL_TEXTURE_BINDING_2D, &name_); }
    ~KeepTextureBinding() { glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(name_)); }

  private:
    GLint name_ = 0;
};

int CeilToInt(float v, int most) {
    if (!(v > 0)) return 0;  // negative and NaN alike
    // The limit is applied before the cast, because converting a value beyond the range of int is
    // undefined. With a limit of 512, 12.2 gives 13 and infinity gives 512.
    double c = std::ceil(static_cast<double>(v));
    return c >= most ? most : static_cast<int>(c);
}

}  // namespace

DynamicCachedTextureFontBase::CacheGeometry DynamicCachedTextureFontBase::GeometryFor(int textureSize,
                                                                                      float fontSize) {
    CacheGeometry g;
    int size = std::max(2, std::min(textureSize, 65535));
    // At most half the texture, so there are at least two cells per row and three usable ones.
    int cell = std::max(1, CeilToInt(fontSize, size / 2));
    int perRow = size / cell;
    // One less than the grid holds, as cell 0 stands for none. A 512 texture with font size 30.5
    // has cells of 31, 16 per row and 255 usable. The cap below keeps cell numbers within 16 bits.
    long usable = static_cast<long>(perRow) * perRow - 1;
    g.textureSize = static_cast<uint16_t>(size);
    g.cellSize = static_cast<uint16_t>(cell);
    g.cellsPerRow = static_cast<uint16_t>(perRow);
    g.usableCells = static_cast<uint16_t>(std::min(usable, 65535L));
    return g;
}

DynamicCachedTextureFontBase::DynamicCachedTextureFontBase(int textureSize, float fontSize, float lineHeight,
                                                           float ascent, float descent)
    : TextureFontBase(lineHeight, ascent, descent),
      geometry_(GeometryFor(textureSize, fontSize)),
      map_(kMapSize, 0),
      cells_(size_t(geometry_.usableCells) + 1, CellRecord{0, 0, 0}) {
    // A stack handing out cells 1, 2, 3 … in order.
    freeCells_.reserve(geometry_.usableCells);
    for (int c = geometry_.usableCells; c >= 1; --c) freeCells_.push_back(static_cast<uint16_t>(c));
    // Sized like cells_, one more than the usable count, so that a cell number is the index
    // directly; entry 0 belongs to no glyph.
    metrics_.assign(cells_.size(), GlyphMetrics{0, 0, 0, 0, 0, 0});
    glyphs_.assign(cells_.size(), GlyphEntry{0, 0, 0, 0, 0, 0});
    // Scratch space for one cell at four bytes per pixel.
    cellPixels_.assign(size_t(geometry_.cellSize) * geometry_.cellSize * 4, 0);
}

DynamicCachedTextureFontBase::~DynamicCachedTextureFontBase() = default;

void DynamicCachedTextureFontBase::Unlink(uint16_t cell) {
    // The cell must be in the list. A neighbour of 0 marks an end, and then head_ or tail_ moves
    // instead of a link.
    CellRecord& r = cells_[cell];
    if (r.previous)
        cells_[r.previous].next = r.next;
    else
        head_ = r.next;
    if (r.next)
        cells_[r.next].previous = r.previous;
    else
        tail_ = r.previous;
    r.previous = r.next = 0;
    --used_;
}

void DynamicCachedTextureFontBase::PushFront(uint16_t cell) {
    // The cell must not be linked already. In an empty list it becomes the tail as well.
    CellRecord& r = cells_[cell];
    r.previous = 0;
    r.next = head_;
    if (head_) cells_[head_].previous = cell;
    head_ = cell;
    if (!tail_) tail_ = cell;
    ++used_;
}

void DynamicCachedTextureFontBase::Touch(uint16_t cell) {
    // Already the newest, as with a doubled letter, so there is nothing to relink.
    if (head_ == cell) return;
    Unlink(cell);
    PushFront(cell);
}

uint16_t DynamicCachedTextureFontBase::Assign(uint16_t codePoint, bool evict) {
    uint16_t cell = 0;
    if (!freeCells_.empty()) {
        cell = freeCells_.back();
        freeCells_.pop_back();
    } else if (evict && tail_) {
        cell = tail_;
        // The old code point has to lose its mapping while the record still names it; otherwise
        // two code points would lead to the same cell.
        map_[cells_[cell].codePoint] = 0;
        Unlink(cell);
    } else {
        return 0;
    }
    // No glyph until the rasteriser has drawn it: an evicted cell never shows its old glyph.
    metrics_[cell] = GlyphMetrics{0, 0, 0, 0, 0, 0};
    glyphs_[cell] = GlyphEntry{0, 0, 0, 0, 0, 0};
    cells_[cell].codePoint = codePoint;
    map_[codePoint] = cell;
    PushFront(cell);
    return cell;
}

std::vector<uint16_t> DynamicCachedTextureFontBase::UseOrder() const {
    std::vector<uint16_t> order;
    // Runs from the newest to the oldest.
    for (uint16_t c = head_; c; c = cells_[c].next) order.push_back(c);
    return order;
}

void DynamicCachedTextureFontBase::FlushPending() {
    if (!pendingCells_.empty())
        RenderGlyphs(pendingCodePoints_.data(), pendingCells_.data(), static_cast<int>(pendingCells_.size()));
    // The two lists are parallel, entry i of one belonging to entry i of the other, so they are
    // filled and cleared together.
    pendingCodePoints_.clear();
    pendingCells_.clear();
}

void DynamicCachedTextureFontBase::PrepareText(const char* text, int length) {
    {
        // A first pass marks the glyphs this text already has as recently used, so that the second
        // evicts others before them. In a full cache with A as the oldest, preparing "BA" would
        // otherwise evict A to make room for B.
        GlyphProcessBuffer buffer(text, length);
        while (buffer.Advance())
            for (int i = 0; i < buffer.count; ++i)
                if (uint16_t cell = CellOf(buffer.codePoints[i])) Touch(cell);
    }
    GlyphProcessBuffer buffer(text, length);
    // No more new glyphs than there are cells: one more would evict a cell queued earlier in this
    // same call.
    while (buffer.Advance() && pendingCells_.size() < geometry_.usableCells) {
        for (int i = 0; i < buffer.count && pendingCells_.size() < geometry_.usableCells; ++i) {
            uint32_t c = buffer.codePoints[i];
            // Assign sets map_ at once, so a repeated character is queued only once. Code points
            // beyond the map get no cell.
            if (c >= kMapSize || map_[c]) continue;
            uint16_t cell = Assign(static_cast<uint16_t>(c), true);
            if (!cell) break;
            pendingCodePoints_.push_back(c);
            pendingCells_.push_back(cell);
        }
    }
    FlushPending();
}

void DynamicCachedTextureFontBase::PrepareCodePoints(const uint32_t* codePoints, int count) {
    if (!codePoints) return;
    for (int i = 0; i < count; ++i) {
        uint32_t c = codePoints[i];
        if (c >= kMapSize) continue;
        if (map_[c]) {
            Touch(map_[c]);
            continue;
        }
        // Preparing a list never evicts. It stops at the first code point that finds no free cell,
        // and cached ones further on are then not touched either.
        uint16_t cell = Assign(static_cast<uint16_t>(c), false);
        if (!cell) break;
        pendingCodePoints_.push_back(c);
        pendingCells_.push_back(cell);
    }
    FlushPending();
}

void DynamicCachedTextureFontBase::MapCodePoints(const uint32_t* codePoints, uint16_t* glyphs, int count) {
    for (int i = 0; i < count; ++i) glyphs[i] = CellOf(codePoints[i]);
}

Texture* DynamicCachedTextureFontBase::GetPageTexture(int page) {
    // There is only page 0, and it is null until the texture exists and has a GL name.
    return page == 0 && texture_ && texture_->GetName() ? texture_.get() : nullptr;
}

void DynamicCachedTextureFontBase::DrawText(IFontDraw3D* drawer, const char* text, int length, float x,
                                            float y, bool vertical) {
    if (!drawer || !text) return;
    PrepareText(text, length);
    TextureFontBase::DrawText(drawer, text, length, x, y, vertical);
}

void DynamicCachedTextureFontBase::MeasureText(float* width, float* height, const char* text, int length,
                                               bool vertical) {
    // Measuring therefore changes the cache: it can evict cells and have glyphs rendered.
    PrepareText(text, length);
    TextureFontBase::MeasureText(width, height, text, length, vertical);
}

bool DynamicCachedTextureFontBase::EnsureTexture() {
    // Creation is attempted only while texture_ is null; later calls just report whether it has a
    // GL name.
    if (texture_) return texture_->GetName() != 0;
    KeepTextureBinding keep;
    texture_ = std::make_unique<Texture2D>();
    if (!texture_->Create(geometry_.textureSize, geometry_.textureSize, 0, PixelFormatDefault)) return false;
    texture_->SetFilters(GL_LINEAR, GL_LINEAR);
    texture_->SetWrap(0, 0);
    return true;
}

void DynamicCachedTextureFontBase::StoreRun(const uint16_t* cells, const float* advances, int count,
                                            const uint8_t* pixels, int runWidth, int runHeight, int stride) {
    // EnsureTexture comes last so that an empty run creates no texture.
    if (!cells || !advances || count <= 0 || !EnsureTexture()) return;
    KeepTextureBinding keep;
    texture_->Bind();
    // Rows of whole four-byte pixels are already aligned to 4, so GL reads cellPixels_ without
    // gaps.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    const int cell = geometry_.cellSize;
    const int height = CeilToInt(lineHeight_, cell);
    // The offset up from the baseline, rounded away from it: an ascent of 10.3 gives −11.
    const int top = -CeilToInt(ascent_, 32767);
    double start = 0;  // where glyph k begins in the run
    for (int k = 0; k < count; ++k) {
        uint16_t c = cells[k];
        float advance = advances[k] > 0 && std::isfinite(advances[k]) ? advances[k] : 0;
        // Advances 7.4 and 6.2 put the glyphs at 0 and 8 with widths 8 and 7, and a third would
        // begin at 14. The cap keeps the conversion to int in range.
        int x0 = static_cast<int>(std::min(std::ceil(start), 1e9));
        // Moved on before the check below, so a skipped glyph still takes up its room in the run.
        start += advance;
        if (c == 0 || c > geometry_.usableCells) continue;
        int fullWidth = CeilToInt(advance, 32767);
        int width = std::min(fullWidth, cell);  // a glyph wider than its cell is cut to it
        // Cell 20 with 16 per row is column 4, row 1; with cells of 31 its corner is at (124, 31).
        int column = c % geometry_.cellsPerRow, row = c / geometry_.cellsPerRow;
        // The metrics keep the uncut width beside the cut one, while the texture rectangle uses
        // only the cut one.
        metrics_[c] = GlyphMetrics{int16_t(width), int16_t(height), 0, int16_t(top), int16_t(fullWidth), 0};
        glyphs_[c] = GlyphEntry{uint16_t(column * cell),
                                uint16_t(row * cell),
                                uint16_t(column * cell + width),
                                uint16_t(row * cell + height),
                                0,
                                c};
        // The whole cell is cleared and uploaded, so nothing of an evicted glyph stays around a
        // smaller one. Without pixels the cell becomes blank.
        std::fill(cellPixels_.begin(), cellPixels_.end(), 0);
        if (pixels && x0 < runWidth) {
            // Clipped to the run, so a last glyph that reaches past its right edge reads nothing
            // beyond the row.
            int copyWidth = std::min(width, runWidth - x0), rows = std::min(cell, runHeight);
            for (int y = 0; y < rows; ++y)
                std::memcpy(&cellPixels_[size_t(y) * cell * 4], pixels + size_t(y) * stride + size_t(x0) * 4,
                            size_t(copyWidth) * 4);
        }
        glTexSubImage2D(GL_TEXTURE_2D, 0, column * cell, row * cell, cell, cell, GL_RGBA, GL_UNSIGNED_BYTE,
                        cellPixels_.data());
    }
}

}  // namespace tw
