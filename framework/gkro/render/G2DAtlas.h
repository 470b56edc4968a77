#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/gkro/render/G2DAtlasPage.h"
#include "framework/gkro/render/G2DImage.h"
#include "framework/gkro/render/ITexturePostLoadingProcessor.h"

namespace tw {
class IFile;
class IStream;
}  // namespace tw

// Places pictures on shared power-of-two texture pages. A new picture goes on the last page or,
// when it does not fit there, on a new page; earlier pages are not revisited. Bitmaps hold no
// count on the atlas: clearing or destroying it detaches them (their page becomes null).
class G2DAtlas {
  public:
    // Load flags.
    enum : int { kLoadPrivatePage = 0x01, kLoadNoBorder = 0x02 };
    // Flags byte: bit 0 keeps the next picture off the last page, bit 1 clears new pages' textures,
    // bits 3-6 the border width.
    enum : uint8_t { kNextOnNewPage = 0x01, kClearNewPages = 0x02, kBorderShift = 3, kBorderMask = 0x78 };

    G2DAtlas();
    ~G2DAtlas();
    G2DAtlas(const G2DAtlas&) = delete;
    G2DAtlas& operator=(const G2DAtlas&) = delete;

    // Null on any failure: a source that cannot be opened or read, empty or undecodable data, a
    // processor's refusal, no room even on a fresh page. Space taken for a failed load is given
    // back and a fresh page of a failed load deleted.
    tw::G2DBitmap* LoadBitmap(const uint8_t* data, size_t length, int loadFlags,
                              tw::ITexturePostLoadingProcessor* processor = nullptr);
    tw::G2DBitmap* LoadBitmap(const char* url, int loadFlags,
                              tw::ITexturePostLoadingProcessor* processor = nullptr);
    tw::G2DBitmap* LoadBitmap(tw::IFile* file, int loadFlags,
                              tw::ITexturePostLoadingProcessor* processor = nullptr);
    tw::G2DBitmap* LoadBitmap(tw::IStream* stream, int loadFlags,
                              tw::ITexturePostLoadingProcessor* processor = nullptr);

    // A nine-patch from a picture with a one-pixel marker frame; null also when the picture is
    // too small to hold a frame and a pixel inside it.
    tw::G2D9PatchImage* LoadNinePatch(const char* url, int loadFlags);
    tw::G2D9PatchImage* LoadNinePatch(const uint8_t* data, size_t length, int loadFlags);
    // The same from a picture whose lower half holds the mask and the marker frame.
    tw::G2D9PatchImage* LoadMaskedNinePatch(const char* url, int loadFlags);
    tw::G2D9PatchImage* LoadMaskedNinePatch(const uint8_t* data, size_t length, int loadFlags);
    // A picture whose transparency comes from the mask in its lower half.
    tw::G2DBitmap* LoadMaskedBitmap(const char* url, int loadFlags);
    tw::G2DBitmap* LoadMaskedBitmap(const uint8_t* data, size_t length, int loadFlags);

    // The bitmap leaves the atlas; its space goes back to its page, and a page left empty is
    // deleted. Called by the bitmap's destructor.
    void RemoveBitmap(tw::G2DBitmap* bitmap);
    // Detaches every bitmap and deletes every page with its texture.
    void Clear();

    void SetMinPageSize(uint16_t width, uint16_t height);
    void SetAlignment(uint16_t x, uint16_t y);
    // The next picture starts a page of its own.
    void StartNewPage() { m_flags |= kNextOnNewPage; }

    int GetBorder() const { return (m_flags & kBorderMask) >> kBorderShift; }
    uint8_t GetFlags() const { return m_flags; }
    int GetPageCount() const { return int(m_pages.size()); }
    G2DAtlasPage* GetPage(int i) const { return m_pages[i].get(); }
    int GetBitmapCount() const { return int(m_bitmaps.size()); }

    // Adds a bitmap that shares a page without owning space on it (a cut-out of another bitmap),
    // so that clearing the atlas detaches it too.
    void AttachBitmap(tw::G2DBitmap* bitmap);

  private:
    tw::G2D9PatchImage* FormNinePatch(tw::G2DBitmap* bitmap, const G2D9PatchProcessor& scan);
    // Uploads a placed picture; on failure its space goes back to the page.
    bool Upload(G2DAtlasPage* page, const G2DRect16& rect, int border, const uint8_t* pixels);
    void DeletePage(G2DAtlasPage* page);

    std::vector<std::unique_ptr<G2DAtlasPage>> m_pages;
    std::vector<tw::G2DBitmap*> m_bitmaps;
    uint8_t m_flags;
    uint16_t m_minWidth = 512, m_minHeight = 512;
    uint16_t m_alignX = 8, m_alignY = 8;
};
