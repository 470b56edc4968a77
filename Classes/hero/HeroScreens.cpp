#include "Classes/hero/HeroScreens.h"

#include "Classes/hero/CharacterListView.h"
#include "Classes/shell/GameApp.h"

void registerHeroScreens() {
    GameApp::setSceneFactory(SCENE_HERO_LIST, [] { return CharacterListView::createScene(); });
}
