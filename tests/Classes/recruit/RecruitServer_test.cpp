// The recruitment against the in-repo game server on 127.0.0.1 over the sample world: the
// program's script fragment plays from a main city with the bar building and back, and the draws
// it makes reach the server and come back as the world describes.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Classes/recruit/HerosBarView.h"
#include "Classes/recruit/RecruitScreens.h"
#include "apps/headless/player/PlayerScript.h"
#include "apps/headless/player/ScreenPlayer.h"
#include "framework/net/HostRunLoop.h"
#include "platform/engine/resources/FileUtils.h"
#include "platform/engine/test/ScreenDriver.h"
#include "platform/engine/ui/Button.h"
#include "platform/host/HostFrameDriver.h"
#include "tests/Classes/shell/StartupFixture.h"
#include "tools/gameserver/GsSocialCodes.h"
#include "tools/gameserver/WorldServer.h"

namespace {

class RecruitServerTest : public shelltest::ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        tw::platform::host::HostPlatform::Finalize();
        tw::platform::host::HostPlatform::Init(KRO_SAMPLE_WORLD_DIR, (dir_ / "card").c_str(),
                                               (dir_ / "data").c_str(), (dir_ / "docs").c_str());
        tw::RegisterDefaultProtocolProviders();
        gs::World world;
        std::string error;
        ASSERT_TRUE(world.LoadFile(KRO_SAMPLE_SERVER_WORLD, &error)) << error;
        server_.reset(new gs::WorldServer(world));
        ASSERT_TRUE(server_->Start());
        tw::test::TempDir::WriteFile(dir_ / "debug/debugUrl.json",
                                     "{\"url\":\"" + server_->Address() + "\"}");
        eng::FileUtils::getInstance()->addSearchPath(dir_ / "debug/", true);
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
    // A main city of one button, the bar building, opening the bar as the city does.
    static eng::Scene* standInCity() {
        eng::Scene* city = eng::Scene::create();
        city->setName("MainCity");
        eng::ui::Button* button = eng::ui::Button::create();
        button->setName("Button_jiuba");
        button->ignoreContentAdaptWithSize(false);
        button->setContentSize(eng::Size(100, 60));
        button->setPosition(eng::Vec2(80, 60));
        button->setTouchEnabled(true);
        button->addTouchEventListener([](eng::Ref*, eng::ui::Widget::TouchEventType t) {
            if (t == eng::ui::Widget::TouchEventType::ENDED)
                GameApp::getInstance()->jumpView(PlayerDatas::ViewHeroBar, true, false);
        });
        city->addChild(button);
        return city;
    }
    bool logIn() {
        driver_.reset(new tw::platform::host::HostFrameDriver(tw::platform::host::HostClockMode::Virtual));
        GameApp::setSceneFactory(SCENE_LOGIN, [] { return eng::Scene::create(); });
        GameApp::setSceneFactory(SCENE_MAIN_CITY, [] { return standInCity(); });
        registerRecruitScreens();
        app_ = start();
        GameSourceDatas::loadSourceDatas();
        unsigned char token[16];
        tw::Kro::KroNetworkService::InitPasswordToken("demo-pass", token);
        KroNetworkHandler* h = KroNetworkHandler::getInstance();
        h->setLoginData("demo", token, "");
        h->OnClickKroLoginGame(1);
        service_ = h->getKroNetworkService();
        driver_->SetAwaiting(
            [h] { return h->getLoginRequestState() != 0 || h->getKroNetworkService()->isHasCommand(); });
        if (!driver_->RunFramesUntil([&] { return service_->IsConnectedToGameServer(); }, 5000)) return false;
        if (!settle()) return false;
        app_->gotoScene(SCENE_MAIN_CITY, true, false);
        driver_->RunFrame(1.0f);
        screen_.reset(new eng::test::ScreenDriver(*engine));
        return settle();
    }
    bool settle() {
        const bool done =
            driver_->RunFramesUntil([&] { return !app_->isEntering() && !service_->isHasCommand(); }, 3000);
        for (int i = 0; i < 30; ++i) driver_->RunFrame();
        return done;
    }

    std::unique_ptr<gs::WorldServer> server_;
    std::unique_ptr<tw::platform::host::HostFrameDriver> driver_;
    std::unique_ptr<eng::test::ScreenDriver> screen_;
    tw::Kro::KroNetworkService* service_ = nullptr;
    GameApp* app_ = nullptr;
};

TEST_F(RecruitServerTest, TheScriptFragmentDrawsFromTheGoldAndAMapRouletteAndEndsOnTheMainCity) {
    ASSERT_TRUE(logIn());
    kro::headless::PlayerScript script;
    std::string error;
    ASSERT_TRUE(kro::headless::PlayerScript::Load(KRO_RECRUIT_SCRIPT, &script, &error)) << error;
    EXPECT_EQ(script.steps.front().source, "tap Button_jiuba");
    std::string transcript;
    kro::headless::ScreenPlayer player(
        *screen_, [this] { driver_->RunFrame(); },
        [&](const std::string& line) { transcript += line + "\n"; });
    EXPECT_EQ(player.Check(script), "");
    EXPECT_TRUE(player.Run(script)) << transcript;
    EXPECT_EQ(player.StepsDone(), static_cast<int>(script.steps.size()));
    // Two gold draws and the map's, each followed by the count; the heroes they brought are owned.
    EXPECT_EQ(server_->Count(gs::code::kPlayRouletteReq), 3);
    EXPECT_TRUE(service_->GetPlayerInfo()->GetCharacter(4));
    EXPECT_TRUE(service_->GetPlayerInfo()->GetCharacter(7));
    EXPECT_EQ(GameApp::getTopScene()->getName(), "MainCity");
    EXPECT_EQ(transcript.find("GetCharacterPopBox") != std::string::npos, true) << transcript;
}

}  // namespace
