/*
 * Passes each channel SDK call to the JniTools method of the same name, which makes the Java call.
 * It keeps no state and adds no checks: arguments go on in the same order, and isLogin returns
 * what JniTools answers.
 */
#include "Classes/app/jni/JniChannelSdk.h"

#include "Classes/app/jni/JniTools.h"

bool JniChannelSdk::isLogin() { return JniTools::isLogin(); }
void JniChannelSdk::login() { JniTools::login(); }
void JniChannelSdk::loginOut() { JniTools::loginOut(); }
void JniChannelSdk::exitSdk() { JniTools::exitSdk(); }

void JniChannelSdk::pay(int serverId, int playerId, int waresId, int money, const std::string& wareName,
                        const std::string& orderId, const std::string& rechargeExtra) {
    JniTools::pay(serverId, playerId, waresId, money, wareName, orderId, rechargeExtra);
}

void JniChannelSdk::submitRoleInfo(int serverId, int playerId, int playerLevel, const std::string& playerName,
                                   bool roleCreated, bool levelUp) {
    JniTools::submitRoleInfo(serverId, playerId, playerLevel, playerName, roleCreated, levelUp);
}
