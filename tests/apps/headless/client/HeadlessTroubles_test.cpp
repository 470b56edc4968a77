// A run that met trouble with the game link fails even when every step held (the game may recover,
// a battle may go on without the network): a green run shows no connection-lost tip.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "apps/headless/client/HeadlessClient.h"
#include "tests/support/TempDir.h"
#include "tools/gameserver/GsCodes.h"
#include "tools/gameserver/GsSocialCodes.h"
#include "tools/gameserver/WorldServer.h"

namespace {

const char* kWorld = R"({
  "servers": [{"id": 5, "name": "alpha", "status": 1}],
  "notice": "", "serverListText": "text", "firstSequence": 500,
  "accounts": [],
  "player": {"id": 42, "name": "Tester", "level": 4, "gold": 10, "diamond": 9,
             "coins": [1, 2, 3, 4, 5, 6, 7, 8], "energy": 30, "energyMax": 60,
             "itemListVersion": 3, "charListVersion": 2},
  "heroes": [], "items": []
})";

// The login scene's screens: a quick registration, the start button, and the staged entering,
// whose mail request the server drops the link on. The script ends on the tip's box (a battle
// that needs no network could go on the same way): every step held.
const char* kScript =
    "wait scene LoginController\n"
    "wait popup QuickRegisterView 900\n"
    "tap Button_huang\n"
    "wait gone QuickRegisterView\n"
    "tap Button_2\n"
    "answered\n"
    "wait popup MessageTipBox 900\n";

std::string RunOnce(gs::WorldServer& server, const std::string& script, int* rc, bool withScreens = true) {
    tw::test::TempDir dir;
    tw::test::TempDir::WriteFile(dir / "script.txt", script);
    kro::headless::HeadlessOptions options;
    options.scriptFile = dir / "script.txt";
    if (withScreens) {
        options.packageDir = KRO_SAMPLE_PACKAGE;
        options.assetDir = KRO_SAMPLE_WORLD_DIR;
    }
    options.clockMode = tw::platform::host::HostClockMode::Virtual;
    options.serverAddress = server.Address();
    options.dataDir = dir / "data";
    options.keyDir = dir / "keys";
    options.timeoutMs = 60000;
    FILE* out = std::tmpfile();
    if (!out) return "";
    options.out = out;
    *rc = kro::headless::RunHeadless(options);
    std::rewind(out);
    std::string t;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, out)) > 0) t.append(buf, n);
    std::fclose(out);
    return t;
}

TEST(HeadlessTroublesTest, ALostLinkFailsTheRunEvenWhenEveryStepHeld) {
    gs::World world;
    std::string error;
    ASSERT_TRUE(world.LoadText(kWorld, &error)) << error;
    gs::WorldServer server(world);
    server.Expect(gs::code::kGetMailListReq, [](gs::Session& s, const gs::Message&) { s.Drop(); });
    ASSERT_TRUE(server.Start());
    int rc = -1;
    const std::string t = RunOnce(server, kScript, &rc);
    server.Stop();
    EXPECT_EQ(rc, 1) << t;
    // Every step held; the tip is what fails the run.
    EXPECT_NE(t.find("    tip: the connection was lost (retry keeps the requests)\n"), std::string::npos)
        << t;
    EXPECT_NE(t.find("\ndone: 7 steps"), std::string::npos) << t;
    EXPECT_EQ(1, server.Count(gs::code::kGetMailListReq));
    EXPECT_NE(
        t.find("\nFAILED: the script met 1 tip(s) or error(s) it did not expect, the first (at step 7): the "
               "connection was lost\n"),
        std::string::npos)
        << t;
}

// A tip or an error the script did not expect fails the run, named with the step it came in,
// whatever the game did next; the "error" step takes one as expected. The server answers the
// staged entering's mail request with a refusal (and may kick the player off after it), or with
// the list and a bag entry the tables do not hold.
TEST(HeadlessTroublesTest, AnErrorTheScriptDidNotExpectFailsTheRunNamedWithItsStep) {
    const std::string play =
        "wait scene LoginController\n"
        "wait popup QuickRegisterView 900\n"
        "tap Button_huang\n"
        "wait gone QuickRegisterView\n"
        "tap Button_2\n"
        "entered\n";
    enum Answer { Refuse, RefuseThenKick, UnknownItem, Plain };
    const struct {
        const char* name;
        Answer answer;
        std::string script;
        int rc;
        const char* line;  // "" for no failure at all
    } rows[] = {
        {"refused", Refuse, play, 1,
         "\nFAILED: the script met 1 tip(s) or error(s) it did not expect, the first (at step 6): the server "
         "refused EventTypeGetMailList (result -1): 邮件维护\n"},
        {"refused as the script expects", Refuse, play + "error 邮件维护\n", 0, ""},
        // (the requests after it are told not logged in, too)
        {"expected, then kicked off", RefuseThenKick, play + "error 邮件维护\n", 1,
         " it did not expect, the first (at step 6): kicked off: 别处登录\n"},
        {"an entry the tables lack", UnknownItem, play, 1,
         "\nFAILED: the script met 1 tip(s) or error(s) it did not expect, the first (at step 6): toast: "
         "getItemById[id=10001, maintype=2] is null\n"},
        {"expected, never came", Plain, play + "error 邮件维护 30\n", 1,
         "\nFAILED: step 7 (line 7) error 邮件维护 30: "},
    };
    for (const auto& r : rows) {
        gs::World world;
        std::string error;
        ASSERT_TRUE(world.LoadText(kWorld, &error)) << error;
        gs::WorldServer server(world);
        const Answer answer = r.answer;
        server.Expect(gs::code::kGetMailListReq, [answer](gs::Session& s, const gs::Message& m) {
            if (answer == UnknownItem || answer == Plain) {
                s.Send(gs::code::kGetMailListRes, m.sequence,
                       gs::BodyWriter().U8(0).U32(3).U32(0).U32(0).U32(0).Take());
                // kind 2 (hero fragment), id 10001: an equipment fragment's id
                if (answer == UnknownItem)
                    s.Send(gs::code::kPlayerItemNotify, 0,
                           gs::BodyWriter().U8(0).U32(4).U16(1).U8(2).U32(10001).U32(0).U32(1).U32(0).Take());
                return;
            }
            s.Reply(gs::code::kGetMailListRes, gs::BodyWriter().U8(1).Str("邮件维护").Take());
            if (answer == RefuseThenKick)
                s.Send(gs::code::kKickOffNotify, 0, gs::BodyWriter().Str("别处登录").Take());
        });
        ASSERT_TRUE(server.Start());
        int rc = -1;
        const std::string t = RunOnce(server, r.script, &rc);
        server.Stop();
        EXPECT_EQ(rc, r.rc) << r.name << "\n" << t;
        if (*r.line) {
            EXPECT_NE(t.find(r.line), std::string::npos) << r.name << "\n" << t;
        } else {
            EXPECT_EQ(t.find("FAILED"), std::string::npos) << r.name << "\n" << t;
        }
        // The refusal is told where it came, whether or not it was expected.
        if (answer == Refuse || answer == RefuseThenKick) {
            EXPECT_NE(t.find("\n    the server refused EventTypeGetMailList (result -1): 邮件维护\n"),
                      std::string::npos)
                << r.name << "\n"
                << t;
        }
    }
}

// A link the server closed after answering the staged entering's mail request: the entering's
// next requests reconnect, the transcript says so and names what went again; no tip showed, so the
// run is green.
TEST(HeadlessTroublesTest, AReconnectAndTheRequestsItSentAgainAreTold) {
    gs::World world;
    std::string error;
    ASSERT_TRUE(world.LoadText(kWorld, &error)) << error;
    gs::WorldServer server(world);
    server.Expect(gs::code::kGetMailListReq, [](gs::Session& s, const gs::Message& m) {
        s.Send(gs::code::kGetMailListRes, m.sequence,
               gs::BodyWriter().U8(0).U32(3).U32(0).U32(0).U32(0).Take());
        s.Drop();
    });
    ASSERT_TRUE(server.Start());
    int rc = -1;
    const std::string t =
        RunOnce(server, "login\nrequest GET_SIGN_IN_INFO_REQ\n", &rc, /*withScreens=*/false);
    server.Stop();
    EXPECT_EQ(rc, 0) << t;
    const size_t at = t.find("    reconnected: the game link is back (1), ");
    ASSERT_NE(at, std::string::npos) << t;
    const std::string line = t.substr(at, t.find('\n', at) - at);
    EXPECT_NE(line.find(" request(s) sent again: GET_FRIEND_REQUESTS_REQ, "), std::string::npos) << line;
    EXPECT_EQ(line.find("GET_MAIL_LIST_REQ"), std::string::npos) << line;  // answered before the close
    EXPECT_LT(at, t.find("    entered the game")) << t;
    EXPECT_EQ(t.find("reconnected", at + line.size()), std::string::npos) << t;
    EXPECT_EQ(t.find("tip: "), std::string::npos) << t;
}

}  // namespace
