/*
 * Shows an inner font at another size, scale and style without leaving those settings on it. Calls
 * that draw, measure or split text create a Lend, which saves the inner font's state, applies this
 * font's and puts the old state back at the end of the scope. Ascent and descent are worked out by
 * proportion instead. The inner font is changed during such calls, so it must not be used from
 * another thread meanwhile.
 */
#include "framework/gkro/render/ScaledFont.h"

namespace tw {

// Lends the inner font the wrapper's scale and style for one call.
class ScaledFont::Lend {
  public:
    explicit Lend(ScaledFont& f) : inner_(f.inner_.Get()) {
        if (!inner_) return;
        // The whole state is read before the first setter runs, or the destructor would restore
        // lent values.
        inner_->GetScale(&sx_, &sy_);
        colour_ = inner_->GetColor();
        effect_ = inner_->GetEffect();
        inner_->GetEffectOffset(&ex_, &ey_);
        inner_->GetShear(&hx_, &hy_);
        float unit = f.InnerUnitLineHeight();
        // An inner line height of 30 at scale 1.5 is 20 per unit; a size of 40 then gives factor
        // 2. Without a usable line height the factor is 1.
        float factor = unit > 0 ? f.size_ / unit : 1;
        // Scaled from the inner font's unit size, not from the scale it happens to have, so that
        // text comes out at the line height this font reports.
        inner_->SetScale(factor * f.scaleX_, factor * f.scaleY_);
        inner_->SetColor(f.colour_);
        inner_->SetEffect(f.effect_);
        inner_->SetEffectOffset(f.effectX_, f.effectY_);
        inner_->SetShear(f.shearX_, f.shearY_);
    }
    // Runs on every way out of the calling method, after its return value has been computed.
    ~Lend() {
        if (!inner_) return;
        inner_->SetScale(sx_, sy_);
        inner_->SetColor(colour_);
        inner_->SetEffect(effect_);
        inner_->SetEffectOffset(ex_, ey_);
        inner_->SetShear(hx_, hy_);
    }
    // A copy would restore the saved state a second time, perhaps over newer settings.
    Lend(const Lend&) = delete;
    Lend& operator=(const Lend&) = delete;

  private:
    IFont3D* inner_;
    float sx_ = 1, sy_ = 1, ex_ = 0, ey_ = 0, hx_ = 0, hy_ = 0;
    uint32_t colour_ = 0;
    int effect_ = GlyphEffectNone;
};

ScaledFont::ScaledFont(IFont3D* inner, float size) : inner_(inner), size_(size) {}

float ScaledFont::InnerUnitLineHeight() const {
    if (!inner_) return 0;
    float sx = 1, sy = 1;
    inner_->GetScale(&sx, &sy);
    // Divides the current vertical scale out of the line height. A zero scale gives 0, which Lend
    // takes as no usable height.
    return sy != 0 ? inner_->GetLineHeight() / sy : 0;
}

float ScaledFont::GetAscent() {
    float lineHeight = inner_ ? inner_->GetLineHeight() : 0;
    // Line height and ascent are read at the same inner scale, so that scale cancels out: size 40,
    // scaleY_ 1, line height 30 and ascent 24 give 32.
    return lineHeight > 0 ? size_ * scaleY_ / lineHeight * inner_->GetAscent() : 0;
}

float ScaledFont::GetDescent() {
    float lineHeight = inner_ ? inner_->GetLineHeight() : 0;
    return lineHeight > 0 ? size_ * scaleY_ / lineHeight * inner_->GetDescent() : 0;
}

void ScaledFont::BuildGlyphQuads(IFontDraw3D* drawer, const uint32_t* codePoints, const float* pens,
                                 int count, bool vertical) {
    if (!inner_) return;
    // Must be a named variable: a temporary would end with this statement and restore the state
    // before the inner call.
    Lend lend(*this);
    inner_->BuildGlyphQuads(drawer, codePoints, pens, count, vertical);
}

double ScaledFont::GetAdvances(const uint32_t* codePoints, float* advances, int count, bool vertical) {
    if (!inner_) {
        // Without an inner font the caller's array is still filled, so it never reads unset
        // advances.
        for (int i = 0; i < count; ++i) advances[i] = 0;
        return 0;
    }
    Lend lend(*this);
    return inner_->GetAdvances(codePoints, advances, count, vertical);
}

void ScaledFont::GetGlyphRects(const uint32_t* codePoints, RectF* rects, int count, bool vertical) {
    if (!inner_) {
        for (int i = 0; i < count; ++i) rects[i] = RectF();
        return;
    }
    Lend lend(*this);
    inner_->GetGlyphRects(codePoints, rects, count, vertical);
}

void ScaledFont::DrawText(IFontDraw3D* drawer, const char* text, int length, float x, float y,
                          bool vertical) {
    if (!inner_) return;
    Lend lend(*this);
    inner_->DrawText(drawer, text, length, x, y, vertical);
}

void ScaledFont::MeasureText(float* width, float* height, const char* text, int length, bool vertical) {
    if (!inner_) {
        if (width) *width = 0;
        if (height) *height = 0;
        return;
    }
    Lend lend(*this);
    inner_->MeasureText(width, height, text, length, vertical);
}

void ScaledFont::PrepareCodePoints(const uint32_t* codePoints, int count) {
    // Passed on without a Lend, so the inner font prepares these glyphs under its own scale and
    // style.
    if (inner_) inner_->PrepareCodePoints(codePoints, count);
}

void ScaledFont::PrepareText(const char* text, int length) {
    if (inner_) inner_->PrepareText(text, length);
}

void ScaledFont::SplitLines(const char* text, int length, float maxWidth, ITextLineSpliterListener* listener,
                            int flags, int maxLines, const char* ellipsis) {
    if (!inner_) return;
    // The lent scale makes the inner font's widths comparable with maxWidth, which is given in
    // this font's size. A listener called during the split finds the inner font still holding the
    // lent settings.
    Lend lend(*this);
    inner_->SplitLines(text, length, maxWidth, listener, flags, maxLines, ellipsis);
}

}  // namespace tw
