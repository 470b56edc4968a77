// Battle set-up over the shared random sequence: GameApp's battle operations are its BattleSetup's.
#include "Classes/shell/GameApp.h"

void GameApp::setSeed(int64_t seed) { BattleSetup::setSeed(seed); }
int GameApp::getRand(int n) { return BattleSetup::getRand(n); }
int GameApp::getRandCount() { return BattleSetup::getRandCount(); }
void GameApp::initPve() { m_battle.initPve(); }
void GameApp::resetBattleRound(unsigned wave) { m_battle.resetBattleRound(wave); }
void GameApp::initPveGeneric(tw::Kro::KroPveBeginBattleInfo* info, FightMode mode) {
    m_battle.initPveGeneric(info, mode);
}
void GameApp::initPvp(tw::Kro::KroPvpConfirmInfo* info) { m_battle.initPvp(info); }
void GameApp::initPvpSynInfo(tw::Kro::KroPvpSynInfo* info) { m_battle.initPvpSynInfo(info); }
void GameApp::initPvpReplay(tw::Kro::KroPvpReplayData* data, bool doubleHp) {
    m_battle.initPvpReplay(data, doubleHp);
}
void GameApp::doEnd() { BattleSetup::doEnd(); }
