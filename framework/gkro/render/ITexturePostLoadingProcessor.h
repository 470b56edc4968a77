#pragma once

#include <cstdint>

#include "framework/gkro/render/PixelFormat.h"

namespace tw {

// Transforms decoded pixels before they reach a texture. Either step may abandon the load by
// answering false.
class ITexturePostLoadingProcessor {
  public:
    // On the decoded RGBA 8888 pixels (bytes R, G, B, A), before conversion to the texture's
    // format; may change the size. With null pixels only the size change is asked for.
    virtual bool ProcessPixels(uint8_t* pixels, int* width, int* height, int rowBytes, int format) = 0;
    // On the pixels converted to the texture's format.
    virtual bool ProcessConverted(uint8_t* pixels, int width, int height, int rowBytes, int format) = 0;

  protected:
    ~ITexturePostLoadingProcessor() {}
};

// The mask of a masked picture lies in the lower half of its file: the height is halved and each
// upper pixel's A byte becomes the R byte of the lower pixel at the same place; the colour is then
// premultiplied by that alpha.
class MaskedTexturePostLoadingProcessor : public ITexturePostLoadingProcessor {
  public:
    bool ProcessPixels(uint8_t* pixels, int* width, int* height, int rowBytes, int format) override;
    bool ProcessConverted(uint8_t*, int, int, int, int) override { return true; }
};

// Greys every pixel that is neither black nor white (alpha ignored and kept).
class ConvertToGreyScaleProcessor : public ITexturePostLoadingProcessor {
  public:
    bool ProcessPixels(uint8_t* pixels, int* width, int* height, int rowBytes, int format) override;
    bool ProcessConverted(uint8_t*, int, int, int, int) override { return true; }
};

}  // namespace tw

// Reads a nine-patch's marker frame: the stretch insets from the top row and the left column, the
// content padding from the bottom row and the right column.
class G2D9PatchProcessor : public tw::ITexturePostLoadingProcessor {
  public:
    bool ProcessPixels(uint8_t*, int*, int*, int, int) override { return true; }
    bool ProcessConverted(uint8_t* pixels, int width, int height, int rowBytes, int format) override;

    bool Scanned() const { return scanned_; }
    int16_t left = 0, top = 0, right = 0, bottom = 0;
    int16_t padLeft = 0, padTop = 0, padRight = 0, padBottom = 0;

  private:
    bool scanned_ = false;
};

// A nine-patch whose transparency and marker frame come from the mask in the lower half.
class MaskedG2D9PatchProcessor : public G2D9PatchProcessor {
  public:
    bool ProcessPixels(uint8_t* pixels, int* width, int* height, int rowBytes, int format) override;
};
