/*
 * Hands the shell creation functions rather than views, so a popup or scene is built only when the
 * shell calls its slot. Both trial halls come from one class, told apart by the hall passed to
 * create. The friend fight differs from the other slots: it builds, configures and shows its popup
 * itself.
 */
#include "Classes/tour/TourScreens.h"

#include "Classes/battle/popups/BattlePopups.h"
#include "Classes/shell/GameApp.h"
#include "Classes/shell/GameAppHooks.h"
#include "Classes/tour/TourEnemyInfoView.h"
#include "Classes/tour/TourView.h"
#include "Classes/tour/TrialHallView.h"
#include "Classes/tour/WorldBossView.h"
#include "Classes/tour/WorldBossWinPopBox.h"

void registerTourScreens() {
    GameApp::setPopupFactory(GameApp::PopupTour, [](int) -> PopBox* { return TourView::create(); });
    GameApp::setPopupFactory(GameApp::PopupTrialRoom,
                             [](int) -> PopBox* { return TrialHallView::create(TrialRules::HallTraining); });
    GameApp::setPopupFactory(GameApp::PopupTrialHero,
                             [](int) -> PopBox* { return TrialHallView::create(TrialRules::HallHero); });
    GameApp::setSceneFactory(SCENE_WORLD_BOSS, []() -> eng::Scene* { return WorldBossView::create(); });
    BattlePopups::installed().worldBoss = [](FightController&) -> PopBox* {
        return WorldBossWinPopBox::create();
    };
    // A friend's line-up is shown without hp and can always be fought.
    GameAppHooks::get().views.showFriendFight = [] {
        // The modes and hp display are set before the popup is shown; if creation fails, the call
        // ends with nothing on screen.
        TourEnemyInfoView* view = TourEnemyInfoView::create();
        if (!view) return;
        view->setMode(TourEnemyInfoView::kFriendPveMode, TourEnemyInfoView::kFriendFightMode);
        view->setEnemyShowHp(false, true);
        GameApp::getInstance()->showPopBox(view, false);
    };
}
