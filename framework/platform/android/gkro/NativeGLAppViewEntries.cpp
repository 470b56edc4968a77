// The native methods of the Java GL view: thin adapters from JNI to NativeGLApplication.

#include "framework/platform/android/gkro/NativeGLAppViewEntries.h"

#include <jni.h>

#include <algorithm>

#include "framework/gkro/scene/TouchEvent.h"
#include "framework/platform/android/gkro/NativeGLApplication.h"

using tw::platform::android::GetTheApp;

namespace {

// Copies up to `capacity` elements of a Java array; answers how many it holds (0 for null).
int CopyFloats(JNIEnv* env, jfloatArray array, float* out, int capacity) {
    // A null array counts as empty, which also avoids asking JNI for the length of null.
    if (!array) return 0;
    // JNI throws when a region runs past the end of the array, and the output holds only
    // `capacity` elements, so the smaller of the two limits is used.
    int n = std::min(static_cast<int>(env->GetArrayLength(array)), capacity);
    env->GetFloatArrayRegion(array, 0, n, out);
    return n;
}

// The integer twin of CopyFloats, with the same limits and the same 0 for null.
int CopyInts(JNIEnv* env, jintArray array, int* out, int capacity) {
    if (!array) return 0;
    int n = std::min(static_cast<int>(env->GetArrayLength(array)), capacity);
    // The cast relies on int and jint both being 32 bits wide, as they are on Android.
    env->GetIntArrayRegion(array, 0, n, reinterpret_cast<jint*>(out));
    return n;
}

}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_com_tarnwick_android_framework_game_view_NativeGLAppView_init(JNIEnv* env,
                                                                                          jobject view) {
    // The view is handed over before OnInit, so initialisation can already rely on it. The `view`
    // argument is a local reference that ends with this native call; keeping it longer takes a
    // global reference.
    GetTheApp()->SetJavaView(env, view);
    GetTheApp()->OnInit();
}

JNIEXPORT void JNICALL Java_com_tarnwick_android_framework_game_view_NativeGLAppView_destroy(JNIEnv*,
                                                                                             jobject) {
    // Only passes the event on; the application object itself is not deleted here.
    GetTheApp()->OnDestroy();
}

JNIEXPORT void JNICALL Java_com_tarnwick_android_framework_game_view_NativeGLAppView_onStart(JNIEnv*,
                                                                                             jobject) {
    GetTheApp()->OnStart();
}

JNIEXPORT void JNICALL Java_com_tarnwick_android_framework_game_view_NativeGLAppView_onStop(JNIEnv*,
                                                                                            jobject) {
    GetTheApp()->OnStop();
}

JNIEXPORT void JNICALL Java_com_tarnwick_android_framework_game_view_NativeGLAppView_onPause(JNIEnv*,
                                                                                             jobject) {
    GetTheApp()->OnPause();
}

JNIEXPORT void JNICALL Java_com_tarnwick_android_framework_game_view_NativeGLAppView_onResume(JNIEnv*,
                                                                                              jobject) {
    GetTheApp()->OnResume();
}

JNIEXPORT void JNICALL
Java_com_tarnwick_android_framework_game_view_NativeGLAppView_onSurfaceCreated(JNIEnv*, jobject) {
    GetTheApp()->OnSurfaceCreated();
}

JNIEXPORT void JNICALL Java_com_tarnwick_android_framework_game_view_NativeGLAppView_onSurfaceChanged(
    JNIEnv*, jobject, jint width, jint height) {
    GetTheApp()->OnSurfaceChanged(width, height);
}

JNIEXPORT void JNICALL Java_com_tarnwick_android_framework_game_view_NativeGLAppView_onDrawFrame(JNIEnv*,
                                                                                                 jobject) {
    // There is no queue or thread switch in these adapters: the frame runs on the thread that Java
    // calls from, and GLApplication expects that to be the GL thread.
    GetTheApp()->OnDrawFrame();
}

JNIEXPORT void JNICALL Java_com_tarnwick_android_framework_game_view_NativeGLAppView_onTouchEvent(
    JNIEnv* env, jobject, jint pointerCount, jint action, jfloatArray xs, jfloatArray ys,
    jintArray pointerIds) {
    // The buffers start zeroed, so entries beyond the copied ones read as 0 and not as stack
    // garbage.
    float x[tw::TouchEvent::kMaxPoints] = {};
    float y[tw::TouchEvent::kMaxPoints] = {};
    int ids[tw::TouchEvent::kMaxPoints] = {};
    // Only what every array really holds is read.
    int n = CopyFloats(env, xs, x, tw::TouchEvent::kMaxPoints);
    // Each copy can only lower the count. With room for all, 3 xs, 2 ys and 3 ids give n = 2; a
    // null array gives n = 0.
    n = std::min(n, CopyFloats(env, ys, y, tw::TouchEvent::kMaxPoints));
    n = std::min(n, CopyInts(env, pointerIds, ids, tw::TouchEvent::kMaxPoints));
    // The pointer count reported by Java and the number of entries really copied are passed
    // separately, since they can differ. The call is made even when n is 0. The buffers live on
    // this stack frame, so their pointers are valid only during the call.
    GetTheApp()->OnTouchArrays(pointerCount, action, x, y, ids, n);
}

JNIEXPORT void JNICALL Java_com_tarnwick_android_framework_game_view_NativeGLAppView_onKeyDown(JNIEnv*,
                                                                                               jobject,
                                                                                               jint) {
    GetTheApp();
}

JNIEXPORT void JNICALL Java_com_tarnwick_android_framework_game_view_NativeGLAppView_onKeyUp(JNIEnv*, jobject,
                                                                                             jint) {
    GetTheApp();
}

JNIEXPORT void JNICALL Java_com_tarnwick_android_framework_game_view_NativeGLAppView_getRequiredLogicalSize(
    JNIEnv* env, jobject, jfloatArray out) {
    // The application is asked for its size even when there is no array to receive it.
    tw::LogicalViewSize size = GetTheApp()->RequireLogicalViewSize();
    if (!out) return;
    const float values[2] = {size.width, size.height};
    // Writes width at index 0 and height at index 1. An array of one element gets only the width,
    // an empty one gets nothing, and elements past the second keep their values.
    int n = std::min(static_cast<int>(env->GetArrayLength(out)), 2);
    env->SetFloatArrayRegion(out, 0, n, values);
}

}  // extern "C"
