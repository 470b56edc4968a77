// What the network handler and the data model ask of the application, told in the transcript and
// handed on to the game's own GameApp, which does it: toasts, tips, query boxes, popups and the
// login scene's server list become transcript lines (the waiting layer only with --verbose).
// Installed between the handler and GameApp (and as the model's shell) for the run.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Classes/app/shell/AppShell.h"
#include "Classes/app/shell/GameAppFacade.h"
#include "apps/headless/client/HeadlessTranscript.h"
#include "apps/headless/player/ScreenPlayer.h"

class GameApp;
class KroNetworkHandler;

namespace kro {
namespace headless {

class TranscriptShell : public GameAppFacade, public AppShell {
  public:
    TranscriptShell(HeadlessTranscript& out, GameApp& app, KroNetworkHandler& handler);
    ~TranscriptShell() override;
    // A tip or an error the player met: trouble with the link (lost, kicked off, logged out), a
    // server's refusal, a tip box, a toast of data the game lacks ("... is null"). A green run
    // meets none that its script did not expect (the "error" step), even when the game recovered.
    struct Trouble {
        std::string what;
        int step = 0;  // the script's step under way then (0: before the first)
        bool expected = false;
    };
    const std::vector<Trouble>& Troubles() const { return troubles_; }
    // The troubles no step expected, in order.
    std::vector<Trouble> Unexpected() const;
    // The tip boxes that opened in the last frame: those the tips above did not open (a screen's
    // own, as a live battle out of step shows) are troubles too.
    void TipBoxesShown(const std::vector<std::string>& texts);
    // The step under way, for the troubles' record.
    void SetStepCounter(std::function<int()> step) { step_ = std::move(step); }
    // The step "error TEXT [FRAMES]": until a tip or an error no step took yet holds TEXT, which it
    // takes as expected.
    PlayerCommand* ErrorStep() { return &errorStep_; }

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
    class ErrorCommand : public PlayerCommand {
      public:
        explicit ErrorCommand(TranscriptShell& shell) : shell_(shell) {}
        std::string Check(const std::vector<std::string>& args) const override;
        void Start(const std::vector<std::string>& args) override;
        StepStatus Poll(std::string* why) override;
        int MaxFrames() const override { return frames_; }
        std::string Waiting() const override;

      private:
        TranscriptShell& shell_;
        std::string text_;
        int frames_ = ScreenPlayer::kDefaultWaitFrames;
    };
    void Tip(const char* what, const std::string& text);
    void Met(const std::string& what);
    int64_t linkLostAt_ = -1;

    HeadlessTranscript& out_;
    GameApp& app_;
    KroNetworkHandler& handler_;
    AppShell* previousShell_;
    std::vector<Trouble> troubles_;
    std::function<int()> step_;
    int tipsUnseen_ = 0;  // tips told since the last frame, whose boxes that frame opened
    ErrorCommand errorStep_{*this};
};

}  // namespace headless
}  // namespace kro
