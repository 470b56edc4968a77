#pragma once

#include <android/bitmap.h>
#include <jni.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tw {
namespace platform {
namespace android {

// The NDK's native bitmap calls (libjnigraphics). On a device the table holds the NDK's own
// functions; elsewhere it is empty until a test fills it with stand-ins over its Java objects.
struct AndroidBitmapCalls {
    int (*getInfo)(JNIEnv* env, jobject bitmap, AndroidBitmapInfo* info);
    int (*lockPixels)(JNIEnv* env, jobject bitmap, void** pixels);
    int (*unlockPixels)(JNIEnv* env, jobject bitmap);
};

const AndroidBitmapCalls& GetAndroidBitmapCalls();
// Null restores the platform's table. The table is copied.
void SetAndroidBitmapCalls(const AndroidBitmapCalls* calls);

// Decodes an image file's bytes with "android/graphics/BitmapFactory" "decodeByteArray" and hands
// out its pixels as packed RGBA 8888 (as the bitmap holds them: premultiplied). RGB 565, RGBA 4444
// and A 8 bitmaps are widened (A 8: the value in all four bytes); other formats, a Java
// exception, no bitmap or a failed native call answer false. Every local reference is deleted and
// locked pixels are unlocked on every path.
bool DecodeWithBitmapFactory(JNIEnv* env, const uint8_t* data, size_t length, int* width, int* height,
                             std::vector<uint8_t>* pixels);
// The same on the calling thread's environment (false without a Java VM).
bool DecodeWithBitmapFactory(const uint8_t* data, size_t length, int* width, int* height,
                             std::vector<uint8_t>* pixels);

}  // namespace android
}  // namespace platform
}  // namespace tw
