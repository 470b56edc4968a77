#pragma once

#include <cstdint>
#include <vector>

#include "framework/core/Object.h"
#include "framework/core/Ref.h"
#include "framework/gkro/render/G2DImage.h"

class G2DAtlasPage;

namespace tw {
namespace GKro {

// One tile of a set: nothing, a solid colour or a picture (one reference held).
struct TileSetItem {
    enum Kind : uint8_t { kEmpty = 0, kColor = 1, kBitmap = 2 };

    Kind kind = kEmpty;
    uint32_t argb = 0;  // kColor: alpha in bits 24-31, red 16-23, green 8-15, blue 0-7
    Ref<G2DBitmap> bitmap;
};

// The indexed tiles a tiled layer names. A layer draws its whole grid in one call per chunk, so
// its pictures must share one atlas page: UpdateCommonPage finds out whether they do.
class TileSet : public BaseRefObject {
    TW_DECLARE_CLASS(TileSet)
  public:
    enum : uint8_t { kFlagOnePage = 0x01 };
    // The item count stays below 32768: a tile animation frame names items in 15 bits.
    static constexpr int kMaxItemCount = 32767;

    TileSet() = default;

    // Cuts the image into tile width × tile height pictures on its page, rows outer, into items
    // 0 to columns × rows − 1 (whole tiles only). False, with nothing stored, for a null image, a
    // tile size that is not positive, or more tiles than a set holds; a picture cut from an image
    // whose page is gone leaves its item empty.
    bool SetImage(G2DBitmap* image, int tileWidth, int tileHeight);
    // The item becomes the picture (null: empty). False, nothing stored, outside 0…32766.
    bool SetItem(int index, G2DBitmap* bitmap);
    // The item becomes a solid colour. False, nothing stored, outside 0…32766.
    bool SetColorItem(int index, uint32_t argb);
    // Grows the list to n empty items when shorter; false for n outside 0…32767.
    bool EnsureItemCount(int n);
    // Sets kFlagOnePage and finds the page of the first picture; a later picture on another page
    // clears the flag and the common page. Pictures whose page is gone are passed over (they
    // draw nothing).
    void UpdateCommonPage();

    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    // Null outside the list.
    const TileSetItem* GetItem(int index) const {
        return index >= 0 && index < GetItemCount() ? &m_items[static_cast<size_t>(index)] : nullptr;
    }
    // The page every picture lies on, as the last UpdateCommonPage found it and while it lives.
    G2DAtlasPage* GetCommonPage() const { return m_pageHolder ? m_pageHolder->GetPage() : nullptr; }
    uint8_t GetFlags() const { return m_flags; }
    bool HasOnePage() const { return (m_flags & kFlagOnePage) != 0; }
    G2DBitmap* GetImage() const { return m_image.Get(); }
    int GetTileWidth() const { return m_tileWidth; }
    int GetTileHeight() const { return m_tileHeight; }

  protected:
    ~TileSet() override = default;

  private:
    std::vector<TileSetItem> m_items;
    Ref<G2DBitmap> m_image;
    // A picture on the common page: its page pointer is the atlas's own, nulled when the page goes,
    // so the set never hands out a page that was deleted.
    Ref<G2DBitmap> m_pageHolder;
    uint8_t m_flags = 0xFF;
    int m_tileWidth = 0, m_tileHeight = 0;
};

}  // namespace GKro
}  // namespace tw
