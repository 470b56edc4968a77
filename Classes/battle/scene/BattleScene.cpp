/*
 * Gives GameApp the callbacks through which it creates the battle and story scenes and reaches a
 * running battle.
 */
#include "Classes/battle/scene/BattleScene.h"

#include "Classes/battle/scene/CGView.h"
#include "Classes/battle/scene/FightScene.h"
#include "Classes/shell/GameApp.h"

void registerBattleScene() {
    GameApp::setFightSceneFactory([](FightSceneMode mode) { return FightScene::createScene(mode); });
    GameApp::FightSceneHooks hooks;
    // The hooks look the scene up on every call instead of keeping a pointer, so they may be
    // called when no battle exists.
    hooks.exists = [] { return FightScene::getInstance() != nullptr; };
    hooks.onPause = [] {
        if (FightScene* s = FightScene::getInstance()) s->onAppPause();
    };
    hooks.onResume = [] {
        if (FightScene* s = FightScene::getInstance()) s->onAppResume();
    };
    // Without a scene the choice still lands in the controller's static flag.
    hooks.setAuto = [](bool on) {
        if (FightScene* s = FightScene::getInstance())
            s->setAutoPlay(on);
        else
            FightController::setAutoFlag(on);
    };
    GameApp::setFightSceneHooks(hooks);
    GameApp::setSceneFactory(SCENE_CG, [] { return CGView::createScene(); });
}
