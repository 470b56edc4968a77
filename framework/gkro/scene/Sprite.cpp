/*
 * Draws nodes as a stretched image, a plain colour or a grid of repeated images, and lets
 * animations swap a sprite's image. Both DrawSelf methods first call BeginSpriteDraw, which either
 * rejects the node or sets blending and matrix on the renderer and hands back alpha, colour and
 * rectangle. Without an image they fill the rectangle; otherwise they set the tint, call
 * DrawImageOver once or per cell, and set the tint back to white, since it is renderer state that
 * later drawing would inherit.
 */
#include "framework/gkro/scene/Sprite.h"

#include <cmath>

#include "framework/gkro/render/G2DGraphics.h"
#include "framework/gkro/scene/SceneGlobals.h"

namespace tw {
namespace GKro {

TW_DEFINE_CLASS(Sprite, RenderableObject, "tw::GKro::Sprite")
TW_DEFINE_CLASS(SpriteFillArea, Sprite, "tw::GKro::SpriteFillArea")
TW_DEFINE_CLASS(SpriteFrameAction, ActionWithDuration, "tw::GKro::SpriteFrameAction")
TW_DEFINE_CLASS(FrameAnimation, BaseRefObject, "tw::GKro::FrameAnimation")
TW_DEFINE_CLASS_NO_FACTORY(FrameAnimator, Animator, "tw::GKro::FrameAnimator")

float GetEffectiveAlpha(const RenderableObject* node) {
    float alpha = 1;
    // The node's own alpha counts even where the flag is missing; the flag only decides whether
    // the walk goes on. Alphas 0.5, 0.8 and 0.5 from node to grandparent give 0.2, or 0.4 if the
    // parent lacks the flag.
    for (; node; node = node->GetParent()) {
        alpha *= node->GetAlpha();
        if (!node->HasFlags(RenderableObject::kFlagInheritAlpha)) break;
    }
    return alpha;
}

Color4 GetEffectiveColor(const RenderableObject* node) {
    Color4 c;
    for (; node; node = node->GetParent()) {
        Color4 own = node->GetColor();
        c = {c.r * own.r, c.g * own.g, c.b * own.b, c.a * own.a};
        if (!node->HasFlags(RenderableObject::kFlagInheritColor)) break;
    }
    return c;
}

// ---- sprite

bool Sprite::SetProperty(int id, PropertyKind kind, const void* value) {
    return RenderableObject::SetProperty(id, kind, value);
}

bool Sprite::BeginSpriteDraw(G2DGraphics* g, float* alpha, Color4* colour, Rect* destination) {
    // The mark is set before the early returns, so a hidden or fully transparent node keeps it;
    // within this method only the on-screen test below can clear it.
    m_flags |= kFlagDrawn;
    if (!IsVisible()) return false;
    *alpha = GetEffectiveAlpha(this);
    // Written as a negated comparison so that a NaN alpha is rejected too.
    if (!(*alpha > 0)) return false;
    *destination = GetLocalBounds();
    const Matrix4x4& top = GetTopMatrix();
    bool onScreen = IsRectVisible(top, *destination, 0);
    SetFlags(kFlagDrawn, onScreen);
    if (!onScreen) return false;
    g->SetBlendFunc(GetSrcBlend(), GetDstBlend());
    g->SetMatrix(top);
    *colour = GetEffectiveColor(this);
    return true;
}

void Sprite::DrawImageOver(G2DGraphics* g, const Rect& d, float alpha) const {
    G2DImagePiece piece;
    G2DInsets insets;
    bool ninePatch = false;
    if (auto* bitmap = DynamicCast<G2DBitmap>(m_image.Get())) {
        piece = bitmap->GetPiece();
    } else if (auto* patch = DynamicCast<G2D9PatchImage>(m_image.Get())) {
        if (!patch->GetBitmap()) return;
        piece = patch->GetBitmap()->GetPiece();
        insets = patch->GetInsets();
        ninePatch = true;
    } else {
        return;
    }
    if (ninePatch) {
        g->DrawNinePatch(piece, insets, d, alpha, false);
        return;
    }
    // The whole picture stretched over the rectangle (DrawImage would draw it at its own size).
    RectF inPage(float(piece.x), float(piece.y), float(piece.x + piece.width), float(piece.y + piece.height));
    g->DrawTexture(piece.page, inPage, d.x0, d.y0, d.Width(), d.Height(), alpha, GetOrientationCode());
}

void Sprite::FillColour(G2DGraphics* g, const Rect& r, const Color4& c, float alpha) {
    // The renderer takes premultiplied colours: the straight colour times its coverage.
    const float a = c.a * alpha;
    // Half-transparent red (1, 0, 0, 0.5) at alpha 0.5 gives a = 0.25 and is sent as (0.25, 0, 0,
    // 0.25).
    g->SetDrawColor(c.r * a, c.g * a, c.b * a, a);
    g->FillRect(r.x0, r.y0, r.Width(), r.Height());
}

void Sprite::DrawSelf(G2DGraphics* g) {
    float alpha;
    Color4 c;
    Rect d;
    if (!BeginSpriteDraw(g, &alpha, &c, &d)) return;
    if (!m_image) {
        FillColour(g, d, c, alpha);
        return;
    }
    g->SetTint(c.r, c.g, c.b, c.a);
    DrawImageOver(g, d, alpha);
    g->SetTint(1, 1, 1, 1);
}

// ---- fill area

float SpriteFillArea::GridStart(float offset, float cell) {
    if (!(cell > 0) || !std::isfinite(offset)) return offset;
    // Whole cells at once: a far offset must not cost a loop per cell.
    float start = offset - cell * std::floor(offset / cell);  // [0, cell)
    // Offset 70 with cell 64 leaves 6, which becomes -58, so the first cell covers the rectangle's
    // edge instead of leaving a gap of 6.
    if (start > 0) start -= cell;                             // (−cell, 0]
    // A tiny positive remainder minus the cell can round to exactly -cell, a column lying wholly
    // outside; 0 gives the same grid.
    if (start <= -cell) start = 0;                            // rounding at the edge
    return start;
}

bool SpriteFillArea::SetProperty(int id, PropertyKind kind, const void* value) {
    if (id == kPropCellSize || id == kPropCellOffset) {
        if (kind != PropertyKind::Float2 || !value) return false;
        const float* f = static_cast<const float*>(value);
        if (id == kPropCellSize) SetCellSize(f[0], f[1]);
        if (id == kPropCellOffset) SetOffset(f[0], f[1]);
        return true;
    }
    return Sprite::SetProperty(id, kind, value);
}

void SpriteFillArea::DrawSelf(G2DGraphics* g) {
    float alpha;
    Color4 c;
    Rect d;
    if (!BeginSpriteDraw(g, &alpha, &c, &d)) return;
    if (!m_image) {
        FillColour(g, d, c, alpha);
        return;
    }
    // A cell that is not positive would never advance.
    if (!(m_cellWidth > 0) || !(m_cellHeight > 0)) return;
    float width = d.Width(), height = d.Height();
    float x0 = GridStart(m_offsetX, m_cellWidth), y0 = GridStart(m_offsetY, m_cellHeight);
    // Cell sizes may come from a template: a grid of tiny cells over a large rectangle would
    // stall the frame, so such a grid is not drawn.
    double columns = std::ceil((double(width) - x0) / m_cellWidth),
           rows = std::ceil((double(height) - y0) / m_cellHeight);
    // A 640 by 480 rectangle with 64-unit cells and no offset needs 10 * 8 = 80 draws; 1-unit
    // cells would need 307200 and are refused. The negated test also refuses NaN, which a
    // non-finite offset can produce.
    if (!(columns * rows <= kMaxCells)) return;
    g->SetTint(c.r, c.g, c.b, c.a);
    for (int row = 0; y0 + row * m_cellHeight < height; ++row) {
        // Multiplied out from the start each time, so that rounding errors do not add up across
        // the grid.
        float top = y0 + row * m_cellHeight;
        for (int col = 0; x0 + col * m_cellWidth < width; ++col) {
            float left = x0 + col * m_cellWidth;
            Rect cell(d.x0 + left, d.y0 + top, d.x0 + left + m_cellWidth, d.y0 + top + m_cellHeight);
            DrawImageOver(g, cell, alpha);
        }
    }
    g->SetTint(1, 1, 1, 1);
}

// ---- frames

void SpriteFramePropertySetter::Set(RenderableObject* node, const Value& image) {
    if (auto* sprite = DynamicCast<Sprite>(node)) sprite->SetImage(image.Get());
}

void SpriteFramePropertySetter::Set(ActionTargetObject* target, const Value& image) {
    Set(DynamicCast<RenderableObject>(target), image);
}

}  // namespace GKro
}  // namespace tw
