#pragma once

#include <cstdint>
#include <memory>

#include "framework/gkro/render/G2DRegion.h"
#include "framework/gkro/render/IAtlasTexture.h"

class G2DAtlas;

// One power-of-two texture of an atlas and the free space on it. Space is handed out in blocks
// rounded up to the alignment, best fit.
class G2DAtlasPage {
  public:
    enum : uint8_t { kTextureCleared = 0x01, kHandsOutSpace = 0x02 };

    explicit G2DAtlasPage(G2DAtlas* atlas);
    G2DAtlasPage(const G2DAtlasPage&) = delete;
    G2DAtlasPage& operator=(const G2DAtlasPage&) = delete;

    // The whole page becomes free; the page hands out space.
    void Init(uint16_t width, uint16_t height, uint16_t alignX, uint16_t alignY);
    // `rect` comes in as w x h at 0, 0 and goes out as the picture's place, inside a block that
    // keeps `border` pixels free around it. False when no free rectangle holds the block.
    bool Allocate(G2DRect16* rect, int border);
    // Gives a picture's block back.
    void Free(const G2DRect16& rect, int border);
    // Creates the texture when it has none (cleared to zero when asked); true when it exists.
    bool EnsureTexture(bool clear);
    // Zeros over the whole texture, in strips of at most kClearStripBytes.
    void ClearTexture();
    // Zeros in a frame `width` pixels wide around the rectangle (clipped to the page).
    void ClearFrame(const G2DRect16& rect, int width);
    // True when the whole page is free.
    bool IsEmpty() const;

    G2DAtlas* GetAtlas() const { return m_atlas; }
    IAtlasTexture* GetTexture() const { return m_texture.get(); }
    uint16_t GetWidth() const { return m_width; }
    uint16_t GetHeight() const { return m_height; }
    uint8_t GetFlags() const { return m_flags; }
    const G2DRegion& GetFreeSpace() const { return m_free; }
    int GetAllocatedCount() const { return m_allocated; }

    static constexpr int kClearStripBytes = 262144;

  private:
    G2DRect16 Block(int x, int y, int w, int h, int border) const;
    void UploadZeros(int x, int y, int w, int h);

    G2DAtlas* m_atlas;
    std::unique_ptr<IAtlasTexture> m_texture;
    uint16_t m_width = 0, m_height = 0;
    uint16_t m_alignX = 1, m_alignY = 1;
    G2DRegion m_free;
    uint8_t m_flags = 0;
    int m_allocated = 0;
};
