#include "Classes/hero/HeroScreens.h"

#include "Classes/hero/CardsShowPopBox.h"
#include "Classes/hero/CharacterListView.h"
#include "Classes/shell/GameApp.h"
#include "Classes/shell/GameAppHooks.h"

void registerHeroScreens() {
    GameApp::setSceneFactory(SCENE_HERO_LIST, [] { return CharacterListView::createScene(); });
    // The stage popup's action cards.
    GameAppHooks::get().views.showActionCards = [](const std::vector<unsigned>& cardIds) {
        CardsShowPopBox* box = CardsShowPopBox::create();
        if (!box) return;
        box->reLoadWithData(&cardIds, nullptr);
        GameApp::getInstance()->showPopBox(box, true);
    };
}
