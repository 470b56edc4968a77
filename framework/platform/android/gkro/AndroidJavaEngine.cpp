/*
 * Turns each audio operation into a static JNI call on the helper class, found by method name and
 * signature. Operations that take a path go through WithPath, which makes the Java string, runs
 * the call and frees the string; the others call AndroidHelper directly. The engine holds no state
 * of its own, so volumes, sound ids and the playing flag are asked of or handed to Java on each
 * call.
 */
#include "framework/platform/android/gkro/AndroidJavaEngine.h"

#include <jni.h>

#include "framework/platform/android/AndroidHelper.h"

namespace tw {
namespace platform {
namespace android {

namespace {

// A short name for the class path, which uses slashes between packages as JNI lookups require.
const char* const kClass = AndroidJavaEngine::kHelperClass;

// The path without its scheme as a local Java string, or null when it cannot be made.
jstring PathArgument(JNIEnv* env, const String& path) {
    if (!env || !AndroidJavaEngine::IsPlayablePath(path)) return nullptr;
    return AndroidHelper::JavaStringFromString(env, path.c_str() + AndroidJavaEngine::kSchemeLength);
}

// One static call with the path as its first argument (and any further ones); the Java string is
// deleted after the call. Nothing when the path is refused.
template <class Call>
auto WithPath(const String& path, Call call) -> decltype(call(jstring())) {
    JNIEnv* env = AndroidHelper::GetJNIEnv();
    jstring text = PathArgument(env, path);
    // Answers the zero value of the call's own result type, which is 0 for int. Returning here
    // also keeps a null environment from reaching DeleteLocalRef below.
    if (!text) return decltype(call(jstring()))();
    auto answer = call(text);
    // Local references otherwise last until control returns to Java, so a native loop that plays
    // many sounds would pile them up. The string must not be used after this point.
    env->DeleteLocalRef(text);
    return answer;
}

}  // namespace

AndroidJavaEngine::~AndroidJavaEngine() {
    // Runs when the owner of the engine is destroyed, so that object's lifetime decides when the
    // helper is ended.
    AndroidHelper::CallJavaObjectStaticMethodReturingVoid(kClass, "end", "()V");
}

void AndroidJavaEngine::preloadBackgroundMusic(const String& path) {
    WithPath(path, [](jstring p) {
        AndroidHelper::CallJavaObjectStaticMethodReturingVoid(kClass, "preloadBackgroundMusic",
                                                              "(Ljava/lang/String;)V", p);
        // WithPath stores the answer of the call in a variable, which cannot be void, so calls
        // without a result hand back a dummy 0.
        return 0;
    });
}

void AndroidJavaEngine::playBackgroundMusic(const String& path, bool loop) {
    WithPath(path, [loop](jstring p) {
        // The signature must match the arguments in order: a String, then Z for the boolean, with
        // V for no result.
        AndroidHelper::CallJavaObjectStaticMethodReturingVoid(
            kClass, "playBackgroundMusic", "(Ljava/lang/String;Z)V", p, static_cast<jboolean>(loop));
        return 0;
    });
}

void AndroidJavaEngine::stopBackgroundMusic(bool) {
    AndroidHelper::CallJavaObjectStaticMethodReturingVoid(kClass, "stopBackgroundMusic", "()V");
}

void AndroidJavaEngine::pauseBackgroundMusic() {
    AndroidHelper::CallJavaObjectStaticMethodReturingVoid(kClass, "pauseBackgroundMusic", "()V");
}

void AndroidJavaEngine::resumeBackgroundMusic() {
    AndroidHelper::CallJavaObjectStaticMethodReturingVoid(kClass, "resumeBackgroundMusic", "()V");
}

void AndroidJavaEngine::rewindBackgroundMusic() {
    AndroidHelper::CallJavaObjectStaticMethodReturingVoid(kClass, "rewindBackgroundMusic", "()V");
}

bool AndroidJavaEngine::isBackgroundMusicPlaying() {
    return AndroidHelper::CallJavaObjectStaticMethodReturingBool(kClass, "isBackgroundMusicPlaying", "()Z");
}

float AndroidJavaEngine::getBackgroundMusicVolume() {
    return AndroidHelper::CallJavaObjectStaticMethodReturingFloat(kClass, "getBackgroundMusicVolume", "()F");
}

void AndroidJavaEngine::setBackgroundMusicVolume(float volume) {
    // A float travels through a C variadic call as a double, so the value is widened here although
    // the Java parameter is a float (F).
    AndroidHelper::CallJavaObjectStaticMethodReturingVoid(kClass, "setBackgroundMusicVolume", "(F)V",
                                                          static_cast<double>(volume));
}

float AndroidJavaEngine::getEffectsVolume() {
    return AndroidHelper::CallJavaObjectStaticMethodReturingFloat(kClass, "getEffectsVolume", "()F");
}

void AndroidJavaEngine::setEffectsVolume(float volume) {
    AndroidHelper::CallJavaObjectStaticMethodReturingVoid(kClass, "setEffectsVolume", "(F)V",
                                                          static_cast<double>(volume));
}

int AndroidJavaEngine::playEffect(const String& path, bool loop, float pitch, float pan, float gain) {
    // Capturing by reference is sound because WithPath runs the lambda before it returns. The
    // signature reads as String, boolean, three floats for pitch, pan and gain, and an int result,
    // the sound id that the pause, resume and stop calls take.
    return WithPath(path, [&](jstring p) {
        return AndroidHelper::CallJavaObjectStaticMethodReturingInt(
            kClass, "playEffect", "(Ljava/lang/String;ZFFF)I", p, static_cast<jboolean>(loop),
            static_cast<double>(pitch), static_cast<double>(pan), static_cast<double>(gain));
    });
}

void AndroidJavaEngine::pauseEffect(int soundId) {
    AndroidHelper::CallJavaObjectStaticMethodReturingVoid(kClass, "pauseEffect", "(I)V",
                                                          static_cast<jint>(soundId));
}

void AndroidJavaEngine::pauseAllEffects() {
    AndroidHelper::CallJavaObjectStaticMethodReturingVoid(kClass, "pauseAllEffects", "()V");
}

void AndroidJavaEngine::resumeEffect(int soundId) {
    AndroidHelper::CallJavaObjectStaticMethodReturingVoid(kClass, "resumeEffect", "(I)V",
                                                          static_cast<jint>(soundId));
}

void AndroidJavaEngine::resumeAllEffects() {
    AndroidHelper::CallJavaObjectStaticMethodReturingVoid(kClass, "resumeAllEffects", "()V");
}

void AndroidJavaEngine::stopEffect(int soundId) {
    AndroidHelper::CallJavaObjectStaticMethodReturingVoid(kClass, "stopEffect", "(I)V",
                                                          static_cast<jint>(soundId));
}

void AndroidJavaEngine::stopAllEffects() {
    AndroidHelper::CallJavaObjectStaticMethodReturingVoid(kClass, "stopAllEffects", "()V");
}

int AndroidJavaEngine::preloadEffect(const String& path) {
    // The lambda returns the helper's int, so WithPath passes it on unchanged, or 0 for a refused
    // path.
    return WithPath(path, [](jstring p) {
        return AndroidHelper::CallJavaObjectStaticMethodReturingInt(kClass, "preloadEffect",
                                                                    "(Ljava/lang/String;)I", p);
    });
}

void AndroidJavaEngine::unloadEffect(const String& path) {
    // Unloading goes by path, not by sound id, and strips the scheme just as preloadEffect does,
    // so the same URL names the same file in both.
    WithPath(path, [](jstring p) {
        AndroidHelper::CallJavaObjectStaticMethodReturingVoid(kClass, "unloadEffect", "(Ljava/lang/String;)V",
                                                              p);
        return 0;
    });
}

}  // namespace android
}  // namespace platform
}  // namespace tw
