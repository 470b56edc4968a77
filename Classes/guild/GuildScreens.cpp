#include "Classes/guild/GuildScreens.h"

#include "Classes/city/CityWidgets.h"
#include "Classes/guild/GuildInstanceView.h"
#include "Classes/guild/GuildRedBonusList.h"
#include "Classes/guild/GuildSearchView.h"
#include "Classes/guild/GuildView.h"
#include "Classes/shell/GameApp.h"
#include "Classes/shell/GameAppHooks.h"

void registerGuildScreens() {
    GameApp::setPopupFactory(GameApp::PopupGuild, [](int) -> PopBox* { return GuildView::create(); });
    GameApp::setPopupFactory(GameApp::PopupGuildSearch,
                             [](int) -> PopBox* { return GuildSearchView::create(); });
    // A red-bonus line of the chat opens the bonus for the player.
    GameAppHooks::get().views.showRedBonus = [](uint64_t id) {
        CityWidgets::show(GuildRedBonusList::create(id), true);
    };
    GameApp::setSceneFactory(SCENE_GUILD_INSTANCE,
                             []() -> eng::Scene* { return GuildInstanceView::create(); });
}
