// Start-up, the frame loop and the staged entering. (Skeleton: filled in by the shell's start-up.)
#include "Classes/shell/GameApp.h"

namespace {
GameApp* __gameApp = nullptr;
}

GameApp::GameApp() {}
GameApp::~GameApp() {}

GameApp* GameApp::getInstance() {
    if (!__gameApp) {
        __gameApp = new GameApp();
        __gameApp->init();
    }
    return __gameApp;
}
GameApp* GameApp::peekInstance() { return __gameApp; }
void GameApp::destroyInstanceForTests() {
    GameApp* app = __gameApp;
    __gameApp = nullptr;
    if (app) app->release();
}

bool GameApp::init() {
    initDone();
    return true;
}
void GameApp::initDone() {}
void GameApp::update(float) {}
void GameApp::onEnterGame() {}
void GameApp::onUpdateEnterGame(float) {}
void GameApp::imageAsyncCallback(eng::Texture2D*) {}
void GameApp::updateEnergy() {}
void GameApp::onPause() {}
void GameApp::onResume() {}
void GameApp::initRandom() {}
std::string GameApp::getVersion() const { return std::string(); }
void GameApp::initGameWorld() {}
void GameApp::onDispatchListener(eng::Ref*, UpdateListenerEvent*) {}

void GameApp::onLoginNetCallback(int) {}
void GameApp::onLoginServerList(const std::vector<tw::Kro::KroServerInfo>&) {}
void GameApp::onLoginRegisterSuc(uint16_t) {}
void GameApp::onLoginGameServerToken(const std::string&, const void*, uint32_t) {}
void GameApp::showDownloadView() {}
void GameApp::loadInstances() {}
ChapterSectionItem* GameApp::getInstanceSection(uint32_t) { return nullptr; }
void GameApp::showArenaPlayerInfo(tw::Kro::KroPvpPlayerInfo*) {}
void GameApp::showOtherPlayerMagnetic(tw::Kro::KroOtherPlayerMagneticData*) {}
tw::Kro::KroPlayerInfo* GameApp::getKroPlayerInfo() { return nullptr; }
void GameApp::sendCommand(const tw::Ref<tw::Kro::KroGameServerCommand>&, float) {}
void GameApp::showAwardItems(const std::string&, const std::string&,
                             const std::vector<tw::Kro::KroMailAttachment>&) {}
void GameApp::setStatisticsPlayerData(PlayerDatas*) {}
