#pragma once

#include <cstdint>

namespace tw {
class Texture;
}

// What an atlas page needs of its texture: storage of the page's size in RGBA 8888 and uploads
// of pixel rectangles into it. The GL texture serves drawing; tests put pages in memory to read
// the placed pixels back without a GL context.
class IAtlasTexture {
  public:
    virtual ~IAtlasTexture() {}
    // True once the storage exists (a GL texture name was made).
    virtual bool HasName() const = 0;
    // Storage of width x height texels, linear filters, repeating wrap; false when none could be made.
    virtual bool Create(int width, int height) = 0;
    // Writes width x height RGBA 8888 pixels, rows packed, at (x, y).
    virtual bool Upload(int x, int y, int width, int height, const uint8_t* pixels) = 0;
    // The GL texture to draw with; null for storage that is not GL.
    virtual tw::Texture* GetTexture() { return nullptr; }
};

// Makes the texture of each new atlas page. Null restores the GL texture.
using AtlasTextureFactory = IAtlasTexture* (*)();
void SetAtlasTextureFactory(AtlasTextureFactory factory);
IAtlasTexture* NewAtlasTexture();
