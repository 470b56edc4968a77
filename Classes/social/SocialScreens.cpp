#include "Classes/social/SocialScreens.h"

#include "Classes/shell/GameApp.h"
#include "Classes/social/ChatView.h"

void registerSocialScreens() {
    GameApp::setPopupFactory(GameApp::PopupChat, [](int) -> PopBox* { return ChatView::create(); });
}
