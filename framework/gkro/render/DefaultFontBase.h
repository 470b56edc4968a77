/*
 * Keeps a font's drawing style and declares the text operations that rest on its advances and
 * quads. The setters only record values: DrawText hands the colour, effect and effect offset to
 * the drawer when it begins, so a change shows from the next call on. The shear is stored and
 * returned here, but DrawText does not pass it to the drawer.
 */
#pragma once

#include <cstdint>

#include "framework/core/Object.h"
#include "framework/gkro/render/IFont3D.h"

namespace tw {

// What every font shares: its style (colour, effect, shear), drawing and measuring text through
// its advances and glyph quads, and the one line splitter.
class DefaultFontBase : public RefCountedImpl<IFont3D> {
  public:
    void DrawText(IFontDraw3D* drawer, const char* text, int length, float x, float y,
                  bool vertical) override;
    // Either result pointer may be null when only the other size is wanted.
    void MeasureText(float* width, float* height, const char* text, int length, bool vertical) override;
    void SplitLines(const char* text, int length, float maxWidth, ITextLineSpliterListener* listener,
                    int flags, int maxLines, const char* ellipsis) override;

    void SetColor(uint32_t rgba) override { colour_ = rgba; }
    void SetEffect(int kind) override { effect_ = kind; }
    void SetEffectOffset(float x, float y) override {
        effectX_ = x;
        effectY_ = y;
    }
    uint32_t GetColor() override { return colour_; }
    int GetEffect() override { return effect_; }
    // Unlike MeasureText, this needs both pointers to be valid.
    void GetEffectOffset(float* x, float* y) override {
        *x = effectX_;
        *y = effectY_;
    }
    void SetShear(float x, float y) override {
        shearX_ = x;
        shearY_ = y;
    }
    void GetShear(float* x, float* y) override {
        *x = shearX_;
        *y = shearY_;
    }

  protected:
    uint32_t colour_ = 0xFFFFFFFF;
    int effect_ = GlyphEffectNone;
    float effectX_ = 0, effectY_ = 0;
    float shearX_ = 0, shearY_ = 0;
};

}  // namespace tw
