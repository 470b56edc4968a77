// Linux stand-in for the NDK asset-manager and log calls, so that the Android glue builds and
// runs against a desktop JVM. The Java asset manager is our TestAssetManager: its "root" field
// names a folder that plays the package's assets.
#include "framework/platform/android/shim/AndroidNdkShim.h"

#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <list>
#include <mutex>
#include <string>

#include "android/asset_manager_jni.h"
#include "android/log.h"

struct AAssetManager {
    std::string root;
};

struct AAsset {
    FILE* file;
    off_t length;
};

namespace {

std::mutex g_managersMutex;
// One manager per asset folder, kept for the process (the platform's managers live as long).
std::list<AAssetManager> g_managers;

std::atomic<tw::platform::android::AndroidLogObserver> g_logObserver{nullptr};

}  // namespace

extern "C" AAssetManager* AAssetManager_fromJava(JNIEnv* env, jobject assetManager) {
    if (!env || !assetManager) return nullptr;
    jclass cls = env->GetObjectClass(assetManager);
    jfieldID field = env->GetFieldID(cls, "root", "Ljava/lang/String;");
    env->DeleteLocalRef(cls);
    if (!field) {
        env->ExceptionClear();
        return nullptr;
    }
    jstring root = static_cast<jstring>(env->GetObjectField(assetManager, field));
    if (!root) return nullptr;
    const char* chars = env->GetStringUTFChars(root, nullptr);
    std::string path = chars ? chars : "";
    if (chars) env->ReleaseStringUTFChars(root, chars);
    env->DeleteLocalRef(root);
    std::lock_guard<std::mutex> lock(g_managersMutex);
    for (AAssetManager& m : g_managers)
        if (m.root == path) return &m;
    g_managers.push_back(AAssetManager{path});
    return &g_managers.back();
}

extern "C" AAsset* AAssetManager_open(AAssetManager* mgr, const char* filename, int /*mode*/) {
    if (!mgr || !filename) return nullptr;
    FILE* file = std::fopen((mgr->root + filename).c_str(), "rb");
    if (!file) return nullptr;
    struct stat st;
    if (::fstat(fileno(file), &st) != 0 || !S_ISREG(st.st_mode)) {
        std::fclose(file);
        return nullptr;
    }
    return new AAsset{file, st.st_size};
}

extern "C" int AAsset_read(AAsset* asset, void* buf, size_t count) {
    size_t n = std::fread(buf, 1, count, asset->file);
    return n == 0 && std::ferror(asset->file) ? -1 : static_cast<int>(n);
}

extern "C" off_t AAsset_seek(AAsset* asset, off_t offset, int whence) {
    off_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? ftello(asset->file) : asset->length;
    off_t target = base + offset;
    if (whence < SEEK_SET || whence > SEEK_END || target < 0 || target > asset->length) return -1;
    return fseeko(asset->file, target, SEEK_SET) == 0 ? target : -1;
}

extern "C" off_t AAsset_getLength(AAsset* asset) { return asset->length; }

extern "C" off_t AAsset_getRemainingLength(AAsset* asset) { return asset->length - ftello(asset->file); }

extern "C" void AAsset_close(AAsset* asset) {
    std::fclose(asset->file);
    delete asset;
}

extern "C" int __android_log_write(int prio, const char* tag, const char* text) {
    if (auto observer = g_logObserver.load()) observer(prio, tag, text);
    return std::fprintf(stderr, "%s: %s\n", tag ? tag : "", text ? text : "");
}

namespace tw {
namespace platform {
namespace android {

void SetAndroidLogObserver(AndroidLogObserver observer) { g_logObserver.store(observer); }

}  // namespace android
}  // namespace platform
}  // namespace tw
