/*
 * A font of a chosen size that wraps another font and keeps its own scale, colour, effect and
 * shear. The setters and getters here work on those fields alone, so a style change touches
 * nothing in the inner font at that moment. Measuring, drawing and line splitting are declared
 * here and defined out of line.
 */
#pragma once

#include <cstdint>

#include "framework/core/Object.h"
#include "framework/core/Ref.h"
#include "framework/gkro/render/IFont3D.h"

namespace tw {

// Another font drawn at a size and style of its own: each call lends the inner font this scale
// and style and gives its own back afterwards.
class ScaledFont : public RefCountedImpl<IFont3D> {
  public:
    ScaledFont(IFont3D* inner, float size);

    float GetAscent() override;
    float GetDescent() override;
    // Taken from this font's own size, without asking the inner font and without adding room for
    // an effect: size 20 at vertical scale 1.5 gives 30, with or without an outline.
    float GetLineHeight() override { return size_ * scaleY_; }
    void BuildGlyphQuads(IFontDraw3D* drawer, const uint32_t* codePoints, const float* pens, int count,
                         bool vertical) override;
    double GetAdvances(const uint32_t* codePoints, float* advances, int count, bool vertical) override;
    void GetGlyphRects(const uint32_t* codePoints, RectF* rects, int count, bool vertical) override;
    void DrawText(IFontDraw3D* drawer, const char* text, int length, float x, float y,
                  bool vertical) override;
    void MeasureText(float* width, float* height, const char* text, int length, bool vertical) override;
    void PrepareCodePoints(const uint32_t* codePoints, int count) override;
    void PrepareText(const char* text, int length) override;
    void SetScale(float x, float y) override {
        scaleX_ = x;
        scaleY_ = y;
    }
    void GetScale(float* x, float* y) override {
        *x = scaleX_;
        *y = scaleY_;
    }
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

    // A borrowed pointer, which may be null; inner_ keeps holding the reference.
    IFont3D* GetInner() const { return inner_.Get(); }

  private:
    class Lend;
    // The inner font's line height at scale 1 (0 without an inner font).
    float InnerUnitLineHeight() const;

    Ref<IFont3D> inner_;
    // The line height at vertical scale 1, since GetLineHeight multiplies it by scaleY_.
    float size_;
    float scaleX_ = 1, scaleY_ = 1;
    // All bits set, so the default is opaque white whatever the channel order.
    uint32_t colour_ = 0xFFFFFFFF;
    int effect_ = GlyphEffectNone;
    // The same starting offset that TextureFontBase gives its effects.
    float effectX_ = 0.5f, effectY_ = 0.5f;
    float shearX_ = 0, shearY_ = 0;
};

}  // namespace tw
