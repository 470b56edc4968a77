#include "Classes/equip/EquipScreens.h"

#include "Classes/app/model/Characters.h"
#include "Classes/equip/SkillPopBox.h"
#include "Classes/equip/SmithyView.h"
#include "Classes/shell/GameApp.h"

void registerEquipScreens() {
    GameApp::setSceneFactory(SCENE_SMITHY, []() -> eng::Scene* { return SmithyView::create(); });
    // arg: the hero id.
    GameApp::setPopupFactory(GameApp::PopupSkillUpgrade, [](int arg) -> PopBox* {
        Characters* roster = Characters::getInstance();
        CharacterItem* hero = roster ? roster->getCharacter(static_cast<uint32_t>(arg)) : nullptr;
        return hero ? SkillPopBox::create(hero) : nullptr;
    });
}
