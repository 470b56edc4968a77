// The native callbacks of the application's activity. The Java side calls them on the engine's
// thread: they touch the channel singleton without locking.
#include <jni.h>

#include <string>

#include "Classes/app/jni/JniTools.h"
#include "Classes/app/services/KroChannelService.h"
#include "framework/core/Log.h"

extern "C" JNIEXPORT void JNICALL Java_org_mirelle_cpp_AppActivity_loginCallBack(JNIEnv* env, jobject,
                                                                                 jstring userId,
                                                                                 jstring name) {
    std::string uid = JniTools::jstring2str(env, userId);
    std::string account = JniTools::jstring2str(env, name);
    tw::Log("Java_com_mz_game_AndroidJni_loginCallBack uid=%s, name=%s", uid.c_str(), account.c_str());
    if (KroChannelService* channel = KroChannelService::getInstance())
        channel->onSDKLoginCallBack(uid, account);
}

extern "C" JNIEXPORT void JNICALL Java_org_mirelle_cpp_AppActivity_loginOutCallBack(JNIEnv*, jobject) {
    tw::Log("Java_org_mirelle_cpp_AppActivity_loginOutCallBack");
    if (KroChannelService* channel = KroChannelService::getInstance()) channel->onLoginOutCallBack();
}

// The callback carries no payment result: the payment screen has closed, so the waiting layer
// goes; the player stays in the game (the game server reports what was bought).
extern "C" JNIEXPORT void JNICALL Java_org_mirelle_cpp_AppActivity_payCallBack(JNIEnv*, jobject) {
    tw::Log("Java_org_mirelle_cpp_AppActivity_payCallBack");
    if (KroChannelService* channel = KroChannelService::getInstance())
        channel->onPayCallBack(0, std::string());
}
