/*
 * Runs KroNetworkHandler against a WorldServer started inside the test, from the click operations
 * through login, registration, binding and chat to the requests sent once the game is entered.
 * Start brings up the server, writes its address into an override file and then builds the
 * handler, in that order. Answers are taken in while PumpUntil runs, so a check made directly
 * after a click sees the state before the reply. Derived fixtures choose frame tables before
 * Start, or add real saves with a sealed token file and a captured log. Outcomes are read from
 * handler state, recorded app calls and the server's own counts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/bus/UpdateListenerEvent.h"
#include "Classes/app/model/ChatMessages.h"
#include "Classes/app/model/ItemValue.h"
#include "Classes/app/model/PlayerDatas.h"
#include "Classes/app/model/SaveDatas.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/protocol/KroNetworkService.h"
#include "framework/core/Log.h"
#include "framework/core/Time.h"
#include "framework/io/FileSystem.h"
#include "framework/net/HostRunLoop.h"
#include "framework/net/PacketWriter.h"
#include "platform/engine/base/AutoreleasePool.h"
#include "platform/engine/resources/FileUtils.h"
#include "platform/host/HostPlatform.h"
#include "tests/Classes/app/RecordingGameApp.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestClock.h"
#include "tools/gameserver/GsCodes.h"
#include "tools/gameserver/WorldServer.h"

namespace {

using Calls = std::vector<std::string>;

// The tests rely on these values: server ids 7 and 8, a list of two servers, and the account
// "demo" with its password. Changing one of them means changing the expectations below.
const char* kWorld = R"({
  "servers": [{"id": 7, "name": "alpha", "status": 1}, {"id": 8, "name": "beta", "status": 2}],
  "notice": "hello", "serverListText": "text", "firstSequence": 500,
  "accounts": [{"name": "demo", "password": "demo-pass"}],
  "player": {"id": 42, "name": "Tester", "level": 4, "gold": 10, "diamond": 9,
             "coins": [1, 2, 3, 4, 5, 6, 7, 8], "energy": 30, "energyMax": 60,
             "itemListVersion": 3, "charListVersion": 2},
  "heroes": [], "items": []
})";

// The handler against the in-repo server, reached through the override file (with `extraKeys`
// added to it), under the clock KRO_TEST_CLOCK chooses.
class HandlerLoginTest : public ::testing::Test {
  protected:
    void SetUp() override { Start(""); }
    // Kept apart from SetUp so that a derived fixture can choose the tables before the server and
    // the handler exist. A failed ASSERT returns from here with the later members still null,
    // which is why TearDown tests its pointers.
    void Start(const std::string& extraKeys) {
        gs::World world;
        std::string error;
        ASSERT_TRUE(world.LoadText(kWorld, &error)) << error;
        server_.reset(new gs::WorldServer(world));
        // Without a table from the test the server keeps its own default. The choice is made
        // before the server starts, so the first frame is already read with it.
        if (serverTable_) server_->SetFrameTable(*serverTable_);
        ASSERT_TRUE(server_->Start());
        KroNetworkHandler::resetDebugUrl();
        eng::FileUtils::getInstance()->setDefaultResourceRootPath(root_.Path() + "/");
        // The address is known once the server has started, and the file must be there before the
        // handler is built. extraKeys is spliced in before the closing brace, so a non-empty value
        // has to begin with a comma.
        tw::test::TempDir::WriteFile(root_ / "debugUrl.json",
                                     "{\"url\":\"" + server_->Address() + "\"" + extraKeys + "}");
        handler_.reset(new KroNetworkHandler(&app_));
    }
    void TearDown() override {
        // The client is disconnected first and the loop is then run once more, so that callbacks
        // still queued find the handler alive. Only after that are the handler and the server
        // taken down.
        if (handler_) handler_->getKroNetworkService()->disconnect();
        Loop()->RunPending();
        handler_.reset();
        if (server_) server_->Stop();
        // The debug address is static, so the address of this test's server would otherwise carry
        // over into the next test.
        KroNetworkHandler::resetDebugUrl();
        eng::FileUtils::destroyInstance();
    }
    static tw::HostRunLoop* Loop() { return tw::HostRunLoop::GetMainLoop(); }
    bool PumpUntil(const std::function<bool()>& done) { return clock_.PumpUntil(done); }
    // The token login of the world's account on server 7, until the game is entered.
    bool LogInAsDemo() {
        unsigned char token[16];
        tw::Kro::KroNetworkService::InitPasswordToken("demo-pass", token);
        handler_->setLoginData("demo", token, "");
        handler_->OnClickKroLoginGame(7);
        // The click returns before the answer, so the result tells whether the game was really
        // entered. Callers assert on it.
        return PumpUntil([&] { return Called("enterGame"); });
    }
    // Looks through everything recorded since the last clear. A wait on this ends at once if an
    // earlier step made the same call, so tests clear app_.calls before the step they want to
    // watch.
    bool Called(const std::string& call) const {
        return std::find(app_.calls.begin(), app_.calls.end(), call) != app_.calls.end();
    }

    tw::test::TestClock clock_;  // the system clock or the engine's virtual one
    tw::test::TempDir root_;
    SystemUpdateDispatcher bus_;
    apptest::RecordingGameApp app_;
    std::unique_ptr<gs::WorldServer> server_;
    std::unique_ptr<KroNetworkHandler> handler_;
    // Null means that no table was chosen.
    std::unique_ptr<gs::FrameCodec::Table> serverTable_;
};

TEST_F(HandlerLoginTest, ServerListThenOneTokenLoginForTwoClicks) {
    KroNetworkHandler& h = *handler_;
    // The login request state goes 1 while the list is asked for, 4 during a login and 3 during a
    // registration, and back to 0 with the answer.
    h.OnClickKroGetServerList();
    EXPECT_EQ(h.getLoginRequestState(), 1);
    EXPECT_TRUE(h.isQueryServerList());
    ASSERT_TRUE(PumpUntil([&] { return h.isHasServerList(); }));
    EXPECT_EQ(h.getLoginRequestState(), 0);
    ASSERT_EQ(h.getServerList().size(), 2u);
    EXPECT_EQ(h.getServerList()[0].id, 7u);
    EXPECT_EQ(app_.calls, (Calls{"wait:1.0", "hide:1.0", "servers:2", "hide:1.0"}));

    app_.calls.clear();
    unsigned char token[16];
    tw::Kro::KroNetworkService::InitPasswordToken("demo-pass", token);
    h.setLoginData("demo", token, "");
    h.OnClickKroLoginGame(7);
    h.OnClickKroLoginGame(8);  // the first one holds the state: nothing
    // Server 7 and a single "wait:1.0" show that the second click neither changed the target nor
    // opened another waiting layer. The server's count of one login request below confirms it from
    // the other end.
    EXPECT_EQ(h.getServerId(), 7u);
    EXPECT_EQ(h.getLoginRequestState(), 4);
    EXPECT_EQ(app_.calls, (Calls{"wait:1.0"}));
    ASSERT_TRUE(PumpUntil([&] { return Called("enterGame"); }));
    EXPECT_EQ(h.getLoginRequestState(), 0);
    EXPECT_EQ(server_->Count(gs::code::kLoginReq), 1);
    EXPECT_TRUE(h.getKroNetworkService()->IsConnectedToGameServer());
}

TEST_F(HandlerLoginTest, GuardsOfTheLoginServerOperations) {
    KroNetworkHandler& h = *handler_;
    // A login under way: the guarded operations do nothing at all, the server list still starts.
    h.setLoginRequestState(4);
    h.OnClickKroAutoRegister();
    h.onClickRegister("someone", "password1");
    h.OnClickKroLogin(7, "demo", "demo-pass");
    h.OnClickKroLoginGame(7);
    EXPECT_TRUE(app_.calls.empty());
    EXPECT_FALSE(h.isLoginServerRequest());
    EXPECT_EQ(h.getServerId(), 0u);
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
    // The list that follows the device check has arrived by now, so the second click alone can
    // account for any call recorded after this clear.
    app_.calls.clear();
    h.onClickCheckDeviceReg();
    EXPECT_TRUE(app_.calls.empty());

    // A wrong password: the refusal ends the request and shows the server's text.
    app_.calls.clear();
    h.OnClickKroLogin(7, "demo", "wrong-pass");
    EXPECT_EQ(h.getLoginRequestState(), 4);
    ASSERT_TRUE(PumpUntil([&] { return h.getLoginRequestState() == 0; }));
    EXPECT_FALSE(Called("enterGame"));
    // rfind with position 0 is a test for a prefix. The wording belongs to the server, so the test
    // asks for some toast and not for an exact text.
    EXPECT_TRUE(std::any_of(app_.calls.begin(), app_.calls.end(),
                            [](const std::string& c) { return c.rfind("toast:", 0) == 0; }));
}

TEST_F(HandlerLoginTest, RegistrationStoresTheLoginDataAndBindingTheNewAccount) {
    KroNetworkHandler& h = *handler_;
    // Old login data is put in first, so the checks below show that the registration replaced it
    // and did not just fill in blanks.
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
    EXPECT_TRUE(h.isLoginServerRequest());
}

TEST_F(HandlerLoginTest, SharedReplayReplyGoesIntoTheChatStore) {
    KroNetworkHandler& h = *handler_;
    ASSERT_TRUE(LogInAsDemo());

    // The chat store is a singleton. It is destroyed here and again at the end, so that messages
    // neither come in from another test nor leak into one.
    ChatMessages::destroy();
    std::vector<std::string> heard;
    bus_.addListener(this,
                     [&](void*, UpdateListenerEvent& e) {
                         // The cast to the chat value is valid for this code alone, so the type is
                         // checked first. The text is copied because the message is not ours to
                         // keep.
                         if (e.type == kUpdateRecvChatMessage) {
                             const auto& text =
                                 static_cast<UpdateTypeRecvChatMessageValue&>(e).message->m_text;
                             heard.push_back(std::string(text.c_str(), text.Length()));
                         }
                     },
                     {kUpdateRecvChatMessage});
    app_.calls.clear();
    h.onReqShareReplay(ChatMessageData::ChannelWorld, ChatMessageData::SubTypeReplay2, "看我的录像 %s", 777);
    ChatMessages* chat = ChatMessages::getInstance();
    ASSERT_TRUE(PumpUntil([&] { return !chat->m_world.empty(); }));
    // The server counted one free message down from ten; the reply carried it in the command.
    EXPECT_EQ(chat->m_freeCount, 9);
    EXPECT_EQ(chat->m_world[0]->m_linkId, 777u);
    EXPECT_EQ(chat->m_world[0]->m_subType, 2u);
    // The "%s" in the shared text reaches the store and the listener unchanged.
    EXPECT_EQ(heard, (std::vector<std::string>{"看我的录像 %s"}));
    EXPECT_TRUE(Called("toast:分享成功！:15"));
    // The listener refers to the local vector above, so it leaves the bus before that vector goes
    // out of scope.
    bus_.removeListenerByTarget(this);
    ChatMessages::destroy();
}

// ---- the frame scrambler's table, on both ends

const char* const kOtherTable = "00112233445566778899aabbccddeeff";

// Replaces SetUp with nothing, so a test calls UseServerTable and then Start itself. The inherited
// TearDown copes with a test that stopped before Start.
class HandlerFrameTableTest : public HandlerLoginTest {
  protected:
    void SetUp() override {}  // each test chooses the tables first
    // Has to run before Start, which hands the table to the server. It leaves the client's side
    // untouched; that one is set through the extra keys of the override file.
    void UseServerTable(const char* text) {
        serverTable_.reset(new gs::FrameCodec::Table());
        ASSERT_TRUE(gs::FrameCodec::ParseTable(text, serverTable_.get()));
    }
};

TEST_F(HandlerFrameTableTest, ServerAndClientWithTheSameOtherTableLogIn) {
    UseServerTable(kOtherTable);
    // The leading comma joins the key to the address that Start writes in front of it.
    Start(std::string(",\"frameTable\":\"") + kOtherTable + "\"");
    KroNetworkHandler& h = *handler_;
    h.OnClickKroGetServerList();
    ASSERT_TRUE(PumpUntil([&] { return h.isHasServerList(); }));
    ASSERT_TRUE(LogInAsDemo());
    // Logging in alone shows that frames can be read; the zero shows in addition that none was
    // rejected on the way.
    EXPECT_EQ(server_->BadFrames(), 0);
    EXPECT_EQ(server_->Count(gs::code::kLoginGameReq), 1);
}

// A clock that stands still, in milliseconds, which makes whatever is seeded from the time
// repeatable.
int64_t FixedWallClock() { return 1700000000000LL; }

TEST_F(HandlerFrameTableTest, MismatchedTablesEndTheRequestCleanly) {
    // The server scrambles with another table than the client's built-in one; a request it cannot
    // understand closes the link. The client's first frame is made from a fixed seed so that the
    // garbled code is the same on every run.
    UseServerTable(kOtherTable);
    // The fixed clock covers the building of the handler and the click. The previous source comes
    // back before the pumping starts, since waiting needs a clock that moves.
    tw::MillisSource previous = tw::SetTimeSource(&FixedWallClock);
    Start("");
    // Set after Start, because the server does not exist earlier, and before the click, so that
    // the first request already meets it.
    server_->SetDefault([](gs::Session& session, const gs::Message&) { session.Reset(); });
    KroNetworkHandler& h = *handler_;
    h.OnClickKroGetServerList();
    tw::SetTimeSource(previous);
    ASSERT_TRUE(PumpUntil([&] { return h.getLoginRequestState() == 0; }));
    EXPECT_FALSE(h.isHasServerList());
    EXPECT_FALSE(Called("servers:2"));
    EXPECT_TRUE(Called("reconnect:keep"));
    // The tip has to be the last call, so nothing hides or replaces it afterwards.
    EXPECT_EQ(app_.calls.back(), "reconnect:keep");
    const std::vector<gs::Message> received = server_->Received();
    // Exactly one message means that the client did not retry by itself, and its unexpected code
    // below shows that the frame really was garbled.
    ASSERT_EQ(received.size(), 1u);
    EXPECT_NE(received[0].code, gs::code::kTouchReq);
    // The client is idle again and can try once more.
    EXPECT_FALSE(h.isConnecting());
}

// ---- binding the device account, saved through the real saves

std::vector<std::string>* g_log = nullptr;
// The log sink is a plain function and cannot capture the fixture, so it goes through g_log. Lines
// are dropped while g_log is null, and a null text is kept as an empty line.
void CaptureLog(int, const char*, const char* text) {
    if (g_log) g_log->push_back(text ? text : "");
}

// Writes two digits per byte, the high half first, so 0x3A becomes "3a" or "3A" depending on the
// digits passed in.
std::string HexOf(const unsigned char* b, size_t n, const char* digits) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += digits[b[i] >> 4], s += digits[b[i] & 15];
    return s;
}

class HandlerBindTest : public HandlerLoginTest {
  protected:
    // The platform paths and protocol providers are set before the saves, and the log is captured
    // before the base SetUp, so that lines written while the server and handler start are searched
    // too.
    void SetUp() override {
        tw::platform::host::HostPlatform::Init(res_.Path().c_str(), "", data_.Path().c_str(),
                                               docs_.Path().c_str());
        tw::RegisterDefaultProtocolProviders();
        saves_.reset(new SaveDatas());
        saves_->setKeyStore(&keyStore_);
        g_log = &log_;
        previousSink_ = tw::SetLogSink(&CaptureLog);
        HandlerLoginTest::SetUp();
        bus_.addListener(
            this, [this](void*, UpdateListenerEvent& e) { codes_.push_back(e.type); },
            std::vector<int32_t>{tw::Kro::KroNetworkServiceEvent::EventTypeBindAccount});
    }
    void TearDown() override {
        // The handler goes with the base TearDown while the saves and the log vector still exist.
        // The old sink is put back before g_log is cleared, and the platform is finalized once the
        // saves are gone.
        bus_.removeListenerByTarget(this);
        HandlerLoginTest::TearDown();
        tw::SetLogSink(previousSink_);
        g_log = nullptr;
        saves_.reset();
        tw::platform::host::HostPlatform::Finalize();
    }
    // The server's "demo" account becomes "bound-name" with the password "bound-pw".
    void BindDemo() {
        unsigned char demo[16];
        tw::Kro::KroNetworkService::InitPasswordToken("demo-pass", demo);
        app_.calls.clear();
        // The old account is named by its token, but the new password is passed as text, so the
        // handler makes the new token itself.
        handler_->onClickBindAccount("demo", demo, "bound-name", "bound-pw");
        ASSERT_TRUE(PumpUntil([&] { return Called("toast:绑定账号成功，请登录！:15"); }));
        EXPECT_EQ(app_.calls.back(), "hide:1.0");
        // codes_ is never cleared, so this expects the first bind of the test. A second call
        // within one test would find two codes.
        EXPECT_EQ(codes_, std::vector<int32_t>{tw::Kro::KroNetworkServiceEvent::EventTypeBindAccount});
    }
    // The accounts as a fresh SaveDatas reads them back, "name/bind/token hex" each.
    std::vector<std::string> Reread() {
        // Reads through a new object so that the result comes from the file and not from the
        // memory of saves_. It needs the same key store to open the sealed tokens.
        SaveDatas fresh;
        fresh.setKeyStore(&keyStore_);
        fresh.readLoginData();
        std::vector<std::string> out;
        for (AccountData* a : fresh.m_accounts)
            out.push_back(a->m_account + "/" + std::to_string(a->m_bindState) + "/" +
                          HexOf(a->m_token, 16, "0123456789abcdef"));
        return out;
    }
    // The token is sealed in the file and reaches no log line, in bytes or in hex.
    void ExpectNowhereInTheClear(const unsigned char* token) {
        // The length is given because a token may contain zero bytes, which would cut a C string
        // short.
        const std::string raw(reinterpret_cast<const char*>(token), 16);
        const std::string file = tw::test::TempDir::ReadFile(data_ / "login.dat");
        // An empty file would pass every search below without proving anything.
        ASSERT_FALSE(file.empty());
        EXPECT_EQ(file.find(raw), std::string::npos);
        EXPECT_EQ(file.substr(0, 4), std::string("\x01\0\0\0", 4));  // tokens sealed
        for (const std::string& line : log_) {
            EXPECT_EQ(line.find(raw), std::string::npos) << line;
            EXPECT_EQ(line.find(HexOf(token, 16, "0123456789abcdef")), std::string::npos) << line;
            EXPECT_EQ(line.find(HexOf(token, 16, "0123456789ABCDEF")), std::string::npos) << line;
        }
    }

    // Declared first in this class, so the pool is destroyed after the saves and the other members
    // below.
    eng::AutoreleasePoolScope pool_;
    tw::test::TempDir res_, data_, docs_, keys_;
    // Members are initialised in the order of declaration, so keys_ has to stand above this line.
    // The key has a directory of its own, apart from the login file in data_.
    FileTokenKeyStore keyStore_{keys_ / "kro/token.key"};
    std::unique_ptr<SaveDatas> saves_;
    std::vector<std::string> log_;
    tw::LogSink previousSink_ = nullptr;
    std::vector<int32_t> codes_;
};

TEST_F(HandlerBindTest, WithNoSavedAccountTheBoundOneIsTheOnlyOneAndLogsInFromTheFile) {
    ASSERT_TRUE(saves_->m_accounts.empty());
    BindDemo();
    unsigned char bound[16];
    tw::Kro::KroNetworkService::InitPasswordToken("bound-pw", bound);
    // The 1 is the bind state the new entry must carry.
    const std::string entry = "bound-name/1/" + HexOf(bound, 16, "0123456789abcdef");
    ASSERT_EQ(saves_->m_accounts.size(), 1u);
    EXPECT_EQ(Reread(), std::vector<std::string>{entry});
    ExpectNowhereInTheClear(bound);

    // The saved account is what the next login uses: the server knows it under the new name.
    SaveDatas fresh;
    fresh.setKeyStore(&keyStore_);
    fresh.readLoginData();
    ASSERT_EQ(fresh.m_accounts.size(), 1u);
    KroNetworkHandler& h = *handler_;
    h.OnClickKroGetServerList();
    ASSERT_TRUE(PumpUntil([&] { return h.isHasServerList(); }));
    // Name and token are taken from the reread file, not worked out again, so entering the game
    // proves that the stored token is complete and usable.
    h.setLoginData(fresh.m_accounts.at(0)->m_account, fresh.m_accounts.at(0)->m_token, "");
    h.OnClickKroLoginGame(7);
    ASSERT_TRUE(PumpUntil([&] { return Called("enterGame"); }));
    // Searched again because the login has used the token since the first check and may have added
    // log lines.
    ExpectNowhereInTheClear(bound);
}

TEST_F(HandlerBindTest, TheBoundAccountTakesThePlaceOfTheFirstSavedOne) {
    unsigned char first[16], second[16];
    tw::Kro::KroNetworkService::InitPasswordToken("first-pw", first);
    tw::Kro::KroNetworkService::InitPasswordToken("second-pw", second);
    // Accounts are added at the front, so the list starts as first, second. Binding turns it into
    // bound-name, second: the entry at the front is replaced by its position, since its name
    // "first" is not the bound account "demo". The second entry must keep its token and bind
    // state.
    saves_->addAccount("second", second, 1);
    saves_->addAccount("first", first, 0);  // the device account, newest
    ASSERT_TRUE(saves_->writeLoginData());
    BindDemo();
    unsigned char bound[16];
    tw::Kro::KroNetworkService::InitPasswordToken("bound-pw", bound);
    EXPECT_EQ(Reread(), (std::vector<std::string>{"bound-name/1/" + HexOf(bound, 16, "0123456789abcdef"),
                                                  "second/1/" + HexOf(second, 16, "0123456789abcdef")}));
    ExpectNowhereInTheClear(bound);
}

}  // namespace

// ---- what the request operations write is what reaches the server

TEST_F(HandlerLoginTest, RequestBodiesReachTheServerAsWritten) {
    KroNetworkHandler& h = *handler_;
    ASSERT_TRUE(LogInAsDemo());

    PlayerDatas player;
    const uint32_t seats[4] = {0, 25, 0, 31};
    for (int i = 0; i < PlayerDatas::kLineUpSeats; ++i) player.m_lineUps[2][i] = seats[i];
    struct Written {
        uint16_t code;
        gs::Bytes body;
    };
    std::vector<Written> written;
    // Writes the command a second time into a local buffer to learn the bytes it should send. Both
    // sides of the comparison come from the same WritePacket, so the test pins the way to the
    // server and not the layout itself.
    h.setCommandObserver([&](const tw::Ref<tw::Kro::KroGameServerCommand>& c, bool, float) {
        unsigned char buf[1024];
        tw::PacketWriter w(buf, sizeof buf);
        c->WritePacket(w);
        written.push_back({c->GetRequestCode(), gs::Bytes(buf, buf + w.GetPosition())});
    });
    tw::Ref<StoreItemValue> ware(new StoreItemValue());
    ware->m_slotIndex = 3;
    ware->m_count = 2;
    // The closures run in this order, which is also the order in which the server must receive the
    // requests.
    const std::vector<std::function<void()>> operations = {
        [&] {
            h.onReqChat(ChatMessageData::ChannelWorld, 0, "%s%n 你好", 0, 0, ChatMessageData::ChatSubType(0));
        },
        [&] { h.onReqPveGenericReq(2, 5, 0x0102030405060708ULL); },
        [&] { h.onReqPvpReplayList(0, 10); },
        [&] { h.onReqPvpGetReplayInfo(1, 0x1122334455667788ULL); },
        [&] { h.onReqGetPvpRankingInfo(); },
        [&] { h.onReqMailList(); },
        [&] { h.onReqStoreItemList(2); },
        [&] { h.onReqBuyItem(2, ware.Get()); },
        [&] { h.onReqSignList(); },
        [&] { h.onReqMissionList(1); },
        [&] { h.onReqFriendList(); },
        [&] { h.onReqGetActivityList(); },
        [&] { h.onReqGuildInfo(); },
    };
    for (size_t i = 0; i < operations.size(); ++i) {
        const size_t before = written.size();
        operations[i]();
        // The observer runs inside the call, so each operation must have added exactly one command
        // by the time it returns.
        ASSERT_EQ(written.size(), before + 1) << "operation " << i;
        // One at a time: each request is answered before the next goes.
        ASSERT_TRUE(PumpUntil([&] { return !h.getKroNetworkService()->isHasCommand(); }))
            << "operation " << i << " (request 0x" << std::hex << written.back().code << ")";
    }
    std::vector<Written> received;
    // Keeps the messages whose code is among the written ones, which drops the login traffic. The
    // break stops a message from being added twice if two operations share a code.
    for (const gs::Message& m : server_->Received())
        for (const Written& w : written)
            if (m.code == w.code) {
                received.push_back({m.code, m.payload});
                break;
            }
    // The sizes must agree before the loop below pairs the two lists by index.
    ASSERT_EQ(received.size(), written.size());
    for (size_t i = 0; i < written.size(); ++i) {
        EXPECT_EQ(received[i].code, written[i].code) << i;
        EXPECT_EQ(received[i].body, written[i].body) << "request 0x" << std::hex << written[i].code;
    }
}
