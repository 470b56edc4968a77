/*
 * Calls static Java methods of the activity by name and signature through AndroidHelper, and turns
 * Java strings into bytes. The class name is one shared string, read without a lock, so a change
 * applies to the calls that follow. Methods with text arguments first build local Java strings,
 * and drop the call when one cannot be made.
 */
#include "Classes/app/jni/JniTools.h"

#include <string>

#include "framework/platform/android/AndroidHelper.h"

using tw::platform::android::AndroidHelper;

const char* const JniTools::kActivityClass = "org/mirelle/cpp/AppActivity";

namespace {

std::string& ActivityClass() {
    static std::string name = JniTools::kActivityClass;
    return name;
}

// A local Java string of UTF-8 text, made valid modified UTF-8 first; deleted when it goes.
class LocalString {
  public:
    LocalString(JNIEnv* env, const std::string& text)
        : env_(env), ref_(env ? AndroidHelper::JavaStringFromString(env, text.c_str()) : nullptr) {
        // A failed conversion may leave a Java exception pending, and most JNI functions must not
        // be called while one is. After this, get() answers null and the caller gives up.
        if (env_ && !ref_) AndroidHelper::ClearException(env_);
    }
    ~LocalString() {
        if (ref_) env_->DeleteLocalRef(ref_);
    }
    // A copy would delete the same local reference twice.
    LocalString(const LocalString&) = delete;
    LocalString& operator=(const LocalString&) = delete;
    jstring get() const { return ref_; }

  private:
    JNIEnv* env_;
    jstring ref_;
};

void CallVoid(const char* method) {
    AndroidHelper::CallJavaObjectStaticMethodReturingVoid(ActivityClass().c_str(), method, "()V");
}

}  // namespace

const char* JniTools::getActivityClass() { return ActivityClass().c_str(); }
void JniTools::setActivityClass(const char* slashName) {
    // Null brings back the default. A pointer obtained earlier from getActivityClass may no longer
    // be valid after this, since it points into the string assigned here.
    ActivityClass() = slashName ? slashName : kActivityClass;
}

bool JniTools::isLogin() {
    return AndroidHelper::CallJavaObjectStaticMethodReturingBool(ActivityClass().c_str(), "isLogin", "()Z");
}

void JniTools::login() { CallVoid("login"); }
void JniTools::loginOut() { CallVoid("loginOut"); }
void JniTools::exitSdk() { CallVoid("exitSdk"); }

void JniTools::pay(int serverId, int playerId, int waresId, int money, const std::string& wareName,
                   const std::string& orderId, const std::string& rechargeExtra) {
    JNIEnv* env = AndroidHelper::GetJNIEnv();
    if (!env) return;
    LocalString name(env, wareName);
    LocalString order(env, orderId);
    LocalString extra(env, rechargeExtra);
    // The strings that were made are still released by their destructors on this return.
    if (!name.get() || !order.get() || !extra.get()) return;
    AndroidHelper::CallJavaObjectStaticMethodReturingVoid(
        ActivityClass().c_str(), "pay", "(IIIILjava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
        static_cast<jint>(serverId), static_cast<jint>(playerId), static_cast<jint>(waresId),
        static_cast<jint>(money), name.get(), order.get(), extra.get());
}

void JniTools::submitRoleInfo(int serverId, int playerId, int playerLevel, const std::string& playerName,
                              bool roleCreated, bool levelUp) {
    JNIEnv* env = AndroidHelper::GetJNIEnv();
    if (!env) return;
    LocalString name(env, playerName);
    if (!name.get()) return;
    // jboolean travels through "..." promoted to int, as the JNI varargs calls read it.
    AndroidHelper::CallJavaObjectStaticMethodReturingVoid(
        ActivityClass().c_str(), "submitRoleInfo", "(IIILjava/lang/String;ZZ)V", static_cast<jint>(serverId),
        static_cast<jint>(playerId), static_cast<jint>(playerLevel), name.get(),
        static_cast<int>(roleCreated ? JNI_TRUE : JNI_FALSE),
        static_cast<int>(levelUp ? JNI_TRUE : JNI_FALSE));
}

std::string JniTools::jstring2str(JNIEnv* env, jstring text) {
    if (!env || !text) return std::string();
    // Being a cached global reference, the class is not deleted here, unlike the charset and the
    // byte array.
    jclass stringClass = AndroidHelper::FindClass(env, "java/lang/String");  // cached global
    if (!stringClass) return std::string();
    jmethodID getBytes = env->GetMethodID(stringClass, "getBytes", "(Ljava/lang/String;)[B");
    if (!getBytes) {
        AndroidHelper::ClearException(env);
        return std::string();
    }
    jstring charset = env->NewStringUTF("GB2312");
    if (!charset) {
        AndroidHelper::ClearException(env);
        return std::string();
    }
    // The bytes are GB2312, not the UTF-8 that LocalString expects: the letter A and one Chinese
    // character give 1 + 2 = 3 bytes.
    jbyteArray bytes = static_cast<jbyteArray>(env->CallObjectMethod(text, getBytes, charset));
    env->DeleteLocalRef(charset);
    // getBytes throws when the charset is not supported; the exception must be cleared before
    // further JNI calls, and the caller gets an empty string.
    if (AndroidHelper::ClearException(env) || !bytes) {
        if (bytes) env->DeleteLocalRef(bytes);
        return std::string();
    }
    std::string result;
    jsize length = env->GetArrayLength(bytes);
    if (length > 0) {
        result.resize(static_cast<size_t>(length));
        env->GetByteArrayRegion(bytes, 0, length, reinterpret_cast<jbyte*>(&result[0]));
        // After a failed copy the buffer would still hold the zeros from resize, so it is emptied.
        if (AndroidHelper::ClearException(env)) result.clear();
    }
    // Released by hand, since a local reference otherwise lasts until the native method returns to
    // Java.
    env->DeleteLocalRef(bytes);
    return result;
}
