#include "Classes/arena/ArenaScreens.h"

#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/arena/ArenaPlayerInfoView.h"
#include "Classes/arena/ArenaPopups.h"
#include "Classes/arena/ArenaReplayView.h"
#include "Classes/arena/ArenaResultViews.h"
#include "Classes/arena/ArenaView.h"
#include "Classes/arena/PvpView.h"
#include "Classes/battle/controller/FightController.h"
#include "Classes/battle/popups/BattleLosePopbox.h"
#include "Classes/battle/popups/BattlePopups.h"
#include "Classes/protocol/KroPvpRecords.h"
#include "Classes/shell/GameApp.h"
#include "Classes/shell/GameAppHooks.h"
#include "Classes/shell/GameAppScreens.h"
#include "framework/core/Ref.h"

namespace {
constexpr int kFriendBattleKind = 2;  // the begin request's battle kind of a fight with a friend
constexpr int kFriendFightMode = 4;
}  // namespace

void registerArenaScreens() {
    // The arena's view row is the ranked arena; the city's building opens the mode chooser.
    GameApp::setPopupFactory(GameApp::PopupArena, [](int) -> PopBox* { return ArenaView::create(); });
    GameApp::setPopupFactory(GameApp::PopupArenaModes,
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
    // A live loss or draw shows the rating change (and a draw its picture) on the loss popup; a
    // match that ended without a known result shows the plain loss.
    auto defeat = popups.defeat;
    popups.defeat = [defeat](FightController& battle) -> PopBox* {
        PopBox* box = defeat ? defeat(battle) : nullptr;
        auto* lose = dynamic_cast<BattleLosePopbox*>(box);
        KroNetworkHandler* net = ArenaPopups::net();
        if (!lose || battle.mode() != FightModePvp || !net) return box;
        const tw::Kro::KroPvpEndInfo* end = net->getLiveEnd().Get();
        const IBattleView::PvpResult result =
            FightController::pvpResultOf(end != nullptr, end ? end->outcome : 0);
        if (result == IBattleView::PvpLoss || result == IBattleView::PvpDraw)
            lose->setFightMode(BattleLosePopbox::kLiveArena);
        if (result == IBattleView::PvpDraw) lose->setDrawImage();
        return box;
    };
}
