/*
 * Measures and places glyphs for fonts whose images sit on texture pages. Code points go through
 * the subclass's MapCodePoints in batches, Lookup turns the glyph indices into a page rectangle
 * and optional metrics, and the results become advances, bounds or textured quads. Scale is
 * applied first and effect offsets are added unscaled; shear affects the quads alone.
 */
#include "framework/gkro/render/TextureFontBase.h"

#include <algorithm>

#include "framework/gkro/render/GlyphProcessBuffer.h"
#include "framework/gkro/render/Texture.h"

namespace tw {

namespace {

// A fixed batch lets the glyph and quad arrays live on the stack for text of any length.
constexpr int kBatch = GlyphProcessBuffer::kBatch;

}  // namespace

TextureFontBase::TextureFontBase(float lineHeight, float ascent, float descent)
    : lineHeight_(lineHeight), ascent_(ascent), descent_(descent) {
    effectX_ = effectY_ = 0.5f;
}

// A shadow adds the vertical offset once, an outline twice, for above and below. Height 20 at
// scale 1.5 with offset 0.5 gives 30.5 or 31.
float TextureFontBase::GetLineHeight() {
    float h = lineHeight_ * scaleY_;
    if (effect_ == GlyphEffectShadow) h += effectY_;
    if (effect_ == GlyphEffectOutline) h += 2 * effectY_;
    return h;
}

// True can still come with null metrics, when the entry's metrics index is out of range; callers
// then use the size of the page rectangle. Glyph 0 and indices past the table give false and leave
// both outputs unset.
bool TextureFontBase::Lookup(uint16_t glyph, const GlyphEntry** entry, const GlyphMetrics** metrics) const {
    if (glyph == 0 || glyph >= glyphs_.size()) return false;
    *entry = &glyphs_[glyph];
    *metrics = (*entry)->metrics < metrics_.size() ? &metrics_[(*entry)->metrics] : nullptr;
    return true;
}

double TextureFontBase::GetAdvances(const uint32_t* codePoints, float* advances, int count, bool vertical) {
    double total = 0;
    uint16_t glyphs[kBatch];
    for (int first = 0; first < count; first += kBatch) {
        int n = std::min(kBatch, count - first);
        MapCodePoints(codePoints + first, glyphs, n);
        for (int i = 0; i < n; ++i) {
            const GlyphEntry* e;
            const GlyphMetrics* m;
            float a = 0;
            if (Lookup(glyphs[i], &e, &m)) {
                // A zero advance in the metrics means the glyph's own width or height is used
                // instead.
                if (m)
                    a = vertical ? (m->advanceY ? m->advanceY : m->height)
                                 : (m->advanceX ? m->advanceX : m->width);
                else
                    a = vertical ? float(e->y2) - e->y1 : float(e->x2) - e->x1;
                a *= vertical ? scaleY_ : scaleX_;
                // The factors match the growth in GetGlyphRects: a shadow adds one offset before
                // and two after, an outline one on each side. Advance 10 at scale 2 with offset
                // 0.5 gives 21.5 or 21. Glyphs without an advance stay at 0.
                if (a > 0 && effect_ == GlyphEffectShadow) a += 3 * (vertical ? effectY_ : effectX_);
                if (a > 0 && effect_ == GlyphEffectOutline) a += 2 * (vertical ? effectY_ : effectX_);
            }
            advances[first + i] = a;
            total += a;
        }
    }
    return total;
}

void TextureFontBase::GetGlyphRects(const uint32_t* codePoints, RectF* rects, int count, bool) {
    uint16_t glyphs[kBatch];
    for (int first = 0; first < count; first += kBatch) {
        int n = std::min(kBatch, count - first);
        MapCodePoints(codePoints + first, glyphs, n);
        for (int i = 0; i < n; ++i) {
            const GlyphEntry* e;
            const GlyphMetrics* m;
            RectF r;
            if (Lookup(glyphs[i], &e, &m)) {
                float x = m ? m->xOffset : 0, y = m ? m->yOffset : 0;
                float w = m ? m->width : float(e->x2) - e->x1, h = m ? m->height : float(e->y2) - e->y1;
                r = RectF(x * scaleX_, y * scaleY_, (x + w) * scaleX_, (y + h) * scaleY_);
                if (effect_ == GlyphEffectShadow) {
                    r = RectF(r.x0 - effectX_, r.y0 - effectY_, r.x1 + 2 * effectX_, r.y1 + 2 * effectY_);
                } else if (effect_ == GlyphEffectOutline) {
                    r = RectF(r.x0 - effectX_, r.y0 - effectY_, r.x1 + effectX_, r.y1 + effectY_);
                }
            }
            // Written for missing glyphs too, as a default rectangle, so results stay in step with
            // the input.
            rects[first + i] = r;
        }
    }
}

// `pens` holds an x, y pair for each code point, including those that draw nothing. Quads are
// handed over in input order, in groups of at most kBatch.
void TextureFontBase::BuildGlyphQuads(IFontDraw3D* drawer, const uint32_t* codePoints, const float* pens,
                                      int count, bool) {
    if (!drawer) return;
    G2DGlyphQuad quads[kBatch];
    int filled = 0;
    uint16_t glyphs[kBatch];
    for (int first = 0; first < count; first += kBatch) {
        int n = std::min(kBatch, count - first);
        MapCodePoints(codePoints + first, glyphs, n);
        for (int i = 0; i < n; ++i) {
            const GlyphEntry* e;
            const GlyphMetrics* m;
            if (!Lookup(glyphs[i], &e, &m)) continue;
            Texture* page = GetPageTexture(e->page);
            // Besides skipping missing pages, this keeps the divisions by page size below away
            // from zero.
            if (!page || page->GetWidth() <= 0 || page->GetHeight() <= 0) continue;
            // Skipped glyphs leave gaps in a batch, so the quad array fills at its own pace and is
            // flushed just before it would overflow.
            if (filled == kBatch) {
                drawer->DrawGlyphs(quads, filled);
                filled = 0;
            }
            float x = m ? m->xOffset : 0, y = m ? m->yOffset : 0;
            float w = m ? m->width : float(e->x2) - e->x1, h = m ? m->height : float(e->y2) - e->y1;
            float penX = pens[2 * (first + i)], penY = pens[2 * (first + i) + 1];
            float tw = float(page->GetWidth()), th = float(page->GetHeight());
            const float box[4][2] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
            const float tex[4][2] = {{float(e->x1), float(e->y1)},
                                     {float(e->x2), float(e->y1)},
                                     {float(e->x2), float(e->y2)},
                                     {float(e->x1), float(e->y2)}};
            G2DGlyphQuad& q = quads[filled++];
            q.texture = page;
            for (int k = 0; k < 4; ++k) {
                float ox = box[k][0] * scaleX_, oy = box[k][1] * scaleY_;
                // Shear works on the scaled offset from the pen, so the pen position itself never
                // shifts: offset (4, 10) with shearX 0.2 lands 6 right of the pen. Texture
                // coordinates are fractions of the page, so texel 64 on a page 256 wide is 0.25.
                q.corners[k] = {penX + ox + oy * shearX_, penY + oy + ox * shearY_, tex[k][0] / tw,
                                tex[k][1] / th};
            }
        }
    }
    // Sends the last, partly filled group; text with no drawable glyph sends nothing.
    if (filled > 0) drawer->DrawGlyphs(quads, filled);
}

}  // namespace tw
