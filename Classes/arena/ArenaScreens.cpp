#include "Classes/arena/ArenaScreens.h"

#include "Classes/arena/ArenaPlayerInfoView.h"
#include "Classes/arena/ArenaPopups.h"
#include "Classes/arena/ArenaReplayView.h"
#include "Classes/arena/PvpView.h"
#include "Classes/shell/GameApp.h"
#include "Classes/shell/GameAppHooks.h"
#include "framework/core/Ref.h"

void registerArenaScreens() {
    // The arena's view row is the mode chooser; the ranked arena opens from it.
    GameApp::setPopupFactory(GameApp::PopupArena,
                             [](int) -> PopBox* { return ArenaModeSelectPopBox::create(); });
    GameApp::setPopupFactory(GameApp::PopupPvp, [](int) -> PopBox* { return PvpView::create(); });
    GameAppHooks::Views& views = GameAppHooks::get().views;
    // Another player's information: the detail without the ladder rank.
    views.showArenaPlayerInfo = [](tw::Kro::KroPvpPlayerInfo* player) {
        ArenaPopups::show(ArenaPlayerInfoView::create(tw::Ref<tw::Kro::KroPvpPlayerInfo>(player), false),
                          true);
    };
    // A replay shared in the chat: its details have arrived as the handler's current replay.
    views.showReplayRecord = []() { ArenaPopups::show(PvpVsInfo::create(), true); };
}
