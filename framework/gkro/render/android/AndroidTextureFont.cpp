/*
 * Draws glyphs for the cached font through a Java helper object. The constructor looks up the
 * helper's methods, creates it and keeps global references to it, its bitmap and a reusable char
 * array. RenderGlyphs cuts a request into batches; RenderBatch sends the characters to Java,
 * receives their advances and hands the bitmap's locked pixels to StoreRun. A null helper_ marks a
 * setup that did not complete, and rendering then does nothing.
 */
#include "framework/gkro/render/android/AndroidTextureFont.h"

#include <algorithm>

#include "framework/platform/android/AndroidBitmapDecoder.h"
#include "framework/platform/android/AndroidHelper.h"

using tw::platform::android::AndroidBitmapCalls;
using tw::platform::android::GetAndroidBitmapCalls;

const char AndroidTextureFont::kHelperClass[] = "com/tarnwick/android/framework/game/NativeFontHelper";

namespace {

// True (after describing and clearing it) when a Java exception is pending.
bool Failed(JNIEnv* env) {
    // Most JNI calls are not allowed while an exception is pending, so it is cleared before the
    // caller goes on, even if only to drop references.
    if (!env->ExceptionCheck()) return false;
    env->ExceptionDescribe();
    env->ExceptionClear();
    return true;
}

// Accepts null so that one cleanup sequence serves whichever step stopped the setup.
void DropLocal(JNIEnv* env, jobject object) {
    if (object) env->DeleteLocalRef(object);
}

}  // namespace

AndroidTextureFont::AndroidTextureFont(float size, const char* fontName)
    : AndroidTextureFont(tw::platform::android::AndroidHelper::GetJNIEnv(), size, fontName) {}

AndroidTextureFont::AndroidTextureFont(JNIEnv* env, float size, const char* fontName)
    : DynamicCachedTextureFontBase(kTextureSize, size, 0, 0, 0) {
    // The VM is kept rather than env, because a JNIEnv is valid only on its own thread.
    if (!env || env->GetJavaVM(&vm_) != JNI_OK) return;
    jclass cls = env->FindClass(kHelperClass);
    if (!cls || Failed(env)) return;
    jmethodID make = env->GetMethodID(cls, "<init>", "(Ljava/lang/String;FII)V");
    jmethodID ascentOf = make ? env->GetMethodID(cls, "getAscent", "()F") : nullptr;
    jmethodID descentOf = ascentOf ? env->GetMethodID(cls, "getDescent", "()F") : nullptr;
    jmethodID bitmapOf =
        descentOf ? env->GetMethodID(cls, "getBitmap", "()Landroid/graphics/Bitmap;") : nullptr;
    // Null is carried down the chain of lookups, so testing fillCache_ alone covers all five. The
    // signature takes a char array and an int and returns a float array.
    fillCache_ = bitmapOf ? env->GetMethodID(cls, "fillCache", "([CI)[F") : nullptr;
    if (!fillCache_ || Failed(env)) {
        env->DeleteLocalRef(cls);
        return;
    }
    jstring name = fontName ? env->NewStringUTF(fontName) : nullptr;
    jobject helper = nullptr, bitmap = nullptr;
    jcharArray chars = nullptr;
    float ascent = 0, descent = 0;
    // Each step runs only when the one before left no exception, and every exception is cleared.
    bool ok = !Failed(env);
    if (ok) {
        helper = env->NewObject(cls, make, name, jfloat(size), jint(Geometry().cellSize), jint(kBatch));
        ok = !Failed(env) && helper;
    }
    if (ok) {
        ascent = env->CallFloatMethod(helper, ascentOf);
        ok = !Failed(env);
    }
    if (ok) {
        descent = env->CallFloatMethod(helper, descentOf);
        ok = !Failed(env);
    }
    if (ok) {
        bitmap = env->CallObjectMethod(helper, bitmapOf);
        ok = !Failed(env) && bitmap;
    }
    if (ok) {
        chars = env->NewCharArray(kBatch);
        ok = !Failed(env) && chars;
    }
    if (ok) {
        // Local references do not outlive the native call, so later batches need global ones. They
        // are taken only after every step worked.
        helper_ = env->NewGlobalRef(helper);
        bitmap_ = env->NewGlobalRef(bitmap);
        chars_ = static_cast<jcharArray>(env->NewGlobalRef(chars));
        // The line height is the sum of the two, for example 18 + 5 = 23.
        SetFontMetrics(ascent + descent, ascent, descent);
    }
    DropLocal(env, chars);
    DropLocal(env, bitmap);
    DropLocal(env, helper);
    DropLocal(env, name);
    env->DeleteLocalRef(cls);
}

AndroidTextureFont::~AndroidTextureFont() {
    JNIEnv* env = Env();
    if (!env) return;
    if (chars_) env->DeleteGlobalRef(chars_);
    if (bitmap_) env->DeleteGlobalRef(bitmap_);
    if (helper_) env->DeleteGlobalRef(helper_);
}

// Answers null on a thread that is not attached to the VM; it does not attach it.
JNIEnv* AndroidTextureFont::Env() const {
    JNIEnv* env = nullptr;
    if (!vm_ || vm_->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) return nullptr;
    return env;
}

void AndroidTextureFont::RenderGlyphs(const uint32_t* codePoints, const uint16_t* cells, int count) {
    if (!helper_ || count <= 0 || !codePoints || !cells) return;
    JNIEnv* env = Env();
    if (!env || !EnsureTexture()) return;
    // A count of 70 gives batches of 32, 32 and 6.
    for (int first = 0; first < count; first += kBatch)
        RenderBatch(env, codePoints + first, cells + first, std::min<int>(kBatch, count - first));
}

void AndroidTextureFont::RenderBatch(JNIEnv* env, const uint32_t* codePoints, const uint16_t* cells,
                                     int count) {
    const AndroidBitmapCalls& calls = GetAndroidBitmapCalls();
    if (!calls.getInfo || !calls.lockPixels || !calls.unlockPixels) return;
    jchar chars[kBatch];
    // The cache holds code points up to U+FFFF only, so each is one Java char.
    for (int k = 0; k < count; ++k)
        chars[k] = static_cast<jchar>(codePoints[k] <= 0xFFFF ? codePoints[k] : 0);
    env->SetCharArrayRegion(chars_, 0, count, chars);
    if (Failed(env)) return;
    jfloatArray result =
        static_cast<jfloatArray>(env->CallObjectMethod(helper_, fillCache_, chars_, jint(count)));
    if (Failed(env) || !result) {
        DropLocal(env, result);
        return;
    }
    // A shorter answer leaves the missing glyphs without width.
    float advances[kBatch] = {0};
    // Bounds the copy by both the Java array and the local buffer: 5 floats for 8 characters fill
    // 5 advances and leave 3 at zero.
    jsize given = std::min<jsize>(env->GetArrayLength(result), count);
    env->GetFloatArrayRegion(result, 0, given, advances);
    env->DeleteLocalRef(result);
    if (Failed(env)) return;
    AndroidBitmapInfo info{};
    void* pixels = nullptr;
    // StoreRun gets the stride separately from the width, since rows may be padded; a row must
    // hold at least 4 bytes per pixel.
    if (calls.getInfo(env, bitmap_, &info) != ANDROID_BITMAP_RESULT_SUCCESS ||
        info.format != ANDROID_BITMAP_FORMAT_RGBA_8888 || info.width > 32767 || info.height > 32767 ||
        info.stride < info.width * 4)
        return;
    // Once the lock succeeds there must be no return before unlockPixels.
    if (calls.lockPixels(env, bitmap_, &pixels) != ANDROID_BITMAP_RESULT_SUCCESS) return;
    if (pixels)
        StoreRun(cells, advances, count, static_cast<const uint8_t*>(pixels), int(info.width),
                 int(info.height), int(info.stride));
    calls.unlockPixels(env, bitmap_);
}
