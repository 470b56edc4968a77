/*
 * Hands the shell one factory for each social popup; a factory ignores its int argument and calls
 * the view's create(), so registering builds no view.
 */
#include "Classes/social/SocialScreens.h"

#include "Classes/shell/GameApp.h"
#include "Classes/social/ChatView.h"
#include "Classes/social/FriendView.h"
#include "Classes/social/MailView.h"

void registerSocialScreens() {
    GameApp::setPopupFactory(GameApp::PopupChat, [](int) -> PopBox* { return ChatView::create(); });
    GameApp::setPopupFactory(GameApp::PopupFriend, [](int) -> PopBox* { return FriendView::create(); });
    GameApp::setPopupFactory(GameApp::PopupMail, [](int) -> PopBox* { return MailView::create(); });
}
