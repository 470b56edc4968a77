// The shell's side of the screen registry (see GameApp::setSceneFactory).
#pragma once

#include "Classes/shell/GameApp.h"

namespace GameAppScreens {
bool hasScene(int id);
// The registered factory's scene (null when none is registered or it fails).
eng::Scene* createScene(int id);
eng::Scene* createFightScene(FightSceneMode mode);
bool fightSceneExists();
void fightSceneOnPause();
void fightSceneOnResume();
void fightSceneSetAuto(bool on);
// False when no opener is registered for the view.
bool openView(unsigned view, bool animate, bool replace);
// The registered factory's popup (null when none is registered or it fails).
PopBox* createPopup(GameApp::PopupKind kind, int arg);
}  // namespace GameAppScreens
