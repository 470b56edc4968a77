/*
 * Turns the bytes of an encoded picture into RGBA pixels by letting Android's Java decoder do the
 * work. The bytes are copied into a Java array, BitmapFactory makes a Bitmap from it, and the
 * bitmap's pixels are locked, converted row by row to four bytes each and unlocked again. The
 * native bitmap calls go through a replaceable table of function pointers, and decoding is refused
 * while an entry is null. Failure gives false with no pixels and a size of 0 by 0.
 */
#include "framework/platform/android/AndroidBitmapDecoder.h"

#include <climits>
#include <cstring>

#include "framework/platform/android/AndroidHelper.h"

namespace tw {
namespace platform {
namespace android {

namespace {

AndroidBitmapCalls PlatformCalls() {
#ifdef __ANDROID__
    return {AndroidBitmap_getInfo, AndroidBitmap_lockPixels, AndroidBitmap_unlockPixels};
#else
    return {nullptr, nullptr, nullptr};
#endif
}

AndroidBitmapCalls g_calls = PlatformCalls();

// Pictures larger than a texture can be are refused before their pixels are copied.
constexpr uint32_t kMaxSide = 4096;

int BytesPerPixel(int32_t format) {
    switch (format) {
        case ANDROID_BITMAP_FORMAT_RGBA_8888:
            return 4;
        case ANDROID_BITMAP_FORMAT_RGB_565:
        case ANDROID_BITMAP_FORMAT_RGBA_4444:
            return 2;
        case ANDROID_BITMAP_FORMAT_A_8:
            return 1;
        default:
            return 0;
    }
}

// Widens n bits to 8 by repeating the high bits in the low ones (0 stays 0, all ones become 255).
inline uint8_t Widen(unsigned value, int bits) {
    // For the 5-bit value 16, the shift by 3 gives 128, and 128 >> 5 adds 4, so the result is 132.
    unsigned v = value << (8 - bits);
    return static_cast<uint8_t>(v | (v >> bits));
}

void CopyRow(const uint8_t* src, int32_t format, uint32_t width, uint8_t* dst) {
    switch (format) {
        case ANDROID_BITMAP_FORMAT_RGBA_8888:
            std::memcpy(dst, src, size_t(width) * 4);
            break;
        case ANDROID_BITMAP_FORMAT_RGB_565:
            for (uint32_t x = 0; x < width; ++x, dst += 4) {
                // The pixel is stored low byte first: bytes 0x00 0xF8 make 0xF800, whose top five
                // bits are 31, so red widens to 255 while green and blue stay 0.
                unsigned p = src[2 * x] | (src[2 * x + 1] << 8);
                dst[0] = Widen(p >> 11, 5);
                dst[1] = Widen((p >> 5) & 63, 6);
                dst[2] = Widen(p & 31, 5);
                dst[3] = 255;
            }
            break;
        case ANDROID_BITMAP_FORMAT_RGBA_4444:
            for (uint32_t x = 0; x < width; ++x, dst += 4) {
                // Red sits in the top four bits and alpha in the lowest: 0xF08F gives red 255,
                // green 0, blue 136 (8 widened to 0x88) and alpha 255.
                unsigned p = src[2 * x] | (src[2 * x + 1] << 8);
                dst[0] = Widen(p >> 12, 4);
                dst[1] = Widen((p >> 8) & 15, 4);
                dst[2] = Widen((p >> 4) & 15, 4);
                dst[3] = Widen(p & 15, 4);
            }
            break;
        case ANDROID_BITMAP_FORMAT_A_8:
            for (uint32_t x = 0; x < width; ++x, dst += 4) std::memset(dst, src[x], 4);
            break;
    }
}

// Reads the locked bitmap's pixels into the packed RGBA buffer.
bool CopyPixels(JNIEnv* env, jobject bitmap, int* width, int* height, std::vector<uint8_t>* pixels) {
    AndroidBitmapInfo info;
    std::memset(&info, 0, sizeof info);
    if (g_calls.getInfo(env, bitmap, &info) != ANDROID_BITMAP_RESULT_SUCCESS) return false;
    int bpp = BytesPerPixel(info.format);
    // The side limits are tested before the stride, so the product cannot overflow: it is at most
    // 4096 * 4 = 16384. The stride may exceed the row's own bytes, but a smaller one would make
    // rows overlap.
    if (bpp == 0 || info.width == 0 || info.height == 0 || info.width > kMaxSide || info.height > kMaxSide ||
        info.stride < info.width * uint32_t(bpp))
        return false;
    void* locked = nullptr;
    if (g_calls.lockPixels(env, bitmap, &locked) != ANDROID_BITMAP_RESULT_SUCCESS) return false;
    if (locked) {
        // At the largest accepted size this is 4096 * 4096 * 4 = 64 MiB. Source rows advance by
        // the stride and target rows by width * 4, which drops any padding at the row ends.
        pixels->resize(size_t(info.width) * info.height * 4);
        const uint8_t* src = static_cast<const uint8_t*>(locked);
        for (uint32_t y = 0; y < info.height; ++y)
            CopyRow(src + size_t(y) * info.stride, info.format, info.width,
                    pixels->data() + size_t(y) * info.width * 4);
    }
    // A successful lock needs its unlock even when it gave a null address, so that case returns
    // only after this call.
    g_calls.unlockPixels(env, bitmap);
    if (!locked) return false;
    *width = static_cast<int>(info.width);
    *height = static_cast<int>(info.height);
    return true;
}

}  // namespace

const AndroidBitmapCalls& GetAndroidBitmapCalls() { return g_calls; }

void SetAndroidBitmapCalls(const AndroidBitmapCalls* calls) { g_calls = calls ? *calls : PlatformCalls(); }

bool DecodeWithBitmapFactory(JNIEnv* env, const uint8_t* data, size_t length, int* width, int* height,
                             std::vector<uint8_t>* pixels) {
    pixels->clear();
    *width = *height = 0;
    // Java array lengths are signed 32-bit, so a length above INT_MAX could not survive the casts
    // to jsize and jint below.
    if (!env || !data || length == 0 || length > INT_MAX) return false;
    if (!g_calls.getInfo || !g_calls.lockPixels || !g_calls.unlockPixels) return false;
    jbyteArray bytes = env->NewByteArray(static_cast<jsize>(length));
    // A failed allocation returns null with an OutOfMemoryError pending, which must be cleared
    // before further JNI calls.
    if (!bytes || AndroidHelper::ClearException(env)) {
        if (bytes) env->DeleteLocalRef(bytes);
        return false;
    }
    env->SetByteArrayRegion(bytes, 0, static_cast<jsize>(length), reinterpret_cast<const jbyte*>(data));
    if (AndroidHelper::ClearException(env)) {
        env->DeleteLocalRef(bytes);
        return false;
    }
    // The three arguments after the signature must match its "[BII": the array, the offset 0 and
    // the byte count.
    jobject bitmap = AndroidHelper::CallJavaObjectStaticMethodReturingObject(
        env, "android/graphics/BitmapFactory", "decodeByteArray", "([BII)Landroid/graphics/Bitmap;", bytes,
        jint(0), static_cast<jint>(length));
    bool ok = bitmap && CopyPixels(env, bitmap, width, height, pixels);
    if (!ok) {
        pixels->clear();
        *width = *height = 0;
    }
    if (bitmap) env->DeleteLocalRef(bitmap);
    env->DeleteLocalRef(bytes);
    return ok;
}

bool DecodeWithBitmapFactory(const uint8_t* data, size_t length, int* width, int* height,
                             std::vector<uint8_t>* pixels) {
    // Without a VM the environment is null, and the other overload still empties the outputs
    // before it answers false.
    return DecodeWithBitmapFactory(AndroidHelper::GetJNIEnv(), data, length, width, height, pixels);
}

}  // namespace android
}  // namespace platform
}  // namespace tw
