// A recording game application for the network handler's tests: every call as one line.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "Classes/app/bus/UpdateListenerEvent.h"
#include "Classes/app/shell/GameAppFacade.h"
#include "Classes/protocol/KroBattleRecords.h"

namespace apptest {

// Every code a bus listener of the handler's tests hears: the service-event types 0-176 and the
// client codes.
inline std::vector<int32_t> EveryBusCode() {
    // Both ranges include their last value, so the first loop alone gives 177 codes. A code
    // outside the two ranges is not heard by a listener registered with this list.
    std::vector<int32_t> codes;
    for (int32_t c = 0; c <= 176; ++c) codes.push_back(c);
    for (int32_t c = kUpdateFirstClientCode; c <= kUpdateLastClientCode; ++c) codes.push_back(c);
    return codes;
}

// Nothing here acts on a call: a request to the screen only adds its line to calls, in order of
// arrival. Objects and lists are reduced to an id or a count, so their contents have to be checked
// elsewhere, for example on the handler.
class RecordingGameApp : public GameAppFacade {
  public:
    void showWaiting(bool show, float delay) override {
        char line[64];
        // One decimal is always written, so a delay of 1 gives "wait:1.0" or "hide:1.0". Hiding
        // carries its delay as well, and expected lines must include it.
        std::snprintf(line, sizeof line, "%s:%.1f", show ? "wait" : "hide", static_cast<double>(delay));
        calls.push_back(line);
    }
    void showMessage(const std::string& text, int duration) override {
        calls.push_back("toast:" + text + ":" + std::to_string(duration));
    }
    void showTip(int kind, const std::string& text) override {
        calls.push_back("tip:" + std::to_string(kind) + ":" + text);
    }
    void returnLoginView() override { calls.push_back("login"); }
    void onLoginNetCallback(int kind) override { calls.push_back("loginNet:" + std::to_string(kind)); }
    void tipNetworkReconnection(bool keep) override {
        // The two forms differ only by the ending, so a search by the prefix "reconnect" would
        // match both.
        calls.push_back(keep ? "reconnect:keep" : "reconnect");
    }
    void onLoginServerList(const std::vector<tw::Kro::KroServerInfo>& list) override {
        calls.push_back("servers:" + std::to_string(list.size()));
    }
    void onLoginRegisterSuc(uint16_t value) override {
        calls.push_back("registered:" + std::to_string(value));
    }
    // The token is a secret: the line carries its length; the bytes are kept apart for checks.
    void onLoginGameServerToken(const std::string& address, const void* token, uint32_t length) override {
        const unsigned char* b = static_cast<const unsigned char*>(token);
        // The bytes are copied, so they can still be checked after the caller's buffer is gone,
        // and each call replaces those of the one before. A null token gives an empty copy without
        // adding length to a null pointer, while the line still shows the length that was passed.
        gameServerToken.assign(b, b ? b + length : b);
        calls.push_back("gameServerToken:" + address + ":" + std::to_string(length));
    }
    void tipKickOff(const std::string& text) override { calls.push_back("kickOff:" + text); }
    void tipNoLogin() override { calls.push_back("noLogin"); }
    void queryVip(const std::string& text) override { calls.push_back("vip:" + text); }
    void queryBuyEnergy() override { calls.push_back("buyEnergy"); }
    void queryBuyGold(bool fromShop) override { calls.push_back(fromShop ? "buyGold:shop" : "buyGold"); }
    void queryBuyDiamond(bool fromShop) override {
        calls.push_back(fromShop ? "buyDiamond:shop" : "buyDiamond");
    }
    void onEnterGame() override { calls.push_back("enterGame"); }
    // Answers from the field and leaves no line, so asking for the scene does not disturb an
    // expected list of calls.
    int getLastSceneID() override { return lastScene; }
    void showDownloadView() override { calls.push_back("download"); }

    void loadInstances() override { calls.push_back("loadInstances"); }
    ChapterSectionItem* getInstanceSection(uint32_t sectionId) override {
        // The request is recorded even when there is nothing to return. sectionItem is null until
        // a test sets it, the same item is returned for every id, and this class does not delete
        // it.
        calls.push_back("section:" + std::to_string(sectionId));
        return sectionItem;
    }
    void showArenaPlayerInfo(tw::Kro::KroPvpPlayerInfo* player) override {
        // A null player is written as 0, so "arenaPlayer:0" can mean either no player or one whose
        // id is 0. The magnetic line below follows the same rule.
        calls.push_back("arenaPlayer:" + std::to_string(player ? player->playerId : 0));
    }
    void showOtherPlayerMagnetic(tw::Kro::KroOtherPlayerMagneticData* field) override {
        calls.push_back("magnetic:" + std::to_string(field ? field->playerId : 0));
    }

    std::vector<std::string> calls;
    std::vector<unsigned char> gameServerToken;
    int lastScene = 1;
    ChapterSectionItem* sectionItem = nullptr;
};

}  // namespace apptest
