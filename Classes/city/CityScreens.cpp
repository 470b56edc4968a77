#include "Classes/city/CityScreens.h"

#include "Classes/app/model/PlayerDatas.h"
#include "Classes/city/CityWidgets.h"
#include "Classes/city/GameMainCityView.h"
#include "Classes/city/ModifyNickNamePopBox.h"
#include "Classes/city/PlayerUpgradeLevelPopBox.h"
#include "Classes/city/TeamDetailPopBox.h"
#include "Classes/city/ViewOpenPopBox.h"
#include "Classes/shell/GameApp.h"
#include "Classes/shell/GameAppScreens.h"

void registerCityScreens() {
    GameApp::setSceneFactory(SCENE_MAIN_CITY, [] { return GameMainCityView::createScene(); });
    GameApp::setPopupFactory(GameApp::PopupPlayerUpgradeLevel, [](int levels) -> PopBox* {
        return PlayerUpgradeLevelPopBox::create(levels > 0 ? static_cast<unsigned>(levels) : 0u);
    });
    GameApp::setPopupFactory(GameApp::PopupViewOpen, [](int levels) -> PopBox* {
        return ViewOpenPopBox::create(levels > 0 ? static_cast<unsigned>(levels) : 0u);
    });
}

void CityScreens::showProfile() { CityWidgets::show(TeamDetailPopBox::create(), true); }

void CityScreens::showNickname(TeamDetailPopBox* owner, bool animate) {
    ModifyNickNamePopBox* box = ModifyNickNamePopBox::create();
    if (!box) return;
    box->setOwner(owner);
    CityWidgets::show(box, animate);
}

void CityScreens::showArenaChooser() {
    // The arena's view row opens its chooser popup without the enter animation.
    if (GameApp* app = GameApp::peekInstance()) app->jumpView(PlayerDatas::ViewArena, false, false);
}

void CityScreens::showShopOpened(unsigned shopType) {
    CityWidgets::show(GameAppScreens::createPopup(GameApp::PopupHiddenShopOpened, static_cast<int>(shopType)),
                      true);
}
