/*
 * Connects the guild screens to the shell by storing callbacks in its popup and scene factories
 * and in its view hooks. Nothing is built while registering; each screen is created when the shell
 * calls its entry, which therefore has to be installed beforehand.
 */
#include "Classes/guild/GuildScreens.h"

#include "Classes/city/CityWidgets.h"
#include "Classes/guild/GuildChapterRankings.h"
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
        // init has already sent the open command by the time the popup is shown.
        CityWidgets::show(GuildRedBonusList::create(id), true);
    };
    // The stage popup's damage ranking of a guild stage.
    GameAppHooks::get().views.showStageDamageRanking = [](int chapter, int section,
                                                          const std::string& title) {
        GuildChapterHurtTopListView* box =
            GuildChapterHurtTopListView::create(GuildChapterHurtTopListView::KindSection, chapter, section);
        // setTitle is called on the box before it is shown, so a failed creation has to end here.
        if (!box) return;
        box->setTitle(title);
        CityWidgets::show(box, true);
    };
    GameApp::setSceneFactory(SCENE_GUILD_INSTANCE,
                             []() -> eng::Scene* { return GuildInstanceView::create(); });
}
