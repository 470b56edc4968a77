// Battle set-up over the shared random sequence. (Skeleton.)
#include "Classes/shell/GameApp.h"

void GameApp::setSeed(int64_t) {}
int GameApp::getRand(int) { return 0; }
int GameApp::getRandCount() { return 0; }
void GameApp::initPve() {}
void GameApp::resetBattleRound(unsigned) {}
void GameApp::initPveGeneric(tw::Kro::KroPveBeginBattleInfo*, FightMode) {}
void GameApp::initPvp(tw::Kro::KroPvpConfirmInfo*) {}
void GameApp::initPvpSynInfo(tw::Kro::KroPvpSynInfo*) {}
void GameApp::initPvpReplay(tw::Kro::KroPvpReplayData*, bool) {}
void GameApp::doEnd() {}
