// The account popups against the in-repo server: what they send is answered, and the answers
// reach the saves and the handler as the next login needs them.
#include <memory>
#include <string>

#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/login/LoginNoView.h"
#include "Classes/login/QuickRegisterView.h"
#include "Classes/login/RegisterView.h"
#include "Classes/protocol/KroNetworkService.h"
#include "Classes/shell/GameAppHooks.h"
#include "framework/net/HostRunLoop.h"
#include "tests/Classes/login/LoginScreenTest.h"
#include "tools/gameserver/GsCodes.h"
#include "tools/gameserver/WorldServer.h"

namespace {

const char* kWorld = R"({
  "servers": [{"id": 7, "name": "alpha", "status": 1}],
  "notice": "", "serverListText": "text", "firstSequence": 500,
  "accounts": [{"name": "demo01", "password": "demo-pass"}],
  "player": {"id": 42, "name": "Tester", "level": 4, "gold": 10, "diamond": 9,
             "coins": [1, 2, 3, 4, 5, 6, 7, 8], "energy": 30, "energyMax": 60,
             "itemListVersion": 3, "charListVersion": 2},
  "heroes": [], "items": []
})";

class AccountServerTest : public logintest::LoginScreenTest {
  protected:
    void SetUp() override {
        LoginScreenTest::SetUp();
        gs::World world;
        std::string error;
        ASSERT_TRUE(world.LoadText(kWorld, &error)) << error;
        server.reset(new gs::WorldServer(world));
        ASSERT_TRUE(server->Start());
        handler->getKroNetworkService()->SetLoginServer(server->Address().c_str());
        GameAppHooks::get().login.onRegisterSuc = [this](uint16_t bind) { registered.push_back(bind); };
    }
    void TearDown() override {
        handler->getKroNetworkService()->disconnect();
        tw::HostRunLoop::GetMainLoop()->RunPending();
        GameAppHooks::reset();
        if (server) server->Stop();
        LoginScreenTest::TearDown();
    }
    // Runs the network and the frames until done (20 s at most).
    bool pumpUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 2000 && !done(); ++i) {
            tw::HostRunLoop::GetMainLoop()->WaitAndRunPending(10);
            engine->step(1);
        }
        return done();
    }
    std::string handlerAccount() const { return handler->getAccount().c_str(); }

    std::unique_ptr<gs::WorldServer> server;
    std::vector<uint16_t> registered;
};

TEST_F(AccountServerTest, ARegisteredAccountIsKnownToTheServer) {
    eng::RefPtr<RegisterView> view(show(RegisterView::create()));
    ASSERT_TRUE(typeInto("TextField_name", "player1"));
    ASSERT_TRUE(typeInto("TextField_password", "secret1"));
    ASSERT_TRUE(tap("Button_register"));
    ASSERT_TRUE(pumpUntil([&] { return !registered.empty(); }));
    EXPECT_EQ(server->Count(gs::code::kRegisterReq), 1);
    EXPECT_EQ(registered, std::vector<uint16_t>{1});
    EXPECT_EQ(handlerAccount(), "player1");
    // The handler holds the digest of the password typed, as the server stored it.
    unsigned char token[16];
    tw::Kro::KroNetworkService::InitPasswordToken("secret1", token);
    ASSERT_EQ(handler->getPasswordToken().size(), 16u);
    EXPECT_TRUE(std::equal(token, token + 16, handler->getPasswordToken().begin()));

    // A second registration of the name is refused by the server; nothing registers.
    registered.clear();
    ASSERT_TRUE(tap("Button_register"));
    ASSERT_TRUE(pumpUntil(
        [&] { return server->Count(gs::code::kRegisterReq) == 2 && handler->getLoginRequestState() == 0; }));
    EXPECT_TRUE(registered.empty());
}

TEST_F(AccountServerTest, AQuickRegisteredAccountIsBoundToANameThatThenLogsIn) {
    eng::RefPtr<QuickRegisterView> quick(show(QuickRegisterView::create()));
    ASSERT_TRUE(tap("Button_huang"));
    ASSERT_TRUE(pumpUntil([&] { return !registered.empty(); }));
    // A device account: bound to no name yet.
    EXPECT_EQ(registered, std::vector<uint16_t>{0});
    const std::string guest = handlerAccount();
    EXPECT_EQ(guest.compare(0, 5, "guest"), 0) << guest;
    // Saved as the controller saves it, the device account is the one the bind popup binds.
    saves->addAccount(guest, handler->getPasswordToken().data(), 0);
    quick->close(true);

    controller.serverId = 7;
    eng::RefPtr<LoginNoView> bind(show(LoginNoView::create()));
    bind->setBind(true);
    ASSERT_TRUE(typeInto("TextField_name", "boundname"));
    ASSERT_TRUE(typeInto("TextField_password", "boundpass"));
    ASSERT_TRUE(tap("Button_denglu"));
    ASSERT_TRUE(pumpUntil([&] { return toast().text == "绑定账号成功，请登录！"; }));
    EXPECT_EQ(server->Count(gs::code::kChangePasswordReq), 1);
    ASSERT_EQ(saves->m_accounts.size(), 1u);
    EXPECT_EQ(saves->m_accounts.at(0)->m_account, "boundname");
    EXPECT_EQ(saves->m_accounts.at(0)->m_bindState, 1);

    // The bound name and password now log in at the login server.
    const int before = server->Count(gs::code::kLoginReq) + server->Count(gs::code::kPreLoginReq);
    handler->OnClickKroLogin(7, "boundname", "boundpass");
    ASSERT_TRUE(pumpUntil([&] { return handler->getLoginRequestState() == 0; }));
    EXPECT_GT(server->Count(gs::code::kLoginReq) + server->Count(gs::code::kPreLoginReq), before);
    EXPECT_TRUE(handler->getKroNetworkService()->IsConnectedToGameServer());
}

}  // namespace
