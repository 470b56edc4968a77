// Scene changes, the scene-id stack and view jumps. (Skeleton.)
#include "Classes/shell/GameApp.h"

eng::Scene* GameApp::gotoScene(SCENE_ID, bool, bool) { return nullptr; }
eng::Scene* GameApp::gotoScene(eng::Scene*, SCENE_ID, bool, bool) { return nullptr; }
void GameApp::gotoFight(FightSceneMode) {}
void GameApp::gobackScene() {}
void GameApp::gotoRootScene() {}
eng::Scene* GameApp::getTopScene() { return nullptr; }
int GameApp::getLastSceneID() { return 0; }
void GameApp::setLastSceneIndex(int, bool) {}
void GameApp::waitForOneSecond() {}
void GameApp::waitFunction(float) {}
bool GameApp::jumpView(PlayerDatas::ViewFlag, bool, bool) { return false; }
void GameApp::returnLoginView() {}
bool GameApp::isGoNextScene() { return true; }
void GameApp::setGoNextScene(bool) {}
