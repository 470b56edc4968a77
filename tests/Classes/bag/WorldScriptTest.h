// The program's script fragments against the in-repo game server on 127.0.0.1 over the sample
// world: a logged-in player on a stand-in main city with the buttons a fragment needs.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "apps/headless/player/PlayerScript.h"
#include "apps/headless/player/ScreenPlayer.h"
#include "framework/net/HostRunLoop.h"
#include "platform/engine/resources/FileUtils.h"
#include "platform/engine/test/ScreenDriver.h"
#include "platform/engine/ui/Button.h"
#include "platform/host/HostFrameDriver.h"
#include "tests/Classes/shell/StartupFixture.h"
#include "tools/gameserver/WorldServer.h"

namespace worldscript {

// Drives player scripts through the whole client while a game server runs in the same process.
// SetUp starts the server and publishes its address in a file, so it must finish before logIn
// starts the app. A test calls logIn once, checks that it returned true, and then calls play for
// each fragment. The client, the server and the script player all advance through frames of
// driver_, and TearDown takes them apart with the server last.
class WorldScriptTest : public shelltest::ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        tw::platform::host::HostPlatform::Finalize();
        tw::platform::host::HostPlatform::Init(KRO_SAMPLE_WORLD_DIR, (dir_ / "card").c_str(),
                                               (dir_ / "data").c_str(), (dir_ / "docs").c_str());
        tw::RegisterDefaultProtocolProviders();
        gs::World world;
        std::string error;
        // A fatal failure here leaves SetUp early, yet TearDown still runs. That is why TearDown
        // checks server_ and driver_ for null.
        ASSERT_TRUE(world.LoadFile(KRO_SAMPLE_SERVER_WORLD, &error)) << error;
        server_.reset(new gs::WorldServer(world));
        ASSERT_TRUE(server_->Start());
        tw::test::TempDir::WriteFile(dir_ / "debug/debugUrl.json",
                                     "{\"url\":\"" + server_->Address() + "\"}");
        eng::FileUtils::getInstance()->addSearchPath(dir_ / "debug/", true);
    }
    void TearDown() override {
        // Disconnecting comes first, and the pending loop work runs next, while the app and the
        // server both still exist.
        if (KroNetworkHandler* h = KroNetworkHandler::getInstance()) h->getKroNetworkService()->disconnect();
        tw::HostRunLoop::GetMainLoop()->RunPending();
        // The predicate set in logIn holds a raw handler pointer, so it is dropped before the app
        // instance is destroyed.
        if (driver_) driver_->SetAwaiting(nullptr);
        screen_.reset();
        GameApp::destroyInstanceForTests();
        driver_.reset();
        if (server_) server_->Stop();
        ShellTest::TearDown();
    }
    // A main city button and what it does.
    struct CityButton {
        // Copying the vector into the scene factory copies only this pointer, so the text must
        // outlive the scene; a string literal does.
        const char* name;
        std::function<void()> press;
    };
    // A stand-in main city of the given buttons, each doing what the city's does.
    static eng::Scene* standInCity(const std::vector<CityButton>& buttons) {
        eng::Scene* city = eng::Scene::create();
        city->setName("GameMainCityView");
        // The row starts at x 80 and steps by 140, giving 80, 220, 360 and so on. With a width of
        // 100 that leaves 40 between neighbours, so a touch lands on one button only.
        float x = 80;
        for (const CityButton& b : buttons) {
            eng::ui::Button* button = eng::ui::Button::create();
            button->setName(b.name);
            // The buttons are created without an image to take a size from, so the explicit size
            // below has to be the one that counts.
            button->ignoreContentAdaptWithSize(false);
            button->setContentSize(eng::Size(100, 60));
            button->setPosition(eng::Vec2(x, 60));
            x += 140;
            button->setTouchEnabled(true);
            // The listener keeps its own copy because it outlives this loop and possibly the
            // vector.
            std::function<void()> press = b.press;
            button->addTouchEventListener([press](eng::Ref*, eng::ui::Widget::TouchEventType t) {
                // The other touch phases arrive here too; acting on ENDED alone makes one tap one
                // press.
                if (t == eng::ui::Widget::TouchEventType::ENDED) press();
            });
            city->addChild(button);
        }
        return city;
    }
    // Logs in to the sample world's server with the city's buttons and the screens the test
    // registers, and waits on the main city until no answer is due.
    bool logIn(const std::vector<CityButton>& buttons, const std::function<void()>& registerScreens) {
        driver_.reset(new tw::platform::host::HostFrameDriver(tw::platform::host::HostClockMode::Virtual));
        GameApp::setSceneFactory(SCENE_LOGIN, [] { return eng::Scene::create(); });
        // The buttons are captured by value because the factory runs after this line, when the app
        // enters the city.
        GameApp::setSceneFactory(SCENE_MAIN_CITY, [buttons] { return standInCity(buttons); });
        registerScreens();
        app_ = start();
        GameSourceDatas::loadSourceDatas();
        unsigned char token[16];
        tw::Kro::KroNetworkService::InitPasswordToken("demo-pass", token);
        KroNetworkHandler* h = KroNetworkHandler::getInstance();
        h->setLoginData("demo", token, "");
        h->OnClickKroLoginGame(1);
        service_ = h->getKroNetworkService();
        // An answer counts as due while a login request is open or the service still has a
        // command.
        driver_->SetAwaiting(
            [h] { return h->getLoginRequestState() != 0 || h->getKroNetworkService()->isHasCommand(); });
        // Either early return leaves screen_ unset, and play dereferences it, so a test must stop
        // when logIn is false.
        if (!driver_->RunFramesUntil([&] { return service_->IsConnectedToGameServer(); }, 5000)) return false;
        if (!settle()) return false;
        app_->gotoScene(SCENE_MAIN_CITY, true, false);
        driver_->RunFrame(1.0f);
        screen_.reset(new eng::test::ScreenDriver(*engine));
        return settle();
    }
    // Needs app_ and service_, which logIn sets first. The result is taken before the 30 extra
    // frames, which run even after a timeout and let the effects of the last answer play out.
    bool settle() {
        const bool done =
            driver_->RunFramesUntil([&] { return !app_->isEntering() && !service_->isHasCommand(); }, 3000);
        for (int i = 0; i < 30; ++i) driver_->RunFrame();
        return done;
    }

    // Plays a script fragment; false with the transcript as the failure message.
    ::testing::AssertionResult play(const char* path) {
        kro::headless::PlayerScript script;
        std::string error;
        if (!kro::headless::PlayerScript::Load(path, &script, &error))
            return ::testing::AssertionFailure() << error;
        // Cleared for each fragment, so a failure message shows only the steps of the script that
        // failed.
        transcript.clear();
        // The player does not own a clock: whenever it needs time to pass it calls back for one
        // driver frame, which moves the network and the screen together.
        kro::headless::ScreenPlayer player(
            *screen_, [this] { driver_->RunFrame(); },
            [&](const std::string& line) { transcript += line + "\n"; });
        // Problems in the script are reported before its first step runs, so a bad script does not
        // change the player or the server.
        const std::string problems = player.Check(script);
        if (!problems.empty()) return ::testing::AssertionFailure() << problems;
        // Steps under an "if" that does not hold are not counted as done.
        if (!player.Run(script) || player.StepsDone() == 0)
            return ::testing::AssertionFailure() << transcript;
        return ::testing::AssertionSuccess();
    }

    std::string transcript;
    std::unique_ptr<gs::WorldServer> server_;
    std::unique_ptr<tw::platform::host::HostFrameDriver> driver_;
    std::unique_ptr<eng::test::ScreenDriver> screen_;
    // Borrowed from the network handler and null until logIn; the fixture does not delete it.
    tw::Kro::KroNetworkService* service_ = nullptr;
    GameApp* app_ = nullptr;
};

}  // namespace worldscript
