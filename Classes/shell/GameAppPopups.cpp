// Popups, toasts and the waiting layer. (Skeleton.)
#include "Classes/shell/GameApp.h"

void GameApp::showPopBox(PopBox*, bool) {}
void GameApp::showPopBox(eng::Scene*, PopBox*, bool) {}
void GameApp::viewOpen(int) {}
void GameApp::showMessage(const std::string&, int) {}
void GameApp::showMessageUIUpdate() {}
void GameApp::curMessageShowOver() {}
void GameApp::showWaiting(bool, float) {}
void GameApp::removeUnusedMemory() {}
