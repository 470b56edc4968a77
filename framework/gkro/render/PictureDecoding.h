#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/gkro/render/ITexturePostLoadingProcessor.h"

namespace tw {

// One picture decoded, processed and converted to a texture format, ready for upload: rows of
// width x bytes-per-pixel bytes, packed.
struct DecodedPicture {
    int width = 0;
    int height = 0;
    int format = PixelFormatRGBA8888;
    std::vector<uint8_t> pixels;
};

// What every texture and atlas load does between the file's bytes and the upload: decode to
// premultiplied RGBA 8888, the processor's then the global processor's ProcessPixels, conversion
// to `format` (0 means RGBA 8888), then both ProcessConverted. False when decoding fails, a
// processor refuses, or a processor's size is not within the decoded one.
bool DecodePicture(const uint8_t* data, size_t length, int format, ITexturePostLoadingProcessor* processor,
                   DecodedPicture* out);
// The size a load would give: the decoded size after the processors' size change.
bool DecodePictureSize(const uint8_t* data, size_t length, int* width, int* height,
                       ITexturePostLoadingProcessor* processor);

// Applied after the per-load processor on every decode; null (the default) for none.
void SetGlobalPostProcessor(ITexturePostLoadingProcessor* processor);
ITexturePostLoadingProcessor* GetGlobalPostProcessor();

}  // namespace tw
