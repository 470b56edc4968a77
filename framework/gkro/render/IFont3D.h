#pragma once

#include <cstdint>

#include "framework/core/Object.h"
#include "framework/gkro/render/IFontDraw3D.h"
#include "framework/gkro/render/RenderTarget.h"

namespace tw {

// Kinds of line a split reports.
enum TextLineKind { TextLineBroken = 0, TextLineLast = 1, TextLineEllipsis = 3 };

// Flags of SplitLines.
enum TextSplitFlags {
    SplitUseEllipsis = 1,   // the last allowed line ends with the ellipsis when the text goes on
    SplitAnyCharacter = 2,  // break at any character, not between words
    SplitNoPrepare = 4,     // the caller made sure the glyphs exist
};

// Hears the lines of a split, in order.
class ITextLineSpliterListener {
  public:
    // `text` points into the split text; `length` is in bytes.
    virtual int OnLine(const char* text, int length, int index, float width, int kind) = 0;

  protected:
    virtual ~ITextLineSpliterListener() {}
};

// A font: UTF-8 text to glyphs, measures, line splitting, glyph quads. Counted (atomic).
// Code points are whole Unicode scalar values; a code point without a glyph measures 0 and
// draws nothing.
class IFont3D : public IRefCounted {
  public:
    virtual float GetAscent() = 0;
    virtual float GetDescent() = 0;
    virtual float GetLineHeight() = 0;
    // Quads of `count` glyphs, glyph i at the pen (pens[2i], pens[2i + 1]).
    virtual void BuildGlyphQuads(IFontDraw3D* drawer, const uint32_t* codePoints, const float* pens,
                                 int count, bool vertical) = 0;
    // Each glyph's advance (x, or y when vertical); answers their sum.
    virtual double GetAdvances(const uint32_t* codePoints, float* advances, int count, bool vertical) = 0;
    // Each glyph's box relative to its pen; a zero box for a glyph that does not exist.
    virtual void GetGlyphRects(const uint32_t* codePoints, RectF* rects, int count, bool vertical) = 0;
    // Draws the text with its baseline starting at (x, y) through the drawer; a negative length
    // means up to the NUL.
    virtual void DrawText(IFontDraw3D* drawer, const char* text, int length, float x, float y,
                          bool vertical) = 0;
    // Width and height of the text's one line (swapped when vertical).
    virtual void MeasureText(float* width, float* height, const char* text, int length, bool vertical) = 0;
    // Make sure the glyphs exist.
    virtual void PrepareCodePoints(const uint32_t* codePoints, int count) = 0;
    virtual void PrepareText(const char* text, int length) = 0;
    virtual void SetScale(float x, float y) = 0;
    virtual void GetScale(float* x, float* y) = 0;
    // Splits the text into lines no wider than maxWidth (0 or less: only at line feeds), at most
    // maxLines of them (negative: any number); flags from TextSplitFlags.
    virtual void SplitLines(const char* text, int length, float maxWidth, ITextLineSpliterListener* listener,
                            int flags, int maxLines, const char* ellipsis) = 0;
    // Colour word R, G, B, A (R in the high byte).
    virtual void SetColor(uint32_t rgba) = 0;
    // A GlyphEffect kind.
    virtual void SetEffect(int kind) = 0;
    virtual void SetEffectOffset(float x, float y) = 0;
    virtual uint32_t GetColor() = 0;
    virtual int GetEffect() = 0;
    virtual void GetEffectOffset(float* x, float* y) = 0;
    virtual void SetShear(float x, float y) = 0;
    virtual void GetShear(float* x, float* y) = 0;

  protected:
    virtual ~IFont3D() {}
};

}  // namespace tw
