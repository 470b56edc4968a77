/*
 * Declares the functions that the Java virtual machine binds to the view's native methods by name.
 * Each name is "Java_", the package and class with dots turned into underscores, then the method,
 * so renaming the Java class, its package or a method means renaming the function here and in the
 * definitions. C linkage keeps the C++ compiler from altering these names. The second parameter is
 * the view object itself, as the methods are not static.
 */
#pragma once

#include <jni.h>

// The native methods of com.tarnwick.android.framework.game.view.NativeGLAppView.
extern "C" {
JNIEXPORT void JNICALL Java_com_tarnwick_android_framework_game_view_NativeGLAppView_init(JNIEnv*, jobject);
JNIEXPORT void JNICALL Java_com_tarnwick_android_framework_game_view_NativeGLAppView_destroy(JNIEnv*,
                                                                                             jobject);
JNIEXPORT void JNICALL Java_com_tarnwick_android_framework_game_view_NativeGLAppView_onStart(JNIEnv*,
                                                                                             jobject);
JNIEXPORT void JNICALL Java_com_tarnwick_android_framework_game_view_NativeGLAppView_onStop(JNIEnv*, jobject);
JNIEXPORT void JNICALL Java_com_tarnwick_android_framework_game_view_NativeGLAppView_onPause(JNIEnv*,
                                                                                             jobject);
JNIEXPORT void JNICALL Java_com_tarnwick_android_framework_game_view_NativeGLAppView_onResume(JNIEnv*,
                                                                                              jobject);
JNIEXPORT void JNICALL
Java_com_tarnwick_android_framework_game_view_NativeGLAppView_onSurfaceCreated(JNIEnv*, jobject);
JNIEXPORT void JNICALL Java_com_tarnwick_android_framework_game_view_NativeGLAppView_onSurfaceChanged(JNIEnv*,
                                                                                                      jobject,
                                                                                                      jint,
                                                                                                      jint);
JNIEXPORT void JNICALL Java_com_tarnwick_android_framework_game_view_NativeGLAppView_onDrawFrame(JNIEnv*,
                                                                                                 jobject);
// The three arrays run in parallel: index i of each describes the same pointer. They may be null
// or of unequal length, in which case only the entries present in all three are counted.
JNIEXPORT void JNICALL Java_com_tarnwick_android_framework_game_view_NativeGLAppView_onTouchEvent(
    JNIEnv*, jobject, jint pointerCount, jint action, jfloatArray x, jfloatArray y, jintArray pointerIds);
JNIEXPORT void JNICALL Java_com_tarnwick_android_framework_game_view_NativeGLAppView_onKeyDown(JNIEnv*,
                                                                                               jobject, jint);
JNIEXPORT void JNICALL Java_com_tarnwick_android_framework_game_view_NativeGLAppView_onKeyUp(JNIEnv*, jobject,
                                                                                             jint);
// The answer comes back through `out`, width first and then height; a null array is left alone.
JNIEXPORT void JNICALL Java_com_tarnwick_android_framework_game_view_NativeGLAppView_getRequiredLogicalSize(
    JNIEnv*, jobject, jfloatArray out);
}
