#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tw {

// A decoded picture: width x height pixels of 4 bytes R, G, B, A in memory order, rows packed,
// colour premultiplied by alpha (what the platform's bitmap factory hands out).
struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};

// Turns the bytes of an image file into premultiplied RGBA pixels; false for data it cannot decode
// (and `out` is left empty).
using ImageDecodeFunction = bool (*)(const uint8_t* data, size_t length, DecodedImage* out);

// Every image load of the toolkit decodes here: through the function set last, else the
// platform's own decoder (the Java bitmap factory on Android, libpng and libjpeg on Linux).
bool DecodeImage(const uint8_t* data, size_t length, DecodedImage* out);
// Null restores the platform's decoder. GL-thread setting, like every other toolkit state.
void SetImageDecoder(ImageDecodeFunction decoder);

// The Linux decoder: PNG (any colour type and depth libpng reads, reduced to 8 bits a channel)
// and JPEG, premultiplied as above.
bool DecodeImageWithLibraries(const uint8_t* data, size_t length, DecodedImage* out);

// Multiplies the colour bytes of straight-alpha RGBA pixels by their alpha, rounding to nearest.
void PremultiplyPixels(uint8_t* pixels, size_t count);

}  // namespace tw
