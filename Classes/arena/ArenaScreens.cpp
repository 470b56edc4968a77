#include "Classes/arena/ArenaScreens.h"

#include "Classes/arena/ArenaPlayerInfoView.h"
#include "Classes/arena/ArenaPopups.h"
#include "Classes/arena/ArenaReplayView.h"
#include "Classes/arena/ArenaResultViews.h"
#include "Classes/arena/PvpView.h"
#include "Classes/battle/controller/FightController.h"
#include "Classes/battle/popups/BattlePopups.h"
#include "Classes/shell/GameApp.h"
#include "Classes/shell/GameAppHooks.h"
#include "framework/core/Ref.h"

namespace {
struct ArenaVictory {
    std::function<PopBox*(FightController&)> other;
    PopBox* operator()(FightController& battle) const {
        if (battle.mode() == FightModePvp) return PvpWinPopbox::create(&battle);
        if (battle.mode() == FightModeNormal && battle.setup().pveMode == PveArena)
            return ArenaWinView::create(&battle);
        return other ? other(battle) : nullptr;
    }
};
}  // namespace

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
    // A won arena battle or live match ends in its own popup; other wins keep the one installed
    // before (the battle popups register first).
    BattlePopups& popups = BattlePopups::installed();
    auto other = popups.victory;
    popups.victory = [other](FightController& battle) -> PopBox* {
        if (battle.mode() == FightModePvp) return PvpWinPopbox::create(&battle);
        if (battle.mode() == FightModeNormal && battle.setup().pveMode == PveArena)
            return ArenaWinView::create(&battle);
        return other ? other(battle) : nullptr;
    };
}
