/*
 * Checks how 8-bit RGBA colours are squeezed into each pixel format, singly through ConvertColor
 * and in a row through ConvertPixels. One table drives both paths, so a converted buffer has to
 * hold the same value that the single conversion returns. The GL description of the format is
 * checked from the same row.
 */
#include "framework/gkro/render/PixelFormat.h"

#include <gtest/gtest.h>

#include <cstring>

namespace tw {
namespace {

TEST(PixelFormatTest, ColourConversionPerFormat) {
    const uint32_t colour = PackRGBA(0xF0, 0x0F, 0x88, 0x7F);
    struct Case {
        int code;
        uint32_t expected;
        GLenum format, type;
        int bytes;
    };
    // Channels are cut to their top bits, not rounded: for RGB565, 0xF0 gives 30, 0x0F gives 3 and
    // 0x88 gives 17, and 30 << 11 | 3 << 5 | 17 is 0xF071.
    const Case cases[] = {
        {PixelFormatDefault, colour, GL_RGBA, GL_UNSIGNED_BYTE, 4},
        {PixelFormatRGBA8888, colour, GL_RGBA, GL_UNSIGNED_BYTE, 4},
        {PixelFormatRGBA4444, 0xF087, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 2},
        {PixelFormatRGB565, 0xF071, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 2},
        {PixelFormatRGBA5551, 0xF062, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, 2},
        {PixelFormatAlpha8, 0x7F, GL_ALPHA, GL_UNSIGNED_BYTE, 1},
        {PixelFormatLuminance8, 0x7F, GL_LUMINANCE, GL_UNSIGNED_BYTE, 1},
        {9, colour, GL_RGBA, GL_UNSIGNED_BYTE, 4},  // no such format: the default
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(ConvertColor(colour, c.code), c.expected);
        const PixelFormatInfo& info = GetPixelFormatInfo(c.code);
        EXPECT_EQ(info.format, c.format);
        EXPECT_EQ(info.type, c.type);
        EXPECT_EQ(info.bytesPerPixel, c.bytes);

        // In place over three pixels, packed from the start.
        uint8_t pixels[12] = {0xF0, 0x0F, 0x88, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xF0, 0x0F, 0x88, 0x7F};
        ConvertPixels(pixels, 3, c.code);
        for (int i : {0, 2}) {
            // Zeroed first because a 1- or 2-byte pixel fills only part of it; the comparison
            // counts on little-endian order.
            uint32_t got = 0;
            std::memcpy(&got, pixels + i * c.bytes, c.bytes);
            EXPECT_EQ(got, c.expected) << "pixel " << i;
        }
    }
}

TEST(PixelFormatTest, ExtremesKeepTheirTopBits) {
    EXPECT_EQ(ConvertColor(0xFFFFFFFF, PixelFormatRGBA4444), 0xFFFFu);
    EXPECT_EQ(ConvertColor(0xFFFFFFFF, PixelFormatRGB565), 0xFFFFu);
    EXPECT_EQ(ConvertColor(0xFFFFFFFF, PixelFormatRGBA5551), 0xFFFFu);
    // Only the top alpha bit survives: 0x80 sets it, 0x7F does not.
    EXPECT_EQ(ConvertColor(PackRGBA(0, 0, 0, 0x80), PixelFormatRGBA5551), 1u);
    EXPECT_EQ(ConvertColor(PackRGBA(0, 0, 0, 0x7F), PixelFormatRGBA5551), 0u);
}

}  // namespace
}  // namespace tw
