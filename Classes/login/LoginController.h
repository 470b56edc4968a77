// The login scene's one layer and the flow of the scene: it puts the start screen up, asks for the
// server list the first time the scene is shown, keeps the selected server and the account to log
// in with, sends the login through the channel's SDK or the game's own account popups, keeps the
// saved accounts up to date from the network handler, and opens the first game scene once the
// staged entering is over. A controller lives exactly as long as its login scene.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Classes/app/model/AccountData.h"
#include "Classes/login/LoginViewHost.h"
#include "Classes/protocol/KroLoginEvents.h"
#include "framework/core/StringT.h"
#include "platform/engine/base/RefPtr.h"
#include "platform/engine/scene/Layer.h"

namespace eng {
class Scene;
}
namespace tw {
namespace Kro {
class KroPlayerInfo;
}
}  // namespace tw
class LoginBaseLayer;
class PopBox;

class LoginController : public eng::Layer, public LoginViewHost {
  public:
    static constexpr const char* kSceneName = "LoginController";
    // Guides whose end decides the first game scene and the role report.
    static constexpr int kGuideOpeningStory = 32;
    static constexpr int kGuideRoleReport = 33;
    static constexpr int kToastDuration = 15;
    // The cover's skeleton files, registered here and let go by the start screen.
    static constexpr const char* kCoverFile = "fengmian.csb";
    static constexpr const char* kTitleFile = "fengmian_ch.csb";

    // The network handler's account callbacks (onNetCallback's kind).
    enum NetCallbackKind {
        NetAccountBound = 1,
        NetPasswordChanged = 2,
    };

    // The controller; made when there is none. The first call for a scene holds one extra
    // reference, which createScene hands to the scene.
    static LoginController* getInstance();
    // The controller or null, without making one.
    static LoginController* peekInstance() { return s_instance; }
    static LoginController* create();
    // A new login scene holding the controller.
    static eng::Scene* createScene();

    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    ~LoginController() override;

    void show(ViewFlag flag) override;
    void setServerId(uint32_t id);
    void onServerList(const std::vector<tw::Kro::KroServerInfo>& list);
    void setLoginAccount(AccountData* account) override;
    void setLoginAccount(const std::string& name, const std::string& password) override;
    void onClickLogin() override;
    void onReqLogin();
    void onClickChangeAccount();
    void OnRegisterSuc(uint16_t bindState);
    // The token is a secret and is not used here.
    void OnGameServerToken(const tw::StringT<char>& address, const void* token, uint32_t length);
    void onNetCallback(uint32_t kind);
    void OnKickOff(const tw::StringT<char>&) {}
    void onError(const tw::StringT<char>&) {}
    void OnLogin(tw::Kro::KroPlayerInfo* player);
    void addAccountToDat();

    // The own-login popups: the factory makes the popup for a flag (null: none), handed this
    // controller. The account views install it.
    using PopupFactory = std::function<PopBox*(ViewFlag flag, LoginController* controller)>;
    static void setPopupFactory(PopupFactory factory);
    // The start screen the controller puts up when it enters the stage (the login screens install it).
    using StartScreenFactory = std::function<LoginBaseLayer*()>;
    static void setStartScreenFactory(StartScreenFactory factory);

    uint32_t getServerId() const override { return m_serverId; }
    AccountData& getLoginAccount() override { return *m_loginAccount; }
    void forgetQuickRegisterView(PopBox* view) override;
    LoginBaseLayer* getLoginSDK() const { return m_pLoginSDK; }
    PopBox* getQuickRegisterView() const { return m_pQuickRegisterView.get(); }
    bool isFirstEnter() const { return m_bFirstEnter; }

    std::string getDescription() const override { return "LoginController"; }

  protected:
    LoginController() = default;

  private:
    void askForServerList();
    void openChannelLogin();
    static void saveHandlerAccount(uint16_t bindState);

    uint32_t m_serverId = 0;
    eng::RefPtr<AccountData> m_loginAccount;
    // Held, so that a popup the player closed himself is never used after it went (a second
    // close of a popup does nothing).
    eng::RefPtr<PopBox> m_pQuickRegisterView;
    bool m_bFirstEnter = true;
    LoginBaseLayer* m_pLoginSDK = nullptr;

    static LoginController* s_instance;
    static bool s_extraReference;
};
