#include "Classes/shell/GameAppHooks.h"

GameAppHooks& GameAppHooks::get() {
    static GameAppHooks hooks;
    return hooks;
}

void GameAppHooks::reset() { get() = GameAppHooks(); }

bool GameAppHooks::loginControllerExists() {
    // Without a test of its own, a controller is there when it can be told of the login.
    const Login& login = get().login;
    return login.exists ? login.exists() : static_cast<bool>(login.onLogin);
}

bool GameAppHooks::guideOver(int guideType) {
    const auto& over = get().guide.isOverWithType;
    return over && over(guideType);
}

bool GameAppHooks::activitiesViewOpen() {
    const auto& open = get().views.activitiesViewOpen;
    return open && open();
}

void GameAppHooks::attachBanner(eng::Node* scene) {
    const auto& attach = get().banner.attach;
    if (attach && scene) attach(scene);
}
