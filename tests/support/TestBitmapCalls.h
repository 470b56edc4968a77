/*
 * Answers the bitmap info, lock and unlock calls through plain JNI access to a Java object's
 * fields. LockPixels stores the array and its elements in one process-wide state, and UnlockPixels
 * releases them from there, so one bitmap can be locked at a time and each successful lock needs
 * an unlock before the next.
 */
#pragma once

// The native bitmap calls over our Java Bitmap stand-in (platform/java/android/graphics): the
// info from its fields, the pixels from its byte array, held between lock and unlock. The counts
// show that every lock is undone.
//
//   SetAndroidBitmapCalls(&TestBitmapCalls());  ...  SetAndroidBitmapCalls(nullptr);

#include <jni.h>

#include "framework/platform/android/AndroidBitmapDecoder.h"

namespace tw {
namespace test {

// The counters rise only on successful calls; a refused lock or unlock leaves them unchanged.
struct TestBitmapLocks {
    jbyteArray array = nullptr;
    jbyte* elements = nullptr;
    int locks = 0;
    int unlocks = 0;
};

inline TestBitmapLocks& TestBitmapLockState() {
    static TestBitmapLocks locks;
    return locks;
}

namespace bitmap_calls {

inline int IntField(JNIEnv* env, jobject object, const char* name) {
    jclass cls = env->GetObjectClass(object);
    jint v = env->GetIntField(object, env->GetFieldID(cls, name, "I"));
    env->DeleteLocalRef(cls);
    return v;
}

inline int GetInfo(JNIEnv* env, jobject bitmap, AndroidBitmapInfo* info) {
    if (!bitmap || !info) return ANDROID_BITMAP_RESULT_BAD_PARAMETER;
    info->width = IntField(env, bitmap, "width");
    info->height = IntField(env, bitmap, "height");
    info->stride = IntField(env, bitmap, "rowBytes");
    info->format = IntField(env, bitmap, "nativeFormat");
    info->flags = 0;
    return ANDROID_BITMAP_RESULT_SUCCESS;
}

inline int LockPixels(JNIEnv* env, jobject bitmap, void** pixels) {
    TestBitmapLocks& l = TestBitmapLockState();
    // A non-null array means a lock is still held, so a second one is refused, even for another
    // bitmap.
    if (!bitmap || l.array) return ANDROID_BITMAP_RESULT_BAD_PARAMETER;
    jclass cls = env->GetObjectClass(bitmap);
    jobject array = env->GetObjectField(bitmap, env->GetFieldID(cls, "pixels", "[B"));
    env->DeleteLocalRef(cls);
    // A local reference would end when the native method returns to Java; the global one lasts
    // until the unlock.
    l.array = static_cast<jbyteArray>(env->NewGlobalRef(array));
    env->DeleteLocalRef(array);
    l.elements = env->GetByteArrayElements(l.array, nullptr);
    ++l.locks;
    *pixels = l.elements;
    return ANDROID_BITMAP_RESULT_SUCCESS;
}

inline int UnlockPixels(JNIEnv* env, jobject) {
    TestBitmapLocks& l = TestBitmapLockState();
    if (!l.array) return ANDROID_BITMAP_RESULT_BAD_PARAMETER;
    // JNI_ABORT frees the elements without copying them back, so if the VM handed out a copy,
    // changes made through the pointer do not reach the Java array.
    env->ReleaseByteArrayElements(l.array, l.elements, JNI_ABORT);
    env->DeleteGlobalRef(l.array);
    l.array = nullptr;
    l.elements = nullptr;
    ++l.unlocks;
    return ANDROID_BITMAP_RESULT_SUCCESS;
}

}  // namespace bitmap_calls

inline const platform::android::AndroidBitmapCalls& TestBitmapCalls() {
    static const platform::android::AndroidBitmapCalls calls = {
        bitmap_calls::GetInfo, bitmap_calls::LockPixels, bitmap_calls::UnlockPixels};
    return calls;
}

}  // namespace test
}  // namespace tw
