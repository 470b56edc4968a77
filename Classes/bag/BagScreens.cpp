/*
 * Registers a factory, not a scene: createScene() runs when it is called.
 */
#include "Classes/bag/BagScreens.h"

#include "Classes/bag/BagListView.h"
#include "Classes/shell/GameApp.h"

void registerBagScreens() {
    GameApp::setSceneFactory(SCENE_BAG, []() { return BagListView::createScene(); });
}
