#include "Classes/equip/EquipScreens.h"

#include "Classes/equip/SmithyView.h"
#include "Classes/shell/GameApp.h"

void registerEquipScreens() {
    GameApp::setSceneFactory(SCENE_SMITHY, []() -> eng::Scene* { return SmithyView::create(); });
}
