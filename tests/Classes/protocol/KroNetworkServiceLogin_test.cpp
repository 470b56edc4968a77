// Login dialogue and game login against the in-repo server over loopback.
#include <cctype>
#include <cstring>

#include "Classes/protocol/KroResultCodes.h"
#include "framework/core/Log.h"
#include "framework/core/Md5.h"
#include "platform/host/HostPlatform.h"
#include "tests/Classes/protocol/ServiceFixture.h"
#include "tests/support/TempDir.h"

namespace kro_test {
namespace {

namespace code = gs::code;
using Service = KroNetworkService;

// Follows a client from the server list to the game. The query and the login are separate
// exchanges, and the order of the requests as the server saw them is compared as a whole, so an
// extra or repeated request fails the test as well.
TEST_F(ServiceTest, FirstLoginFetchesListsInOrderThenRaisesLogin) {
    ASSERT_TRUE(service_.QueryServerList());
    ASSERT_TRUE(PumpUntil([&] { return recorder_.Count(E::EventTypeServerList) == 1; }));
    EXPECT_EQ(0, recorder_.Last(E::EventTypeServerList)->result);
    ASSERT_EQ(2u, service_.GetServerList().size());
    // With two servers the indexes run 1, 0 while the list itself keeps the order of the reply.
    // Code that picks a server by index must not take it for the position in this vector.
    EXPECT_EQ(1u, service_.GetServerList()[0].index);  // descending index in reply order
    EXPECT_EQ(7u, service_.GetServerList()[0].id);
    EXPECT_STREQ("beta", service_.GetServerList()[1].name.c_str());
    EXPECT_EQ(0u, service_.GetServerList()[1].index);
    EXPECT_STREQ("hello", service_.GetNotice().c_str());
    EXPECT_TRUE(service_.GetServerListFlag());

    LogIn();
    // The server checked the proof with its own MD5; the refresh went characters first, then items.
    EXPECT_EQ((std::vector<uint16_t>{code::kTouchReq, code::kPreLoginReq, code::kLoginReq,
                                     code::kLoginGameReq, code::kGetCharListReq, code::kGetItemListReq}),
              Codes());
    // The first game request carries the sequence number of the login reply's header.
    EXPECT_EQ(500, ReceivedOf(code::kGetCharListReq)[0].sequence);
    // The number goes up by one with each list request: 500 for the characters, 501 for the items.
    EXPECT_EQ(501, ReceivedOf(code::kGetItemListReq)[0].sequence);
    // The game login is sent before the counting starts, so its header carries 0.
    EXPECT_EQ(0, ReceivedOf(code::kLoginGameReq)[0].sequence);
    EXPECT_EQ(1, recorder_.Count(E::EventTypeLogin));
    EXPECT_EQ(0, recorder_.Count(E::EventTypeGetCharList));  // part of the login, not raised

    tw::Kro::KroPlayerInfo& p = *service_.GetPlayerInfo();
    EXPECT_STREQ("Tester", p.name.c_str());
    EXPECT_EQ(42u, p.playerId);
    // This amount is 4294967296 + 5, so it needs more than 32 bits. The check on getCoin below
    // expects 5, the low 32 bits of the same amount.
    EXPECT_EQ(4294967301ull, p.gold);
    EXPECT_EQ(5, p.getCoin(tw::Kro::KroCurrencyGold));
    EXPECT_EQ(8u, p.coins[7]);
    ASSERT_EQ(2u, p.characters.size());
    EXPECT_EQ(101u, p.characters[0]->equipment[0].equipId);
    EXPECT_EQ(4, p.characters[0]->skillLevels[3]);
    EXPECT_EQ(12u, service_.GetItemCount(tw::Kro::KroPlayerItemTypeItem, 201));
    EXPECT_EQ(1u, service_.GetItemCount(tw::Kro::KroPlayerItemTypeEquipment, 103));
    EXPECT_TRUE(service_.IsConnectedToGameServer());
}

// Replies cut short on the wire: a game login without its record is no login, and a list reply
// whose count asks for more than its body holds is a failed parse that keeps the list held.
TEST_F(ServiceTest, ACutReplyOnTheWireIsAFailedParse) {
    // The handler takes the place of the server's own answer for one request. The body is empty,
    // so even the result byte is missing.
    server_->Expect(code::kLoginGameReq,
                    [](gs::Session& s, const gs::Message&) { s.Reply(code::kLoginGameRes, gs::Bytes{}); });
    ASSERT_TRUE(service_.Login(0, "demo", "demo-pass"));
    ASSERT_TRUE(PumpUntil([&] { return recorder_.Count(E::EventTypeLogin) == 1; }));
    EXPECT_EQ(tw::Kro::KroResultBadReply, recorder_.Last(E::EventTypeLogin)->result);
    EXPECT_FALSE(service_.IsConnectedToGameServer());
    // The failed reply must leave the player record untouched, hence an id of 0.
    EXPECT_EQ(0u, service_.GetPlayerInfo()->playerId);

    // The next login (the server's own answer) goes through.
    ASSERT_TRUE(service_.Login(0, "demo", "demo-pass"));
    ASSERT_TRUE(PumpUntil([&] { return recorder_.Count(E::EventTypeLogin) == 2; }));
    // The second half needs a complete login with two characters, because it checks that these
    // survive a bad list.
    ASSERT_EQ(0, recorder_.Last(E::EventTypeLogin)->result);
    ASSERT_EQ(2u, service_.GetPlayerInfo()->characters.size());
    server_->Expect(code::kGetCharListReq, [](gs::Session& s, const gs::Message&) {
        // The result byte says success and is followed by five 32-bit values, 21 bytes in all. The
        // body then ends inside the list, so the fault appears only after parsing has begun.
        s.Reply(code::kGetCharListRes, gs::BodyWriter().U8(0).U32(7).U32(0).U32(0).U32(3).U32(1).Take());
    });
    service_.SendCommand(tw::Ref<KroGameServerCommand>(new tw::Kro::KroGameServerGetCharListCommand(0)));
    ASSERT_TRUE(PumpUntil([&] { return recorder_.Count(E::EventTypeGetCharList) == 1; }));
    EXPECT_EQ(tw::Kro::KroResultBadReply, recorder_.Last(E::EventTypeGetCharList)->result);
    // The characters from the login are still there, so the held list is not given up before the
    // new one has been read in full.
    EXPECT_EQ(2u, service_.GetPlayerInfo()->characters.size());
}

// The login server itself turns the proof down here, so no game login takes place. The client must
// return to idle and drop the password data just as it does after other failures.
TEST_F(ServiceTest, WrongPasswordIsRefusedWithTheServersText) {
    ASSERT_TRUE(service_.Login(0, "demo", "wrong"));
    ASSERT_TRUE(PumpUntil([&] { return recorder_.Count(E::EventTypeLogin) == 1; }));
    EXPECT_EQ(tw::Kro::KroResultRefusedText, recorder_.Last(E::EventTypeLogin)->result);
    // The wording belongs to the server, so the test asks only that some text came along.
    EXPECT_FALSE(recorder_.Last(E::EventTypeLogin)->message.empty());
    EXPECT_EQ(Service::LoginStateIdle, service_.GetLoginState());
    EXPECT_TRUE(service_.SecretsCleared());
}

// Registration, binding and a password change, then logging in with the new account.
TEST_F(ServiceTest, RegisterBindChangeAndLogIn) {
    ASSERT_TRUE(service_.AutoRegister());
    ASSERT_TRUE(PumpUntil([&] { return recorder_.Count(E::EventTypeRegister) == 1; }));
    ASSERT_EQ(0, recorder_.Last(E::EventTypeRegister)->result);
    // No name was passed in, so the account comes from the server's reply and can be read only
    // from the event.
    const std::string guest = recorder_.Last(E::EventTypeRegister)->account;
    EXPECT_FALSE(guest.empty());
    EXPECT_TRUE(service_.SecretsCleared());

    ASSERT_TRUE(service_.Register("named", "pw-1"));
    ASSERT_TRUE(PumpUntil([&] { return recorder_.Count(E::EventTypeRegister) == 2; }));
    EXPECT_EQ("named", recorder_.Last(E::EventTypeRegister)->account);

    // The same name again. A refusal raises the same event type as a success, so the count goes to
    // 3 and the result tells them apart.
    ASSERT_TRUE(service_.Register("named", "pw-1"));  // taken
    ASSERT_TRUE(PumpUntil([&] { return recorder_.Count(E::EventTypeRegister) == 3; }));
    EXPECT_EQ(tw::Kro::KroResultRefusedText, recorder_.Last(E::EventTypeRegister)->result);

    unsigned char digest[16];
    // The existing account is proved by the 16-byte token made from its password, while the new
    // password is passed as plain text. That is why the two passwords take different forms in the
    // call below.
    Service::InitPasswordToken("pw-1", digest);
    ASSERT_TRUE(service_.BindAccount("named", digest, "bound", "pw-2"));
    ASSERT_TRUE(PumpUntil([&] { return recorder_.Count(E::EventTypeBindAccount) == 1; }));
    EXPECT_EQ(0, recorder_.Last(E::EventTypeBindAccount)->result);

    ASSERT_TRUE(service_.ChangeAccountPassword("bound", "pw-2", "pw-3"));
    ASSERT_TRUE(PumpUntil([&] { return recorder_.Count(E::EventTypeChangePassword) == 1; }));
    EXPECT_EQ(0, recorder_.Last(E::EventTypeChangePassword)->result);

    // Uses the name from the binding and the password from the change. Either one failing silently
    // would make this login fail.
    ASSERT_TRUE(service_.Login(0, "bound", "pw-3"));
    ASSERT_TRUE(PumpUntil([&] { return recorder_.Count(E::EventTypeLogin) == 1; }));
    EXPECT_EQ(0, recorder_.Last(E::EventTypeLogin)->result);
}

// The test asks only for the device check. The second request in the list comes from the client,
// which goes on to the server list by itself once the check is answered.
TEST_F(ServiceTest, DeviceCheckIsFollowedByAServerListQuery) {
    ASSERT_TRUE(service_.CheckDeviceReg());
    ASSERT_TRUE(PumpUntil([&] { return recorder_.Count(E::EventTypeServerList) == 1; }));
    EXPECT_EQ(1u, service_.GetDeviceRegStatus());
    EXPECT_EQ((std::vector<uint16_t>{code::kCheckDeviceRegReq, code::kTouchReq}), Codes());
}

// Hex of a byte block, in both cases.
std::string HexOf(const uint8_t* p, size_t n, bool upper) {
    std::string s = gs::Hex(p, n);
    // The cast to unsigned char is required, because toupper is undefined for negative values
    // other than EOF and char may be signed.
    if (upper)
        for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Looks for the block as raw bytes and as unbroken hex in lower and upper case. An empty block is
// found in every text, so callers must make sure that n isn't zero.
bool Holds(const std::string& log, const uint8_t* p, size_t n) {
    const std::string raw(reinterpret_cast<const char*>(p), n);
    return log.find(raw) != std::string::npos || log.find(HexOf(p, n, false)) != std::string::npos ||
           log.find(HexOf(p, n, true)) != std::string::npos;
}

// Runs each exchange that handles a password, digest, proof or token while the log is captured,
// then searches the log for them. The secrets made on the way are taken from the messages the
// server received, since the test can't know them beforehand.
TEST_F(ServiceTest, LogOfLoginRegistrationBindingAndReconnectHoldsNoSecret) {
    // Every line, the debug ones too.
    struct DebugLines {
        // The destructor puts the old threshold back even when a failed ASSERT leaves the test
        // early, so later tests aren't affected.
        int previous = tw::SetLogThreshold(tw::LogPriorityDebug);
        ~DebugLines() { tw::SetLogThreshold(previous); }
    } debugLines;
    // Capturing has to begin before the first call that is given a password, or its lines would be
    // missed.
    tw::platform::host::LogCapture capture(false);
    ASSERT_TRUE(service_.Register("secretive", "hunter2-pw"));
    ASSERT_TRUE(PumpUntil([&] { return recorder_.Count(E::EventTypeRegister) == 1; }));
    unsigned char digest[16];
    Service::InitPasswordToken("hunter2-pw", digest);
    ASSERT_TRUE(service_.BindAccount("secretive", digest, "bound2", "second-pw"));
    ASSERT_TRUE(PumpUntil([&] { return recorder_.Count(E::EventTypeBindAccount) == 1; }));
    ASSERT_TRUE(service_.Login(0, "bound2", "second-pw"));
    ASSERT_TRUE(PumpUntil([&] { return recorder_.Count(E::EventTypeLogin) == 1; }));
    // The reconnect is part of the test because it sends the token in a second game login.
    server_->DropLink();
    ASSERT_TRUE(PumpUntil([&] { return service_.GetGameLink() == Service::GameLinkLost; }));
    service_.Retry();
    ASSERT_TRUE(PumpUntil([&] { return recorder_.Count(E::EventTypeReconnected) == 1; }));

    const std::string log = capture.GetText().c_str();
    // This also guards the checks below: if nothing had been captured, they would all pass on an
    // empty log.
    ASSERT_NE(std::string::npos, log.find("bound2"));  // the account name is logged, nothing more
    for (const char* pw : {"hunter2-pw", "second-pw"}) {
        EXPECT_EQ(std::string::npos, log.find(pw));
        // The digest depends on the password alone, so a logged digest would give away as much as
        // a fixed credential. It is searched for like the password itself.
        unsigned char d[16];
        Service::InitPasswordToken(pw, d);
        EXPECT_FALSE(Holds(log, d, 16)) << pw;
    }
    // What went over the wire: the login proof and the token.
    for (const gs::Message& m : server_->Received()) {
        // The reader has to step over the client information at the front before the fields of a
        // login request can be read.
        gs::BodyReader r(m.payload);
        gs::SkipClientInfo(r);
        if (m.code == code::kLoginReq) {
            // A string, a 32-bit number and another string come before the proof. They are read
            // only to reach it, in exactly this order.
            r.Str();
            r.U32();
            r.Str();
            gs::Bytes proof = r.Block();
            ASSERT_EQ(16u, proof.size());
            EXPECT_FALSE(Holds(log, proof.data(), proof.size()));
        } else if (m.code == code::kLoginGameReq) {
            gs::Bytes token = r.Block();
            // Needed before Holds, which would report an empty block as found.
            ASSERT_FALSE(token.empty());
            EXPECT_FALSE(Holds(log, token.data(), token.size()));
        }
    }
}

// Connection errors by login state: the event and what the state becomes.
TEST_F(ServiceTest, ErrorDuringGameLoginEndsIt) {
    // The link is cut after the game login has arrived and before it is answered, so the client is
    // waiting at that moment.
    server_->Expect(code::kLoginGameReq, [](gs::Session& s, const gs::Message&) { s.Drop(); });
    ASSERT_TRUE(service_.Login(0, "demo", "demo-pass"));
    ASSERT_TRUE(PumpUntil([&] { return recorder_.Count(E::EventTypeConnection) == 1; }));
    // This failure arrives as a connection event. The same loss a little later, during the list
    // refresh, is reported as a login event instead.
    EXPECT_EQ(tw::Kro::KroResultNetworkError, recorder_.Last(E::EventTypeConnection)->result);
    EXPECT_EQ(Service::LoginStateIdle, service_.GetLoginState());
    EXPECT_TRUE(service_.SecretsCleared());
    EXPECT_FALSE(service_.Retry());  // nothing to re-try from state 0
}

// A timeout, unlike a lost link during the game login, leaves the state where it was, and that is
// what gives Retry something to repeat.
TEST_F(ServiceTest, DataTimeoutWhileWaitingForServerListThenRetrySendsItAgain) {
    server_->Expect(code::kTouchReq, [](gs::Session&, const gs::Message&) {});  // no answer
    ASSERT_TRUE(service_.QueryServerList());
    ASSERT_TRUE(PumpUntil([&] { return server_->Count(code::kTouchReq) == 1; }));
    // The server having the request and the client having moved to its waiting state are two
    // separate things. Both must be true before time is moved on.
    ASSERT_TRUE(PumpUntil([&] { return service_.GetLoginState() == Service::LoginStateWaitServerList; }));
    // One millisecond past the limit, so the timeout is due without the test waiting for it in
    // real time.
    Advance(Service::kDataTimeoutMs + 1);
    ASSERT_TRUE(PumpUntil([&] { return recorder_.Count(E::EventTypeServerList) == 1; }));
    EXPECT_EQ(tw::Kro::KroResultNetworkError, recorder_.Last(E::EventTypeServerList)->result);
    EXPECT_EQ(Service::LoginStateWaitServerList, service_.GetLoginState());

    // False does not mean that nothing happened. The state goes back to the query and the request
    // is sent again, as the next lines show.
    EXPECT_FALSE(service_.Retry());
    EXPECT_EQ(Service::LoginStateQueryServerList, service_.GetLoginState());
    ASSERT_TRUE(PumpUntil([&] { return recorder_.Count(E::EventTypeServerList) == 2; }));
    EXPECT_EQ(0, recorder_.Last(E::EventTypeServerList)->result);
    // The silent handler was used up by the first request, so the second one got the server's
    // normal answer.
    EXPECT_EQ(2, server_->Count(code::kTouchReq));
}

// The same remote close gives two results. With nothing under way it is an idle loss with no
// payload; with a command in flight it is a network error whose payload is that command.
TEST_F(ServiceTest, RemoteCloseInGameWithAndWithoutCommandInFlight) {
    LogIn();
    server_->DropLink();
    ASSERT_TRUE(PumpUntil([&] { return recorder_.Count(E::EventTypeConnection) == 1; }));
    EXPECT_EQ(tw::Kro::KroResultIdleLinkLost, recorder_.Last(E::EventTypeConnection)->result);
    EXPECT_EQ(nullptr, recorder_.Last(E::EventTypeConnection)->payload);
    EXPECT_EQ(Service::GameLinkLost, service_.GetGameLink());

    // The next request reconnects (versions unchanged: no refresh) and is sent after the relogin.
    server_->Expect(code::kLoginGameReq, [&](gs::Session& s, const gs::Message& m) {
        // Client information, the token block and a 64-bit value come before the flag, so they
        // have to be read first.
        gs::BodyReader r(m.payload);
        gs::SkipClientInfo(r);
        r.Block();
        r.U64();
        EXPECT_EQ(1u, r.U8());  // the reconnect flag
        // The handler replaces the server's own answer and must complete the login itself. Sending
        // the current player record is what leaves the versions unchanged.
        s.Reply(code::kLoginGameRes, gs::BodyWriter().U8(0).Raw(server_->world().PlayerRecord()).Take());
    });
    // Dropping the link on this request makes sure that the command is in flight when the loss is
    // noticed.
    server_->Expect(code::kUseItemReq, [](gs::Session& s, const gs::Message&) { s.Drop(); });
    // The reference is kept so that the payload of the later event can be compared with this very
    // object.
    tw::Ref<KroGameServerCommand> cmd(new tw::Kro::KroGameServerUseItemCommand(
        tw::Kro::KroGameServerUseItemCommand::UsageUse, 3, tw::Kro::KroPlayerItemTypeItem, 201, 1));
    // The link is already lost, so the command isn't sent at once; handing it over is what starts
    // the reconnect.
    service_.SendCommand(cmd);
    EXPECT_EQ(Service::GameLinkConnecting, service_.GetGameLink());
    ASSERT_TRUE(PumpUntil([&] { return recorder_.Count(E::EventTypeReconnected) == 1; }));
    ASSERT_TRUE(PumpUntil([&] { return recorder_.Count(E::EventTypeConnection) == 2; }));
    EXPECT_EQ(tw::Kro::KroResultNetworkError, recorder_.Last(E::EventTypeConnection)->result);
    EXPECT_EQ(cmd.Get(), recorder_.Last(E::EventTypeConnection)->payload);
    EXPECT_EQ(1, service_.GetInFlightCount());  // kept until Retry or cleanGameCommand
    // The first five codes are the login. The reconnect adds a single game login, without a new
    // visit to the login server and without list requests, and the held command follows it.
    EXPECT_EQ((std::vector<uint16_t>{code::kPreLoginReq, code::kLoginReq, code::kLoginGameReq,
                                     code::kGetCharListReq, code::kGetItemListReq, code::kLoginGameReq,
                                     code::kUseItemReq}),
              Codes());
}

TEST_F(ServiceTest, SocketErrorAndReconnectErrorResults) {
    LogIn();
    // An error the socket reports with nothing in flight is a network error, not an idle loss.
    service_.disconnect();
    // The socket error is handed to the service directly, after closing the client, so the outcome
    // doesn't depend on provoking a real one.
    service_.HandleNWEvent(tw::INWClient::EventErrorSocketError, nullptr, 0);
    ASSERT_EQ(1, recorder_.Count(E::EventTypeConnection));
    EXPECT_EQ(tw::Kro::KroResultNetworkError, recorder_.Last(E::EventTypeConnection)->result);
    EXPECT_EQ(Service::GameLinkLost, service_.GetGameLink());

    // Reconnecting to a server that resets every connection: -6 (or -5 once connected), link lost.
    server_->SetRefuse(true);
    // No command is waiting, yet committing is enough to start a reconnect while the link is lost.
    service_.CommitGameCommands();
    EXPECT_EQ(Service::GameLinkConnecting, service_.GetGameLink());
    ASSERT_TRUE(PumpUntil([&] { return recorder_.Count(E::EventTypeConnection) == 2; }));
    // How far the connection gets before the reset depends on timing, so several results are
    // accepted. The state of the link afterwards is the same for all of them.
    const int result = recorder_.Last(E::EventTypeConnection)->result;
    EXPECT_TRUE(result == tw::Kro::KroResultGameLinkLost || result == tw::Kro::KroResultIdleLinkLost ||
                result == tw::Kro::KroResultNetworkError)
        << result;
    EXPECT_EQ(Service::GameLinkLost, service_.GetGameLink());
}

// The game login has succeeded by now, but the first login isn't complete until the lists have
// arrived. The loss therefore ends the whole login, and the link becomes None and not Lost, which
// leaves nothing to reconnect.
TEST_F(ServiceTest, LinkLostDuringFirstLoginListRefreshEndsTheLogin) {
    server_->Expect(code::kGetCharListReq, [](gs::Session& s, const gs::Message&) { s.Drop(); });
    ASSERT_TRUE(service_.Login(0, "demo", "demo-pass"));
    ASSERT_TRUE(PumpUntil([&] { return recorder_.Count(E::EventTypeLogin) == 1; }));
    EXPECT_EQ(tw::Kro::KroResultNetworkError, recorder_.Last(E::EventTypeLogin)->result);
    EXPECT_EQ(Service::LoginStateIdle, service_.GetLoginState());
    EXPECT_EQ(Service::GameLinkNone, service_.GetGameLink());
    EXPECT_TRUE(service_.SecretsCleared());
}

// The item list is the second of the two, so the character list has already been accepted when the
// refusal comes.
TEST_F(ServiceTest, ListRefusalDuringFirstLoginEndsTheLogin) {
    server_->Expect(code::kGetItemListReq, [](gs::Session& s, const gs::Message&) {
        // Result 2 is followed by a text, which must reach the login event unchanged.
        s.Reply(gs::code::kGetItemListRes, gs::BodyWriter().U8(2).Str("busy").Take());
    });
    ASSERT_TRUE(service_.Login(0, "demo", "demo-pass"));
    ASSERT_TRUE(PumpUntil([&] { return recorder_.Count(E::EventTypeLogin) == 1; }));
    EXPECT_EQ(tw::Kro::KroResultRefusedText, recorder_.Last(E::EventTypeLogin)->result);
    EXPECT_EQ("busy", recorder_.Last(E::EventTypeLogin)->message);
    EXPECT_EQ(Service::LoginStateIdle, service_.GetLoginState());
}

// LOGIN_RES answers that must not start the game login.
struct BadLoginReply {
    const char* name;
    size_t tokenLength;
    const char* address;
};

// Joins the service fixture with a parameter, so each case gets a fresh server and client.
class BadLoginReplyTest : public ServiceTest, public testing::WithParamInterface<BadLoginReply> {};

TEST_P(BadLoginReplyTest, EndsTheLoginWithAFailure) {
    const BadLoginReply c = GetParam();
    // The case is captured by value, because the handler runs later, when the request arrives.
    server_->Expect(code::kLoginReq, [c](gs::Session& s, const gs::Message&) {
        gs::Bytes token(c.tokenLength, 0x5A);
        gs::BodyWriter w;
        // The leading 0 reports success, so only the token length or the address can make the
        // client refuse.
        w.U8(0).Block(token.data(), token.size()).Str(c.address).U16(0);
        s.Send(code::kLoginRes, 9, w.Take());
    });
    ASSERT_TRUE(service_.Login(0, "demo", "demo-pass"));
    ASSERT_TRUE(PumpUntil([&] { return recorder_.Count(E::EventTypeLogin) == 1; }));
    EXPECT_EQ(tw::Kro::KroResultGameLinkLost, recorder_.Last(E::EventTypeLogin)->result);
    EXPECT_EQ(Service::LoginStateIdle, service_.GetLoginState());
    EXPECT_TRUE(service_.SecretsCleared());
    // Gives a wrongly started game login time to reach the server. Without this pause the zero
    // below could be read too early.
    PumpFor(30);
    EXPECT_EQ(0, server_->Count(code::kLoginGameReq));
}

// The first case has a token of 129 bytes, a length that LoginGame refuses too. The others use 16
// bytes, so that the address is the only thing at fault.
INSTANTIATE_TEST_SUITE_P(Cases, BadLoginReplyTest,
                         testing::Values(BadLoginReply{"TokenLongerThanTheBuffer", 129, "127.0.0.1:1"},
                                         BadLoginReply{"PortZero", 16, "127.0.0.1:0"},
                                         BadLoginReply{"PortTooLarge", 16, "127.0.0.1:65536"},
                                         BadLoginReply{"NoPort", 16, "127.0.0.1"},
                                         BadLoginReply{"TrailingJunk", 16, "127.0.0.1:80x"},
                                         BadLoginReply{"EmptyHost", 16, ":80"}),
                         [](const testing::TestParamInfo<BadLoginReply>& i) {
                             return std::string(i.param.name);
                         });

// The port must be plain decimal digits from 1 to 65535 with nothing around them: 65535 is taken,
// 65536 and 0 are not. A sign, a blank or a second colon is refused, and so is 000001, although
// its value would be 1.
TEST(KroServerAddress, ParsesStrictly) {
    struct Case {
        const char* text;
        bool ok;
        const char* host;
        uint16_t port;
    } cases[] = {
        {"127.0.0.1:8000", true, "127.0.0.1", 8000},
        {"localhost:1", true, "localhost", 1},
        {"h:65535", true, "h", 65535},
        {"h:65536", false, "", 0},
        {"h:0", false, "", 0},
        {"h:", false, "", 0},
        {"h", false, "", 0},
        {":1", false, "", 0},
        {"h:+1", false, "", 0},
        {"h:-1", false, "", 0},
        {"h:1 ", false, "", 0},
        {"h: 1", false, "", 0},
        {"a b:1", false, "", 0},
        {"h:1:2", false, "", 0},
        {"h:000001", false, "", 0},
        {"h:99999999999", false, "", 0},
    };
    for (const Case& c : cases) {
        tw::String host;
        uint16_t port = 0;
        EXPECT_EQ(c.ok, tw::Kro::KroParseServerAddress(c.text, &host, &port)) << c.text;
        // Host and port are compared only for accepted addresses. The empty values in the other
        // rows are fillers and say nothing about the outputs after a failure.
        if (c.ok) {
            EXPECT_STREQ(c.host, host.c_str());
            EXPECT_EQ(c.port, port);
        }
    }
    // Null is a refusal like any other, even when there is nowhere to put the results.
    EXPECT_FALSE(tw::Kro::KroParseServerAddress(nullptr, nullptr, nullptr));
}

TEST_F(ServiceTest, LoginGameRefusesALongTokenOrABadAddress) {
    unsigned char token[200] = {1};
    // The address is valid, so the length of 129 alone causes the refusal. In the next call it is
    // the other way round: 16 bytes are fine, but the address has no port.
    EXPECT_FALSE(service_.LoginGame(server_->Address().c_str(), token, 129));
    EXPECT_FALSE(service_.LoginGame("nowhere", token, 16));
    // The arguments are refused before anything is stored, so neither a token nor a changed state
    // is left behind.
    EXPECT_EQ(0u, service_.GetTokenLength());
    EXPECT_EQ(Service::LoginStateIdle, service_.GetLoginState());
}

// The message comes without a request and ends the session for good. Unlike a lost link, it must
// leave no token with which the client could reconnect.
TEST_F(ServiceTest, KickOffEndsTheGameLoginAndWipesTheToken) {
    LogIn();
    EXPECT_FALSE(service_.SecretsCleared());  // the token stays while a reconnect is possible
    server_->Push(code::kKickOffNotify, gs::BodyWriter().Str("elsewhere").Take());
    ASSERT_TRUE(PumpUntil([&] { return recorder_.Count(E::EventTypeKickOff) == 1; }));
    EXPECT_EQ("elsewhere", recorder_.Last(E::EventTypeKickOff)->message);
    EXPECT_EQ(Service::LoginStateIdle, service_.GetLoginState());
    EXPECT_TRUE(service_.SecretsCleared());
}

// The game login is answered with an update offer instead of a player record. Entries that fail
// the checks are left out one by one, and the rest of the list is still used.
TEST_F(ServiceTest, ResourceListKeepsOnlyPlainNamesAndWebAddresses) {
    server_->Expect(code::kLoginGameReq, [](gs::Session& s, const gs::Message&) {
        gs::BodyWriter w;
        // The first two rows are the ones to be kept. The others each break one rule: a name with
        // a path part, a leading dot or no characters, or an address with another scheme or a
        // blank in it.
        const char* entries[][2] = {{"http://cdn.example/a.dat", "a.dat"},
                                    {"https://cdn.example/b", "b.dat"},
                                    {"http://x/c", "../c.dat"},
                                    {"http://x/d", "sub/d.dat"},
                                    {"http://x/e", "sub\\e.dat"},
                                    {"http://x/f", ".hidden"},
                                    {"ftp://x/g", "g.dat"},
                                    {"file:///etc/h", "h.dat"},
                                    {"http://x/ i", "i.dat"},
                                    {"http://x/j", ""}};
        // Result 3, the offered version and the number of entries. The 10 must match the rows
        // above, or the reader would stop early or run past the end.
        w.U8(3).U32(19).U16(10);
        for (auto& e : entries) w.Str(e[0]).Str(e[1]).U32(100);
        s.Reply(code::kLoginGameRes, w.Take());
    });
    ASSERT_TRUE(service_.Login(0, "demo", "demo-pass"));
    ASSERT_TRUE(PumpUntil([&] { return recorder_.Count(E::EventTypeResourceUpdate) == 1; }));
    EXPECT_EQ(19u, service_.GetOfferedResourceVersion());
    ASSERT_EQ(2u, service_.GetDownloadList().size());
    EXPECT_STREQ("a.dat", service_.GetDownloadList()[0].fileName.c_str());
    EXPECT_STREQ("b.dat", service_.GetDownloadList()[1].fileName.c_str());
    // The login is neither finished nor failed: it stays in the waiting state while the update is
    // pending.
    EXPECT_EQ(Service::LoginStateWaitLoginGame, service_.GetLoginState());
}

// The in-repo server's resource update: a client below the world's version is sent the files of
// the update folder (sorted, with their sizes and addresses), one at the version is let in.
TEST_F(ServiceTest, TheServerListsTheUpdateFolderToAClientBelowTheWorldsVersion) {
    tw::test::TempDir folder;
    // Written in the order b, a, so the sorted list below can't come from the order of creation.
    // The different sizes, 7 and 300, show which file each entry describes.
    tw::test::TempDir::WriteFile(folder / "b.dat", std::string(7, 'b'));
    tw::test::TempDir::WriteFile(folder / "a.dat", std::string(300, 'a'));
    // 18 is below the world's version and gets the list, 19 equals it and gets in. The refused
    // client has to come first, because the wait for the update event counts from the start of the
    // test.
    for (uint32_t clientVersion : {18u, 19u}) {
        SCOPED_TRACE(clientVersion);
        gs::World world;
        std::string error;
        ASSERT_TRUE(world.LoadText(kTestWorld, &error)) << error;
        world.update.version = 19;
        // The old server is stopped before it is replaced, and the update source is set before the
        // new one starts.
        server_->Stop();
        server_.reset(new gs::WorldServer(world));
        server_->SetUpdateSource("http://127.0.0.1:8123/dat/", folder.Path());
        ASSERT_TRUE(server_->Start());
        // The new server has an address of its own, so the client must be pointed at it before
        // logging in.
        service_.SetLoginServer(server_->Address().c_str());
        service_.SetClientDataVersion(clientVersion);
        if (clientVersion == 19) {
            LogIn();
            continue;
        }
        ASSERT_TRUE(service_.Login(0, "demo", "demo-pass"));
        ASSERT_TRUE(PumpUntil([&] { return recorder_.Count(E::EventTypeResourceUpdate) == 1; }));
        EXPECT_EQ(19u, service_.GetOfferedResourceVersion());
        const auto& list = service_.GetDownloadList();
        ASSERT_EQ(2u, list.size());
        EXPECT_STREQ("a.dat", list[0].fileName.c_str());
        // The address is the configured base followed by the file name.
        EXPECT_STREQ("http://127.0.0.1:8123/dat/a.dat", list[0].url.c_str());
        EXPECT_EQ(300u, list[0].size);
        EXPECT_STREQ("b.dat", list[1].fileName.c_str());
        EXPECT_EQ(7u, list[1].size);
        // Closes the link and runs what is still queued, so nothing from this pass reaches the
        // client after the server has been replaced.
        service_.disconnect();
        Loop()->RunPending();
    }
}

}  // namespace
}  // namespace kro_test

namespace kro_test {
namespace {

// Retry from a waiting state without an error: the exchange starts over from its request state.
TEST_F(ServiceTest, RetryInTheWaitingStatesStartsTheExchangeAgain) {
    server_->Expect(gs::code::kLoginReq, [](gs::Session&, const gs::Message&) {});  // first: no answer
    ASSERT_TRUE(service_.Login(0, "demo", "demo-pass"));
    ASSERT_TRUE(PumpUntil([&] { return server_->Count(gs::code::kLoginReq) == 1; }));
    // The server may have the request before the client has moved to its waiting state, so a short
    // pump lets the state settle.
    PumpFor(10);
    EXPECT_EQ(KroNetworkService::LoginStateWaitLogin, service_.GetLoginState());
    EXPECT_FALSE(service_.Retry());
    EXPECT_EQ(KroNetworkService::LoginStateLogin, service_.GetLoginState());

    // Set before pumping again, while the game login hasn't been sent yet. Otherwise the server
    // would answer it and the second wait would never come about.
    server_->Expect(gs::code::kLoginGameReq, [](gs::Session&, const gs::Message&) {});  // no answer
    ASSERT_TRUE(PumpUntil([&] { return server_->Count(gs::code::kLoginGameReq) == 1; }));
    // Two, because the repeated login starts with a new challenge and doesn't reuse the first one.
    EXPECT_EQ(2, server_->Count(gs::code::kPreLoginReq));
    PumpFor(10);
    EXPECT_EQ(KroNetworkService::LoginStateWaitLoginGame, service_.GetLoginState());
    EXPECT_FALSE(service_.Retry());
    EXPECT_EQ(KroNetworkService::LoginStateLoginGame, service_.GetLoginState());
    ASSERT_TRUE(PumpUntil([&] { return recorder_.Count(E::EventTypeLogin) == 1; }));
    EXPECT_EQ(0, recorder_.Last(E::EventTypeLogin)->result);
    // The second retry repeats only the game login.
    EXPECT_EQ(2, server_->Count(gs::code::kLoginGameReq));
}

// Login-server replies that do not fit the state, and the refusal forms.
TEST_F(ServiceTest, LoginServerRepliesOutOfStateOrRefused) {
    // A challenge of 15 bytes: a refusal whose message is the text after the length.
    server_->Expect(gs::code::kPreLoginReq, [](gs::Session& s, const gs::Message&) {
        // The result byte says success, but the length of 15 is not accepted. The text after it is
        // then read as the message of a refusal.
        s.Reply(gs::code::kPreLoginRes, gs::BodyWriter().U8(0).U16(15).Str("short").Take());
    });
    ASSERT_TRUE(service_.Login(0, "demo", "demo-pass"));
    ASSERT_TRUE(PumpUntil([&] { return recorder_.Count(E::EventTypeLogin) == 1; }));
    EXPECT_EQ(tw::Kro::KroResultRefusedText, recorder_.Last(E::EventTypeLogin)->result);
    EXPECT_EQ("short", recorder_.Last(E::EventTypeLogin)->message);
    EXPECT_TRUE(service_.SecretsCleared());

    // The automatic registration answered as a named one.
    server_->Expect(gs::code::kRegisterReq, [](gs::Session& s, const gs::Message&) {
        s.Reply(gs::code::kRegisterRes, gs::BodyWriter().U8(0).U64(5).U16(1).Take());
    });
    ASSERT_TRUE(service_.AutoRegister());
    ASSERT_TRUE(PumpUntil([&] { return recorder_.Count(E::EventTypeConnection) == 1; }));
    // The reply has a valid form but belongs to the other kind of registration, so it counts as a
    // wrong state and arrives as a connection event.
    EXPECT_EQ(tw::Kro::KroResultWrongLoginState, recorder_.Last(E::EventTypeConnection)->result);

    // Any result but 1 or 255 counts as success of a binding.
    server_->Expect(gs::code::kChangePasswordReq, [](gs::Session& s, const gs::Message&) {
        s.Reply(gs::code::kChangePasswordRes, gs::BodyWriter().U8(7).Take());
    });
    unsigned char digest[16] = {};
    ASSERT_TRUE(service_.BindAccount("demo", digest, "x", "y"));
    ASSERT_TRUE(PumpUntil([&] { return recorder_.Count(E::EventTypeBindAccount) == 1; }));
    EXPECT_EQ(0, recorder_.Last(E::EventTypeBindAccount)->result);

    // A server list nobody asked for (state 0, link still open): the client closes.
    server_->Push(gs::code::kServerListRes, gs::BodyWriter().U8(0).U16(0).Take());
    ASSERT_TRUE(PumpUntil([&] { return recorder_.Count(E::EventTypeConnection) == 2; }));
    EXPECT_EQ(tw::Kro::KroResultWrongLoginState, recorder_.Last(E::EventTypeConnection)->result);
    // The client drops the link itself. A reply out of state isn't just ignored.
    EXPECT_EQ(tw::INWClientService::StateIdle, service_.GetClient()->GetState());
}

// The same reply code has two outcomes here: result 3 asks for an update of the application and
// brings two texts, result 2 is a refusal with one.
TEST_F(ServiceTest, ServerListRefusalAndUpdateRequest) {
    server_->Expect(gs::code::kTouchReq, [](gs::Session& s, const gs::Message&) {
        s.Reply(gs::code::kServerListRes, gs::BodyWriter().U8(3).Str("new").Str("http://x/app").Take());
    });
    std::string first, second;
    recorder_.onEvent = [&](KroNetworkServiceEvent& e) {
        if (e.type == E::EventTypeUpdateApp) {
            auto& u = static_cast<tw::Kro::KroUpdateAppEvent&>(e);
            // Copied while the event is being delivered, as the cast reference isn't kept.
            first = u.firstText.c_str();
            second = u.secondText.c_str();
        }
    };
    ASSERT_TRUE(service_.QueryServerList());
    ASSERT_TRUE(PumpUntil([&] { return recorder_.Count(E::EventTypeUpdateApp) == 1; }));
    EXPECT_EQ("new", first);
    EXPECT_EQ("http://x/app", second);

    server_->Expect(gs::code::kTouchReq, [](gs::Session& s, const gs::Message&) {
        s.Reply(gs::code::kServerListRes, gs::BodyWriter().U8(2).Str("closed").Take());
    });
    ASSERT_TRUE(service_.QueryServerList());
    // The count is 1 although this is the second query, so the update request before it raised no
    // server list event of its own.
    ASSERT_TRUE(PumpUntil([&] { return recorder_.Count(E::EventTypeServerList) == 1; }));
    EXPECT_EQ(tw::Kro::KroResultRefusedText, recorder_.Last(E::EventTypeServerList)->result);
    EXPECT_EQ("closed", recorder_.Last(E::EventTypeServerList)->message);
}

// While the first login refreshes its lists, a request waits and goes out before the login event.
TEST_F(ServiceTest, RequestDuringTheListRefreshWaitsForTheEndOfTheLogin) {
    // The delay of 50 ms keeps the client in the middle of its refresh long enough to hand in a
    // command there. Without it the login could be over first.
    server_->Expect(gs::code::kGetCharListReq, [&](gs::Session& s, const gs::Message& m) {
        gs::BodyWriter w;
        w.U8(1);  // unchanged: nothing more
        s.SendAfter(50, gs::code::kGetCharListRes, m.sequence, w.Take());
    });
    ASSERT_TRUE(service_.Login(0, "demo", "demo-pass"));
    ASSERT_TRUE(PumpUntil([&] { return server_->Count(gs::code::kGetCharListReq) == 1; }));
    EXPECT_EQ(KroNetworkService::GameLinkFirstLogin, service_.GetGameLink());
    service_.SendCommand(tw::Ref<KroGameServerCommand>(new tw::Kro::KroGameServerUseItemCommand(
        tw::Kro::KroGameServerUseItemCommand::UsageUse, 3, tw::Kro::KroPlayerItemTypeItem, 201, 1)));
    // The command is held and not sent, since the link isn't ready for ordinary requests until the
    // lists are in.
    EXPECT_EQ(1, service_.GetPendingCount());
    ASSERT_TRUE(PumpUntil([&] { return recorder_.Count(E::EventTypeLogin) == 1; }));
    // The event reaches the client and the request reaches the server independently, so the
    // arrival needs a wait of its own.
    ASSERT_TRUE(PumpUntil([&] { return server_->Count(gs::code::kUseItemReq) == 1; }));
    std::vector<uint16_t> codes = Codes();
    // The held command comes right after the item list request, the last step of the refresh, and
    // nothing is sent after it.
    EXPECT_EQ(gs::code::kUseItemReq, codes.back());
    EXPECT_EQ(gs::code::kGetItemListReq, codes[codes.size() - 2]);
    EXPECT_EQ(0, service_.GetPendingCount());
}

}  // namespace
}  // namespace kro_test
