#pragma once

#include <GLES2/gl2.h>

#include <cstddef>
#include <cstdint>

namespace tw {

// Texture pixel formats by code (the low four bits of a byte).
enum PixelFormatCode {
    PixelFormatDefault = 0,  // stands for RGBA 8888
    PixelFormatRGBA8888 = 1,
    PixelFormatRGBA4444 = 2,
    PixelFormatRGB565 = 3,
    PixelFormatRGBA5551 = 4,
    PixelFormatAlpha8 = 5,
    PixelFormatLuminance8 = 6,
};

struct PixelFormatInfo {
    int code;  // the code it describes (never the default)
    GLenum format;
    GLenum type;
    int bytesPerPixel;
};

// The format of a code: 0 and codes without a format of their own mean RGBA 8888.
int ResolvePixelFormat(int code);
const PixelFormatInfo& GetPixelFormatInfo(int code);

// A 32-bit colour is held as bytes R, G, B, A in memory order (the word 0xAABBGGRR).
inline uint32_t PackRGBA(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | uint32_t(a) << 24;
}

// One colour in the texture format's own bits: 16-bit formats in the low half, 8-bit ones (alpha,
// luminance: both take the A byte) in the low byte, RGBA 8888 unchanged.
uint32_t ConvertColor(uint32_t rgba, int code);
// Converts `count` RGBA 8888 pixels in place to the format, packed from the start of the buffer
// (count × bytes per pixel bytes). Alpha 8 and luminance 8 keep each pixel's A byte.
void ConvertPixels(uint8_t* pixels, size_t count, int code);

}  // namespace tw
