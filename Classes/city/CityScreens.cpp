/*
 * Hands the shell the functions that build the city scene and two popups.
 */
#include "Classes/city/CityScreens.h"

#include "Classes/city/GameMainCityView.h"
#include "Classes/city/PlayerUpgradeLevelPopBox.h"
#include "Classes/city/ViewOpenPopBox.h"
#include "Classes/shell/GameApp.h"
#include "Classes/shell/GameAppHooks.h"

void registerCityScreens() {
    GameApp::setSceneFactory(SCENE_MAIN_CITY, [] { return GameMainCityView::createScene(); });
    // Only raises a flag: the next city scene reads and clears it in init and fades in from white.
    GameAppHooks::get().views.enterCityFromStory = [] { GameMainCityView::m_bCGEnter = true; };
    GameApp::setPopupFactory(GameApp::PopupPlayerUpgradeLevel, [](int levels) -> PopBox* {
        // A negative count would wrap to a huge unsigned value, so it becomes 0.
        return PlayerUpgradeLevelPopBox::create(levels > 0 ? static_cast<unsigned>(levels) : 0u);
    });
    GameApp::setPopupFactory(GameApp::PopupViewOpen, [](int levels) -> PopBox* {
        return ViewOpenPopBox::create(levels > 0 ? static_cast<unsigned>(levels) : 0u);
    });
}
