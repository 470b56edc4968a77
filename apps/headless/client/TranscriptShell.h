// What the network handler and the data model ask of the application, told in the transcript and
// handed on to the game's own GameApp, which does it: toasts, tips, query boxes, popups and the
// login scene's server list become transcript lines (the waiting layer only with --verbose).
// Installed between the handler and GameApp (and as the model's shell) for the run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Classes/app/shell/AppShell.h"
#include "Classes/app/shell/GameAppFacade.h"
#include "apps/headless/client/HeadlessTranscript.h"

class GameApp;
class KroNetworkHandler;

namespace kro {
namespace headless {

class TranscriptShell : public GameAppFacade, public AppShell {
  public:
    TranscriptShell(HeadlessTranscript& out, GameApp& app, KroNetworkHandler& handler);
    ~TranscriptShell() override;
    // The tips of trouble with the link (lost, kicked off, logged out) shown so far, in order: a
    // green run shows none, even when the game recovered.
    const std::vector<std::string>& LinkTroubles() const { return linkTroubles_; }

    // GameAppFacade
    void showWaiting(bool show, float delay) override;
    void showMessage(const std::string& text, int duration) override;
    void showTip(int kind, const std::string& text) override;
    void returnLoginView() override;
    void onLoginNetCallback(int kind) override;
    void onLoginServerList(const std::vector<tw::Kro::KroServerInfo>& list) override;
    void onLoginRegisterSuc(uint16_t value) override;
    void onLoginGameServerToken(const std::string& address, const void* token, uint32_t length) override;
    void tipKickOff(const std::string& text) override;
    void tipNetworkReconnection(bool keepCommands) override;
    void tipNoLogin() override;
    void queryVip(const std::string& text) override;
    void queryBuyEnergy() override;
    void queryBuyGold(bool fromShop) override;
    void queryBuyDiamond(bool fromShop) override;
    void onEnterGame() override;
    int getLastSceneID() override;
    void showDownloadView() override;
    void loadInstances() override;
    ChapterSectionItem* getInstanceSection(uint32_t sectionId) override;
    void showArenaPlayerInfo(tw::Kro::KroPvpPlayerInfo* player) override;
    void showOtherPlayerMagnetic(tw::Kro::KroOtherPlayerMagneticData* field) override;

    // AppShell (showMessage is shared with the above)
    tw::Kro::KroPlayerInfo* getKroPlayerInfo() override;
    void sendCommand(const tw::Ref<tw::Kro::KroGameServerCommand>& command, float waitDelay) override;
    void viewOpen(int levelsGained) override;
    void queryVipLvUp(unsigned vipLevel) override;
    void notificationEnergyFull() override;
    void showAwardItems(const std::string& title, const std::string& second,
                        const std::vector<tw::Kro::KroMailAttachment>& rewards) override;
    void setStatisticsPlayerData(PlayerDatas* player) override;

    // When (real monotonic milliseconds) the connection-lost tip first showed since the link was
    // last up; -1 while it has not shown.
    int64_t LinkLostAt() const { return linkLostAt_; }
    void LinkIsUp() { linkLostAt_ = -1; }

  private:
    void Tip(const char* what, const std::string& text);
    int64_t linkLostAt_ = -1;

    HeadlessTranscript& out_;
    GameApp& app_;
    KroNetworkHandler& handler_;
    AppShell* previousShell_;
    std::vector<std::string> linkTroubles_;
};

}  // namespace headless
}  // namespace kro
