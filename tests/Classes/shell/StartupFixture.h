// The application controller on a fresh engine stand-in: the sample world's package mounted, the
// writable and URL folders in a temporary directory, and everything the controller installed
// dropped again at the end (the engine's leak check then holds).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/app/services/KroChannelService.h"
#include "Classes/app/services/KroPlatformService.h"
#include "Classes/data/GameSourceDatas.h"
#include "Classes/protocol/KroGameServerCommand.h"
#include "Classes/protocol/KroNetworkService.h"
#include "Classes/shell/GameApp.h"
#include "Classes/shell/GameAppHooks.h"
#include "framework/io/FileSystem.h"
#include "platform/engine/core/Director.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/test/EngineTest.h"
#include "platform/host/HostPackage.h"
#include "platform/host/HostPlatform.h"
#include "tests/support/SampleAppEnvironment.h"
#include "tests/support/SamplePaths.h"
#include "tests/support/TempDir.h"

namespace shelltest {

class ShellTest : public eng::test::EngineTest {
  protected:
    eng::test::EngineOptions options() const override {
        eng::test::EngineOptions o;
        o.writablePath = dir_ / "writable/";
        return o;
    }
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(sampleapp::Prepare(dir_, samplepaths::package()));
    }
    void TearDown() override {
        if (KroNetworkHandler* h = KroNetworkHandler::getInstance()) h->getKroNetworkService()->disconnect();
        GameApp::destroyInstanceForTests();
        sampleapp::Drop();
        EngineTest::TearDown();
    }

    // Starts the controller; the engine's first frame enters the login scene.
    GameApp* start() {
        GameApp* app = GameApp::getInstance();
        engine->step(1);
        return app;
    }
    // Every command the handler hands to the protocol client from now on, by request code, with
    // the frame it left in.
    struct Sent {
        uint16_t request;
        unsigned long long frame;
        bool wait;
    };
    void recordCommands() {
        KroNetworkHandler::getInstance()->setCommandObserver(
            [this](const tw::Ref<tw::Kro::KroGameServerCommand>& c, bool wait, float) {
                sent_.push_back({c->GetRequestCode(), eng::Director::getInstance()->getTotalFrames(), wait});
            });
    }
    std::vector<uint16_t> sentCodes() const {
        std::vector<uint16_t> codes;
        for (const Sent& s : sent_) codes.push_back(s.request);
        return codes;
    }

    tw::test::TempDir dir_;
    std::vector<Sent> sent_;
};

}  // namespace shelltest
