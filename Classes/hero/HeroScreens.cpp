#include "Classes/hero/HeroScreens.h"

#include "Classes/hero/CardsShowPopBox.h"
#include "Classes/hero/CharacterListView.h"
#include "Classes/shell/GameApp.h"
#include "Classes/shell/GameAppHooks.h"

void registerHeroScreens() {
    GameApp::setSceneFactory(SCENE_HERO_LIST, [] { return CharacterListView::createScene(); });
    // The stage popup's action cards, and the live lobby's two lists.
    GameAppHooks::Views& views = GameAppHooks::get().views;
    views.showActionCardLists = [](const std::vector<unsigned>& first, const std::vector<unsigned>& second) {
        CardsShowPopBox* box = CardsShowPopBox::create();
        if (!box) return;
        box->reLoadWithData(&first, &second);
        GameApp::getInstance()->showPopBox(box, true);
    };
    views.showActionCards = [](const std::vector<unsigned>& cardIds) {
        GameAppHooks::get().views.showActionCardLists(cardIds, {});
    };
}
