#include "Classes/battle/popups/BattlePopupsRegistry.h"

#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/battle/controller/FightController.h"
#include "Classes/battle/popups/BattleLosePopbox.h"
#include "Classes/battle/popups/BattlePopups.h"
#include "Classes/battle/popups/BattleResultDataPopbox.h"
#include "Classes/battle/popups/BattleWinPopbox.h"
#include "Classes/battle/popups/DialogLines.h"
#include "Classes/battle/popups/FightDialog.h"
#include "Classes/battle/popups/GetCardWidget.h"
#include "Classes/battle/popups/PauseMenuPopBox.h"
#include "Classes/battle/popups/ResultRules.h"
#include "Classes/battle/popups/SaoDangPopbox.h"
#include "Classes/battle/popups/SelectPlayerView.h"
#include "Classes/data/ChapterData.h"
#include "Classes/protocol/KroStoryBattle.h"
#include "Classes/shell/GameApp.h"
#include "framework/core/Log.h"

namespace {

// Stage kinds below this one (normal, elite, guild chapter) show their star conditions.
constexpr unsigned kKindsWithStars = 3;

// Null for a text that is no dialog (broken, or no lines): the battle goes on without a box.
FightDialog* dialogFrom(const std::string& json) {
    FightDialog* box = FightDialog::create();
    if (box && !box->setDialog(json)) {
        tw::Log("FightDialog: not a dialog text; no box");
        return nullptr;
    }
    return box;
}

}  // namespace

void registerBattlePopups() {
    BattlePopups& popups = BattlePopups::installed();
    popups.pauseMenu = [](FightController& battle) -> PopBox* {
        KroNetworkHandler* handler = KroNetworkHandler::getInstance();
        const CChapterSection* stage = handler ? handler->getCurrentSection() : nullptr;
        const bool stars = battle.mode() == FightModeNormal && battle.setup().pveMode == PveCampaign &&
                           stage && stage->m_kind < kKindsWithStars;
        return PauseMenuPopBox::create(stars);
    };
    popups.cardReward = [](FightController&, int cardId) -> PopBox* { return GetCardWidget::create(cardId); };
    popups.dialogText = [](const std::string& json) -> eng::Node* { return dialogFrom(json); };
    // The dialog of a wave of the running stage, from the story-begin record (null without one).
    popups.dialogBox = [](int wave) -> eng::Node* {
        KroNetworkHandler* handler = KroNetworkHandler::getInstance();
        const tw::Kro::KroStorySectionDetail* detail =
            handler ? handler->getStorySectionDetail().Get() : nullptr;
        if (!detail || wave < 0 || static_cast<size_t>(wave) >= detail->battles.size() ||
            !detail->battles[static_cast<size_t>(wave)])
            return nullptr;
        return dialogFrom(detail->battles[static_cast<size_t>(wave)]->dialog.c_str());
    };
    popups.victory = [](FightController& battle) -> PopBox* {
        KroNetworkHandler* handler = KroNetworkHandler::getInstance();
        const CChapterSection* stage = handler ? handler->getCurrentSection() : nullptr;
        const bool full = VictoryLayoutRule::fullLayout(
            battle.setup().pveMode, handler ? static_cast<int>(handler->getCurrentInstanceKind()) : -1,
            stage != nullptr, stage ? stage->m_index : 0);
        BattleWinPopbox* box = BattleWinPopbox::create(full, &battle);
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
    // The stage popup's sweep shows its rounds here.
    SaoDangData::resultsPopup() = [](const eng::Vector<SaoDangData*>& results) -> PopBox* {
        return SaoDangPopbox::create(results);
    };
}
