/*
 * Maps format codes to GL upload parameters and packs RGBA 8888 colours into the formats' own
 * bits. Table lookups and conversions go through ResolvePixelFormat, so even an out-of-range code
 * selects a valid format.
 */
#include "framework/gkro/render/PixelFormat.h"

#include <cstring>

namespace tw {

namespace {

// Rows must follow the code order from 1 without gaps, because the lookup takes row code - 1.
const PixelFormatInfo kFormats[] = {
    {PixelFormatRGBA8888, GL_RGBA, GL_UNSIGNED_BYTE, 4},
    {PixelFormatRGBA4444, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 2},
    {PixelFormatRGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 2},
    {PixelFormatRGBA5551, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, 2},
    {PixelFormatAlpha8, GL_ALPHA, GL_UNSIGNED_BYTE, 1},
    {PixelFormatLuminance8, GL_LUMINANCE, GL_UNSIGNED_BYTE, 1},
};

}  // namespace

int ResolvePixelFormat(int code) {
    // Higher bits are dropped first: 0x13 gives 3, RGB 565, while 0x17 gives 7, which has no
    // format and becomes RGBA 8888.
    code &= 0x0F;
    return (code >= PixelFormatRGBA8888 && code <= PixelFormatLuminance8) ? code : PixelFormatRGBA8888;
}

const PixelFormatInfo& GetPixelFormatInfo(int code) { return kFormats[ResolvePixelFormat(code) - 1]; }

uint32_t ConvertColor(uint32_t c, int code) {
    uint32_t r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF, a = c >> 24;
    switch (ResolvePixelFormat(code)) {
        case PixelFormatRGBA4444:
            return (r >> 4) << 12 | (g >> 4) << 8 | (b >> 4) << 4 | a >> 4;
        case PixelFormatRGB565:
            // Low bits are cut off, not rounded: r 255, g 128, b 8 give 31, 32 and 1, packed as
            // 0xFC01.
            return (r >> 3) << 11 | (g >> 2) << 5 | b >> 3;
        case PixelFormatRGBA5551:
            // The single alpha bit is set from alpha 128 up.
            return (r >> 3) << 11 | (g >> 3) << 6 | (b >> 3) << 1 | a >> 7;
        case PixelFormatAlpha8:
        case PixelFormatLuminance8:
            return a;
        default:
            return c;
    }
}

void ConvertPixels(uint8_t* pixels, size_t count, int code) {
    const PixelFormatInfo& info = GetPixelFormatInfo(code);
    if (info.bytesPerPixel == 4 || !pixels) return;
    // Front to back: pixel i's output (at most 2 bytes at 2i) never overtakes input 4i.
    for (size_t i = 0; i < count; ++i) {
        // All four bytes are read before anything is written, since pixel 0's output lands on its
        // own input.
        uint32_t c = PackRGBA(pixels[4 * i], pixels[4 * i + 1], pixels[4 * i + 2], pixels[4 * i + 3]);
        uint32_t converted = ConvertColor(c, code);
        if (info.bytesPerPixel == 2) {
            uint16_t half = static_cast<uint16_t>(converted);
            // Stored in the machine's byte order, which GL expects for its packed 16-bit types.
            std::memcpy(pixels + 2 * i, &half, 2);
        } else {
            pixels[i] = static_cast<uint8_t>(converted);
        }
    }
}

}  // namespace tw
