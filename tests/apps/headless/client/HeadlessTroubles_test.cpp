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
        t.find("\nFAILED: the script met 1 tip(s) it did not expect, the first: the connection was lost\n"),
        std::string::npos)
        << t;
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
