// The login scene on GameApp against the in-repo server on 127.0.0.1: the sample package mounted,
// the writable folders in a temporary directory, the login screens registered, the server's
// address handed to the network handler, a channel SDK that logs in as a known account, and the
// engine's clock virtual so that frames run as fast as the loopback answers.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Classes/app/model/SaveDatas.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/app/seal/TokenKeyStore.h"
#include "Classes/app/services/KroChannelSdk.h"
#include "Classes/app/services/KroChannelService.h"
#include "Classes/app/services/KroPlatformService.h"
#include "Classes/data/GameSourceDatas.h"
#include "Classes/login/LoginController.h"
#include "Classes/login/LoginSDK.h"
#include "Classes/login/LoginScreens.h"
#include "Classes/protocol/KroNetworkService.h"
#include "Classes/shell/GameApp.h"
#include "Classes/shell/GameAppHooks.h"
#include "framework/net/HostRunLoop.h"
#include "platform/engine/core/Director.h"
#include "platform/engine/resources/FileUtils.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/test/ScreenTest.h"
#include "platform/host/HostFrameDriver.h"
#include "platform/host/HostPackage.h"
#include "platform/host/HostPlatform.h"
#include "tests/support/SampleAppEnvironment.h"
#include "tests/support/SamplePaths.h"
#include "tests/support/ServedWorld.h"
#include "tests/support/TempDir.h"
#include "tools/gameserver/WorldServer.h"

namespace logintest {

// The channel's SDK: its login hands back the channel account and sends the game login.
class ChannelSdk : public KroChannelSdk {
  public:
    bool isLogin() override { return loggedIn; }
    void login() override {
        ++logins;
        if (!answers) return;
        loggedIn = true;
        KroChannelService* channel = KroChannelService::getInstance();
        channel->onSDKLoginCallBack("uid-9", name);
        channel->reqLogin();
    }
    void loginOut() override { ++logouts; }
    void exitSdk() override { ++exits; }
    std::string name = "chan01";
    bool loggedIn = false;
    bool answers = true;  // the login hands back the account at once
    int logins = 0;
    int logouts = 0;
    int exits = 0;
};

inline const char* kLoginWorld = R"({
  "servers": [{"id": 7, "name": "alpha", "status": 1}, {"id": 9, "name": "beta", "status": 3}],
  "notice": "", "serverListText": "text", "firstSequence": 500,
  "accounts": [{"name": "demo01", "password": "demo-pass"}, {"name": "chan01", "password": "570382"}],
  "player": {"id": 42, "name": "Tester", "level": 4, "gold": 10, "diamond": 9,
             "coins": [1, 2, 3, 4, 5, 6, 7, 8], "energy": 30, "energyMax": 60,
             "itemListVersion": 3, "charListVersion": 2},
  "heroes": [], "items": []
})";

class LoginTest : public eng::test::ScreenTest {
  protected:
    static const int64_t kNetworkWaitLimitMs = 10000;
    eng::test::EngineOptions options() const override {
        eng::test::EngineOptions o;
        o.writablePath = dir_ / "writable/";
        return o;
    }
    void SetUp() override {
        ScreenTest::SetUp();
        ASSERT_TRUE(sampleapp::Prepare(dir_, samplepaths::package()));
        std::string error;
        KroChannelService::setSdk(&sdk_);
        gs::World world;
        ASSERT_TRUE(world.LoadText(kLoginWorld, &error)) << error;
        server_ = tw::test::serveWorld(world, dir_);
        ASSERT_TRUE(server_);
        registerLoginScreens();
        // The first game scenes are not built here: plain scenes that say which one opened.
        for (SCENE_ID id : {SCENE_MAIN_CITY, SCENE_CG}) {
            GameApp::setSceneFactory(id, [this, id] {
                opened_.push_back(id);
                return eng::Scene::create();
            });
        }
        GameAppHooks::get().guide.isOverWithType = [this](int type) {
            return guideOver_ && (type == LoginController::kGuideOpeningStory);
        };
    }
    void TearDown() override {
        if (KroNetworkHandler* h = KroNetworkHandler::getInstance()) h->getKroNetworkService()->disconnect();
        tw::HostRunLoop::GetMainLoop()->RunPending();
        if (driver_) driver_->SetAwaiting(nullptr);
        GameApp::destroyInstanceForTests();
        driver_.reset();
        if (server_) server_->Stop();
        KroChannelService::setSdk(nullptr);
        sampleapp::Drop();
        ScreenTest::TearDown();
    }
    // An account saved as an earlier run would have (written when the application starts).
    void saveAccount(const std::string& name, const char* password, uint16_t bindState) {
        saved_.push_back({name, password, bindState});
    }
    struct Saved {
        std::string name;
        const char* password;
        uint16_t bindState;
    };
    void writeSaved(const std::string& name, const char* password, uint16_t bindState) {
        unsigned char token[16];
        tw::Kro::KroNetworkService::InitPasswordToken(password, token);
        SaveDatas* saves = SaveDatas::getInstance();
        saves->readLoginData();
        saves->addAccount(name, token, bindState);
        ASSERT_TRUE(saves->writeLoginData());
    }
    // Starts GameApp: its first scene is the login scene.
    void start() {
        driver_.reset(new tw::platform::host::HostFrameDriver(tw::platform::host::HostClockMode::Virtual));
        app_ = GameApp::getInstance();
        SaveDatas::getInstance()->setKeyStore(&keys_);
        for (const Saved& a : saved_) writeSaved(a.name, a.password, a.bindState);
        // Frames wait for the protocol client's own login-server dialogue too (the device check and
        // the server list it asks for), so that the intro cannot outrun the list; and, on a busy
        // machine, longer than the driver's default second before a reply on its way times out.
        driver_->SetAwaiting([] {
            KroNetworkHandler* h = KroNetworkHandler::getInstance();
            if (!h) return false;
            return h->getLoginRequestState() != 0 || h->getKroNetworkService()->isHasCommand() ||
                   h->getKroNetworkService()->IsInServerListDialogue();
        });
        driver_->SetNetworkWaitLimit(kNetworkWaitLimitMs);
        driver_->RunFrame();
    }
    // Frames until the condition holds; false when it did not within `frames`.
    bool runUntil(const std::function<bool()>& condition, int frames = 3000) {
        return driver_->RunFramesUntil(condition, frames);
    }
    void runFrames(int n) {
        for (int i = 0; i < n; ++i) driver_->RunFrame();
    }
    static LoginController* controller() { return LoginController::peekInstance(); }
    static LoginSDK* startScreen() { return dynamic_cast<LoginSDK*>(controller()->getLoginSDK()); }
    static bool hasServerList() {
        KroNetworkHandler* h = KroNetworkHandler::getInstance();
        return h && h->isHasServerList();
    }
    static std::string firstSavedAccount() {
        SaveDatas* saves = SaveDatas::getInstance();
        saves->readLoginData();
        return saves->m_accounts.size() ? saves->m_accounts.at(0)->m_account : "";
    }

    tw::test::TempDir dir_;
    FileTokenKeyStore keys_{dir_ / "keys/token.key"};
    ChannelSdk sdk_;
    std::unique_ptr<gs::WorldServer> server_;
    std::unique_ptr<tw::platform::host::HostFrameDriver> driver_;
    GameApp* app_ = nullptr;
    std::vector<SCENE_ID> opened_;
    std::vector<Saved> saved_;
    bool guideOver_ = false;
};

}  // namespace logintest
