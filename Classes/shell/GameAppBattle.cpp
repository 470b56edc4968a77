// Battle set-up over the shared random sequence: GameApp's battle operations are its BattleSetup's.
#include "Classes/shell/BattleSetup.h"
#include "Classes/shell/GameApp.h"

// The registry's battle-scene hook (GameAppScreens.h, which includes GameApp.h: declared here so
// that GameApp's sources and the registry do not include each other).
namespace GameAppScreens {
void fightSceneSetAuto(bool on);
}

void GameApp::setSeed(int64_t seed) { BattleSetup::setSeed(seed); }
int GameApp::getRand(int n) { return BattleSetup::getRand(n); }
int GameApp::getRandCount() { return BattleSetup::getRandCount(); }
void GameApp::initPve() { m_battle->initPve(); }
void GameApp::resetBattleRound(unsigned wave) { m_battle->resetBattleRound(wave); }
void GameApp::initPveGeneric(tw::Kro::KroPveBeginBattleInfo* info, FightMode mode) {
    m_battle->initPveGeneric(info, mode);
}
void GameApp::initPvp(tw::Kro::KroPvpConfirmInfo* info) {
    m_battle->initPvp(info, GameAppScreens::fightSceneSetAuto);
}
void GameApp::initPvpSynInfo(tw::Kro::KroPvpSynInfo* info) {
    m_battle->initPvpSynInfo(info, GameAppScreens::fightSceneSetAuto);
}
void GameApp::initPvpReplay(tw::Kro::KroPvpReplayData* data, bool doubleHp) {
    m_battle->initPvpReplay(data, doubleHp);
}
void GameApp::doEnd() { BattleSetup::doEnd(); }

const int GameApp::kMaxDeck = BattleSetup::kMaxDeck;
const int GameApp::kEnemyBases = BattleSetup::kEnemyBases;
int GameApp::getDeckSize() const { return m_battle->m_deckSize; }
const std::vector<int>& GameApp::getDeck() const { return m_battle->m_deck; }
int GameApp::getWaveCount() const { return m_battle->m_waveCount; }
CCharacterData::Team& GameApp::getOwnTeam() { return m_battle->m_ownTeam; }
CCharacterData::Team& GameApp::getEnemyTeam() { return m_battle->m_enemyTeam; }
FightSetup& GameApp::getFightSetup() { return m_battle->fightSetup(); }
