#pragma once

#include <cstdint>

#include "framework/core/Object.h"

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

// The renderer's view of a font: what DrawText needs. Counted (atomic); the font classes add
// the rest of their operations.
class IFont3D : public IRefCounted {
  public:
    virtual float GetAscent() = 0;
    // Width and height of the text's one line (swapped when vertical).
    virtual void MeasureText(float* width, float* height, const char* text, int length, bool vertical) = 0;
    // Draws the text with its baseline starting at (x, y) through the drawer.
    virtual void DrawText(IFontDraw3D* drawer, const char* text, int length, float x, float y,
                          bool vertical) = 0;

  protected:
    virtual ~IFont3D() {}
};

}  // namespace tw
