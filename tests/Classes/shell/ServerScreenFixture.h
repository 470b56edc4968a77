// Screens against the in-repo game server on 127.0.0.1: the sample world's tables, a world served
// (the sample server world unless the test serves another), a logged-in player on a stand-in main
// city with the buttons the test needs, and the engine's clock virtual so that frames run as fast
// as the loopback answers.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Classes/app/model/PlayerDatas.h"
#include "Classes/app/services/KroChannelService.h"
#include "Classes/ui/widgets/NamedWidgets.h"
#include "apps/headless/player/PlayerScript.h"
#include "apps/headless/player/ScreenPlayer.h"
#include "framework/net/HostRunLoop.h"
#include "platform/engine/resources/FileUtils.h"
#include "platform/engine/test/ScreenDriver.h"
#include "platform/engine/test/TopPopup.h"
#include "platform/engine/ui/Button.h"
#include "platform/host/HostFrameDriver.h"
#include "tests/Classes/shell/StartupFixture.h"
#include "tests/support/SamplePaths.h"
#include "tests/support/ServedWorld.h"
#include "tools/gameserver/WorldServer.h"

namespace shelltest {

class ServerScreenTest : public ShellTest {
  protected:
    // The world the server serves; a test overrides it to serve its own or to change this one.
    virtual bool loadWorld(gs::World* world, std::string* error) {
        return world->LoadFile(samplepaths::serverWorld(), error);
    }
    void SetUp() override {
        ShellTest::SetUp();
        // The tables come from the sample world (the package holds only the screens' data).
        tw::platform::host::HostPlatform::Finalize();
        tw::platform::host::HostPlatform::Init(samplepaths::worldDir(), (dir_ / "card").c_str(),
                                               (dir_ / "data").c_str(), (dir_ / "docs").c_str());
        tw::RegisterDefaultProtocolProviders();
        gs::World world;
        std::string error;
        ASSERT_TRUE(loadWorld(&world, &error)) << error;
        server_ = tw::test::serveWorld(world, dir_);
        ASSERT_TRUE(server_);
    }
    void TearDown() override {
        if (KroNetworkHandler* h = KroNetworkHandler::getInstance()) h->getKroNetworkService()->disconnect();
        tw::HostRunLoop::GetMainLoop()->RunPending();
        if (driver_) driver_->SetAwaiting(nullptr);
        screen_.reset();
        GameApp::destroyInstanceForTests();
        driver_.reset();
        if (server_) server_->Stop();
        ShellTest::TearDown();
    }

    // A main city button and what it does.
    struct CityButton {
        const char* name;
        std::function<void()> press;
    };
    // A button that opens the view as the city's does.
    static CityButton viewButton(const char* name, PlayerDatas::ViewFlag view) {
        return {name, [view] { GameApp::getInstance()->jumpView(view, true, false); }};
    }
    // A stand-in main city of the given buttons in a row.
    static eng::Scene* standInCity(const std::vector<CityButton>& buttons) {
        eng::Scene* city = eng::Scene::create();
        city->setName("GameMainCityView");
        float x = 80;
        for (const CityButton& b : buttons) {
            eng::ui::Button* button = eng::ui::Button::create();
            button->setName(b.name);
            button->ignoreContentAdaptWithSize(false);
            button->setContentSize(eng::Size(100, 60));
            button->setPosition(eng::Vec2(x, 60));
            x += 140;
            button->setTouchEnabled(true);
            std::function<void()> press = b.press;
            button->addTouchEventListener([press](eng::Ref*, eng::ui::Widget::TouchEventType t) {
                if (t == eng::ui::Widget::TouchEventType::ENDED) press();
            });
            city->addChild(button);
        }
        return city;
    }

    // Starts the controller on the virtual clock (at that wall time when given), with a main city
    // of the given buttons and the screens the test registers.
    void startApp(const std::vector<CityButton>& buttons, const std::function<void()>& registerScreens,
                  int64_t wallMillis = -1) {
        driver_.reset(
            new tw::platform::host::HostFrameDriver(tw::platform::host::HostClockMode::Virtual, wallMillis));
        GameApp::setSceneFactory(SCENE_LOGIN, [] { return eng::Scene::create(); });
        GameApp::setSceneFactory(SCENE_MAIN_CITY, [buttons] { return standInCity(buttons); });
        registerScreens();
        app_ = start();
        GameSourceDatas::loadSourceDatas();
    }
    // Logs in to the world's server `serverId` as its demo account; true once the game link is up.
    bool connect(int serverId) {
        KroChannelService* channel = KroChannelService::getInstance();
        if (!channel) return false;
        channel->onAppEnter();
        channel->m_serverId = serverId;
        unsigned char token[16];
        tw::Kro::KroNetworkService::InitPasswordToken("demo-pass", token);
        KroNetworkHandler* h = KroNetworkHandler::getInstance();
        h->setLoginData("demo", token, "");
        h->OnClickKroLoginGame(serverId);
        service_ = h->getKroNetworkService();
        // A frame waits for the loopback reply while one is due, so a loaded machine does not let
        // the virtual clock run the login into its time-out.
        driver_->SetAwaiting(
            [h] { return h->getLoginRequestState() != 0 || h->getKroNetworkService()->isHasCommand(); });
        return driver_->RunFramesUntil([&] { return service_->IsConnectedToGameServer(); }, 5000);
    }
    // Both, and then waits on the main city until no answer is due.
    bool logIn(const std::vector<CityButton>& buttons, const std::function<void()>& registerScreens,
               int serverId = 1) {
        startApp(buttons, registerScreens);
        if (!connect(serverId) || !settle()) return false;
        app_->gotoScene(SCENE_MAIN_CITY, true, false);
        driver_->RunFrame(1.0f);
        screen_.reset(new eng::test::ScreenDriver(*engine));
        return settle();
    }
    // Frames until nothing is in flight for 30 frames in a row: an answer may send the next request
    // a few frames later (a founding's player record asks for the new guild's information). False
    // when a request was still unanswered after 3000 frames.
    bool settle() {
        auto quiet = [&] { return !app_->isEntering() && !service_->isHasCommand(); };
        bool done = true;
        for (int round = 0; round < 20; ++round) {
            done = driver_->RunFramesUntil(quiet, 3000) && done;
            bool still = true;
            for (int i = 0; i < 30; ++i) {
                driver_->RunFrame();
                still = still && quiet();
            }
            if (still) break;
        }
        return done;
    }

    // The top popup of that type on the running scene, or null.
    template <class P>
    P* popup() const {
        return eng::test::topPopup<P>();
    }
    // Taps the node and runs a frame; fails unless the node itself took the tap first.
    ::testing::AssertionResult tap(eng::Node* node) {
        if (!node) return ::testing::AssertionFailure() << "no node";
        const eng::test::TapResult r = screen_->tapNode(node);
        driver_->RunFrame();
        if (r.taker() != node) return ::testing::AssertionFailure() << r.report;
        return ::testing::AssertionSuccess();
    }
    eng::Node* find(const std::string& path, eng::Node* root) const { return screen_->find(path, root); }
    std::string text(eng::Node* root, const char* name) { return NamedWidgets::getText(root, name); }

    // Plays a script fragment, a frame a step; false with the transcript as the failure message.
    // Afterwards `transcript`, `scriptSteps` and `stepsDone` tell how far it came.
    ::testing::AssertionResult play(const char* path) {
        kro::headless::PlayerScript script;
        std::string error;
        transcript.clear();
        scriptSteps = stepsDone = 0;
        if (!kro::headless::PlayerScript::Load(path, &script, &error))
            return ::testing::AssertionFailure() << error;
        scriptSteps = static_cast<int>(script.steps.size());
        kro::headless::ScreenPlayer player(
            *screen_, [this] { driver_->RunFrame(); },
            [&](const std::string& line) { transcript += line + "\n"; });
        const std::string problems = player.Check(script);
        if (!problems.empty()) return ::testing::AssertionFailure() << problems;
        const bool ran = player.Run(script);
        stepsDone = player.StepsDone();
        // Steps under an "if" that does not hold are not counted as done.
        if (!ran || stepsDone == 0) return ::testing::AssertionFailure() << transcript;
        return ::testing::AssertionSuccess();
    }

    std::string transcript;
    int scriptSteps = 0;
    int stepsDone = 0;
    std::unique_ptr<gs::WorldServer> server_;
    std::unique_ptr<tw::platform::host::HostFrameDriver> driver_;
    std::unique_ptr<eng::test::ScreenDriver> screen_;
    tw::Kro::KroNetworkService* service_ = nullptr;
    GameApp* app_ = nullptr;
};

}  // namespace shelltest
