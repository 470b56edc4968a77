#pragma once
// The Linux glyph rasteriser: FreeType draws the cache's glyphs where a device has the Java font
// helper draw them.
#ifndef __ANDROID__

#include <memory>
#include <vector>

#include "framework/gkro/render/DynamicCachedTextureFontBase.h"

namespace tw {

class FreeTypeTextureFont : public DynamicCachedTextureFontBase {
  public:
    // The font file at `path` at `size` pixels; null when FreeType cannot open it or the size is
    // not in (0, 4096]. Cells hold the whole line (ascent + descent), at most half the texture.
    static FreeTypeTextureFont* Create(const char* path, float size, int textureSize = 1024);

    ~FreeTypeTextureFont() override;

  protected:
    void RenderGlyphs(const uint32_t* codePoints, const uint16_t* cells, int count) override;

  private:
    struct Face;
    FreeTypeTextureFont(std::unique_ptr<Face> face, int textureSize, float cellSize, float lineHeight,
                        float ascent, float descent);

    std::unique_ptr<Face> face_;
    std::vector<uint8_t> run_;
};

}  // namespace tw

#endif
