// The channel SDK on the Java side: the static methods of the application's activity. On a
// device the JNI form (Classes/app/jni/JniChannelSdk.h) is installed with
// KroChannelService::setSdk; without one the calls do nothing and isLogin answers false, as when
// the Java methods cannot be found.
#pragma once

#include <cstdint>
#include <string>

class KroChannelSdk {
  public:
    virtual ~KroChannelSdk() {}

    virtual bool isLogin() { return false; }
    virtual void login() {}
    virtual void loginOut() {}
    virtual void exitSdk() {}
    virtual void pay(int /*serverId*/, int /*playerId*/, int /*waresId*/, int /*money*/,
                     const std::string& /*wareName*/, const std::string& /*orderId*/,
                     const std::string& /*rechargeExtra*/) {}
    virtual void submitRoleInfo(int /*serverId*/, int /*playerId*/, int /*playerLevel*/,
                                const std::string& /*playerName*/, bool /*roleCreated*/, bool /*levelUp*/) {}
};
