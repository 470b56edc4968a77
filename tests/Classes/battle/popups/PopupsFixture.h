// The battle's popups on GameApp against the in-repo server on 127.0.0.1: the sample package and
// tables, the sample world served (the test may edit its text first), the battle popups
// registered, a plain main city and a battle scene that says in which mode it opened, and the
// engine's clock virtual so that frames run as fast as the loopback answers.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Classes/app/model/PlayerDatas.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/app/services/KroChannelService.h"
#include "Classes/app/services/KroPlatformService.h"
#include "Classes/battle/popups/BattlePopupsRegistry.h"
#include "Classes/data/GameSourceDatas.h"
#include "Classes/protocol/KroGameServerCommand.h"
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

namespace popuptest {

inline std::string sampleWorldText() {
    std::ifstream in(samplepaths::serverWorld());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class PopupsTest : public eng::test::ScreenTest {
  protected:
    eng::test::EngineOptions options() const override {
        eng::test::EngineOptions o;
        o.writablePath = dir_ / "writable/";
        return o;
    }
    void SetUp() override {
        ScreenTest::SetUp();
        ASSERT_TRUE(sampleapp::Prepare(dir_, samplepaths::worldDir()));
        registerBattlePopups();
        GameApp::setSceneFactory(SCENE_MAIN_CITY, [] {
            eng::Scene* s = eng::Scene::create();
            s->setName("main city");
            return s;
        });
        GameApp::setFightSceneFactory([this](FightSceneMode mode) -> eng::Scene* {
            fights.push_back(mode);
            eng::Scene* s = eng::Scene::create();
            s->setName("fight");
            return s;
        });
    }
    void TearDown() override {
        if (KroNetworkHandler* h = KroNetworkHandler::getInstance()) h->getKroNetworkService()->disconnect();
        tw::HostRunLoop::GetMainLoop()->RunPending();
        if (driver_) driver_->SetAwaiting(nullptr);
        GameApp::destroyInstanceForTests();
        driver_.reset();
        if (server_) server_->Stop();
        sampleapp::Drop();
        ScreenTest::TearDown();
    }
    // Serves the world, starts GameApp, logs in with the world's account and waits until the
    // staged entering is over; then the main city runs. False when something did not come.
    bool logIn(const std::string& worldText = sampleWorldText()) {
        gs::World world;
        std::string error;
        if (!world.LoadText(worldText, &error)) {
            ADD_FAILURE() << error;
            return false;
        }
        server_ = tw::test::serveWorld(world, dir_);
        if (!server_) return false;
        driver_.reset(new tw::platform::host::HostFrameDriver(tw::platform::host::HostClockMode::Virtual));
        app = GameApp::getInstance();
        driver_->RunFrame();
        handler = KroNetworkHandler::getInstance();
        handler->setCommandObserver([this](const tw::Ref<tw::Kro::KroGameServerCommand>& c, bool, float) {
            requests.push_back(c->GetRequestCode());
        });
        unsigned char token[16];
        tw::Kro::KroNetworkService::InitPasswordToken("demo-pass", token);
        handler->setLoginData("demo", token, "");
        handler->OnClickKroLoginGame(1);
        driver_->SetAwaiting([this] {
            return handler->getLoginRequestState() != 0 || handler->getKroNetworkService()->isHasCommand();
        });
        tw::Kro::KroNetworkService* service = handler->getKroNetworkService();
        if (!runUntil([&] { return service->IsConnectedToGameServer(); }, 5000)) return false;
        if (!runUntil([&] { return !app->isEntering() && !service->isHasCommand(); }, 3000)) return false;
        app->gotoScene(SCENE_MAIN_CITY, true, false);
        runFrames(40);
        player = PlayerDatas::getInstance();
        return player != nullptr;
    }
    bool runUntil(const std::function<bool()>& condition, int frames = 600) {
        return driver_->RunFramesUntil(condition, static_cast<uint64_t>(frames));
    }
    void runFrames(int n) {
        for (int i = 0; i < n; ++i) driver_->RunFrame();
    }
    // Until no request is on its way any more.
    bool settle() {
        return runUntil([this] { return !handler->getKroNetworkService()->isHasCommand(); }, 3000);
    }
    int sent(uint16_t code) const {
        int n = 0;
        for (uint16_t r : requests) n += r == code;
        return n;
    }

    tw::test::TempDir dir_;
    std::unique_ptr<gs::WorldServer> server_;
    std::unique_ptr<tw::platform::host::HostFrameDriver> driver_;
    GameApp* app = nullptr;
    KroNetworkHandler* handler = nullptr;
    PlayerDatas* player = nullptr;
    std::vector<uint16_t> requests;
    std::vector<FightSceneMode> fights;
};

}  // namespace popuptest
