// The one concrete channel (id 1004): forwards to the activity's Java methods through the
// installed channel SDK.
#pragma once

#include "Classes/app/services/KroChannelService.h"

class KroChannelTWIOS : public KroChannelService {
  public:
    static KroChannelTWIOS* create();

    bool init() override;
    void reqSDKLogout() override;
    bool isSupportUMeng() override { return false; }
    bool isSDKLogin() override { return false; }
    // "server;player;wares;1;order" (no money).
    const char* getRechargeExtra() override;
    void openSDKLoginView() override;
    void openSDKRechargeView() override;
    void openSDKUserCenterView() override {}
    void changeAccount() override;
    void onLoginOutCallBack() override;
    void onPayCallBack(int code, const std::string& text) override;
    void submitRoleInfo(bool roleCreated, bool levelUp) override;
    void exit() override;

  protected:
    KroChannelTWIOS() = default;
};
