/*
 * Keeps a growable, indexed list of tiles and tells whether its pictures lie on one atlas page.
 * SetImage cuts an image into cells and stores them through SetItem, which like SetColorItem grows
 * the list through EnsureItemCount. None of these compares pages, so UpdateCommonPage must run
 * after changes before HasOnePage and GetCommonPage describe the new items.
 */
#include "framework/gkro/scene/TileSet.h"

namespace tw {
namespace GKro {

TW_DEFINE_CLASS(TileSet, BaseRefObject, "tw::GKro::TileSet")

bool TileSet::EnsureItemCount(int n) {
    if (n < 0 || n > kMaxItemCount) return false;
    // Only grows: a smaller n succeeds and keeps the items past it.
    if (n > GetItemCount()) m_items.resize(static_cast<size_t>(n));
    return true;
}

bool TileSet::SetItem(int index, G2DBitmap* bitmap) {
    if (index < 0 || !EnsureItemCount(index + 1)) return false;
    TileSetItem& item = m_items[static_cast<size_t>(index)];
    item.bitmap = bitmap;  // the new one is counted before the old one goes
    item.kind = bitmap ? TileSetItem::kBitmap : TileSetItem::kEmpty;
    item.argb = 0;
    return true;
}

bool TileSet::SetColorItem(int index, uint32_t argb) {
    if (index < 0 || !EnsureItemCount(index + 1)) return false;
    TileSetItem& item = m_items[static_cast<size_t>(index)];
    item.bitmap = nullptr;
    item.kind = TileSetItem::kColor;
    item.argb = argb;
    return true;
}

bool TileSet::SetImage(G2DBitmap* image, int tileWidth, int tileHeight) {
    if (!image || tileWidth <= 0 || tileHeight <= 0) return false;
    const int columns = image->GetWidth() / tileWidth;
    const int rows = image->GetHeight() / tileHeight;
    if (static_cast<int64_t>(columns) * rows > kMaxItemCount) return false;
    m_image = image;
    m_tileWidth = tileWidth;
    m_tileHeight = tileHeight;
    if (columns == 0 || rows == 0) return true;
    // A 100 × 70 image with 32 × 32 tiles gives 3 columns and 2 rows, so items 0 to 5; items past
    // those keep what they held.
    EnsureItemCount(columns * rows);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            // Inside a 16-bit image, so every edge fits 16 bits.
            G2DRect16 cell = {static_cast<uint16_t>(c * tileWidth), static_cast<uint16_t>(r * tileHeight),
                              static_cast<uint16_t>((c + 1) * tileWidth),
                              static_cast<uint16_t>((r + 1) * tileHeight)};
            SetItem(r * columns + c, image->CreateSubBitmap(cell));
        }
    }
    return true;
}

void TileSet::UpdateCommonPage() {
    // A set without pictures keeps the flag and has a null common page, so its colours can still
    // be drawn.
    m_flags |= kFlagOnePage;
    m_pageHolder = nullptr;
    for (const TileSetItem& item : m_items) {
        if (item.kind != TileSetItem::kBitmap || !item.bitmap || !item.bitmap->GetPage()) continue;
        if (!m_pageHolder) {
            m_pageHolder = item.bitmap;
        } else if (item.bitmap->GetPage() != m_pageHolder->GetPage()) {
            m_flags &= static_cast<uint8_t>(~kFlagOnePage);
            m_pageHolder = nullptr;
            return;
        }
    }
}

}  // namespace GKro
}  // namespace tw
