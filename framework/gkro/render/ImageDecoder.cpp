#include "framework/gkro/render/ImageDecoder.h"

#ifdef __ANDROID__
#include "framework/platform/android/AndroidBitmapDecoder.h"
#endif

namespace tw {

namespace {

ImageDecodeFunction g_decoder = nullptr;

bool PlatformDecode(const uint8_t* data, size_t length, DecodedImage* out) {
#ifdef __ANDROID__
    return platform::android::DecodeWithBitmapFactory(data, length, &out->width, &out->height, &out->pixels);
#else
    return DecodeImageWithLibraries(data, length, out);
#endif
}

}  // namespace

bool DecodeImage(const uint8_t* data, size_t length, DecodedImage* out) {
    *out = DecodedImage();
    if (!data || length == 0) return false;
    bool ok = g_decoder ? g_decoder(data, length, out) : PlatformDecode(data, length, out);
    // A decoder's word is not taken for the size: the pixels must hold what it claims.
    if (!ok || out->width <= 0 || out->height <= 0 ||
        out->pixels.size() != static_cast<size_t>(out->width) * static_cast<size_t>(out->height) * 4) {
        *out = DecodedImage();
        return false;
    }
    return true;
}

void SetImageDecoder(ImageDecodeFunction decoder) { g_decoder = decoder; }

void PremultiplyPixels(uint8_t* pixels, size_t count) {
    for (size_t i = 0; i < count; ++i, pixels += 4) {
        unsigned a = pixels[3];
        if (a == 255) continue;
        for (int c = 0; c < 3; ++c) {
            // round(v * a / 255) without division: exact for all 8-bit v and a.
            unsigned prod = pixels[c] * a + 128;
            pixels[c] = static_cast<uint8_t>((prod + (prod >> 8)) >> 8);
        }
    }
}

}  // namespace tw
