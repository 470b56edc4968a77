#pragma once

#include <cstdint>

#include "framework/core/Object.h"
#include "framework/core/Ref.h"
#include "framework/gkro/render/G2DRegion.h"

class G2DAtlas;
class G2DAtlasPage;

namespace tw {

class G2DImageBase;
struct G2DImagePiece;
struct G2DInsets;

// Told when an image's pixels must be loaded again (after the GL context was lost).
class IG2DImageReloadHandler : public IRefCounted {
  public:
    virtual void Reload(G2DImageBase* image) = 0;
};

// Anything the renderer can draw as an image.
class G2DImageBase : public BaseRefObject {
    TW_DECLARE_CLASS(G2DImageBase)
  public:
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;

    void SetReloadHandler(IG2DImageReloadHandler* handler) { m_reloadHandler = handler; }
    IG2DImageReloadHandler* GetReloadHandler() const { return m_reloadHandler.Get(); }

  protected:
    ~G2DImageBase() override {}

  private:
    Ref<IG2DImageReloadHandler> m_reloadHandler;
};

// A picture: a rectangle of an atlas page. Its destruction gives the rectangle back to the page
// (which may then be deleted). Once its page is gone (the atlas was cleared or destroyed) it
// keeps its size and draws nothing.
class G2DBitmap : public G2DImageBase {
    TW_DECLARE_CLASS(G2DBitmap)
  public:
    // Flags byte: the border reserved around the rectangle, and whether the rectangle was taken
    // from the page's free space.
    enum : uint8_t { kBorderMask = 0x3F, kFromFreeSpace = 0x40, kKeptBit = 0x80 };

    G2DBitmap() = default;

    int GetWidth() const override { return m_width; }
    int GetHeight() const override { return m_height; }

    G2DAtlasPage* GetPage() const { return m_page; }
    // The rectangle in the page, pixels.
    const G2DRect16& GetRect() const { return m_rect; }
    G2DBitmap* GetParent() const { return m_parent.Get(); }
    uint8_t GetFlags() const { return m_flags; }
    int GetBorder() const { return m_flags & kBorderMask; }
    // What the renderer draws from: the page texture (null once the page is gone) and the place.
    G2DImagePiece GetPiece() const;

    // A rectangle of this bitmap, in its own pixels, as a bitmap of its own on the same page:
    // nothing is taken from the page, and this bitmap is kept alive as its parent. Null when the
    // rectangle is empty or leaves this bitmap, or when the page is gone.
    G2DBitmap* CreateSubBitmap(const G2DRect16& rect);

  protected:
    ~G2DBitmap() override;

  private:
    friend class ::G2DAtlasPage;
    friend class ::G2DAtlas;

    G2DAtlasPage* m_page = nullptr;
    G2DRect16 m_rect = {0, 0, 0, 0};
    uint16_t m_width = 0;
    uint16_t m_height = 0;
    Ref<G2DBitmap> m_parent;
    uint8_t m_flags = 0;
};

// A bitmap drawn in nine cells: the stretch insets say which rows and columns stretch; the
// padding is the content area's distance from each edge.
class G2D9PatchImage : public G2DImageBase {
    TW_DECLARE_CLASS(G2D9PatchImage)
  public:
    G2D9PatchImage() = default;

    int GetWidth() const override { return m_bitmap ? m_bitmap->GetWidth() : 0; }
    int GetHeight() const override { return m_bitmap ? m_bitmap->GetHeight() : 0; }

    G2DBitmap* GetBitmap() const { return m_bitmap.Get(); }
    void SetBitmap(G2DBitmap* bitmap) { m_bitmap = bitmap; }
    // The stretch insets as the renderer takes them.
    G2DInsets GetInsets() const;

    int16_t left = 0, top = 0, right = 0, bottom = 0;
    int16_t padLeft = 0, padTop = 0, padRight = 0, padBottom = 0;

  protected:
    ~G2D9PatchImage() override {}

  private:
    Ref<G2DBitmap> m_bitmap;
};

}  // namespace tw
