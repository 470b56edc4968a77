// Local notifications, purchase queries, tips and leaving the game world. (Skeleton.)
#include "Classes/shell/GameApp.h"

void GameApp::initSetting() {}
void GameApp::notificationEnergyFull() {}
void GameApp::queryBuyGold(bool) {}
void GameApp::queryBuyEnergy() {}
void GameApp::queryBuyDiamond(bool) {}
void GameApp::queryBuySkillPoint() {}
void GameApp::queryVipLvUp(unsigned) {}
void GameApp::queryVip(const std::string&) {}
void GameApp::queryBuyAutoFight() {}
void GameApp::tipNoLogin() {}
void GameApp::tipKickOff(const std::string&) {}
void GameApp::tipNetworkReconnection(bool) {}
void GameApp::showTip(int, const std::string&) {}
void GameApp::exitGameWorld() {}
void GameApp::readyLogin() {}
