#pragma once

#include <cstdint>

namespace tw {

class Texture;

// One glyph quad of a run: its texture and four corners (top-left, top-right, bottom-right,
// bottom-left) of position and texture coordinate.
struct G2DGlyphQuad {
    struct Corner {
        float x, y, u, v;
    };
    Texture* texture;
    Corner corners[4];
};

// Glyph effects a font asks for.
enum GlyphEffect { GlyphEffectNone = 0, GlyphEffectShadow = 1, GlyphEffectOutline = 2 };

// What a font draws its glyph runs through (the renderer implements it).
class IFontDraw3D {
  public:
    // Starts a run: the pen position, the font's colour word, the effect kind and its offset.
    virtual void BeginGlyphs(float penX, float penY, uint32_t colour, int effect, float effectX,
                             float effectY) = 0;
    virtual void DrawGlyphs(const G2DGlyphQuad* quads, int count) = 0;
    // The run ended with the pen here.
    virtual void EndGlyphs(float /*penX*/, float /*penY*/) {}
    virtual void GlyphHook() {}

  protected:
    virtual ~IFontDraw3D() {}
};

}  // namespace tw
