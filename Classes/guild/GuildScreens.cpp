#include "Classes/guild/GuildScreens.h"

#include "Classes/guild/GuildInstanceView.h"
#include "Classes/guild/GuildPopups.h"
#include "Classes/shell/GameApp.h"

void registerGuildScreens() {
    GameApp::setPopupFactory(GameApp::PopupGuild, [](int) { return GuildPopups::createHeadquarters(); });
    GameApp::setPopupFactory(GameApp::PopupGuildSearch, [](int) { return GuildPopups::createSearch(); });
    GameApp::setSceneFactory(SCENE_GUILD_INSTANCE,
                             []() -> eng::Scene* { return GuildInstanceView::create(); });
}
