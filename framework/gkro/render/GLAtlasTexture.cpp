/*
 * Supplies the textures behind atlas pages: NewAtlasTexture calls the factory set by
 * SetAtlasTextureFactory, or makes a GL texture when none is set. A change of factory affects only
 * textures made afterwards.
 */
#include "framework/gkro/render/IAtlasTexture.h"
#include "framework/gkro/render/Texture.h"

namespace {

// An atlas page's texture in GL: RGBA 8888, linear filters, repeating wrap (pages are powers of two).
class GLAtlasTexture : public IAtlasTexture {
  public:
    bool HasName() const override { return texture_.GetName() != 0; }
    bool Create(int width, int height) override {
        if (!texture_.Create(width, height, 0, tw::PixelFormatDefault)) return false;
        texture_.SetFilter(1, 1);
        texture_.SetWrap(0, 0);
        return glGetError() == GL_NO_ERROR;
    }
    bool Upload(int x, int y, int width, int height, const uint8_t* pixels) override {
        tw::DecodedImage image;
        image.width = width;
        image.height = height;
        // The pixels are copied into a DecodedImage, four bytes each: a 16 x 8 rectangle reads 16
        // * 8 * 4 = 512 bytes. Widening to size_t first keeps the product out of int arithmetic.
        image.pixels.assign(pixels, pixels + size_t(width) * height * 4);
        return texture_.LoadSubPixels(image, x, y);
    }
    tw::Texture* GetTexture() override { return &texture_; }

  private:
    tw::Texture2D texture_;
};

IAtlasTexture* NewGLAtlasTexture() { return new GLAtlasTexture(); }

AtlasTextureFactory g_factory = nullptr;

}  // namespace

void SetAtlasTextureFactory(AtlasTextureFactory factory) { g_factory = factory; }

IAtlasTexture* NewAtlasTexture() { return g_factory ? g_factory() : NewGLAtlasTexture(); }
