/*
 * Decodes pictures and places them on texture pages, returning bitmaps that record their page and
 * rectangle. The loaders for urls, files and streams read the source into memory and end in the
 * LoadBitmap that takes bytes, which tries the last page and then a fresh one. Nine-patch and
 * masked loads take the same path with a processor that works on the decoded picture;
 * FormNinePatch then trims the marker frame. Pages are owned here, while bitmaps are kept as plain
 * pointers, so a bitmap has to leave through RemoveBitmap before it dies.
 */
#include "framework/gkro/render/G2DAtlas.h"

#include <algorithm>

#include "framework/gkro/render/PictureDecoding.h"
#include "framework/gkro/render/Texture.h"

namespace {

// 13 with step 8 gives 16. A step of 0 or 1 leaves the value as it is, so an alignment of 0 never
// divides by zero.
int RoundUp(int value, int step) { return step > 1 ? (value + step - 1) / step * step : value; }

// 300 gives 512, 512 stays 512, and anything below 2 gives 1.
int NextPowerOfTwo(int value) {
    int p = 1;
    while (p < value) p <<= 1;
    return p;
}

// Texture sizes are 16-bit: the largest power of two that fits.
constexpr int kMaxPageSide = 32768;

// Every source kind is read whole into memory, then loaded from there.
template <class Load>
auto LoadFromSource(const tw::TextureImageSource& source, Load load) -> decltype(load(nullptr, 0)) {
    // Declared here so that the buffer outlives the call to load, which may read from it through
    // data.
    std::vector<uint8_t> bytes;
    const uint8_t* data;
    size_t length;
    if (!tw::ReadImageSource(source, &bytes, &data, &length)) return nullptr;
    return load(data, length);
}

}  // namespace

// Starts with new pages cleared and a border of 2 pixels.
G2DAtlas::G2DAtlas() : m_flags(kClearNewPages | (2 << kBorderShift)) {}

G2DAtlas::~G2DAtlas() { Clear(); }

// Counts only for pages made later; existing ones keep their size.
void G2DAtlas::SetMinPageSize(uint16_t width, uint16_t height) {
    m_minWidth = width;
    m_minHeight = height;
}

// Each page copies the alignment in Init, so a change here leaves existing pages as they were and
// their blocks can still be given back correctly.
void G2DAtlas::SetAlignment(uint16_t x, uint16_t y) {
    m_alignX = x;
    m_alignY = y;
}

// The texture is created on the page's first upload, not with the page. The border must be the one
// given to Allocate, or Free would return a different block.
bool G2DAtlas::Upload(G2DAtlasPage* page, const G2DRect16& rect, int border, const uint8_t* pixels) {
    if (page->EnsureTexture((m_flags & kClearNewPages) != 0) &&
        page->GetTexture()->Upload(rect.x1, rect.y1, rect.Width(), rect.Height(), pixels))
        return true;
    page->Free(rect, border);
    return false;
}

tw::G2DBitmap* G2DAtlas::LoadBitmap(const uint8_t* data, size_t length, int loadFlags,
                                    tw::ITexturePostLoadingProcessor* processor) {
    tw::DecodedPicture picture;
    if (!tw::DecodePicture(data, length, tw::PixelFormatRGBA8888, processor, &picture)) return nullptr;
    const int w = picture.width, h = picture.height;
    const bool privatePage = (loadFlags & kLoadPrivatePage) != 0;
    int border = (loadFlags & (kLoadPrivatePage | kLoadNoBorder)) ? 0 : GetBorder();

    // The flag is read before it is cleared below, since it holds for one picture only. A picture
    // that fails to decode returns earlier and does not use it up.
    const bool tryLast = !(m_flags & kNextOnNewPage) && !privatePage && !m_pages.empty();
    m_flags &= ~kNextOnNewPage;

    G2DAtlasPage* page = nullptr;
    G2DRect16 rect = {0, 0, uint16_t(w), uint16_t(h)};
    bool placed = false;
    if (tryLast) {
        page = m_pages.back().get();
        // A failed Allocate leaves the rectangle as it was, and the code goes on to a fresh page.
        // A failed upload ends the load instead.
        if (page->Allocate(&rect, border)) {
            if (!Upload(page, rect, border, picture.pixels.data())) return nullptr;
            placed = true;
        }
    }
    if (!placed) {
        int pw, ph;
        if (privatePage) {
            pw = w;
            ph = h;
        } else if (w == m_minWidth && h == m_minHeight) {
            pw = w;
            ph = h;
            // A picture of exactly the minimum size fills a page without a border. At 512 x 512, a
            // border of 2 would need 516 pixels a side and so a 1024 x 1024 page.
            border = 0;
        } else {
            pw = std::max(w + 2 * border, int(m_minWidth));
            ph = std::max(h + 2 * border, int(m_minHeight));
        }
        // A page always holds the aligned block of its first picture (a picture narrower than
        // the alignment would otherwise never fit on its private page).
        pw = NextPowerOfTwo(std::max(pw, RoundUp(w + 2 * border, m_alignX)));
        // With border 2, alignment 8 and minimum 512, a 600 x 100 picture needs 604 x 104. The
        // width is aligned to 608 and becomes 1024; the height is raised to 512.
        ph = NextPowerOfTwo(std::max(ph, RoundUp(h + 2 * border, m_alignY)));
        // The next power of two, 65536, would wrap to 0 in the 16-bit page size.
        if (pw > kMaxPageSide || ph > kMaxPageSide) return nullptr;
        std::unique_ptr<G2DAtlasPage> fresh(new G2DAtlasPage(this));
        fresh->Init(uint16_t(pw), uint16_t(ph), m_alignX, m_alignY);
        rect = {0, 0, uint16_t(w), uint16_t(h)};
        // Until it is pushed to m_pages the page belongs to fresh, so a return here deletes it
        // together with its texture.
        if (!fresh->Allocate(&rect, border) || !Upload(fresh.get(), rect, border, picture.pixels.data()))
            return nullptr;
        page = fresh.get();
        m_pages.push_back(std::move(fresh));
        // Keeps the next picture off this page, which is now the last one and would otherwise be
        // tried first.
        if (privatePage) m_flags |= kNextOnNewPage;
    }

    tw::G2DBitmap* bitmap = new tw::G2DBitmap();
    bitmap->m_page = page;
    bitmap->m_rect = rect;
    bitmap->m_width = uint16_t(w);
    bitmap->m_height = uint16_t(h);
    bitmap->m_flags = uint8_t(tw::G2DBitmap::kFromFreeSpace | (border & tw::G2DBitmap::kBorderMask));
    if (border == 0 && !(page->GetFlags() & G2DAtlasPage::kTextureCleared))
        page->ClearFrame(rect, GetBorder());
    m_bitmaps.push_back(bitmap);
    return bitmap;
}

tw::G2DBitmap* G2DAtlas::LoadBitmap(const char* url, int loadFlags,
                                    tw::ITexturePostLoadingProcessor* processor) {
    if (!url) return nullptr;
    return LoadFromSource(url,
                          [&](const uint8_t* d, size_t n) { return LoadBitmap(d, n, loadFlags, processor); });
}

tw::G2DBitmap* G2DAtlas::LoadBitmap(tw::IFile* file, int loadFlags,
                                    tw::ITexturePostLoadingProcessor* processor) {
    if (!file) return nullptr;
    return LoadFromSource(file,
                          [&](const uint8_t* d, size_t n) { return LoadBitmap(d, n, loadFlags, processor); });
}

tw::G2DBitmap* G2DAtlas::LoadBitmap(tw::IStream* stream, int loadFlags,
                                    tw::ITexturePostLoadingProcessor* processor) {
    if (!stream) return nullptr;
    return LoadFromSource(stream,
                          [&](const uint8_t* d, size_t n) { return LoadBitmap(d, n, loadFlags, processor); });
}

tw::G2D9PatchImage* G2DAtlas::FormNinePatch(tw::G2DBitmap* loaded, const G2D9PatchProcessor& scan) {
    tw::Ref<tw::G2DBitmap> bitmap = loaded;  // released here when no nine-patch takes it
    if (!bitmap || !scan.Scanned() || bitmap->m_width < 3 || bitmap->m_height < 3 || !bitmap->m_page)
        return nullptr;
    G2DRect16& r = bitmap->m_rect;
    // Trimming the marker frame moves each edge in by one pixel, and the border grows by one to
    // match, so Free still finds the same block. A 34 x 34 picture at 2, 2 with border 2 becomes
    // 32 x 32 at 3, 3 with border 3: both start at 0, 0 and span 38 pixels before alignment.
    r = {uint16_t(r.x1 + 1), uint16_t(r.y1 + 1), uint16_t(r.x2 - 1), uint16_t(r.y2 - 1)};
    bitmap->m_width -= 2;
    bitmap->m_height -= 2;
    int border = std::min(bitmap->GetBorder() + 1, int(tw::G2DBitmap::kBorderMask));
    bitmap->m_flags = uint8_t((bitmap->m_flags & ~tw::G2DBitmap::kBorderMask) | border);
    // Wipes the marker pixels, which now lie just outside the picture, so that filtering at its
    // edge does not pick them up.
    bitmap->m_page->ClearFrame(r, 1);
    tw::G2D9PatchImage* image = new tw::G2D9PatchImage();
    image->SetBitmap(bitmap.Get());
    image->left = scan.left;
    image->top = scan.top;
    image->right = scan.right;
    image->bottom = scan.bottom;
    image->padLeft = scan.padLeft;
    image->padTop = scan.padTop;
    image->padRight = scan.padRight;
    image->padBottom = scan.padBottom;
    return image;
}

tw::G2D9PatchImage* G2DAtlas::LoadNinePatch(const uint8_t* data, size_t length, int loadFlags) {
    G2D9PatchProcessor scan;
    // FormNinePatch takes scan by reference and reads it only after LoadBitmap has returned, when
    // the processor has filled it. A failed load arrives there as null and gives null.
    return FormNinePatch(LoadBitmap(data, length, loadFlags, &scan), scan);
}

tw::G2D9PatchImage* G2DAtlas::LoadNinePatch(const char* url, int loadFlags) {
    if (!url) return nullptr;
    return LoadFromSource(url, [&](const uint8_t* d, size_t n) { return LoadNinePatch(d, n, loadFlags); });
}

tw::G2D9PatchImage* G2DAtlas::LoadMaskedNinePatch(const uint8_t* data, size_t length, int loadFlags) {
    MaskedG2D9PatchProcessor scan;
    return FormNinePatch(LoadBitmap(data, length, loadFlags, &scan), scan);
}

tw::G2D9PatchImage* G2DAtlas::LoadMaskedNinePatch(const char* url, int loadFlags) {
    if (!url) return nullptr;
    return LoadFromSource(url,
                          [&](const uint8_t* d, size_t n) { return LoadMaskedNinePatch(d, n, loadFlags); });
}

tw::G2DBitmap* G2DAtlas::LoadMaskedBitmap(const uint8_t* data, size_t length, int loadFlags) {
    tw::MaskedTexturePostLoadingProcessor mask;
    return LoadBitmap(data, length, loadFlags, &mask);
}

tw::G2DBitmap* G2DAtlas::LoadMaskedBitmap(const char* url, int loadFlags) {
    if (!url) return nullptr;
    return LoadFromSource(url, [&](const uint8_t* d, size_t n) { return LoadMaskedBitmap(d, n, loadFlags); });
}

void G2DAtlas::AttachBitmap(tw::G2DBitmap* bitmap) {
    if (bitmap) m_bitmaps.push_back(bitmap);
}

// The bitmap must not be null. One that does not own space, such as an attached cut-out, only
// leaves the list; its page keeps its free space unchanged.
void G2DAtlas::RemoveBitmap(tw::G2DBitmap* bitmap) {
    auto it = std::find(m_bitmaps.begin(), m_bitmaps.end(), bitmap);
    if (it != m_bitmaps.end()) m_bitmaps.erase(it);
    G2DAtlasPage* page = bitmap->m_page;
    bitmap->m_page = nullptr;
    if (!page || !(bitmap->m_flags & tw::G2DBitmap::kFromFreeSpace)) return;
    page->Free(bitmap->m_rect, bitmap->GetBorder());
    // The page may be gone after this, so nothing may use the pointer below.
    if (page->IsEmpty()) DeletePage(page);
}

void G2DAtlas::DeletePage(G2DAtlasPage* page) {
    for (auto it = m_pages.begin(); it != m_pages.end(); ++it) {
        if (it->get() == page) {
            m_pages.erase(it);
            return;
        }
    }
}

// Bitmaps are detached before the pages go, so none is left pointing at a deleted page. Flags,
// minimum size and alignment stay as set.
void G2DAtlas::Clear() {
    for (tw::G2DBitmap* bitmap : m_bitmaps) bitmap->m_page = nullptr;
    m_bitmaps.clear();
    m_pages.clear();
}
