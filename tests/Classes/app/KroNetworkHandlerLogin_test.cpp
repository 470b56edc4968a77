/*
 * Runs the network handler's server list, login, registration, device check, account binding and
 * replay sharing against a world server started by the fixture. An override file leads the handler
 * to that server, and a recording application keeps what the handler asks of the screen as text
 * lines. A test starts an operation, checks the state it sets at once, and then pumps the main run
 * loop until the answer has been handled. The login request state ties the operations together: 0
 * is idle, and the tests see 1 for the server list, 3 for a registration and 4 for a login.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Classes/app/ChatMessages.h"
#include "Classes/app/KroNetworkHandler.h"
#include "Classes/app/SystemUpdateDispatcher.h"
#include "Classes/app/UpdateListenerEvent.h"
#include "framework/core/Time.h"
#include "framework/net/HostRunLoop.h"
#include "platform/engine/resources/FileUtils.h"
#include "tests/Classes/app/RecordingGameApp.h"
#include "tests/support/TempDir.h"
#include "tools/gameserver/GsCodes.h"
#include "tools/gameserver/WorldServer.h"

namespace {

using Calls = std::vector<std::string>;

// The tests rely on these values: 7 and 8 are the servers they click, and demo with demo-pass is
// the only account, so newcomer can be registered and wrong-pass is refused.
const char* kWorld = R"({
  "servers": [{"id": 7, "name": "alpha", "status": 1}, {"id": 8, "name": "beta", "status": 2}],
  "notice": "hello", "serverListText": "text", "firstSequence": 500,
  "accounts": [{"name": "demo", "password": "demo-pass"}],
  "player": {"id": 42, "name": "Tester", "level": 4, "gold": 10, "diamond": 9,
             "coins": [1, 2, 3, 4, 5, 6, 7, 8], "energy": 30, "energyMax": 60,
             "itemListVersion": 3, "charListVersion": 2},
  "heroes": [], "items": []
})";

// The handler against the in-repo server, reached through the override file.
class HandlerLoginTest : public ::testing::Test {
  protected:
    void SetUp() override {
        gs::World world;
        std::string error;
        ASSERT_TRUE(world.LoadText(kWorld, &error)) << error;
        server_.reset(new gs::WorldServer(world));
        ASSERT_TRUE(server_->Start());
        // Reset here and again in TearDown, so that an address from one test's server is not
        // carried over to the next.
        KroNetworkHandler::resetDebugUrl();
        eng::FileUtils::getInstance()->setDefaultResourceRootPath(root_.Path() + "/");
        // The file needs the address of the running server, so it is written after Start and
        // before the handler is created.
        tw::test::TempDir::WriteFile(root_ / "debugUrl.json", "{\"url\":\"" + server_->Address() + "\"}");
        handler_.reset(new KroNetworkHandler(&app_));
    }
    void TearDown() override {
        // The order matters: the connection is closed first, then the tasks already queued run
        // while the handler still exists, and only then is the handler destroyed. The server stops
        // last, when nobody uses it any more.
        handler_->getKroNetworkService()->disconnect();
        Loop()->RunPending();
        handler_.reset();
        server_->Stop();
        KroNetworkHandler::resetDebugUrl();
        eng::FileUtils::destroyInstance();
    }
    static tw::HostRunLoop* Loop() { return tw::HostRunLoop::GetMainLoop(); }
    // Runs the main loop in short waits until the condition holds. The condition is checked before
    // the deadline, so one that is already true returns without pumping. After 20 s the result is
    // false, which the callers turn into a failed assertion instead of a hang.
    bool PumpUntil(const std::function<bool()>& done) {
        const int64_t end = tw::SystemMonotonicMillis() + 20000;
        while (!done()) {
            if (tw::SystemMonotonicMillis() > end) return false;
            Loop()->WaitAndRunPending(10);
        }
        return true;
    }
    bool Called(const std::string& call) const {
        // Compares whole lines, so the arguments have to match as well. Where only the beginning
        // is known, the tests search by prefix themselves.
        return std::find(app_.calls.begin(), app_.calls.end(), call) != app_.calls.end();
    }

    // Members are destroyed in reverse order, so handler_ goes before app_, whose address it was
    // given.
    tw::test::TempDir root_;
    SystemUpdateDispatcher bus_;
    apptest::RecordingGameApp app_;
    std::unique_ptr<gs::WorldServer> server_;
    std::unique_ptr<KroNetworkHandler> handler_;
};

TEST_F(HandlerLoginTest, ServerListThenOneTokenLoginForTwoClicks) {
    KroNetworkHandler& h = *handler_;
    h.OnClickKroGetServerList();
    EXPECT_EQ(h.getLoginRequestState(), 1);
    EXPECT_TRUE(h.isQueryServerList());
    ASSERT_TRUE(PumpUntil([&] { return h.isHasServerList(); }));
    EXPECT_EQ(h.getLoginRequestState(), 0);
    ASSERT_EQ(h.getServerList().size(), 2u);
    EXPECT_EQ(h.getServerList()[0].id, 7u);
    // The waiting sign is hidden twice, once before the list is handed to the application and once
    // after it.
    EXPECT_EQ(app_.calls, (Calls{"wait:1.0", "hide:1.0", "servers:2", "hide:1.0"}));

    app_.calls.clear();
    unsigned char token[16];
    tw::Kro::KroNetworkService::InitPasswordToken("demo-pass", token);
    // OnClickKroLoginGame takes only a server id; the account and the 16-byte token come from what
    // is stored here.
    h.setLoginData("demo", token, "");
    h.OnClickKroLoginGame(7);
    h.OnClickKroLoginGame(8);  // the first one holds the state: nothing
    // The ignored click must not even change the chosen server, so this stays 7 and not 8.
    EXPECT_EQ(h.getServerId(), 7u);
    EXPECT_EQ(h.getLoginRequestState(), 4);
    EXPECT_EQ(app_.calls, (Calls{"wait:1.0"}));
    ASSERT_TRUE(PumpUntil([&] { return Called("enterGame"); }));
    EXPECT_EQ(h.getLoginRequestState(), 0);
    // Counted on the server's side, which proves that the second click sent no request.
    EXPECT_EQ(server_->Count(gs::code::kLoginReq), 1);
    EXPECT_TRUE(h.getKroNetworkService()->IsConnectedToGameServer());
}

TEST_F(HandlerLoginTest, GuardsOfTheLoginServerOperations) {
    KroNetworkHandler& h = *handler_;
    // A login under way: the guarded operations do nothing at all, the server list still starts.
    h.setLoginRequestState(4);
    // Four different entry points meet the same guard. None of them may touch the screen, start a
    // request or store server id 7, which is why the id is still 0 below.
    h.OnClickKroAutoRegister();
    h.onClickRegister("someone", "password1");
    h.OnClickKroLogin(7, "demo", "demo-pass");
    h.OnClickKroLoginGame(7);
    EXPECT_TRUE(app_.calls.empty());
    EXPECT_FALSE(h.isLoginServerRequest());
    EXPECT_EQ(h.getServerId(), 0u);
    // The server list does not respect the guard: it replaces state 4 by 1 and sends its request.
    h.OnClickKroGetServerList();
    EXPECT_EQ(h.getLoginRequestState(), 1);
    EXPECT_TRUE(h.isLoginServerRequest());
    ASSERT_TRUE(PumpUntil([&] { return h.isHasServerList(); }));

    // The device check once; after its answer nothing is shown or sent.
    app_.calls.clear();
    h.onClickCheckDeviceReg();
    EXPECT_EQ(app_.calls, (Calls{"wait:1.0"}));
    ASSERT_TRUE(PumpUntil([&] { return h.isDeviceCheckAnswered(); }));
    // The client asks for the server list again after the check.
    ASSERT_TRUE(PumpUntil([&] { return Called("servers:2"); }));
    // A check that has been answered is not repeated, so the second click does not even show the
    // waiting sign.
    app_.calls.clear();
    h.onClickCheckDeviceReg();
    EXPECT_TRUE(app_.calls.empty());

    // A wrong password: the refusal ends the request and shows the server's text.
    app_.calls.clear();
    h.OnClickKroLogin(7, "demo", "wrong-pass");
    EXPECT_EQ(h.getLoginRequestState(), 4);
    ASSERT_TRUE(PumpUntil([&] { return h.getLoginRequestState() == 0; }));
    EXPECT_FALSE(Called("enterGame"));
    // The text after the prefix comes from the server, so only the kind of message is checked.
    EXPECT_TRUE(std::any_of(app_.calls.begin(), app_.calls.end(),
                            [](const std::string& c) { return c.rfind("toast:", 0) == 0; }));
}

TEST_F(HandlerLoginTest, RegistrationStoresTheLoginDataAndBindingTheNewAccount) {
    KroNetworkHandler& h = *handler_;
    // Old values that the registration must replace: the account becomes newcomer, the token that
    // of the new password, and the channel user id is emptied.
    h.setLoginData("old", nullptr, "channel-user");
    h.onClickRegister("newcomer", "newcomer-pw");
    EXPECT_EQ(h.getLoginRequestState(), 3);
    ASSERT_TRUE(PumpUntil([&] { return h.getLoginRequestState() == 0; }));
    unsigned char digest[16];
    tw::Kro::KroNetworkService::InitPasswordToken("newcomer-pw", digest);
    EXPECT_STREQ(h.getAccount().c_str(), "newcomer");
    EXPECT_EQ(h.getPasswordToken(), std::vector<uint8_t>(digest, digest + 16));
    EXPECT_EQ(h.getChannelUserId(), "");
    EXPECT_TRUE(std::any_of(app_.calls.begin(), app_.calls.end(),
                            [](const std::string& c) { return c.rfind("registered:", 0) == 0; }));

    // Binding keeps the new name and password's token as the login data before the answer.
    h.onClickBindAccount("newcomer", digest, "bound-name", "bound-pw");
    unsigned char bound[16];
    tw::Kro::KroNetworkService::InitPasswordToken("bound-pw", bound);
    EXPECT_STREQ(h.getAccount().c_str(), "bound-name");
    EXPECT_EQ(h.getPasswordToken(), std::vector<uint8_t>(bound, bound + 16));
    // The test ends with the binding still under way; TearDown disconnects it.
    EXPECT_TRUE(h.isLoginServerRequest());
}

TEST_F(HandlerLoginTest, SharedReplayReplyGoesIntoTheChatStore) {
    KroNetworkHandler& h = *handler_;
    unsigned char token[16];
    tw::Kro::KroNetworkService::InitPasswordToken("demo-pass", token);
    h.setLoginData("demo", token, "");
    h.OnClickKroLoginGame(7);
    ASSERT_TRUE(PumpUntil([&] { return Called("enterGame"); }));

    // Drops any chat store that already exists, so that the world channel is empty and the first
    // message in it is the shared one.
    ChatMessages::destroy();
    std::vector<std::string> heard;
    // The callback writes to the local vector heard, so the listener has to be removed before this
    // test returns.
    bus_.addListener(this,
                     [&](void*, UpdateListenerEvent& e) {
                         if (e.type == kUpdateRecvChatMessage) {
                             const auto& text =
                                 static_cast<UpdateTypeRecvChatMessageValue&>(e).message->m_text;
                             heard.push_back(std::string(text.c_str(), text.Length()));
                         }
                     },
                     {kUpdateRecvChatMessage});
    // Leaves out the lines of the login, so the message checked below can only come from the
    // sharing.
    app_.calls.clear();
    h.onReqShareReplay(ChatMessageData::ChannelWorld, ChatMessageData::SubTypeReplay2, "看我的录像 %s", 777);
    ChatMessages* chat = ChatMessages::getInstance();
    ASSERT_TRUE(PumpUntil([&] { return !chat->m_world.empty(); }));
    // The server counted one free message down from ten; the reply carried it in the command.
    EXPECT_EQ(chat->m_freeCount, 9);
    // The link id 777 makes the whole way to the server and back into the store. The text returns
    // unchanged too, with its %s not filled in.
    EXPECT_EQ(chat->m_world[0]->m_linkId, 777u);
    EXPECT_EQ(chat->m_world[0]->m_subType, 2u);
    EXPECT_EQ(heard, (std::vector<std::string>{"看我的录像 %s"}));
    EXPECT_TRUE(Called("toast:分享成功！:15"));
    bus_.removeListenerByTarget(this);
    ChatMessages::destroy();
}

}  // namespace
