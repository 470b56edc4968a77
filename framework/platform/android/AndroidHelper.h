#pragma once

#include <jni.h>

#include <cstdarg>

#include "framework/core/StringT.h"

struct AAssetManager;

namespace tw {
namespace platform {
namespace android {

// The framework's bridge to the Java side: the Java VM, the application context and asset
// manager, the card, data and docs folders behind "vfs://", Java strings and Java calls.
//
// Every call that reaches Java checks each class and method look-up and the call itself; a
// pending Java exception is described and cleared, and the call answers 0, false, 0.0f, null or
// nothing. Without a Java VM (before the init entry) they answer the same.
class AndroidHelper {
  public:
    // Keeps the environment's VM (the first one seen) and global references to both objects;
    // a second call releases the references of the first. Caches the framework's Java classes
    // and the context's class loader, since threads attached from native code find only
    // system classes.
    static void Init(JNIEnv* env, jobject context, jobject assetManager);
    // Deletes the global references and forgets the VM.
    static void Finalize();

    // The calling thread's environment, attaching the thread when needed; a thread attached
    // here is detached when it ends. Null without a VM.
    static JNIEnv* GetJNIEnv();
    static JavaVM* GetJVM();
    static jobject GetApplicationContext();
    static jobject GetAssetManager();
    // Looked up from the Java asset manager at each call; null without one.
    static AAssetManager* GetNativeAssetManager();

    // The empty string for null; UTF-16 surrogate pairs become one 4-byte UTF-8 sequence.
    static String StringFromJavaString(JNIEnv* env, jstring text);
    static String StringFromJavaString(jstring text);
    // A new local Java string from UTF-8 text (invalid bytes become U+FFFD); null for null.
    static jstring JavaStringFromString(JNIEnv* env, const char* text);

    // Each folder ends in "/" once set; an empty one stays empty.
    static void SetDataPath(const String& path);
    static void SetDocsPath(const String& path);
    static void SetCardPath(const String& path);
    static String GetDataPath();
    static String GetDocsPath();
    static String GetCardPath();

    // The asset manager's "open" on the name: a local reference to the Java InputStream, or null.
    static jobject OpenAssetAsJavaStream(const char* name);
    static void CloseJavaStream(jobject stream);
    // The int field of that name; 0 when it does not exist.
    static int GetJavaObjectIntField(jobject object, const char* field);

    // Instance methods without arguments. The object result is a local reference.
    static jobject CallJavaObjectMethodReturingObject(JNIEnv* env, jobject object, const char* name,
                                                      const char* signature);
    static jobject CallJavaObjectMethodReturingObject(jobject object, const char* name,
                                                      const char* signature);
    static void CallJavaObjectMethodReturingVoid(JNIEnv* env, jobject object, const char* name);
    static void CallJavaObjectMethodReturingVoid(jobject object, const char* name);
    static int CallJavaObjectMethodReturingInt(JNIEnv* env, jobject object, const char* name);
    static int CallJavaObjectMethodReturingInt(jobject object, const char* name);

    // Static methods of a class named in the slash form ("com/tarnwick/.../AndroidRunLoop") with a
    // JNI signature and its arguments (floats travel as double through "...", as in JNI).
    static jobject CallJavaObjectStaticMethodReturingObjectV(JNIEnv* env, const char* className,
                                                             const char* methodName, const char* signature,
                                                             va_list args);
    static jobject CallJavaObjectStaticMethodReturingObject(JNIEnv* env, const char* className,
                                                            const char* methodName, const char* signature,
                                                            ...);
    static jobject CallJavaObjectStaticMethodReturingObject(const char* className, const char* methodName,
                                                            const char* signature, ...);
    static int CallJavaObjectStaticMethodReturingInt(const char* className, const char* methodName,
                                                     const char* signature, ...);
    static bool CallJavaObjectStaticMethodReturingBool(const char* className, const char* methodName,
                                                       const char* signature, ...);
    static float CallJavaObjectStaticMethodReturingFloat(const char* className, const char* methodName,
                                                         const char* signature, ...);
    static void CallJavaObjectStaticMethodReturingVoid(const char* className, const char* methodName,
                                                       const char* signature, ...);

    // The class of that name as a cached global reference (do not delete it), found through the
    // cached class loader when the thread's own look-up fails; null when absent.
    static jclass FindClass(JNIEnv* env, const char* className);
    // Describes and clears a pending exception; true when there was one.
    static bool ClearException(JNIEnv* env);
};

}  // namespace android
}  // namespace platform
}  // namespace tw
