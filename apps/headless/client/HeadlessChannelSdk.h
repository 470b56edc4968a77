// The channel's two sides in the headless program, which has no Java activity and no screens:
// the SDK records every call as one line for the transcript and answers as configured; the host
// answers the role from the protocol client's player.
#pragma once

#include <string>
#include <vector>

#include "Classes/app/services/KroChannelHost.h"
#include "Classes/app/services/KroChannelSdk.h"
#include "Classes/protocol/KroPlayerInfo.h"

namespace kro {
namespace headless {

class HeadlessChannelSdk : public KroChannelSdk {
  public:
    // What isLogin answers: whether the channel's own login has already happened.
    explicit HeadlessChannelSdk(bool loggedIn = false) : loggedIn_(loggedIn) {}

    bool isLogin() override;
    void login() override { Record("login"); }
    void loginOut() override { Record("loginOut"); }
    void exitSdk() override { Record("exitSdk"); }
    void pay(int serverId, int playerId, int waresId, int money, const std::string& wareName,
             const std::string& orderId, const std::string& rechargeExtra) override;
    void submitRoleInfo(int serverId, int playerId, int playerLevel, const std::string& playerName,
                        bool roleCreated, bool levelUp) override;

    // The lines recorded since the last call, oldest first.
    std::vector<std::string> TakeCalls();

  private:
    void Record(std::string line) { calls_.push_back(std::move(line)); }
    bool loggedIn_;
    std::vector<std::string> calls_;
};

class HeadlessChannelHost : public KroChannelHost {
  public:
    // The player is not owned; without one the role is the network handler's player.
    void SetPlayer(const tw::Kro::KroPlayerInfo* player) { player_ = player; }
    RoleInfo getRoleInfo() override;
    // The channel's login goes through the game's network handler, as on a device.
    bool isHasServerList() override;
    void OnClickKroGetServerList() override;
    void setLoginData(const std::string& account, const unsigned char* token16,
                      const std::string& channelUserId) override;
    void OnClickKroLoginGame(uint32_t serverId) override;
    // A recharge asks the game server for its order, as on a device; the answer goes to pay.
    void onReqGetRechargeOrderID(uint32_t waresId, uint32_t count) override;
    void hideWaitting() override;
    // The order's answer reaches the channel through the handler's listener, which opens the pay.
    void listenChannelEvents(KroChannelService* service) override;
    void showMessage(const std::string& text, int duration) override;

  private:
    const tw::Kro::KroPlayerInfo* player_ = nullptr;
};

}  // namespace headless
}  // namespace kro
