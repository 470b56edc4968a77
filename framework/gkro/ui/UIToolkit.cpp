/*
 * Geometry and drawing helpers for widgets: they place a node by its frame, fit a size into a
 * rectangle, and measure or draw a title with an optional icon. DrawIconAndText splits the
 * rectangle between icon and title, then leaves the icon to DrawImageInRect, which positions it
 * through AlignSize. The one piece of shared state is the default font, used when a caller passes
 * none.
 */
#include "framework/gkro/ui/UIToolkit.h"

#include <cstring>

#include "framework/gkro/render/G2DGraphics.h"

namespace tw {
namespace GKro {

namespace {

// A function-local static is built on first use, so initialisers in other source files can already
// call this.
Ref<IFont3D>& DefaultFont() {
    static Ref<IFont3D> font;
    return font;
}

// The title must not be null, as strlen reads it even when it is empty; both callers test for that
// first.
Size2 MeasureTitle(IFont3D* font, const char* title) {
    Size2 s;
    if (font) font->MeasureText(&s.width, &s.height, title, static_cast<int>(std::strlen(title)), false);
    return s;
}

}  // namespace

IFont3D* GetDefaultFont() { return DefaultFont().Get(); }
void SetDefaultFont(IFont3D* font) { DefaultFont() = font; }

void SetFrame(RenderableObject* node, const Rect& frame) {
    if (!node) return;
    // SetSize and SetPosition mark the transform changed only when a value differs.
    node->SetSize(frame.Width(), frame.Height());
    // Read after the size is set, as the pixel value may depend on it. A frame starting at x = 10
    // with a reference point of 50 gives position 60.
    Point2 ref = node->GetRefPointPixels();
    node->SetPosition(frame.x0 + ref.x, frame.y0 + ref.y);
}

Rect AlignSize(const Rect& r, float w, float h, uint32_t flags) {
    float W = r.Width(), H = r.Height();
    // Written as !(W > 0) so that a NaN extent also yields the empty rectangle at the top left
    // corner.
    if (w == 0 || h == 0 || !(W > 0) || !(H > 0)) return Rect(r.x0, r.y0, r.x0, r.y0);
    if (flags == (kKeepAspect | kFillHorizontally | kFillVertically)) {
        float fw, fh;
        // Compares W / w with H / h without dividing, to find the tighter axis. A 200 by 50 image
        // in a 100 by 100 rectangle gives 5000 < 20000, so it becomes 100 by 25 with 37.5 free
        // above and below.
        if (W * h < H * w) {
            fw = W;
            fh = W * h / w;
        } else {
            fw = H * w / h;
            fh = H;
        }
        float x0 = r.x0 + (W - fw) * 0.5f, y0 = r.y0 + (H - fh) * 0.5f;
        return Rect(x0, y0, x0 + fw, y0 + fh);
    }
    Rect out;
    // Relies on the left and right flags lying within the bits of kFillHorizontally. With neither
    // set the size is centred unscaled, and a larger one overhangs evenly: 150 in a width of 100
    // starts at -25.
    switch (flags & kFillHorizontally) {
        case kFillHorizontally:
            out.x0 = r.x0, out.x1 = r.x1;
            break;
        case kAlignRight:
            out.x0 = r.x1 - w, out.x1 = r.x1;
            break;
        case kAlignLeft:
            out.x0 = r.x0, out.x1 = r.x0 + w;
            break;
        default:
            out.x0 = r.x0 + (W - w) * 0.5f, out.x1 = out.x0 + w;
            break;
    }
    switch (flags & kFillVertically) {
        case kFillVertically:
            out.y0 = r.y0, out.y1 = r.y1;
            break;
        case kAlignBottom:
            out.y0 = r.y1 - h, out.y1 = r.y1;
            break;
        case kAlignTop:
            out.y0 = r.y0, out.y1 = r.y0 + h;
            break;
        default:
            out.y0 = r.y0 + (H - h) * 0.5f, out.y1 = out.y0 + h;
            break;
    }
    return out;
}

void DrawImageInRect(G2DGraphics* g, G2DImageBase* image, const Rect& r, int orientation, float alpha,
                     bool stretch) {
    if (!image) return;
    // Unstretched, the image keeps its own size and is centred, so it can reach beyond r.
    Rect d = stretch ? r : AlignSize(r, float(image->GetWidth()), float(image->GetHeight()), 0);
    if (auto* bitmap = DynamicCast<G2DBitmap>(image)) {
        G2DImagePiece piece = bitmap->GetPiece();
        RectF inPage(float(piece.x), float(piece.y), float(piece.x + piece.width),
                     float(piece.y + piece.height));
        g->DrawTexture(piece.page, inPage, d.x0, d.y0, d.Width(), d.Height(), alpha, orientation);
    } else if (auto* patch = DynamicCast<G2D9PatchImage>(image)) {
        if (!patch->GetBitmap()) return;
        g->DrawNinePatch(patch->GetBitmap()->GetPiece(), patch->GetInsets(), d, alpha, false);
    }
}

Size2 MeasureIconAndText(IFont3D* font, const char* title, G2DImageBase* icon, float spacing,
                         int iconPosition) {
    // Without a title the result is empty, icon or not. Otherwise the icon and spacing add to one
    // axis only: a 60 by 12 title beside a 16 wide icon with spacing 4 measures 80 by 12.
    if (!title || !*title) return {};
    Size2 s = MeasureTitle(font ? font : GetDefaultFont(), title);
    if (!icon) return s;
    if (iconPosition == kIconAbove || iconPosition == kIconBelow)
        s.height += float(icon->GetHeight()) + spacing;
    else
        s.width += float(icon->GetWidth()) + spacing;
    return s;
}

void DrawIconAndText(G2DGraphics* g, IFont3D* font, const char* title, const Color4& textColor,
                     const Color4& effectColor, G2DImageBase* icon, const Rect& r, float spacing,
                     int iconPosition, int orientation, float alpha) {
    if (!title || !*title) {
        DrawImageInRect(g, icon, r, orientation, alpha, false);
        return;
    }
    if (!font) font = GetDefaultFont();
    // Last resort is the font already set on the graphics. The font and colours set below are not
    // restored afterwards.
    if (!font) font = g->GetFont();
    g->SetFont(font);
    Size2 t = MeasureTitle(font, title);
    Rect titleRect = r, iconRect = r;
    if (icon) {
        float iw = float(icon->GetWidth()), ih = float(icon->GetHeight());
        switch (iconPosition) {
            case kIconRight: {
                // v is the width left over, split evenly on both sides. In a rectangle from 0 to
                // 200, with icon 16, title 60 and spacing 4, v is 120: the title takes 60 to 120
                // and the icon 124 to 140. A negative v makes the pair overhang both edges.
                float v = r.Width() - (iw + t.width + spacing);
                iconRect.x1 = r.x1 - v / 2;
                iconRect.x0 = iconRect.x1 - iw;
                titleRect.x1 = iconRect.x0 - spacing;
                titleRect.x0 = titleRect.x1 - t.width;
                break;
            }
            case kIconAbove: {
                float v = r.Height() - (ih + t.height + spacing);
                iconRect.y0 = r.y0 + v / 2;
                iconRect.y1 = iconRect.y0 + ih;
                titleRect.y0 = iconRect.y1 + spacing;
                titleRect.y1 = titleRect.y0 + t.height;
                break;
            }
            case kIconBelow: {
                float v = r.Height() - (ih + t.height + spacing);
                titleRect.y0 = r.y0 + v / 2;
                titleRect.y1 = titleRect.y0 + t.height;
                iconRect.y0 = titleRect.y1 + spacing;
                iconRect.y1 = iconRect.y0 + ih;
                break;
            }
            default: {
                float v = r.Width() - (iw + t.width + spacing);
                titleRect.x1 = r.x1 - v / 2;
                titleRect.x0 = titleRect.x1 - t.width;
                iconRect.x1 = titleRect.x0 - spacing;
                iconRect.x0 = iconRect.x1 - iw;
                break;
            }
        }
        DrawImageInRect(g, icon, iconRect, orientation, alpha, false);
    }
    if (!font) return;
    // Premultiplied for the renderer.
    const float textAlpha = textColor.a * alpha;
    // For example, red 1 with alpha 0.5, drawn at alpha 0.5, goes out as red 0.25 with alpha 0.25.
    g->SetDrawColor(textColor.r * textAlpha, textColor.g * textAlpha, textColor.b * textAlpha, textAlpha);
    g->SetEffectColor(effectColor.r * effectColor.a, effectColor.g * effectColor.a,
                      effectColor.b * effectColor.a, effectColor.a);
    g->DrawText(title, static_cast<int>(std::strlen(title)), titleRect, AnchorHCenter | AnchorVCenter);
}

}  // namespace GKro
}  // namespace tw
