/*
 * Takes an image file's bytes to texture-format pixels within one buffer: decode, let the
 * processors change pixels and size, pack the kept rows, convert in place, then show the
 * processors the result. In both passes the per-load processor runs before the global one.
 * DecodePictureSize shares the size step but passes null pixels, so processors must accept null
 * there.
 */
#include "framework/gkro/render/PictureDecoding.h"

#include <cstring>

#include "framework/gkro/render/ImageDecoder.h"

namespace tw {

namespace {

ITexturePostLoadingProcessor* g_global = nullptr;

// A processor may shrink the picture within its rows, never grow it past the decoded pixels.
bool SizeChangeFits(int width, int height, int decodedWidth, int decodedHeight) {
    return width > 0 && height > 0 && width <= decodedWidth && height <= decodedHeight;
}

bool ApplySizeChanges(uint8_t* pixels, int* width, int* height, int rowBytes,
                      ITexturePostLoadingProcessor* processor) {
    // Both processors are held to the decoded size, not to each other's result: if the first cuts
    // 64 x 64 to 64 x 32, the second may still set any height from 1 to 64.
    const int decodedWidth = *width, decodedHeight = *height;
    for (ITexturePostLoadingProcessor* p : {processor, g_global}) {
        if (p && !p->ProcessPixels(pixels, width, height, rowBytes, PixelFormatRGBA8888)) return false;
        if (!SizeChangeFits(*width, *height, decodedWidth, decodedHeight)) return false;
    }
    return true;
}

}  // namespace

void SetGlobalPostProcessor(ITexturePostLoadingProcessor* processor) { g_global = processor; }

ITexturePostLoadingProcessor* GetGlobalPostProcessor() { return g_global; }

bool DecodePicture(const uint8_t* data, size_t length, int format, ITexturePostLoadingProcessor* processor,
                   DecodedPicture* out) {
    *out = DecodedPicture();
    // Resolved once here, so the processors and the caller see RGBA 8888 as 1, not as the default
    // code 0.
    format = ResolvePixelFormat(format);
    const int bytes = GetPixelFormatInfo(format).bytesPerPixel;
    DecodedImage image;
    if (!DecodeImage(data, length, &image)) return false;
    int width = image.width, height = image.height;
    const int rowBytes = image.width * 4;
    if (!ApplySizeChanges(image.pixels.data(), &width, &height, rowBytes, processor)) return false;
    // The kept rectangle, packed: rows of the new width at the front of the buffer.
    if (width != image.width) {
        // Row 0 is already in place. Going down is required, since a row's target never passes its
        // source: with 4 pixels cut to 3, row 1 moves from byte 16 to 12 and row 2 from 32 to 24.
        // Source and target may overlap, hence memmove.
        for (int y = 1; y < height; ++y)
            std::memmove(image.pixels.data() + size_t(y) * width * 4,
                         image.pixels.data() + size_t(y) * rowBytes, size_t(width) * 4);
    }
    size_t count = size_t(width) * height;
    ConvertPixels(image.pixels.data(), count, format);
    // Shrinks only after the conversion has read the 4-byte pixels: 3 x 2 pixels in RGB 565 go
    // from 24 bytes to 12.
    image.pixels.resize(count * bytes);
    for (ITexturePostLoadingProcessor* p : {processor, g_global})
        if (p && !p->ProcessConverted(image.pixels.data(), width, height, width * bytes, format))
            return false;
    // Filled only once everything has succeeded, so a failure leaves the empty picture set at the
    // start.
    out->width = width;
    out->height = height;
    out->format = format;
    out->pixels.swap(image.pixels);
    return true;
}

bool DecodePictureSize(const uint8_t* data, size_t length, int* width, int* height,
                       ITexturePostLoadingProcessor* processor) {
    DecodedImage image;
    // The size comes from a full decode, so this costs about as much as decoding the picture
    // itself.
    if (!DecodeImage(data, length, &image)) return false;
    int w = image.width, h = image.height;
    if (!ApplySizeChanges(nullptr, &w, &h, w * 4, processor)) return false;
    *width = w;
    *height = h;
    return true;
}

}  // namespace tw
