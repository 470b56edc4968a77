#include <algorithm>
#include <cstddef>
#include <cstring>

#include "framework/gkro/render/ITexturePostLoadingProcessor.h"
#include "framework/gkro/render/ImageDecoder.h"

namespace tw {

bool MaskedTexturePostLoadingProcessor::ProcessPixels(uint8_t* pixels, int* width, int* height, int rowBytes,
                                                      int) {
    int half = *height / 2;
    *height = half;
    if (!pixels) return true;
    for (int y = 0; y < half; ++y) {
        uint8_t* upper = pixels + size_t(y) * rowBytes;
        const uint8_t* lower = pixels + size_t(y + half) * rowBytes;
        for (int x = 0; x < *width; ++x) upper[x * 4 + 3] = lower[x * 4];
        // The colour was decoded opaque: with its new alpha it is premultiplied as every texel
        // is, or the default blending would add the colour of a transparent texel.
        PremultiplyPixels(upper, size_t(*width));
    }
    return true;
}

bool ConvertToGreyScaleProcessor::ProcessPixels(uint8_t* pixels, int* width, int* height, int rowBytes, int) {
    if (!pixels) return true;
    for (int y = 0; y < *height; ++y) {
        uint8_t* p = pixels + size_t(y) * rowBytes;
        for (int x = 0; x < *width; ++x, p += 4) {
            bool black = p[0] == 0 && p[1] == 0 && p[2] == 0;
            bool white = p[0] == 255 && p[1] == 255 && p[2] == 255;
            if (black || white) continue;
            float grey = 0.11f * p[0] + 0.59f * p[1] + 0.3f * p[2];
            p[0] = p[1] = p[2] = static_cast<uint8_t>(std::min(255.0f, grey));
        }
    }
    return true;
}

}  // namespace tw

namespace {

// The marker pixel's value in each format, read as a little-endian word of the pixel's bytes.
uint32_t MarkerValue(int format) {
    switch (tw::ResolvePixelFormat(format)) {
        case tw::PixelFormatRGBA4444:
            return 15;  // R = G = B = 0, A = 15
        case tw::PixelFormatRGBA5551:
            return 1;
        case tw::PixelFormatAlpha8:
            return 255;
        case tw::PixelFormatRGB565:
        case tw::PixelFormatLuminance8:
            return 0;
        default:
            return 0xFF000000u;  // opaque black
    }
}

struct Line {
    const uint8_t* first;  // the line's first pixel
    int step;              // bytes from one pixel to the next along the line
    int count;             // pixels in the line
    int bytes;             // bytes per pixel
};

bool IsMarker(const Line& line, int i, uint32_t marker) {
    const uint8_t* p = line.first + std::ptrdiff_t(i) * line.step;
    uint32_t v = 0;
    for (int b = 0; b < line.bytes; ++b) v |= uint32_t(p[b]) << (8 * b);
    return v == marker;
}

// The run of markers from the second pixel on: its start i and its end j give (i - 1) and
// (count - j - 1). A line without a run, or whose run reaches its end, gives 0 and 0.
void ScanLine(const Line& line, uint32_t marker, int16_t* before, int16_t* after) {
    *before = *after = 0;
    int i = 1;
    while (i < line.count && !IsMarker(line, i, marker)) ++i;
    if (i >= line.count) return;
    int j = i;
    while (j < line.count && IsMarker(line, j, marker)) ++j;
    if (j >= line.count) return;
    *before = static_cast<int16_t>(i - 1);
    *after = static_cast<int16_t>(line.count - j - 1);
}

}  // namespace

bool G2D9PatchProcessor::ProcessConverted(uint8_t* pixels, int width, int height, int rowBytes, int format) {
    const uint32_t marker = MarkerValue(format);
    const int bytes = tw::GetPixelFormatInfo(format).bytesPerPixel;
    if (!pixels || width < 1 || height < 1) return false;
    const uint8_t* last = pixels + size_t(height - 1) * rowBytes;
    ScanLine({pixels, bytes, width, bytes}, marker, &left, &right);
    ScanLine({pixels, rowBytes, height, bytes}, marker, &top, &bottom);
    ScanLine({last, bytes, width, bytes}, marker, &padLeft, &padRight);
    ScanLine({pixels + size_t(width - 1) * bytes, rowBytes, height, bytes}, marker, &padTop, &padBottom);
    scanned_ = true;
    return true;
}

bool MaskedG2D9PatchProcessor::ProcessPixels(uint8_t* pixels, int* width, int* height, int rowBytes, int) {
    if (*height <= 1) return true;
    int half = *height / 2;
    *height = half;
    if (!pixels) return true;
    const int w = *width;
    for (int y = 0; y < half; ++y) {
        uint8_t* upper = pixels + size_t(y) * rowBytes;
        const uint8_t* lower = pixels + size_t(y + half) * rowBytes;
        for (int x = 0; x < w; ++x) {
            uint8_t mask = lower[x * 4];
            uint8_t* p = upper + x * 4;
            if (y == 0 || y == half - 1 || x == 0 || x == w - 1) {
                static const uint8_t kMarker[4] = {0, 0, 0, 255};
                static const uint8_t kClear[4] = {0, 0, 0, 0};
                std::memcpy(p, (mask & 0x80) ? kMarker : kClear, 4);
            } else {
                p[3] = mask;
                tw::PremultiplyPixels(p, 1);  // as for a masked picture
            }
        }
    }
    return true;
}
