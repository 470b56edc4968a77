// The program's own steps, played through the game's network handler: "login" (the login scene's
// requests at the protocol level: the server list, an account registered on the first run or the
// stored one, the token login on the first server; then the player and the role report to the
// channel; then the game's staged entering, its requests told as they leave, until it is over),
// "answered" and "entered" (the login the start button sent: its answer; the entering it began)
// and "request NAME" (one game request, its answer awaited on the bus and told). Once the game is
// entered, every request a screen sends is told as it leaves and again when its answer came.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "apps/headless/player/ScreenPlayer.h"
#include "framework/core/Ref.h"

class KroNetworkHandler;
namespace tw {
namespace Kro {
class KroGameServerCommand;
class KroPlayerInfo;
}  // namespace Kro
}  // namespace tw
class UpdateListenerEvent;

namespace kro {
namespace headless {

class AccountStore;
class HeadlessChannelSdk;
class HeadlessTranscript;
struct GameRequest;

class ProtocolSteps {
  public:
    ProtocolSteps(HeadlessTranscript& out, AccountStore& store, HeadlessChannelSdk& sdk,
                  KroNetworkHandler& handler);
    ~ProtocolSteps();
    ProtocolSteps(const ProtocolSteps&) = delete;
    ProtocolSteps& operator=(const ProtocolSteps&) = delete;

    // Adds "login" and "request" to the player.
    void AddTo(ScreenPlayer& player);
    int RequestsAnswered() const { return answeredCount_; }
    // Tells the answers that came in the frame to the screens' requests.
    void AfterFrame();

  private:
    class Login;
    class Request;
    class Answered;
    class Entered;
    friend class Login;
    friend class Request;
    friend class Answered;
    friend class Entered;

    void OnBus(UpdateListenerEvent& e);
    void OnRegistered(UpdateListenerEvent& e);
    void StartLogin();
    void EnterGame();
    void Fail(const std::string& why) {
        if (failure_.empty()) failure_ = why;
    }

    HeadlessTranscript& out_;
    AccountStore& store_;
    HeadlessChannelSdk& sdk_;
    KroNetworkHandler& handler_;
    const std::vector<GameRequest>& requests_;
    std::unique_ptr<Login> login_;
    std::unique_ptr<Request> request_;
    std::unique_ptr<Answered> answered_step_;
    std::unique_ptr<Entered> entered_step_;
    std::function<void(tw::Kro::KroPlayerInfo*)> previousOnLogin_;
    // The screens' requests on their way (sent, their answer not yet in).
    std::vector<tw::Ref<tw::Kro::KroGameServerCommand>> sent_;

    enum Phase { kIdle, kServerList, kRegister, kLogin, kEntering, kRequest };
    Phase phase_ = kIdle;
    const GameRequest* awaited_ = nullptr;
    bool answered_ = false;
    bool registered_ = false;
    bool loggedIn_ = false;       // a game login went through; its entering not yet told
    bool updateOffered_ = false;  // a game login was answered with a resource update
    bool entered_ = false;
    int answeredCount_ = 0;
    uint32_t serverId_ = 0;
    std::string account_;
    std::array<uint8_t, 16> secret_{};
    std::string failure_;  // what went wrong in a bus callback, told by the step's next poll
};

}  // namespace headless
}  // namespace kro
