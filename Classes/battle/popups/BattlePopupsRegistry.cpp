#include "Classes/battle/popups/BattlePopupsRegistry.h"

#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/battle/popups/BattlePopups.h"
#include "Classes/battle/popups/SelectPlayerView.h"
#include "Classes/shell/GameApp.h"

void registerBattlePopups() {
    // The stage popup has set the stage it opens the selection for as the current section.
    GameApp::setPopupFactory(GameApp::PopupSelectPlayer, [](int mode) -> PopBox* {
        KroNetworkHandler* handler = KroNetworkHandler::getInstance();
        return SelectPlayerView::create(handler ? handler->getCurrentSection() : nullptr, mode);
    });
}
