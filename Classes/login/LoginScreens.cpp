/*
 * Plugs the login code into the shell through factories and hooks, so the shell can start the
 * scene and pass on network events without naming the login classes. Each event hook looks the
 * controller up when it fires, not when it is installed, so it follows whichever controller exists
 * then and drops the event when there is none.
 */
#include "Classes/login/LoginScreens.h"

#include "Classes/login/LoginController.h"
#include "Classes/login/LoginPopups.h"
#include "Classes/login/LoginSDK.h"
#include "Classes/shell/GameApp.h"
#include "Classes/shell/GameAppHooks.h"

void registerLoginScreens() {
    using ViewFlag = LoginViewHost::ViewFlag;
    // The lambda swaps the arguments' owner: the controller passes itself, and the popup gets it
    // as its host to call back.
    LoginController::setPopupFactory(
        [](ViewFlag f, LoginController* c) { return LoginPopups::create(f, c); });
    LoginController::setStartScreenFactory([]() -> LoginBaseLayer* { return LoginSDK::create(); });
    GameApp::setSceneFactory(SCENE_LOGIN, [] { return LoginController::createScene(); });
    GameAppHooks::Login& login = GameAppHooks::get().login;
    login.exists = [] { return LoginController::peekInstance() != nullptr; };
    login.onLogin = [](tw::Kro::KroPlayerInfo* player) {
        if (LoginController* c = LoginController::peekInstance()) c->OnLogin(player);
    };
    login.onServerList = [](const std::vector<tw::Kro::KroServerInfo>& list) {
        if (LoginController* c = LoginController::peekInstance()) c->onServerList(list);
    };
    login.onRegisterSuc = [](uint16_t bindState) {
        if (LoginController* c = LoginController::peekInstance()) c->OnRegisterSuc(bindState);
    };
    login.onGameServerToken = [](const std::string& address, const void* token, uint32_t length) {
        if (LoginController* c = LoginController::peekInstance())
            c->OnGameServerToken(tw::StringT<char>(address.c_str()), token, length);
    };
    login.onNetCallback = [](int kind) {
        if (LoginController* c = LoginController::peekInstance())
            c->onNetCallback(static_cast<uint32_t>(kind));
    };
}
