#include "Classes/arena/ArenaScreens.h"

#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/arena/ArenaPlayerInfoView.h"
#include "Classes/arena/ArenaPopups.h"
#include "Classes/arena/ArenaReplayView.h"
#include "Classes/arena/ArenaResultViews.h"
#include "Classes/arena/PvpView.h"
#include "Classes/battle/controller/FightController.h"
#include "Classes/battle/popups/BattlePopups.h"
#include "Classes/shell/GameApp.h"
#include "Classes/shell/GameAppHooks.h"
#include "Classes/shell/GameAppScreens.h"
#include "framework/core/Ref.h"

namespace {
constexpr int kFriendBattleKind = 2;  // the begin request's battle kind of a fight with a friend
constexpr int kFriendFightMode = 4;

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
    // An accepted friend fight (the handler holds the friend's line-up as the opponent): the
    // battle-kind words of a fight with a friend, then the line-up selection that sends its begin.
    views.showFriendFight = []() {
        KroNetworkHandler* net = ArenaPopups::net();
        if (!net || !net->getOpponent()) return;
        net->m_battleKind = kFriendBattleKind;
        net->m_battleSubKind = kFriendFightMode;
        net->setCurrentSection(nullptr);
        ArenaPopups::show(GameAppScreens::createPopup(GameApp::PopupSelectPlayer, kFriendFightMode), false);
    };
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
