#include "Classes/battle/popups/BattlePopupsRegistry.h"

#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/battle/controller/FightController.h"
#include "Classes/battle/popups/BattleLosePopbox.h"
#include "Classes/battle/popups/BattlePopups.h"
#include "Classes/battle/popups/BattleResultDataPopbox.h"
#include "Classes/battle/popups/BattleWinPopbox.h"
#include "Classes/battle/popups/SelectPlayerView.h"
#include "Classes/shell/GameApp.h"

void registerBattlePopups() {
    BattlePopups& popups = BattlePopups::installed();
    popups.victory = [](FightController& battle) -> PopBox* {
        BattleWinPopbox* box = BattleWinPopbox::create(true, &battle);
        // A next stage is offered after a stage not cleared before.
        if (box) box->showNextBtn(!battle.setup().stageCleared);
        return box;
    };
    popups.defeat = [](FightController& battle) -> PopBox* { return BattleLosePopbox::create(&battle); };
    popups.statistics = [](FightController& battle) -> PopBox* {
        return BattleResultDataPopbox::create(&battle);
    };
    // The stage popup has set the stage it opens the selection for as the current section.
    GameApp::setPopupFactory(GameApp::PopupSelectPlayer, [](int mode) -> PopBox* {
        KroNetworkHandler* handler = KroNetworkHandler::getInstance();
        return SelectPlayerView::create(handler ? handler->getCurrentSection() : nullptr, mode);
    });
}
