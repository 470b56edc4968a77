/*
 * Keeps the free space of one page as a region of rectangles and fills its texture. Init must come
 * first, since a page hands out no space before it. Allocate cuts an aligned block from the
 * region, and Free works out the same block from the picture's rectangle and border and joins it
 * back. The texture is created later by EnsureTexture, and clearing is done by uploading strips of
 * zeros.
 */
#include "framework/gkro/render/G2DAtlasPage.h"

#include <algorithm>
#include <vector>

namespace {

int RoundUp(int value, int step) { return step > 1 ? (value + step - 1) / step * step : value; }

}  // namespace

G2DAtlasPage::G2DAtlasPage(G2DAtlas* atlas) : m_atlas(atlas), m_texture(NewAtlasTexture()) {}

void G2DAtlasPage::Init(uint16_t width, uint16_t height, uint16_t alignX, uint16_t alignY) {
    m_width = width;
    m_height = height;
    // An alignment of 0 is stored as 1, meaning no rounding.
    m_alignX = alignX ? alignX : 1;
    m_alignY = alignY ? alignY : 1;
    m_free.Set({0, 0, width, height});
    m_flags = kHandsOutSpace;
    m_allocated = 0;
}

// Repeats the rounding of Allocate so that Free returns what was taken. The result is clipped to
// the page.
G2DRect16 G2DAtlasPage::Block(int x, int y, int w, int h, int border) const {
    int x2 = std::min<int>(x + RoundUp(w + 2 * border, m_alignX), m_width);
    int y2 = std::min<int>(y + RoundUp(h + 2 * border, m_alignY), m_height);
    return {uint16_t(std::max(x, 0)), uint16_t(std::max(y, 0)), uint16_t(x2), uint16_t(y2)};
}

bool G2DAtlasPage::Allocate(G2DRect16* rect, int border) {
    if (!(m_flags & kHandsOutSpace)) return false;
    const int w = rect->Width(), h = rect->Height();
    if (w <= 0 || h <= 0 || w > m_width || h > m_height) return false;
    // A 30 x 20 picture with border 2 and alignment 8 takes a 40 x 24 block. In a free rectangle
    // starting at 40, 0 the picture lies at 42, 2 to 72, 22.
    const long aw = RoundUp(w + 2 * border, m_alignX), ah = RoundUp(h + 2 * border, m_alignY);
    int best = -1;
    long bestArea = 0;
    for (int i = 0; i < m_free.Count(); ++i) {
        const G2DRect16& f = m_free.At(i);
        if (f.Width() < aw || f.Height() < ah) continue;
        long area = long(f.Width()) * f.Height();
        if (best < 0 || area < bestArea) {
            best = i;
            bestArea = area;
            // The smallest rectangle that holds the block wins, the first one on a tie. An exact
            // fit cannot be beaten, so the search stops.
            if (area == aw * ah) break;
        }
    }
    if (best < 0) return false;
    // Copied, because the region is changed below while the values are still needed.
    const G2DRect16 f = m_free.At(best);
    *rect = {uint16_t(f.x1 + border), uint16_t(f.y1 + border), uint16_t(f.x1 + border + w),
             uint16_t(f.y1 + border + h)};
    const G2DRect16 block = {f.x1, f.y1, uint16_t(f.x1 + aw), uint16_t(f.y1 + ah)};
    const G2DRect16& b = m_free.Bounds();
    if (block.x1 <= b.x1 && block.y1 <= b.y1 && block.x2 >= b.x2 && block.y2 >= b.y2)
        m_free.Clear();
    else
        m_free.Subtract(block);
    ++m_allocated;
    return true;
}

void G2DAtlasPage::Free(const G2DRect16& rect, int border) {
    if (!(m_flags & kHandsOutSpace)) return;
    // The freed block still holds the old picture's pixels, so the texture no longer counts as
    // zeroed.
    m_flags &= ~kTextureCleared;
    m_free.Union(Block(rect.x1 - border, rect.y1 - border, rect.Width(), rect.Height(), border));
    if (m_allocated > 0) --m_allocated;
    // With the last picture gone the region becomes one full rectangle again, whatever pieces it
    // had split into. IsEmpty compares against exactly that.
    if (m_allocated == 0) m_free.Set({0, 0, m_width, m_height});
}

bool G2DAtlasPage::EnsureTexture(bool clear) {
    if (!m_texture) return false;
    if (!m_texture->HasName()) {
        if (!m_texture->Create(m_width, m_height)) return m_texture->HasName();
        if (clear)
            m_flags |= kTextureCleared;
        else
            m_flags &= ~kTextureCleared;
        if (clear) ClearTexture();
    }
    return m_texture->HasName();
}

void G2DAtlasPage::UploadZeros(int x, int y, int w, int h) {
    if (w <= 0 || h <= 0 || !m_texture) return;
    const int rowBytes = w * 4;
    // A 1024-pixel row is 4096 bytes, so a strip has 64 rows. At least one row is sent even if it
    // alone exceeds the limit.
    const int rows = std::max(1, std::min(h, kClearStripBytes / rowBytes));
    std::vector<uint8_t> zeros(size_t(rows) * rowBytes, 0);
    for (int done = 0; done < h; done += rows)
        m_texture->Upload(x, y + done, w, std::min(rows, h - done), zeros.data());
}

void G2DAtlasPage::ClearTexture() { UploadZeros(0, 0, m_width, m_height); }

void G2DAtlasPage::ClearFrame(const G2DRect16& rect, int width) {
    if (width <= 0) return;
    // The frame around the rectangle, clipped to the page: top and bottom strips of the
    // rectangle's width plus both sides, left and right strips of its height.
    const int x0 = std::max(0, rect.x1 - width), x3 = std::min<int>(m_width, rect.x2 + width);
    const int y0 = std::max(0, rect.y1 - width), y3 = std::min<int>(m_height, rect.y2 + width);
    // At a page edge the clipped strip has no width or height, and UploadZeros skips it.
    UploadZeros(x0, y0, x3 - x0, rect.y1 - y0);
    UploadZeros(x0, rect.y2, x3 - x0, y3 - rect.y2);
    UploadZeros(x0, rect.y1, rect.x1 - x0, rect.Height());
    UploadZeros(rect.x2, rect.y1, x3 - rect.x2, rect.Height());
}

bool G2DAtlasPage::IsEmpty() const { return m_free.Equals({0, 0, m_width, m_height}); }
