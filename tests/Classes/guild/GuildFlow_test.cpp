// The guild screens against the in-repo game server serving the sample world, on 127.0.0.1: a
// logged-in player without a guild lists the guilds, applies to one, founds another and runs its
// headquarters, each answer read from the wire and shown as the screen shows it; and the program's
// script fragment of these screens plays from the main city and back.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "Classes/app/services/KroChannelService.h"
#include "Classes/guild/GuildCreateView.h"
#include "Classes/guild/GuildNet.h"
#include "Classes/guild/GuildScreens.h"
#include "Classes/guild/GuildSearchView.h"
#include "Classes/guild/GuildView.h"
#include "Classes/ui/widgets/NamedWidgets.h"
#include "apps/headless/player/PlayerScript.h"
#include "apps/headless/player/ScreenPlayer.h"
#include "framework/net/HostRunLoop.h"
#include "platform/engine/resources/FileUtils.h"
#include "platform/engine/test/ScreenDriver.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/EditBox.h"
#include "platform/engine/ui/ListView.h"
#include "platform/host/HostFrameDriver.h"
#include "tests/Classes/shell/StartupFixture.h"
#include "tools/gameserver/WorldServer.h"

namespace {

constexpr int kServerId = 1;
constexpr uint32_t kGuildLevel = 22;

class GuildFlowTest : public shelltest::ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        // The tables come from the sample world (the package holds only the screens' data).
        tw::platform::host::HostPlatform::Finalize();
        tw::platform::host::HostPlatform::Init(KRO_SAMPLE_WORLD_DIR, (dir_ / "card").c_str(),
                                               (dir_ / "data").c_str(), (dir_ / "docs").c_str());
        tw::RegisterDefaultProtocolProviders();
        gs::World world;
        std::string error;
        ASSERT_TRUE(world.LoadFile(KRO_SAMPLE_SOURCE_DIR "/../server/world.json", &error)) << error;
        // The guild opens at team level 22 (the feature table); the sample world's player is below it.
        world.level = kGuildLevel;
        server_.reset(new gs::WorldServer(world));
        ASSERT_TRUE(server_->Start());
        tw::test::TempDir::WriteFile(dir_ / "debug/debugUrl.json",
                                     "{\"url\":\"" + server_->Address() + "\"}");
        eng::FileUtils::getInstance()->addSearchPath(dir_ / "debug/", true);
    }
    void TearDown() override {
        GuildNet::setOwnGuild(nullptr);
        if (KroNetworkHandler* h = KroNetworkHandler::getInstance()) h->getKroNetworkService()->disconnect();
        tw::HostRunLoop::GetMainLoop()->RunPending();
        if (driver_) driver_->SetAwaiting(nullptr);
        screen_.reset();
        GameApp::destroyInstanceForTests();
        driver_.reset();
        if (server_) server_->Stop();
        ShellTest::TearDown();
    }
    // A main city of one button: the guild building, opening view 18 as the city does.
    static eng::Scene* standInCity() {
        eng::Scene* city = eng::Scene::create();
        city->setName("GameMainCityView");
        eng::ui::Button* button = eng::ui::Button::create();
        button->setName("Button_gonghui");
        button->ignoreContentAdaptWithSize(false);
        button->setContentSize(eng::Size(100, 60));
        button->setPosition(eng::Vec2(80, 60));
        button->setTouchEnabled(true);
        button->addTouchEventListener([](eng::Ref*, eng::ui::Widget::TouchEventType t) {
            if (t == eng::ui::Widget::TouchEventType::ENDED)
                GameApp::getInstance()->jumpView(PlayerDatas::ViewGuild, true, false);
        });
        city->addChild(button);
        return city;
    }
    bool logIn() {
        driver_.reset(new tw::platform::host::HostFrameDriver(tw::platform::host::HostClockMode::Virtual));
        GameApp::setSceneFactory(SCENE_LOGIN, [] { return eng::Scene::create(); });
        GameApp::setSceneFactory(SCENE_MAIN_CITY, [] { return standInCity(); });
        registerGuildScreens();
        app_ = start();
        GameSourceDatas::loadSourceDatas();
        KroChannelService* channel = KroChannelService::getInstance();
        if (!channel) return false;
        channel->onAppEnter();
        channel->m_serverId = kServerId;
        unsigned char token[16];
        tw::Kro::KroNetworkService::InitPasswordToken("demo-pass", token);
        KroNetworkHandler* h = KroNetworkHandler::getInstance();
        h->setLoginData("demo", token, "");
        h->OnClickKroLoginGame(kServerId);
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
    // Until nothing is in flight for 30 frames in a row: an answer or a push may send the next
    // request a few frames later (a founding's player record asks for the new guild's information).
    bool settle() {
        auto quiet = [&] { return !app_->isEntering() && !service_->isHasCommand(); };
        bool done = true;
        for (int round = 0; round < 20; ++round) {
            done = driver_->RunFramesUntil(quiet, 3000) && done;
            bool still = true;
            for (int i = 0; i < 30; ++i) {
                // The virtual clock does not wait for a push the server sends after its answer
                // (the new guild's player record): give it real time to arrive.
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                driver_->RunFrame();
                still = still && quiet();
            }
            if (still) break;
        }
        return done;
    }
    template <class P>
    P* popup() const {
        eng::Scene* s = GameApp::getTopScene();
        P* found = nullptr;
        if (s)
            for (eng::Node* child : s->getChildren())
                if (auto* p = dynamic_cast<P*>(child)) found = p;
        return found;
    }
    ::testing::AssertionResult tap(eng::Node* node) {
        if (!node) return ::testing::AssertionFailure() << "no node";
        const eng::test::TapResult r = screen_->tapNode(node);
        driver_->RunFrame();
        if (r.taker() != node) return ::testing::AssertionFailure() << r.report;
        return ::testing::AssertionSuccess();
    }
    eng::Node* find(const std::string& path, eng::Node* root) const { return screen_->find(path, root); }
    std::string text(eng::Node* root, const char* name) { return NamedWidgets::getText(root, name); }

    std::unique_ptr<gs::WorldServer> server_;
    std::unique_ptr<tw::platform::host::HostFrameDriver> driver_;
    std::unique_ptr<eng::test::ScreenDriver> screen_;
    tw::Kro::KroNetworkService* service_ = nullptr;
    GameApp* app_ = nullptr;
};

TEST_F(GuildFlowTest, ListApplyFoundAndHeadquartersAgainstTheServer) {
    ASSERT_TRUE(logIn());
    ASSERT_EQ(GuildNet::guildId(), 0u);
    ASSERT_TRUE(app_->jumpView(PlayerDatas::ViewGuild, false, false));
    ASSERT_TRUE(settle());
    GuildSearchView* list = popup<GuildSearchView>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getList()->getItems().size(), 3u);
    EXPECT_EQ(text(list->getList()->getItem(0), "Label_name"), "夜巡者");
    EXPECT_EQ(text(list->getList()->getItem(0), "Label_ji"), "5");
    EXPECT_FALSE(screen_->isShown("Button_jion", list->getList()->getItem(2))) << "a full guild";

    // An application: the server marks it, the player stays outside.
    ASSERT_TRUE(tap(find("Button_jion", list->getList()->getItem(0))));
    ASSERT_TRUE(settle());
    EXPECT_TRUE(screen_->isShown("Image_had_apply", list->getList()->getItem(0)));
    EXPECT_EQ(GuildNet::guildId(), 0u);

    // Founding: the player data show the guild, the headquarters replaces the list.
    ASSERT_TRUE(tap(find("Button_chuangjian", list)));
    ASSERT_TRUE(settle());
    GuildCreateView* create = popup<GuildCreateView>();
    ASSERT_NE(create, nullptr);
    auto* name = dynamic_cast<eng::ui::EditBox*>(find("TextField_name", create));
    ASSERT_NE(name, nullptr);
    name->setText("夜巡者");
    ASSERT_TRUE(tap(find("Button_queding", create)));
    ASSERT_TRUE(settle());
    EXPECT_NE(popup<GuildCreateView>(), nullptr) << "a name in use founds nothing";
    name->setText("新月社");
    ASSERT_TRUE(tap(find("Button_queding", create)));
    ASSERT_TRUE(settle());
    EXPECT_EQ(popup<GuildCreateView>(), nullptr);
    EXPECT_EQ(popup<GuildSearchView>(), nullptr);
    GuildView* hq = popup<GuildView>();
    ASSERT_NE(hq, nullptr);
    EXPECT_EQ(GuildNet::guildId(), 80u);
    ASSERT_NE(GuildNet::ownGuild(), nullptr);
    EXPECT_EQ(text(hq, "Label_12"), "新月社");
    EXPECT_EQ(text(hq, "Label_63"), "1/20");
    EXPECT_TRUE(screen_->isShown("Button_set", hq));
    EXPECT_TRUE(screen_->isShown("Button_cancel", hq));
    EXPECT_FALSE(screen_->isShown("Button_leave", hq)) << "the president cannot leave";
    EXPECT_TRUE(screen_->isShown("Image_34", hq)) << "the presidency countdown runs";

    // View 18 now opens the headquarters.
    hq->close(true);
    ASSERT_TRUE(settle());
    ASSERT_TRUE(app_->jumpView(PlayerDatas::ViewGuild, false, false));
    ASSERT_TRUE(settle());
    EXPECT_NE(popup<GuildView>(), nullptr);
    EXPECT_EQ(popup<GuildSearchView>(), nullptr);
}

TEST_F(GuildFlowTest, TheScriptFragmentPlaysFromTheMainCity) {
    ASSERT_TRUE(logIn());
    kro::headless::PlayerScript script;
    std::string error;
    ASSERT_TRUE(kro::headless::PlayerScript::Load(KRO_GUILD_SCRIPT, &script, &error)) << error;
    std::string transcript;
    kro::headless::ScreenPlayer player(
        *screen_,
        [this] {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            driver_->RunFrame();
        },
        [&](const std::string& line) { transcript += line + "\n"; });
    EXPECT_EQ(player.Check(script), "");
    EXPECT_TRUE(player.Run(script)) << transcript;
    EXPECT_EQ(player.StepsDone(), static_cast<int>(script.steps.size()));
    EXPECT_EQ(GuildNet::guildId(), 80u);
}

}  // namespace
