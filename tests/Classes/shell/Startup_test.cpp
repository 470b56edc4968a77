#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/bus/UpdateListenerEvent.h"
#include "Classes/app/model/PlayerDatas.h"
#include "Classes/app/model/SaveDatas.h"
#include "Classes/app/services/SoundService.h"
#include "Classes/battle/model/BattleRandom.h"
#include "Classes/protocol/KroGameServerCommands.h"
#include "Classes/protocol/KroMessageCodes.h"
#include "Classes/protocol/KroNetworkService.h"
#include "Classes/protocol/KroPlayerInfo.h"
#include "Classes/shell/AppDelegate.h"
#include "Classes/ui/base/CommonUIS.h"
#include "Classes/ui/feedback/ToastMessageHost.h"
#include "platform/engine/core/GLView.h"
#include "platform/engine/core/Scheduler.h"
#include "platform/engine/resources/FileUtils.h"
#include "tests/Classes/shell/StartupFixture.h"

namespace {

using shelltest::ShellTest;

class StartupTest : public ShellTest {
  protected:
    void TearDown() override {
        SoundService::getInstance()->setMusicEnable(true);
        SoundService::getInstance()->setEffectEnable(true);
        ShellTest::TearDown();
    }
};

TEST_F(StartupTest, TheLaunchSetsUpTheDirectorAndStartsTheControllerOnce) {
    eng::Director* d = eng::Director::getInstance();
    d->setAnimationInterval(1.0 / 30.0);
    d->getOpenGLView()->setDesignResolutionSize(320, 480, eng::ResolutionPolicy::SHOW_ALL);
    // A scene made during start-up that asks for the controller gets the one being started.
    GameApp* seenDuringInit = nullptr;
    GameApp::setSceneFactory(SCENE_LOGIN, [&] {
        seenDuringInit = GameApp::getInstance();
        return eng::Scene::create();
    });
    AppDelegate app;
    ASSERT_TRUE(app.launch());
    ASSERT_NE(GameApp::peekInstance(), nullptr);
    EXPECT_EQ(seenDuringInit, GameApp::peekInstance());
    EXPECT_EQ(GameApp::getInstance(), GameApp::peekInstance());
    EXPECT_DOUBLE_EQ(d->getAnimationInterval(), 1.0 / 60.0);
    // The engine's own view stays; only its design size changes.
    EXPECT_EQ(d->getOpenGLView()->getViewName(), "eng-test");
    EXPECT_EQ(d->getOpenGLView()->getDesignResolutionSize().height, 1136.0f);
    EXPECT_EQ(d->getOpenGLView()->getResolutionPolicy(), eng::ResolutionPolicy::FIXED_HEIGHT);
    // The channel service, started by the launch, answers to the network handler.
    EXPECT_EQ(KroChannelService::getHost(), KroNetworkHandler::getInstance());

    // Background and foreground outside a battle stop and restart the frames.
    app.enterBackground();
    EXPECT_FALSE(d->isAnimating());
    const unsigned long long frames = d->getTotalFrames();
    engine->step(3);
    EXPECT_EQ(d->getTotalFrames(), frames);
    app.enterForeground();
    EXPECT_TRUE(d->isAnimating());
    engine->step(1);
    EXPECT_EQ(d->getTotalFrames(), frames + 1);
}

TEST_F(StartupTest, DownloadedFilesAreFoundBeforeThePackagedOnes) {
    const std::string root = eng::FileUtils::getInstance()->getDefaultResourceRootPath();
    start();
    const std::string w = eng::FileUtils::getInstance()->getWritablePath();
    const std::vector<std::string>& paths = eng::FileUtils::getInstance()->getSearchPaths();
    ASSERT_GE(paths.size(), 4u);
    EXPECT_EQ(paths[0], w + "Resources/");
    EXPECT_EQ(paths[1], w + "Resources/publish/");
    EXPECT_EQ(paths[2], root);
    EXPECT_EQ(paths.back(), root + "publish/");
    for (const char* dir : {"Resources", "Resources/publish", "Resources/dat"})
        EXPECT_TRUE(std::filesystem::is_directory(w + dir)) << dir;
    // A downloaded copy of a packaged image wins.
    tw::test::TempDir::WriteFile(w + "Resources/publish/common/redspot.png", "x");
    EXPECT_EQ(eng::FileUtils::getInstance()->fullPathForFilename("common/redspot.png"),
              w + "Resources/publish/common/redspot.png");
}

// What start-up leaves, read where the next step depends on the one before: the stored data
// version survives the handler's default (read after it is made), the saved sound switches are
// applied (after the settings are read), and the login scene comes once every service is up.
TEST_F(StartupTest, TheServicesComeUpInOrderAndTheLoginSceneLast) {
    tw::test::TempDir::WriteFile(dir_ / "docs/version.dat", std::string("\x19\0\0\0", 4));
    tw::RegisterDefaultProtocolProviders();
    {
        SaveDatas saves;
        saves.readSettingData();
        saves.m_settingData->m_bMusic = false;
        ASSERT_TRUE(saves.writeSettingData());
    }
    std::vector<std::string> missing;
    int loginScenes = 0;
    GameApp::setSceneFactory(SCENE_LOGIN, [&] {
        ++loginScenes;
        auto need = [&](bool there, const char* what) {
            if (!there) missing.push_back(what);
        };
        GameApp* app = GameApp::peekInstance();
        need(KroNetworkHandler::getInstance() && KroNetworkHandler::getInstance()->getApp() == app,
             "handler");
        need(SystemUpdateDispatcher::getInstance() != nullptr, "bus");
        need(SaveDatas::getInstance() != nullptr, "saves");
        need(CommonUIS::getInstance() != nullptr, "common UI");
        need(PlayerDatas::getInstance() != nullptr, "player model");
        need(eng::Director::getInstance()->getScheduler()->isUpdateScheduled(app), "frame update");
        need(!SoundService::getInstance()->isMusicEnable() && SoundService::getInstance()->isEffectEnable(),
             "sound switches");
        need(AppShell::get() == app && ToastMessageHost::get() == app, "shell seams");
        return eng::Scene::create();
    });
    GameApp* app = start();
    EXPECT_EQ(loginScenes, 1);
    EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
    EXPECT_NE(engine->runningScene(), nullptr);
    EXPECT_EQ(KroNetworkHandler::getInstance()->getDataVersion(), 25u);
    EXPECT_EQ(app->getVersion(), "1.1.28(25.9)");
    EXPECT_EQ(BattleRandom::shared().getRandCount(), 0);
}

TEST_F(StartupTest, TheVersionTextCarriesTheDataVersion) {
    // No scene registered for the login: start-up goes on without one.
    GameApp* app = start();
    EXPECT_EQ(engine->runningScene(), nullptr);
    EXPECT_EQ(app->getVersion(), "1.1.28(18.9)");
}

// The player model is there before the game is entered: a player record broadcast on the bus
// right after the login (before any entering step) reaches it.
TEST_F(StartupTest, ThePlayerModelHearsRecordsBeforeTheGameIsEntered) {
    start();
    tw::Kro::KroPlayerInfo* info = KroNetworkHandler::getInstance()->getKroPlayerInfo();
    ASSERT_NE(info, nullptr);
    info->gold = 1234;
    info->diamond = 56;
    info->name = "Tester";
    SystemUpdateDispatcher::getInstance()->dispatchListener(kUpdatePlayerInfo);
    PlayerDatas* player = PlayerDatas::getInstance();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->m_gold, 1234u);
    EXPECT_EQ(player->m_diamond, 56u);
    EXPECT_EQ(player->m_name, "Tester");
    EXPECT_FALSE(GameApp::getInstance()->isEntering());
}

// A level-up on the bus opens the level-up popup for the levels gained.
TEST_F(StartupTest, ALevelUpOpensItsPopup) {
    std::vector<int> popups;
    GameApp::setPopupFactory(GameApp::PopupPlayerUpgradeLevel, [&](int levels) -> PopBox* {
        popups.push_back(levels);
        return nullptr;
    });
    start();
    UpdateTypePlayerLvUp up(2);
    SystemUpdateDispatcher::getInstance()->dispatchListener(up);
    SystemUpdateDispatcher::getInstance()->dispatchListener(kUpdateRedDot);
    EXPECT_EQ(popups, std::vector<int>{2});
}

// Requests of the data model go through the handler; a negative delay asks for no waiting layer.
TEST_F(StartupTest, TheModelsRequestsGoThroughTheHandler) {
    start();
    recordCommands();
    using tw::Kro::KroGameServerGetLineUpCommand;
    AppShell::get()->sendCommand(tw::Ref<tw::Kro::KroGameServerCommand>(new KroGameServerGetLineUpCommand()),
                                 -1.0f);
    AppShell::get()->sendCommand(tw::Ref<tw::Kro::KroGameServerCommand>(new KroGameServerGetLineUpCommand()),
                                 0.5f);
    AppShell::get()->sendCommand(tw::Ref<tw::Kro::KroGameServerCommand>(), 0.5f);
    ASSERT_EQ(sent_.size(), 2u);
    EXPECT_FALSE(sent_[0].wait);
    EXPECT_TRUE(sent_[1].wait);
    EXPECT_EQ(sent_[1].request, tw::Kro::GET_LINEUP_REQ);
}

// The player model's one-second countdown runs on the engine's scheduler: frames alone (no call
// of the model's own tick) bring the next skill point.
TEST_F(StartupTest, SkillPointsRiseWithTheEngineRunning) {
    start();
    PlayerDatas* player = PlayerDatas::getInstance();
    ASSERT_NE(player, nullptr);
    player->m_skillPoints = 3;
    player->m_skillPointTimer = 2.0f;
    engine->advance(1.5f);
    EXPECT_EQ(player->m_skillPoints, 3u);
    engine->advance(1.0f);
    EXPECT_EQ(player->m_skillPoints, 4u);
    EXPECT_FLOAT_EQ(player->m_skillPointTimer, PlayerDatas::kSkillPointSeconds);
    // The countdown stops with the frames while the application is in the background.
    GameApp::getInstance()->onPause();
    player->m_skillPointTimer = 0.5f;
    engine->step(120);
    EXPECT_EQ(player->m_skillPoints, 4u);
    GameApp::getInstance()->onResume();
    engine->advance(1.0f);
    EXPECT_EQ(player->m_skillPoints, 5u);
}

}  // namespace

namespace {

// Without a writable folder nothing is made where the program happens to run.
class StartupWithoutWritableFolderTest : public shelltest::ShellTest {
  protected:
    eng::test::EngineOptions options() const override { return eng::test::EngineOptions(); }
};

TEST_F(StartupWithoutWritableFolderTest, MakesNoFoldersInTheWorkingDirectory) {
    const std::string cwd = std::filesystem::current_path().string();
    const bool before = std::filesystem::exists(cwd + "/Resources");
    const std::string root = eng::FileUtils::getInstance()->getDefaultResourceRootPath();
    start();
    EXPECT_EQ(std::filesystem::exists(cwd + "/Resources"), before);
    const std::vector<std::string>& paths = eng::FileUtils::getInstance()->getSearchPaths();
    EXPECT_EQ(paths.front(), root);
    EXPECT_EQ(paths.back(), root + "publish/");
}

}  // namespace
