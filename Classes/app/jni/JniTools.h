// The static Java methods of the application's activity and the conversion of Java strings the
// channel callbacks hand over. A method that cannot be found is not called; a Java exception is
// described and cleared (isLogin then answers false).
#pragma once

#include <jni.h>

#include <string>

class JniTools {
  public:
    static bool isLogin();
    static void login();
    static void loginOut();
    static void exitSdk();
    static void pay(int serverId, int playerId, int waresId, int money, const std::string& wareName,
                    const std::string& orderId, const std::string& rechargeExtra);
    static void submitRoleInfo(int serverId, int playerId, int playerLevel, const std::string& playerName,
                               bool roleCreated, bool levelUp);

    // The string's bytes in the "GB2312" charset (String.getBytes); "" for null or an empty
    // string, and when Java cannot convert it.
    static std::string jstring2str(JNIEnv* env, jstring text);

    // The class whose static methods are called, "org/mirelle/cpp/AppActivity" by default.
    static const char* getActivityClass();
    static void setActivityClass(const char* slashName);
    static const char* const kActivityClass;
};
