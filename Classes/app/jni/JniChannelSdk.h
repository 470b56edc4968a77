// The channel SDK over the activity's Java methods (JniTools); installed on a device with
// KroChannelService::setSdk.
#pragma once

#include "Classes/app/services/KroChannelSdk.h"

class JniChannelSdk : public KroChannelSdk {
  public:
    bool isLogin() override;
    void login() override;
    void loginOut() override;
    void exitSdk() override;
    void pay(int serverId, int playerId, int waresId, int money, const std::string& wareName,
             const std::string& orderId, const std::string& rechargeExtra) override;
    void submitRoleInfo(int serverId, int playerId, int playerLevel, const std::string& playerName,
                        bool roleCreated, bool levelUp) override;
};
