/*
 * Connects the native framework to the Java side of an Android app. The init entry stores the VM,
 * global references and folder paths, loads the framework's classes into a cache, and registers
 * the asset opener and log sink. Later calls obtain the thread's environment from the VM,
 * attaching the thread if necessary, then look up a class and method, call it and clear any Java
 * exception before the result is used. One mutex guards the shared references, cache and paths,
 * while the VM pointer is atomic. It is not recursive, so code that holds it must not call the
 * getters or the class look-up.
 */
#include "framework/platform/android/AndroidHelper.h"

#include <android/asset_manager_jni.h>
#include <android/log.h>
#include <pthread.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "framework/core/Log.h"
#include "framework/io/PlatformFiles.h"
#include "framework/platform/android/AssetFile.h"

namespace tw {
namespace platform {
namespace android {

namespace {

// Read without g_mutex by any thread that asks for an environment. Init sets it only while it is
// null, and Finalize puts null back.
std::atomic<JavaVM*> g_vm{nullptr};

// Guards the references, the class cache and the folder paths. They are written at start-up;
// the lock keeps a second init from tearing a reader.
std::mutex g_mutex;
jobject g_context = nullptr;
jobject g_assetManager = nullptr;
jobject g_classLoader = nullptr;
// A method ID is not a reference: it is simply set to null, never deleted, and belongs with
// g_classLoader, so both are replaced together.
jmethodID g_loadClass = nullptr;
// Keyed by the slash form of the name. The map owns the global references, and FindClass hands out
// the same handles, so they last until the next Init or Finalize.
std::map<std::string, jclass> g_classes;
// Stored with their closing slash. Neither a second Init nor Finalize clears them.
String g_cardPath, g_dataPath, g_docsPath;

// The framework's own classes, cached at init on the Java thread that calls it.
const char* const kFrameworkClasses[] = {
    "com/tarnwick/android/framework/game/AndroidHelper",
    "com/tarnwick/android/framework/game/AndroidRunLoop",
    "com/tarnwick/android/framework/game/NativeFontHelper",
    "com/tarnwick/android/framework/game/AndroidAudioHelper",
};

pthread_once_t g_detachKeyOnce = PTHREAD_ONCE_INIT;
pthread_key_t g_detachKey;

// Runs when a thread that GetJNIEnv attached ends.
void DetachEndingThread(void* vm) { static_cast<JavaVM*>(vm)->DetachCurrentThread(); }
// pthread runs the destructor only for threads whose value under this key is not null. GetJNIEnv
// sets it just for threads it attached itself, so threads owned by Java are never detached here.
void MakeDetachKey() { pthread_key_create(&g_detachKey, DetachEndingThread); }

// Without describing: for look-ups that may fail by design.
bool ClearQuietly(JNIEnv* env) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

String WithSlash(const String& path) {
    String result(path);
    // "/data/app" becomes "/data/app/". An empty path is left alone because a lone slash would
    // name the root folder.
    if (!result.IsEmpty() && result.c_str()[result.Length() - 1] != '/') result += "/";
    return result;
}

String ReadLocked(const String& s) {
    // The parameter is a reference so that the copy for the caller is made while the lock is held;
    // passed by value, the string would be copied before the lock.
    std::lock_guard<std::mutex> lock(g_mutex);
    return s;
}

jobject ReadLocked(const jobject& ref) {
    // Only the handle is copied, with no new reference. It belongs to the globals above and is
    // good until the next Init or Finalize.
    std::lock_guard<std::mutex> lock(g_mutex);
    return ref;
}

// The class loader of the context's class (or of the framework's helper class): a global
// reference, or null.
jobject FindClassLoader(JNIEnv* env, jobject context) {
    // A null context leaves cls null, which makes the loop below skip its first attempt and go on
    // to the helper class.
    jclass cls = context ? env->GetObjectClass(context) : nullptr;
    jclass classClass = env->FindClass("java/lang/Class");
    if (!classClass) {
        ClearQuietly(env);
        if (cls) env->DeleteLocalRef(cls);
        return nullptr;
    }
    jmethodID getClassLoader = env->GetMethodID(classClass, "getClassLoader", "()Ljava/lang/ClassLoader;");
    if (!getClassLoader) ClearQuietly(env);
    jobject loader = nullptr;
    // The first attempt asks the context's class. If that gives no loader or throws, the second
    // asks the framework's helper class, which the Java thread calling Init can normally find by
    // itself.
    for (int attempt = 0; attempt < 2 && getClassLoader && !loader; ++attempt) {
        if (attempt == 1) {
            if (cls) env->DeleteLocalRef(cls);
            cls = env->FindClass(kFrameworkClasses[0]);
            if (!cls) ClearQuietly(env);
        }
        if (!cls) continue;
        // getClassLoader is a method of java.lang.Class, so the class object itself is the
        // receiver here.
        loader = env->CallObjectMethod(cls, getClassLoader);
        if (ClearQuietly(env)) loader = nullptr;
    }
    if (cls) env->DeleteLocalRef(cls);
    env->DeleteLocalRef(classClass);
    if (!loader) return nullptr;
    jobject global = env->NewGlobalRef(loader);
    env->DeleteLocalRef(loader);
    return global;
}

// Looks in the cache first, then asks the thread's own FindClass, then the application's class
// loader, and caches what it finds. The describe flag only decides whether a final failure is
// logged or cleared silently.
jclass FindClassImpl(JNIEnv* env, const char* className, bool describe) {
    if (!env || !className || !*className) return nullptr;
    jobject loader;
    jmethodID loadClass;
    {
        // The lock covers the cache look-up and the copying of the loader pair, and ends before
        // any Java call. Loading a class can run Java code, which would deadlock if it came back
        // here while the mutex was held.
        std::lock_guard<std::mutex> lock(g_mutex);
        auto it = g_classes.find(className);
        if (it != g_classes.end()) return it->second;
        loader = g_classLoader;
        loadClass = g_loadClass;
    }
    jclass local = env->FindClass(className);
    if (!local) {
        // A thread attached from native code sees only the system classes: ask the
        // application's class loader, which wants the dotted name.
        if (!loader || !loadClass) {
            if (describe)
                AndroidHelper::ClearException(env);
            else
                ClearQuietly(env);
            return nullptr;
        }
        // The failed FindClass left an exception pending, and it must go before the next JNI
        // calls. It is expected on native threads, so it is not logged even when describe is set.
        ClearQuietly(env);
        std::string dotted(className);
        // "java/lang/Class" becomes "java.lang.Class".
        for (char& c : dotted)
            if (c == '/') c = '.';
        jstring name = env->NewStringUTF(dotted.c_str());
        if (!name) {
            ClearQuietly(env);
            return nullptr;
        }
        local = static_cast<jclass>(env->CallObjectMethod(loader, loadClass, name));
        bool failed = describe ? AndroidHelper::ClearException(env) : ClearQuietly(env);
        env->DeleteLocalRef(name);
        if (failed || !local) return nullptr;
    }
    // A local reference is valid only on this thread and for a limited time, so the cache needs a
    // global one.
    jclass global = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    if (!global) return nullptr;
    std::lock_guard<std::mutex> lock(g_mutex);
    // Two threads may both have missed the cache and loaded the same class. The first entry stays;
    // the later thread deletes its own reference and returns the stored one, so every caller
    // shares the handle the map owns.
    auto inserted = g_classes.emplace(className, global);
    if (!inserted.second) {
        env->DeleteGlobalRef(global);
        return inserted.first->second;
    }
    return global;
}

// Deletes the references and the cache; called with g_mutex held.
void ReleaseReferencesLocked(JNIEnv* env) {
    if (g_context) env->DeleteGlobalRef(g_context);
    if (g_assetManager) env->DeleteGlobalRef(g_assetManager);
    if (g_classLoader) env->DeleteGlobalRef(g_classLoader);
    for (auto& entry : g_classes) env->DeleteGlobalRef(entry.second);
    g_classes.clear();
    // Cleared along with the deletion so that a second release does not delete the same references
    // again.
    g_context = g_assetManager = g_classLoader = nullptr;
    g_loadClass = nullptr;
}

// Writes one code point in one to four bytes: U+20AC takes the three-byte branch and becomes E2 82
// AC. Surrogates are not filtered here; StringFromJavaString replaces lone ones beforehand.
void AppendUtf8(std::string& out, unsigned cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// One code point from UTF-8; an invalid or cut sequence gives U+FFFD and consumes one byte.
unsigned NextCodePoint(const unsigned char*& p) {
    // The pointer moves past the first byte at once, so each early U+FFFD return below has
    // consumed exactly that byte. The caller must stop at the terminating zero itself.
    unsigned c = *p++;
    if (c < 0x80) return c;
    // The number of continuation bytes, judged from the lead byte. Stray continuation bytes and C0
    // or C1 give -1; F5 and above come out as 2 here and are rejected by the next line.
    int extra = c >= 0xF0 && c < 0xF5 ? 3 : c >= 0xE0 ? 2 : c >= 0xC2 && c < 0xE0 ? 1 : -1;
    if (extra < 0 || c >= 0xF5) return 0xFFFD;
    // The mask keeps the lead byte's payload: five bits for one extra byte, four for two, three
    // for three. E2 82 AC starts with 2, then grows to 0x82 and to 0x20AC.
    unsigned cp = c & (0x3F >> extra);
    const unsigned char* q = p;
    for (int i = 0; i < extra; ++i, ++q) {
        // The terminating zero also fails this test, so a sequence cut off by the end of the text
        // is never read past it.
        if ((*q & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (*q & 0x3F);
    }
    static const unsigned kMin[] = {0, 0x80, 0x800, 0x10000};
    // Refuses overlong forms, values beyond Unicode's range and encoded surrogates. E0 80 80, for
    // example, decodes to 0, which is below the 0x800 that three bytes must reach.
    if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) return 0xFFFD;
    p = q;
    return cp;
}

// Lets the framework's file layer reach the folders and packaged assets. It holds no state of its
// own, so each call sees the current paths and asset manager.
class AndroidPlatformFiles : public IPlatformFiles {
  public:
    String GetCardPath() override { return AndroidHelper::GetCardPath(); }
    String GetDataPath() override { return AndroidHelper::GetDataPath(); }
    String GetDocsPath() override { return AndroidHelper::GetDocsPath(); }
    IFile* OpenAsset(const char* name, int mode) override {
        AAssetManager* manager = AndroidHelper::GetNativeAssetManager();
        if (!manager) return nullptr;
        // Random mode tells the asset manager that reads may jump back and forth in the asset.
        AAsset* asset = AAssetManager_open(manager, name, AASSET_MODE_RANDOM);
        return asset ? new AssetFile(asset, mode) : nullptr;
    }
};

// Registered by address in Init, so it has static lifetime; a repeated Init registers the same
// object again.
AndroidPlatformFiles g_platformFiles;

void AndroidLogSink(int priority, const char* tag, const char* text) {
    // The priority is passed on unchanged, so it has to be one of Android's own log priorities.
    __android_log_write(priority, tag, text);
}

// The shared path of the int, bool, float and void static calls. The invoke function makes the one
// typed JNI call, and any failure before or during it yields the fallback. It works on the calling
// thread's own environment.
template <class R, class Invoke>
R CallStatic(const char* className, const char* methodName, const char* signature, va_list args, R fallback,
             Invoke invoke) {
    JNIEnv* env = AndroidHelper::GetJNIEnv();
    if (!env || !methodName || !signature) return fallback;
    jclass cls = AndroidHelper::FindClass(env, className);
    if (!cls) return fallback;
    jmethodID method = env->GetStaticMethodID(cls, methodName, signature);
    if (!method) {
        AndroidHelper::ClearException(env);
        return fallback;
    }
    R result = invoke(env, cls, method, args);
    // After a Java exception the returned value has no meaning, so the check comes before the
    // result is handed out.
    if (AndroidHelper::ClearException(env)) return fallback;
    return result;
}

// The method of the object's class, or null (the failed look-up described and cleared).
jmethodID InstanceMethod(JNIEnv* env, jobject object, const char* name, const char* signature) {
    if (!env || !object || !name || !signature) return nullptr;
    // This is the object's runtime class, so methods it inherits or overrides are found too. The
    // ID outlives the deleted class reference because the object keeps its class loaded.
    jclass cls = env->GetObjectClass(object);
    if (!cls) return nullptr;
    jmethodID method = env->GetMethodID(cls, name, signature);
    env->DeleteLocalRef(cls);
    if (!method) AndroidHelper::ClearException(env);
    return method;
}

}  // namespace

void AndroidHelper::Init(JNIEnv* env, jobject context, jobject assetManager) {
    if (!env) return;
    if (!g_vm.load()) {
        JavaVM* vm = nullptr;
        if (env->GetJavaVM(&vm) == JNI_OK && vm) {
            JavaVM* none = nullptr;
            // If two threads get here together, only the one that still finds null stores its VM;
            // the other leaves the stored value alone.
            g_vm.compare_exchange_strong(none, vm);
        }
    }
    // New global references are made before the old ones are released. The arguments may be the
    // very handles that GetApplicationContext and GetAssetManager returned, which the release
    // below deletes.
    jobject newContext = context ? env->NewGlobalRef(context) : nullptr;
    jobject newAssetManager = assetManager ? env->NewGlobalRef(assetManager) : nullptr;
    jobject loader = FindClassLoader(env, context);
    jmethodID loadClass = nullptr;
    if (loader) {
        jclass loaderClass = env->FindClass("java/lang/ClassLoader");
        if (loaderClass) {
            loadClass = env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
            env->DeleteLocalRef(loaderClass);
        }
        // Covers both a missing loader class and a missing method, as each leaves an exception
        // pending.
        if (!loadClass) ClearQuietly(env);
    }
    {
        // Release and replacement happen under one lock, so a class look-up never pairs the old
        // loader with the new method ID.
        std::lock_guard<std::mutex> lock(g_mutex);
        ReleaseReferencesLocked(env);
        g_context = newContext;
        g_assetManager = newAssetManager;
        g_classLoader = loader;
        g_loadClass = loadClass;
    }
    // Must follow the swap, which empties the cache, and must run outside its lock, since
    // FindClassImpl takes the mutex itself. A class that is absent is skipped silently.
    for (const char* name : kFrameworkClasses) FindClassImpl(env, name, false);
    SetPlatformFiles(&g_platformFiles);
    SetLogSink(&AndroidLogSink);
}

void AndroidHelper::Finalize() {
    // Needs the VM, so this comes before the pointer is cleared. Without an environment nothing is
    // released.
    JNIEnv* env = GetJNIEnv();
    if (!env) return;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        ReleaseReferencesLocked(env);
    }
    // From here on GetJNIEnv answers null until another Init stores a VM. The registered file
    // layer and log sink stay in place.
    g_vm.store(nullptr);
}

JNIEnv* AndroidHelper::GetJNIEnv() {
    JavaVM* vm = g_vm.load();
    if (!vm) return nullptr;
    JNIEnv* env = nullptr;
    // A thread that is already attached gets its environment here, with nothing to undo later.
    // Only JNI_EDETACHED leads on to attaching; any other error gives null.
    jint rc = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (rc == JNI_OK) return env;
    if (rc != JNI_EDETACHED) return nullptr;
#ifdef __ANDROID__
    // The NDK declares this parameter as JNIEnv**, other JNI headers as void**, hence the two
    // forms.
    if (vm->AttachCurrentThread(&env, nullptr) != JNI_OK) return nullptr;
#else
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) return nullptr;
#endif
    // The key must exist before a value is stored under it. The non-null VM arms the detach at
    // thread end, and storing the pointer itself keeps that working after Finalize has cleared
    // g_vm.
    pthread_once(&g_detachKeyOnce, MakeDetachKey);
    pthread_setspecific(g_detachKey, vm);
    return env;
}

JavaVM* AndroidHelper::GetJVM() { return g_vm.load(); }
jobject AndroidHelper::GetApplicationContext() { return ReadLocked(g_context); }
jobject AndroidHelper::GetAssetManager() { return ReadLocked(g_assetManager); }

AAssetManager* AndroidHelper::GetNativeAssetManager() {
    JNIEnv* env = GetJNIEnv();
    jobject manager = GetAssetManager();
    if (!env || !manager) return nullptr;
    // The native pointer is valid only while the Java asset manager is alive, which the global
    // reference in g_assetManager ensures.
    return AAssetManager_fromJava(env, manager);
}

String AndroidHelper::StringFromJavaString(JNIEnv* env, jstring text) {
    if (!env || !text) return String();
    jsize n = env->GetStringLength(text);
    if (n <= 0) return String();
    // Works from UTF-16 units because JNI's own UTF functions use a modified UTF-8, in which a
    // character above U+FFFF takes two three-byte sequences.
    std::vector<jchar> units(static_cast<size_t>(n));
    env->GetStringRegion(text, 0, n, units.data());
    if (ClearException(env)) return String();
    std::string out;
    // A single unit needs at most three bytes and a surrogate pair four for its two units, so the
    // text never outgrows this.
    out.reserve(static_cast<size_t>(n) * 3);
    for (jsize i = 0; i < n; ++i) {
        unsigned c = units[static_cast<size_t>(i)];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < n && units[static_cast<size_t>(i) + 1] >= 0xDC00 &&
            units[static_cast<size_t>(i) + 1] < 0xE000) {
            // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The increment
            // inside the expression consumes the second unit, so the loop does not meet it again
            // as a lone surrogate.
            c = 0x10000 + ((c - 0xD800) << 10) + (units[static_cast<size_t>(++i)] - 0xDC00);
        } else if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD;  // a lone surrogate
        }
        AppendUtf8(out, c);
    }
    return String(out.data(), static_cast<int>(out.size()));
}

String AndroidHelper::StringFromJavaString(jstring text) { return StringFromJavaString(GetJNIEnv(), text); }

jstring AndroidHelper::JavaStringFromString(JNIEnv* env, const char* text) {
    if (!env || !text) return nullptr;
    std::vector<jchar> units;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    // Reads up to the first zero byte. The result is built as UTF-16 because NewStringUTF expects
    // modified UTF-8 rather than the standard form.
    while (*p) {
        unsigned cp = NextCodePoint(p);
        if (cp >= 0x10000) {
            // The reverse of the joining above: 0x1F600 - 0x10000 = 0xF600, whose upper ten bits
            // give D83D and lower ten bits DE00.
            cp -= 0x10000;
            units.push_back(static_cast<jchar>(0xD800 + (cp >> 10)));
            units.push_back(static_cast<jchar>(0xDC00 + (cp & 0x3FF)));
        } else {
            units.push_back(static_cast<jchar>(cp));
        }
    }
    jstring result = env->NewString(units.data(), static_cast<jsize>(units.size()));
    if (ClearException(env)) return nullptr;
    return result;
}

void AndroidHelper::SetDataPath(const String& path) {
    // The slash is added before the lock is taken, so only the assignment holds up other threads.
    String p = WithSlash(path);
    std::lock_guard<std::mutex> lock(g_mutex);
    g_dataPath = p;
}

void AndroidHelper::SetDocsPath(const String& path) {
    String p = WithSlash(path);
    std::lock_guard<std::mutex> lock(g_mutex);
    g_docsPath = p;
}

void AndroidHelper::SetCardPath(const String& path) {
    String p = WithSlash(path);
    std::lock_guard<std::mutex> lock(g_mutex);
    g_cardPath = p;
}

String AndroidHelper::GetDataPath() { return ReadLocked(g_dataPath); }
String AndroidHelper::GetDocsPath() { return ReadLocked(g_docsPath); }
String AndroidHelper::GetCardPath() { return ReadLocked(g_cardPath); }

jobject AndroidHelper::OpenAssetAsJavaStream(const char* name) {
    JNIEnv* env = GetJNIEnv();
    jobject manager = GetAssetManager();
    if (!env || !manager || !name) return nullptr;
    jmethodID open = InstanceMethod(env, manager, "open", "(Ljava/lang/String;)Ljava/io/InputStream;");
    if (!open) return nullptr;
    jstring javaName = JavaStringFromString(env, name);
    if (!javaName) return nullptr;
    // The Java method throws for an asset it cannot open; the exception is cleared below and
    // becomes a null result.
    jobject stream = env->CallObjectMethod(manager, open, javaName);
    bool failed = ClearException(env);
    env->DeleteLocalRef(javaName);
    if (failed) {
        if (stream) env->DeleteLocalRef(stream);
        return nullptr;
    }
    return stream;
}

// Closes the stream but keeps the reference: the caller still has to delete the local reference it
// got from OpenAssetAsJavaStream.
void AndroidHelper::CloseJavaStream(jobject stream) { CallJavaObjectMethodReturingVoid(stream, "close"); }

int AndroidHelper::GetJavaObjectIntField(jobject object, const char* field) {
    JNIEnv* env = GetJNIEnv();
    if (!env || !object || !field) return 0;
    jclass cls = env->GetObjectClass(object);
    if (!cls) return 0;
    // The type "I" is part of the look-up, so a field of the right name but another type counts as
    // missing and gives 0.
    jfieldID id = env->GetFieldID(cls, field, "I");
    env->DeleteLocalRef(cls);
    if (!id) {
        ClearException(env);
        return 0;
    }
    return env->GetIntField(object, id);
}

jobject AndroidHelper::CallJavaObjectMethodReturingObject(JNIEnv* env, jobject object, const char* name,
                                                          const char* signature) {
    jmethodID method = InstanceMethod(env, object, name, signature);
    if (!method) return nullptr;
    // No arguments are passed, so the signature must have an empty parameter list, as in
    // "()Ljava/lang/String;".
    jobject result = env->CallObjectMethod(object, method);
    if (ClearException(env)) {
        if (result) env->DeleteLocalRef(result);
        return nullptr;
    }
    return result;
}

jobject AndroidHelper::CallJavaObjectMethodReturingObject(jobject object, const char* name,
                                                          const char* signature) {
    return CallJavaObjectMethodReturingObject(GetJNIEnv(), object, name, signature);
}

void AndroidHelper::CallJavaObjectMethodReturingVoid(JNIEnv* env, jobject object, const char* name) {
    jmethodID method = InstanceMethod(env, object, name, "()V");
    if (!method) return;
    env->CallVoidMethod(object, method);
    ClearException(env);
}

void AndroidHelper::CallJavaObjectMethodReturingVoid(jobject object, const char* name) {
    CallJavaObjectMethodReturingVoid(GetJNIEnv(), object, name);
}

int AndroidHelper::CallJavaObjectMethodReturingInt(JNIEnv* env, jobject object, const char* name) {
    jmethodID method = InstanceMethod(env, object, name, "()I");
    if (!method) return 0;
    jint result = env->CallIntMethod(object, method);
    // 0 can therefore mean either a failed call or a method that really returned 0.
    return ClearException(env) ? 0 : result;
}

int AndroidHelper::CallJavaObjectMethodReturingInt(jobject object, const char* name) {
    return CallJavaObjectMethodReturingInt(GetJNIEnv(), object, name);
}

// Has its own copy of the steps in CallStatic because it works on the environment the caller
// passes and must delete an object result after an exception. The result is a local reference for
// the caller to delete. The caller also starts and ends the argument list.
jobject AndroidHelper::CallJavaObjectStaticMethodReturingObjectV(JNIEnv* env, const char* className,
                                                                 const char* methodName,
                                                                 const char* signature, va_list args) {
    if (!env || !methodName || !signature) return nullptr;
    jclass cls = FindClass(env, className);
    if (!cls) return nullptr;
    jmethodID method = env->GetStaticMethodID(cls, methodName, signature);
    if (!method) {
        ClearException(env);
        return nullptr;
    }
    jobject result = env->CallStaticObjectMethodV(cls, method, args);
    if (ClearException(env)) {
        if (result) env->DeleteLocalRef(result);
        return nullptr;
    }
    return result;
}

jobject AndroidHelper::CallJavaObjectStaticMethodReturingObject(JNIEnv* env, const char* className,
                                                                const char* methodName, const char* signature,
                                                                ...) {
    va_list args;
    va_start(args, signature);
    jobject result = CallJavaObjectStaticMethodReturingObjectV(env, className, methodName, signature, args);
    va_end(args);
    return result;
}

jobject AndroidHelper::CallJavaObjectStaticMethodReturingObject(const char* className, const char* methodName,
                                                                const char* signature, ...) {
    va_list args;
    va_start(args, signature);
    jobject result =
        CallJavaObjectStaticMethodReturingObjectV(GetJNIEnv(), className, methodName, signature, args);
    va_end(args);
    return result;
}

int AndroidHelper::CallJavaObjectStaticMethodReturingInt(const char* className, const char* methodName,
                                                         const char* signature, ...) {
    va_list args;
    va_start(args, signature);
    // JNI does not check the signature's return type against the call used, so it must end in "I"
    // here, and in "Z", "F" or "V" for the three variants that follow.
    int result = CallStatic<int>(className, methodName, signature, args, 0,
                                 [](JNIEnv* env, jclass cls, jmethodID method, va_list a) {
                                     return static_cast<int>(env->CallStaticIntMethodV(cls, method, a));
                                 });
    va_end(args);
    return result;
}

bool AndroidHelper::CallJavaObjectStaticMethodReturingBool(const char* className, const char* methodName,
                                                           const char* signature, ...) {
    va_list args;
    va_start(args, signature);
    bool result = CallStatic<bool>(className, methodName, signature, args, false,
                                   [](JNIEnv* env, jclass cls, jmethodID method, va_list a) {
                                       // Converts JNI's byte-sized jboolean into a C++ bool.
                                       return env->CallStaticBooleanMethodV(cls, method, a) == JNI_TRUE;
                                   });
    va_end(args);
    return result;
}

float AndroidHelper::CallJavaObjectStaticMethodReturingFloat(const char* className, const char* methodName,
                                                             const char* signature, ...) {
    va_list args;
    va_start(args, signature);
    float result =
        CallStatic<float>(className, methodName, signature, args, 0.0f,
                          [](JNIEnv* env, jclass cls, jmethodID method, va_list a) {
                              return static_cast<float>(env->CallStaticFloatMethodV(cls, method, a));
                          });
    va_end(args);
    return result;
}

void AndroidHelper::CallJavaObjectStaticMethodReturingVoid(const char* className, const char* methodName,
                                                           const char* signature, ...) {
    va_list args;
    va_start(args, signature);
    // CallStatic needs some value to return, so the void call is wrapped as an int whose 0 is
    // ignored.
    CallStatic<int>(className, methodName, signature, args, 0,
                    [](JNIEnv* env, jclass cls, jmethodID method, va_list a) {
                        env->CallStaticVoidMethodV(cls, method, a);
                        return 0;
                    });
    va_end(args);
}

jclass AndroidHelper::FindClass(JNIEnv* env, const char* className) {
    return FindClassImpl(env, className, true);
}

bool AndroidHelper::ClearException(JNIEnv* env) {
    // JNI permits very few calls while an exception is pending, so callers run this straight after
    // any call that may throw, before they touch its result.
    if (!env || !env->ExceptionCheck()) return false;
    env->ExceptionDescribe();
    env->ExceptionClear();
    return true;
}

}  // namespace android
}  // namespace platform
}  // namespace tw

// The framework's init entry, called once by the Java side before any file is opened.
extern "C" JNIEXPORT void JNICALL Java_com_tarnwick_android_framework_game_AndroidHelper_init(
    JNIEnv* env, jclass, jobject context, jobject assetManager, jstring card, jstring data, jstring docs) {
    using tw::platform::android::AndroidHelper;
    // The VM looks this entry up by its exported name, which spells out the Java package, class
    // and method, so a rename on either side breaks the link. A null folder string becomes an
    // empty path.
    AndroidHelper::Init(env, context, assetManager);
    AndroidHelper::SetDataPath(AndroidHelper::StringFromJavaString(env, data));
    AndroidHelper::SetDocsPath(AndroidHelper::StringFromJavaString(env, docs));
    AndroidHelper::SetCardPath(AndroidHelper::StringFromJavaString(env, card));
}
