#include <string>
#include <vector>

#include "Classes/login/LoginSDK.h"
#include "Classes/login/ServerListView.h"
#include "tests/Classes/login/LoginFixture.h"

namespace {

using logintest::LoginTest;

const char* const kChooseServer = "亲, 请选择一个服务器登陆！";

// The login from the start screen's start button, end to end against the in-repo server.
struct FlowCase {
    const char* name;
    bool ownLogin;   // the game's own accounts, else the channel SDK's login
    bool guideOver;  // the opening story is over
    enum { Normal, NoListYet, NoServer } setup;
    SCENE_ID opened;         // the first game scene, SCENE_NONE for none
    const char* savedFirst;  // the first saved account afterwards
    const char* toast;       // the last toast ("" for none)
};

const FlowCase kFlows[] = {
    {"own login, new player: the opening story", true, false, FlowCase::Normal, SCENE_CG, "demo01", ""},
    {"own login, story over: the main city", true, true, FlowCase::Normal, SCENE_MAIN_CITY, "demo01", ""},
    // The channel's account is not one of the saved ones: the login account stays in front.
    {"channel login, new player", false, false, FlowCase::Normal, SCENE_CG, "demo01", ""},
    {"channel login, story over", false, true, FlowCase::Normal, SCENE_MAIN_CITY, "demo01", ""},
    {"no server list yet: the list is asked for", false, false, FlowCase::NoListYet, SCENE_NONE, "demo01",
     ""},
    {"no server list yet, own login", true, false, FlowCase::NoListYet, SCENE_NONE, "demo01", ""},
    {"server 0: the toast and nothing else", false, false, FlowCase::NoServer, SCENE_NONE, "demo01",
     kChooseServer},
    {"server 0, own login", true, true, FlowCase::NoServer, SCENE_NONE, "demo01", kChooseServer},
};

class LoginFlowTest : public LoginTest, public ::testing::WithParamInterface<FlowCase> {};

TEST_P(LoginFlowTest, FromTheStartButton) {
    const FlowCase& c = GetParam();
    guideOver_ = c.guideOver;
    saveAccount("demo01", "demo-pass", 1);
    start();
    KroChannelService::getInstance()->setUseTWLogin(c.ownLogin);
    ASSERT_NE(controller(), nullptr);

    if (c.setup == FlowCase::NoListYet) {
        ASSERT_FALSE(hasServerList());
        controller()->onClickLogin();
        EXPECT_EQ(sdk_.logins, 0);
        ASSERT_TRUE(runUntil([] { return hasServerList() && controller()->getServerId() != 0; }));
        runFrames(120);
        EXPECT_TRUE(opened_.empty());
        EXPECT_FALSE(KroNetworkHandler::getInstance()->getKroNetworkService()->IsConnectedToGameServer());
        EXPECT_EQ(firstSavedAccount(), c.savedFirst);
        return;
    }
    ASSERT_TRUE(runUntil([] { return hasServerList() && controller()->getServerId() != 0; }));
    // The last server used is unknown: the first of the list.
    EXPECT_EQ(controller()->getServerId(), 7u);
    EXPECT_EQ(textOf("Label_4"), "alpha");
    // The saved account is the one to log in with once the list is there.
    EXPECT_EQ(controller()->getLoginAccount().m_account, "demo01");
    ASSERT_TRUE(runUntil([] { return startScreen()->isIntroOver(); }));
    if (c.setup == FlowCase::NoServer) controller()->setServerId(0);

    ASSERT_TRUE(tap("Button_2"));
    if (c.opened != SCENE_NONE) {
        ASSERT_TRUE(runUntil([this] { return !opened_.empty(); }, 6000)) << lastToast();
        EXPECT_EQ(opened_, std::vector<SCENE_ID>{c.opened});
        // The login scene fades out and goes, and its controller with it.
        EXPECT_TRUE(runUntil([] { return LoginController::peekInstance() == nullptr; }, 300));
    } else {
        runFrames(120);
        EXPECT_TRUE(opened_.empty());
    }
    EXPECT_EQ(sdk_.logins, (!c.ownLogin && c.setup == FlowCase::Normal) ? 1 : 0);
    EXPECT_EQ(firstSavedAccount(), c.savedFirst);
    EXPECT_EQ(lastToast(), c.toast);
}

INSTANTIATE_TEST_SUITE_P(Flows, LoginFlowTest, ::testing::ValuesIn(kFlows),
                         [](const ::testing::TestParamInfo<FlowCase>& info) {
                             return "case" + std::to_string(info.index);
                         });

// A second login scene, as after a return from the game world, starts from scratch.
TEST_F(LoginTest, ASecondLoginSceneStartsAfresh) {
    saveAccount("demo01", "demo-pass", 1);
    start();
    ASSERT_TRUE(runUntil([] { return hasServerList() && controller()->getServerId() != 0; }));
    LoginController* first = controller();
    app_->gotoScene(SCENE_LOGIN, true, false);
    runFrames(3);
    ASSERT_NE(controller(), nullptr);
    EXPECT_NE(controller(), first);
    // Asked again on its first appearance; nothing selected until it comes.
    ASSERT_TRUE(runUntil([] { return controller()->getServerId() != 0; }));
    EXPECT_EQ(controller()->getServerId(), 7u);
}

}  // namespace
