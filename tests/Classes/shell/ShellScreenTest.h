// GameApp on a fresh test engine with the sample world's package and tables, in a known state
// reached through public calls: no screens but the named test scenes and probe popups, the guard
// up, an empty scene-id stack, a player model and a network handler whose requests are recorded.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Classes/app/model/BagItems.h"
#include "Classes/app/model/ChatMessages.h"
#include "Classes/app/model/PlayerDatas.h"
#include "Classes/app/model/SaveDatas.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/app/services/KroPlatformService.h"
#include "Classes/app/shell/AppShell.h"
#include "Classes/data/GameSourceDatas.h"
#include "Classes/data/PlayerLevelData.h"
#include "Classes/data/ViewOpenData.h"
#include "Classes/protocol/IKroNerworkServiceHandler.h"
#include "Classes/protocol/KroGameServerCommand.h"
#include "Classes/shell/GameApp.h"
#include "Classes/ui/base/MessageTipBox.h"
#include "Classes/ui/base/PopBox.h"
#include "framework/io/FileSystem.h"
#include "platform/engine/base/Integer.h"
#include "platform/engine/core/Director.h"
#include "platform/engine/core/Scheduler.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/test/ScreenTest.h"
#include "platform/engine/test/TopPopup.h"
#include "platform/engine/ui/Text.h"
#include "platform/host/HostPackage.h"
#include "platform/host/HostPlatform.h"
#include "tests/support/SamplePaths.h"
#include "tests/support/TempDir.h"

namespace shelltest {

// Takes what the unconnected service reports (each request it cannot send), so that the screens
// hear only the answers a test hands to the network handler.
class QuietService : public tw::Kro::IKroNerworkServiceHandler {
  public:
    void HandleServiceEvent(tw::Kro::KroNetworkServiceEvent&) override { ++unsent; }
    void OnAccoundBound(tw::StringT<char>, const void*) override {}
    void OnAccountPasswordChanged(tw::StringT<char>, const void*) override {}
    int unsent = 0;
};

// A popup that says which kind and parameter it was made for and how it was asked to enter.
class ProbeBox : public PopBox {
  public:
    static ProbeBox* create(int kind, int arg) {
        auto* box = new ProbeBox();
        box->m_kind = kind;
        box->m_arg = arg;
        box->init();
        box->autorelease();
        return box;
    }
    void runEnterAction(bool animate) override {
        m_entered = true;
        m_animated = animate;
        PopBox::runEnterAction(animate);
    }
    int m_kind = -1;
    int m_arg = 0;
    bool m_entered = false;
    bool m_animated = false;
    std::string getDescription() const override { return "ProbeBox"; }
};

class ShellScreenTest : public eng::test::ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // Whatever the start-up does, the state below is set after it.
        GameApp::clearScreens();
        app = GameApp::getInstance();
        std::string error;
        ASSERT_TRUE(tw::platform::host::HostPackage::Mount(samplepaths::package(), &error)) << error;
        tw::platform::host::HostPlatform::Init(samplepaths::worldDir(), "", m_data.Path().c_str(),
                                               m_docs.Path().c_str());
        tw::RegisterDefaultProtocolProviders();
        GameSourceDatas::resetState();
        GameSourceDatas::readVersion();
        ASSERT_TRUE(ViewOpenData::load("dat/function_open.dat"));
        ASSERT_TRUE(PlayerLevelData::load("dat/plevel.dat"));

        registerScreens();
        app->resetScenesForTests();
        GameApp::setGoNextScene(true);
        m_previousShell = AppShell::set(app);
        m_previousHost = ToastMessageHost::set(app);

        player = PlayerDatas::getInstance();
        if (!player) {
            m_ownPlayer.reset(new PlayerDatas());
            player = m_ownPlayer.get();
        }
        player->m_level = 99;
        player->m_vipLevel = 0;
        player->m_vipExp = 0;
        saves = SaveDatas::getInstance();
        if (!saves) {
            m_ownSaves.reset(new SaveDatas());
            saves = m_ownSaves.get();
        }
        handler = KroNetworkHandler::getInstance();
        if (!handler) {
            m_ownHandler.reset(new KroNetworkHandler(app));
            handler = m_ownHandler.get();
        }
        handler->setCommandObserver([this](const tw::Ref<tw::Kro::KroGameServerCommand>& c, bool, float) {
            requests.push_back(c->GetRequestCode());
        });
        // The frame's toast step, whether or not the application schedules its own update.
        eng::Director::getInstance()->getScheduler()->scheduleUpdate(
            this, 0, false, [this](float) { app->showMessageUIUpdate(); });
    }
    void TearDown() override {
        eng::Director::getInstance()->getScheduler()->unscheduleUpdate(this);
        handler->setCommandObserver(nullptr);
        ToastMessageHost::set(m_previousHost == app ? nullptr : m_previousHost);
        AppShell::set(m_previousShell == app ? nullptr : m_previousShell);
        probes.clear();
        GameApp::destroyInstanceForTests();
        m_ownHandler.reset();
        m_ownSaves.reset();
        m_ownPlayer.reset();
        ChatMessages::destroy();
        BagItems::destroy();
        GameApp::clearScreens();
        KroPlatformService::destroy();
        GameSourceDatas::resetState();
        tw::platform::host::HostPlatform::Finalize();
        ScreenTest::TearDown();
    }

    // Scenes named "scene <id>" for every id of the table, the battle as "fight <mode>", and a
    // probe popup for every kind; each creation is counted.
    void registerScenes(const std::vector<SCENE_ID>& ids) {
        for (SCENE_ID id : ids) {
            GameApp::setSceneFactory(id, [this, id]() -> eng::Scene* {
                ++scenesMade[id];
                eng::Scene* s = eng::Scene::create();
                s->setName("scene " + std::to_string(id));
                return s;
            });
        }
    }
    void registerScreens() {
        registerScenes({SCENE_LOGIN, SCENE_MAIN_CITY, SCENE_INSTANCE_MAP, SCENE_BAG, SCENE_HERO_LIST,
                        SCENE_CG, SCENE_WORLD_BOSS, SCENE_GUILD_INSTANCE});
        GameApp::setFightSceneFactory([this](FightSceneMode mode) -> eng::Scene* {
            ++fightsMade;
            eng::Scene* s = eng::Scene::create();
            s->setName("fight " + std::to_string(mode));
            return s;
        });
        for (int kind = GameApp::PopupHerosBar; kind <= GameApp::PopupPlayerUpgradeLevel; ++kind) {
            GameApp::setPopupFactory(static_cast<GameApp::PopupKind>(kind), [this, kind](int arg) -> PopBox* {
                ProbeBox* box = ProbeBox::create(kind, arg);
                probes.emplace_back(box);
                return box;
            });
        }
    }

    // Lets the 0.6 s guard (and a 0.5 s fade) run out.
    void waitForGuard() {
        engine->advance(0.65f);
        EXPECT_TRUE(GameApp::isGoNextScene());
    }
    // Logs in as the login controller does: the login scene, then the main city in its place.
    void enterMainCity() {
        app->gotoScene(SCENE_LOGIN, true, false);
        waitForGuard();
        app->gotoScene(SCENE_MAIN_CITY, true, false);
        waitForGuard();
    }
    std::vector<int> sceneIds() const { return values(app->getSceneIds()); }
    std::vector<int> sceneHistory() const { return values(app->getSceneHistory()); }
    static std::vector<int> values(const eng::Vector<eng::Ref*>& v) {
        std::vector<int> out;
        for (eng::Ref* r : v) out.push_back(static_cast<eng::Integer*>(r)->getValue());
        return out;
    }
    std::string runningName() const {
        eng::Scene* s = GameApp::getTopScene();
        return s ? s->getName() : "";
    }
    size_t depth() const { return eng::Director::getInstance()->getSceneStackDepth(); }

    // The probe popups now on the scene (by their kind), and the message boxes on the running scene.
    std::vector<ProbeBox*> shownProbes(eng::Node* scene = nullptr) const {
        std::vector<ProbeBox*> out;
        if (!scene) scene = GameApp::getTopScene();
        for (const eng::RefPtr<ProbeBox>& p : probes)
            if (scene && p->getParent() == scene) out.push_back(p.get());
        return out;
    }
    MessageTipBox* messageBox() const { return eng::test::topPopup<MessageTipBox>(); }
    // The text of the message box on top, "" when none.
    std::string messageText() const {
        MessageTipBox* box = messageBox();
        if (!box) return "";
        auto* label = dynamic_cast<eng::ui::Text*>(screen->find("Label_msg", box));
        return label ? label->getString() : "";
    }
    // Presses a button of the message box on top once it stands.
    ::testing::AssertionResult press(const char* button) {
        MessageTipBox* box = messageBox();
        if (!box) return ::testing::AssertionFailure() << "no message box";
        runUntil([box] { return box->isPopboxEnterTransitionDidFinish(); }, 60);
        eng::Node* b = screen->find(button, box);
        if (!b) return ::testing::AssertionFailure() << "no " << button;
        ::testing::AssertionResult r = tapNode(b);
        engine->step(1);
        return r;
    }

    GameApp* app = nullptr;
    PlayerDatas* player = nullptr;
    SaveDatas* saves = nullptr;
    KroNetworkHandler* handler = nullptr;
    std::map<int, int> scenesMade;
    int fightsMade = 0;
    // Held, so that a closed probe can still be asked where it was.
    std::vector<eng::RefPtr<ProbeBox>> probes;
    std::vector<uint16_t> requests;
    // How often the request left (other requests may leave beside it).
    int sent(uint16_t code) const {
        int n = 0;
        for (uint16_t r : requests) n += r == code;
        return n;
    }

  private:
    tw::test::TempDir m_data;
    tw::test::TempDir m_docs;
    AppShell* m_previousShell = nullptr;
    ToastMessageHost* m_previousHost = nullptr;
    std::unique_ptr<PlayerDatas> m_ownPlayer;
    std::unique_ptr<SaveDatas> m_ownSaves;
    std::unique_ptr<KroNetworkHandler> m_ownHandler;
};

}  // namespace shelltest
