// The game application of the headless program: what the network handler would have the screens
// show (toasts, tips, query boxes, popups, the login scene's server list) goes into the transcript;
// the waiting layer only with --verbose. It is also the data model's application shell, and makes
// the player model when the game is entered.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Classes/app/shell/AppShell.h"
#include "Classes/app/shell/GameAppFacade.h"
#include "apps/headless/client/HeadlessTranscript.h"

class KroNetworkHandler;
class PlayerDatas;

namespace kro {
namespace headless {

class HeadlessGameApp : public GameAppFacade, public AppShell {
  public:
    explicit HeadlessGameApp(HeadlessTranscript& out);
    ~HeadlessGameApp() override;

    // The handler whose client, player and queue the shell side reaches; not owned.
    void SetHandler(KroNetworkHandler* handler) { handler_ = handler; }
    // Tips and query boxes shown so far (each one is a step that did not go as planned).
    int TipsShown() const { return tips_; }
    bool DownloadOffered() const { return downloadOffered_; }
    bool LoginViewRequested() const { return loginView_; }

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
    int getLastSceneID() override { return 1; }  // no scenes: always the login one
    void showDownloadView() override;
    void loadInstances() override;
    ChapterSectionItem* getInstanceSection(uint32_t) override { return nullptr; }
    void showArenaPlayerInfo(tw::Kro::KroPvpPlayerInfo* player) override;
    void showOtherPlayerMagnetic(tw::Kro::KroOtherPlayerMagneticData* field) override;

    // AppShell (showMessage is shared with the above)
    tw::Kro::KroPlayerInfo* getKroPlayerInfo() override;
    void sendCommand(const tw::Ref<tw::Kro::KroGameServerCommand>& command, float waitDelay) override;
    void viewOpen(int levelsGained) override;
    void queryVipLvUp(unsigned vipLevel) override;
    void showAwardItems(const std::string& title, const std::string& second,
                        const std::vector<tw::Kro::KroMailAttachment>& rewards) override;

  private:
    void Tip(const char* format, const std::string& text);

    HeadlessTranscript& out_;
    KroNetworkHandler* handler_ = nullptr;
    std::unique_ptr<PlayerDatas> player_;
    int tips_ = 0;
    bool downloadOffered_ = false;
    bool loginView_ = false;
};

}  // namespace headless
}  // namespace kro
