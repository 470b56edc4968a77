/*
 * Turns code points into pixels with FreeType for the glyph cache. Create opens the font, scales
 * it and derives the cache's cell size from the scaled metrics. RenderGlyphs then draws the
 * requested glyphs batch by batch into one reused buffer, run_, and hands each batch to StoreRun,
 * which cuts it into cells and uploads them. The drawing and StoreRun must place glyphs by the
 * same pen rule, so neither can change alone.
 */
#ifndef __ANDROID__

#include "framework/gkro/render/FreeTypeTextureFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

#include "framework/gkro/render/GlyphProcessBuffer.h"

namespace tw {

struct FreeTypeTextureFont::Face {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    // The face goes before the library: FT_Done_FreeType also destroys the faces still open in it,
    // so the other order would release the face twice. The null checks cover a Create that stopped
    // halfway.
    ~Face() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

FreeTypeTextureFont* FreeTypeTextureFont::Create(const char* path, float size, int textureSize) {
    if (!path || !(size > 0) || size > 4096) return nullptr;
    auto face = std::make_unique<Face>();
    if (FT_Init_FreeType(&face->library) != 0) return nullptr;
    if (FT_New_Face(face->library, path, 0, &face->face) != 0) return nullptr;
    // FreeType takes sizes in 1/64 point, and at 72 dpi a point is a pixel: size 24 is passed as
    // 1536. The width of 0 means the same as the height.
    if (FT_Set_Char_Size(face->face, 0, static_cast<FT_F26Dot6>(std::lround(size * 64)), 72, 72) != 0)
        return nullptr;
    const FT_Size_Metrics& m = face->face->size->metrics;
    // FreeType's descender is negative below the baseline, so it is negated to give a positive
    // depth.
    float ascent = m.ascender / 64.0f, descent = -m.descender / 64.0f;
    // The cell holds the whole line, so that no ascender or descender is cut.
    float cell = std::max(size, std::ceil(ascent) + std::ceil(descent));
    return new FreeTypeTextureFont(std::move(face), textureSize, cell, ascent + descent, ascent, descent);
}

FreeTypeTextureFont::FreeTypeTextureFont(std::unique_ptr<Face> face, int textureSize, float cellSize,
                                         float lineHeight, float ascent, float descent)
    : DynamicCachedTextureFontBase(textureSize, cellSize, lineHeight, ascent, descent),
      face_(std::move(face)) {}

FreeTypeTextureFont::~FreeTypeTextureFont() = default;

void FreeTypeTextureFont::RenderGlyphs(const uint32_t* codePoints, const uint16_t* cells, int count) {
    const int cell = Geometry().cellSize;
    // As the Java helper's bitmap: a run of 32 cells, one cell high, glyphs left to right.
    const int runWidth = GlyphProcessBuffer::kBatch * cell, runHeight = cell, stride = runWidth * 4;
    const int baseline = static_cast<int>(std::ceil(ascent_));
    run_.resize(size_t(stride) * runHeight);
    for (int first = 0; first < count; first += GlyphProcessBuffer::kBatch) {
        int n = std::min<int>(GlyphProcessBuffer::kBatch, count - first);
        float advances[GlyphProcessBuffer::kBatch];
        // Only pixels under a glyph's bitmap are written below, so without this the previous batch
        // would show through.
        std::fill(run_.begin(), run_.end(), 0);
        double pen = 0;
        for (int k = 0; k < n; ++k) {
            advances[k] = 0;
            // Must match the start StoreRun computes. Advances of 10.5 each put the glyphs at 0,
            // 11 and 21: the unrounded sum is rounded up, not each advance.
            int start = static_cast<int>(std::ceil(pen));
            FT_UInt index = FT_Get_Char_Index(face_->face, codePoints[first + k]);
            // A glyph that is missing or fails to load keeps advance 0 and leaves the pen in
            // place, but is still passed to StoreRun as a blank.
            if (index == 0 || FT_Load_Glyph(face_->face, index, FT_LOAD_RENDER) != 0) continue;
            FT_GlyphSlot slot = face_->face->glyph;
            advances[k] = slot->advance.x / 64.0f;
            pen += advances[k];
            // Drawn inside its own slot of the run only, so that a glyph never bleeds into a
            // neighbour's cell.
            int slotEnd = std::min(runWidth, start + static_cast<int>(std::ceil(advances[k])));
            const FT_Bitmap& b = slot->bitmap;
            // A bitmap that is not 8-bit grey stays blank but keeps its advance, as the pen has
            // already moved.
            if (b.pixel_mode != FT_PIXEL_MODE_GRAY || b.pitch < 0) continue;
            for (unsigned row = 0; row < b.rows; ++row) {
                int y = baseline - slot->bitmap_top + static_cast<int>(row);
                if (y < 0 || y >= runHeight) continue;
                for (unsigned col = 0; col < b.width; ++col) {
                    int x = start + slot->bitmap_left + static_cast<int>(col);
                    if (x < start || x >= slotEnd) continue;
                    uint8_t a = b.buffer[static_cast<long>(row) * b.pitch + col];
                    uint8_t* p = &run_[size_t(y) * stride + size_t(x) * 4];
                    p[0] = p[1] = p[2] = p[3] = a;  // white, premultiplied
                }
            }
        }
        StoreRun(cells + first, advances, n, run_.data(), runWidth, runHeight, stride);
    }
}

}  // namespace tw

#endif
