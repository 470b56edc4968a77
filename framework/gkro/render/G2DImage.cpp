/*
 * Ties bitmaps to the atlas page that holds their pixels: GetPiece turns a bitmap into what the
 * renderer draws from, and CreateSubBitmap hands out part of one.
 */
#include "framework/gkro/render/G2DImage.h"

#include "framework/gkro/render/G2DAtlas.h"
#include "framework/gkro/render/G2DGraphics.h"

namespace tw {

TW_DEFINE_CLASS_NO_FACTORY(G2DImageBase, BaseRefObject, "tw::G2DImageBase")
TW_DEFINE_CLASS(G2DBitmap, G2DImageBase, "tw::G2DBitmap")
TW_DEFINE_CLASS(G2D9PatchImage, G2DImageBase, "tw::G2D9PatchImage")

G2DBitmap::~G2DBitmap() {
    if (m_page) m_page->GetAtlas()->RemoveBitmap(this);
}

G2DImagePiece G2DBitmap::GetPiece() const {
    G2DImagePiece piece;
    piece.page = m_page ? m_page->GetTexture()->GetTexture() : nullptr;
    piece.x = m_rect.x1;
    piece.y = m_rect.y1;
    piece.width = m_width;
    piece.height = m_height;
    return piece;
}

G2DInsets G2D9PatchImage::GetInsets() const {
    G2DInsets insets;
    insets.left = uint16_t(left);
    insets.top = uint16_t(top);
    insets.right = uint16_t(right);
    insets.bottom = uint16_t(bottom);
    return insets;
}

G2DBitmap* G2DBitmap::CreateSubBitmap(const G2DRect16& rect) {
    // Unsigned coordinates cannot lie below 0, so only the far edges need checking.
    if (!m_page || rect.IsEmpty() || rect.x2 > m_width || rect.y2 > m_height) return nullptr;
    G2DBitmap* sub = new G2DBitmap();
    sub->m_page = m_page;
    // Moves the rectangle into page coordinates: (10, 5)-(30, 25) in a bitmap at (100, 50) becomes
    // (110, 55)-(130, 75).
    sub->m_rect = {uint16_t(rect.x1 + m_rect.x1), uint16_t(rect.y1 + m_rect.y1),
                   uint16_t(rect.x2 + m_rect.x1), uint16_t(rect.y2 + m_rect.y1)};
    sub->m_width = uint16_t(rect.Width());
    sub->m_height = uint16_t(rect.Height());
    // Holding the parent keeps its rectangle from being given back while the part is in use.
    sub->m_parent = this;
    m_page->GetAtlas()->AttachBitmap(sub);
    return sub;
}

}  // namespace tw
