// Recording stand-ins for the channel's two sides: the shell (network handler, game application,
// player model) and the SDK. Each call becomes one line.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "Classes/app/services/KroChannelHost.h"
#include "Classes/app/services/KroChannelSdk.h"

// Calls that act on the shell are written to calls in the order they arrive. The two queries,
// isHasServerList and getRoleInfo, leave no line and answer from the public fields, which a test
// sets beforehand.
class RecordingChannelHost : public KroChannelHost {
  public:
    std::vector<std::string> calls;
    bool hasServerList = true;
    RoleInfo role;

    // The key is appended to a std::string, so it must not be null.
    void setChannelID(const char* key) override { calls.push_back(std::string("setChannelID ") + key); }
    bool isHasServerList() override { return hasServerList; }
    void OnClickKroGetServerList() override { calls.push_back("OnClickKroGetServerList"); }
    void setLoginData(const std::string& account, const unsigned char* token,
                      const std::string& channelUserId) override {
        // The token has no length argument: 16 bytes are always read, so the pointer must lead to
        // at least that many. They show up as 32 hex digits.
        calls.push_back("setLoginData " + account + " " + Hex(token, 16) + " " + channelUserId);
    }
    void OnClickKroLoginGame(uint32_t serverId) override {
        calls.push_back("OnClickKroLoginGame " + std::to_string(serverId));
    }
    void onReqGetRechargeOrderID(uint32_t waresId, uint32_t count) override {
        calls.push_back("onReqGetRechargeOrderID " + std::to_string(waresId) + " " + std::to_string(count));
    }
    void hideWaitting() override { calls.push_back("hideWaitting"); }
    // Only the fact of the call is kept. The service pointer is dropped, so nothing is ever sent
    // back to the service from here.
    void listenChannelEvents(KroChannelService*) override { calls.push_back("listenChannelEvents"); }
    void showMessage(const std::string& text, int duration) override {
        calls.push_back("showMessage " + text + " " + std::to_string(duration));
    }
    void returnLoginView() override { calls.push_back("returnLoginView"); }
    RoleInfo getRoleInfo() override { return role; }
    void onStatisticsStart() override { calls.push_back("onStatisticsStart"); }

    static std::string Hex(const unsigned char* bytes, int n) {
        std::string out;
        // Two digits and the terminator. The bytes are unsigned, so each one fits in exactly two
        // digits: 10 becomes "0a" and 255 becomes "ff".
        char b[3];
        for (int i = 0; i < n; ++i) {
            std::snprintf(b, sizeof b, "%02x", bytes[i]);
            out += b;
        }
        return out;
    }
};

// Here the query isLogin is recorded too, so an expected list of calls has to include it. Neither
// login() nor loginOut() changes loggedIn; a test that needs the state to change sets the field
// itself.
class RecordingChannelSdk : public KroChannelSdk {
  public:
    std::vector<std::string> calls;
    bool loggedIn = false;

    bool isLogin() override {
        calls.push_back("isLogin");
        return loggedIn;
    }
    void login() override { calls.push_back("login"); }
    void loginOut() override { calls.push_back("loginOut"); }
    void exitSdk() override { calls.push_back("exitSdk"); }
    void pay(int serverId, int playerId, int waresId, int money, const std::string& wareName,
             const std::string& orderId, const std::string& extra) override {
        // The values are joined by single spaces without quotes. An empty ware name therefore
        // leaves two spaces in a row, and an empty extra leaves one at the end of the line.
        calls.push_back("pay " + std::to_string(serverId) + " " + std::to_string(playerId) + " " +
                        std::to_string(waresId) + " " + std::to_string(money) + " " + wareName + " " +
                        orderId + " " + extra);
    }
    void submitRoleInfo(int serverId, int playerId, int level, const std::string& name, bool created,
                        bool levelUp) override {
        // The two flags are spelled out, created before levelUp: server 7, player 42, level 4,
        // name Tester, newly created gives "submitRoleInfo 7 42 4 Tester true false".
        calls.push_back("submitRoleInfo " + std::to_string(serverId) + " " + std::to_string(playerId) + " " +
                        std::to_string(level) + " " + name + " " + (created ? "true" : "false") + " " +
                        (levelUp ? "true" : "false"));
    }
};
