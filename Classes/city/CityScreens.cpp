#include "Classes/city/CityScreens.h"

#include "Classes/city/GameMainCityView.h"
#include "Classes/city/PlayerUpgradeLevelPopBox.h"
#include "Classes/city/ViewOpenPopBox.h"
#include "Classes/shell/GameApp.h"

void registerCityScreens() {
    GameApp::setSceneFactory(SCENE_MAIN_CITY, [] { return GameMainCityView::createScene(); });
    GameApp::setPopupFactory(GameApp::PopupPlayerUpgradeLevel, [](int levels) -> PopBox* {
        return PlayerUpgradeLevelPopBox::create(levels > 0 ? static_cast<unsigned>(levels) : 0u);
    });
    GameApp::setPopupFactory(GameApp::PopupViewOpen, [](int levels) -> PopBox* {
        return ViewOpenPopBox::create(levels > 0 ? static_cast<unsigned>(levels) : 0u);
    });
}
