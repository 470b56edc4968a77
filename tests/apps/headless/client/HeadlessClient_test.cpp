#include "apps/headless/client/HeadlessClient.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>

#include "apps/headless/client/ScreenWatch.h"
#include "apps/headless/client/UpdateFileServer.h"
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

// The headless program against a server of the test's own (--server), its transcript read back.
class HeadlessRunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        gs::World world;
        std::string error;
        ASSERT_TRUE(world.LoadText(kWorld, &error)) << error;
        server_.reset(new gs::WorldServer(world));
    }
    void TearDown() override {
        if (server_) server_->Stop();
    }
    // Runs once (a second run logs in with the stored account); the transcript goes to `*transcript`.
    int Run(std::string* transcript) {
        if (!started_) {
            started_ = server_->Start();
            EXPECT_TRUE(started_);
        }
        kro::headless::HeadlessOptions options;
        options.scriptFile = script_;
        if (withScreens_) {
            options.packageDir = KRO_SAMPLE_PACKAGE;
            options.assetDir = KRO_SAMPLE_WORLD_DIR;
        }
        options.clockMode = clockMode_;
        options.serverAddress = server_->Address();
        options.dataDir = dir_ / "data";
        options.keyDir = dir_ / "keys";
        options.timeoutMs = timeoutMs_;
        options.networkWaitMs = networkWaitMs_;
        options.serverDir = serverDir_;
        if (!serverDir_.empty()) {
            // The program's own server, on the test's world.
            tw::test::TempDir::WriteFile(dir_ / "world.json", kWorld);
            options.serverAddress.clear();
            options.worldFile = dir_ / "world.json";
        }
        FILE* out = std::tmpfile();
        EXPECT_NE(out, nullptr);
        if (!out) return -1;
        options.out = out;
        const int rc = kro::headless::RunHeadless(options);
        std::rewind(out);
        char buf[4096];
        size_t n;
        transcript->clear();
        while ((n = std::fread(buf, 1, sizeof buf, out)) > 0) transcript->append(buf, n);
        std::fclose(out);
        return rc;
    }
    static bool Has(const std::string& transcript, const std::string& line) {
        return transcript.find(line) != std::string::npos;
    }

    bool started_ = false;
    int timeoutMs_ = 10000;
    int networkWaitMs_ = 10000;
    std::string serverDir_;
    std::string script_ = KRO_HEADLESS_SCRIPT;
    // The login scene's screens from the sample package (else a script of protocol steps).
    bool withScreens_ = false;
    tw::platform::host::HostClockMode clockMode_ = tw::platform::host::HostClockMode::Virtual;
    tw::test::TempDir dir_;
    std::unique_ptr<gs::WorldServer> server_;
};

TEST_F(HeadlessRunTest, ARefusedGameRequestShowsTheGamesToastAndFailsTheRun) {
    server_->On(gs::code::kGetShopInfoReq, [](gs::Session& s, const gs::Message&) {
        s.Reply(gs::code::kGetShopInfoRes, gs::BodyWriter().U8(1).Str("商店未开放").Take());
    });
    std::string t;
    EXPECT_EQ(Run(&t), 1);
    // The requests before it went through; the refusal is the handler's toast; nothing after it goes.
    EXPECT_TRUE(Has(t, "REGISTER_RES: result 0")) << t;
    EXPECT_TRUE(Has(t, "GET_SIGN_IN_INFO_RES: result 0")) << t;
    EXPECT_TRUE(Has(t, "    toast: 商店未开放")) << t;
    EXPECT_TRUE(Has(
        t, "FAILED: step 4 (line 7) request GET_SHOP_INFO_REQ: GET_SHOP_INFO_REQ was refused: 商店未开放"))
        << t;
    EXPECT_FALSE(Has(t, "GET_MISSION_LIST_REQ")) << t;
    // What the screen held: the login scene's registration toast still stands (1.5 s), the
    // refusal waits behind it in the game's toast queue.
    EXPECT_TRUE(Has(t, "\nlast toast: \"快速登录成功，请点击进入游戏！\"\n")) << t;
    EXPECT_EQ(server_->Count(gs::code::kGetMissionListReq), 0);
}

// A server that takes the request and never answers: the client's own data time-out ends the run,
// with its tip, on the engine's clock. The run waits for the reply only briefly in real time before
// it counts the server as stalled and lets the clock run; a run that waited out the time-out in
// real time would meet the run's (real-time) limit instead.
TEST_F(HeadlessRunTest, ASilentServerEndsWithTheClientsTimeOutAndItsTip) {
    server_->On(gs::code::kTouchReq, [](gs::Session&, const gs::Message&) {});
    networkWaitMs_ = 200;
    timeoutMs_ = 10000;
    // The quiet screen is told every 20 game seconds: the tip comes between the first telling and
    // the second, so at the time-out and not at a give-up of its own before it.
    const int quietMs = static_cast<int>(kro::headless::ScreenWatch::kQuietSeconds * 1000);
    ASSERT_LT(quietMs, tw::Kro::KroNetworkService::kDataTimeoutMs);
    ASSERT_LT(tw::Kro::KroNetworkService::kDataTimeoutMs, 2 * quietMs);
    ASSERT_LT(timeoutMs_, tw::Kro::KroNetworkService::kDataTimeoutMs);
    std::string t;
    EXPECT_EQ(Run(&t), 1);
    const size_t told = t.find("    TOUCH_REQ_V18\n    (still waiting: 20 s on LoginController");
    const size_t tip = t.find("tip: ");
    ASSERT_NE(told, std::string::npos) << t;
    ASSERT_NE(tip, std::string::npos) << t;
    EXPECT_LT(told, tip) << t;
    EXPECT_FALSE(Has(t, "(still waiting: 40 s")) << t;
    EXPECT_TRUE(Has(t, "FAILED: step 1 (line 4) login")) << t;
    EXPECT_FALSE(Has(t, "the run's time is up")) << t;
}

TEST_F(HeadlessRunTest, ARefusedLoginIsTheServersTextAndTheRunFails) {
    // The login server turns the (just registered) account away with its text.
    server_->On(gs::code::kLoginReq, [](gs::Session& s, const gs::Message&) {
        s.Reply(gs::code::kLoginRes, gs::BodyWriter().U8(1).Str("账号或密码错误").Take());
    });
    std::string t;
    EXPECT_EQ(Run(&t), 1);
    EXPECT_TRUE(Has(t, "    PRE_LOGIN_REQ, LOGIN_REQ")) << t;
    EXPECT_TRUE(Has(t, "(server 5)")) << t;
    EXPECT_TRUE(Has(t, "toast: 账号或密码错误")) << t;
    EXPECT_TRUE(Has(t, "FAILED: step 1 (line 4) login: the login did not go through")) << t;
    EXPECT_FALSE(Has(t, "player: ")) << t;
    EXPECT_EQ(server_->Count(gs::code::kLoginGameReq), 0);
}

TEST_F(HeadlessRunTest, AWholeRunUnderEitherClockLeavesTheGameWithTheLogoutNotice) {
    for (auto mode : {tw::platform::host::HostClockMode::Paced, tw::platform::host::HostClockMode::Virtual}) {
        SCOPED_TRACE(tw::platform::host::HostClockModeName(mode));
        clockMode_ = mode;
        const int logouts = server_->Count(gs::code::kLogoutNotify);
        std::string t;
        EXPECT_EQ(Run(&t), 0) << t;
        EXPECT_TRUE(Has(t, "[1] login\n")) << t;
        EXPECT_TRUE(Has(t, "done: 8 steps, 7 game requests answered")) << t;
        // The server thread may still be reading it.
        for (int i = 0; i < 400 && server_->Count(gs::code::kLogoutNotify) == logouts; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(server_->Count(gs::code::kLogoutNotify), logouts + 1);
    }
}

// The game-server login starts the game's own staged entering: its requests leave in their steps'
// order, the script goes on once it is over and their answers came.
TEST_F(HeadlessRunTest, TheGameServerLoginStartsTheStagedEntering) {
    std::string t;
    ASSERT_EQ(Run(&t), 0) << t;
    const char* const lines[] = {
        "    entering the game\n",
        "    entering, step 9: GET_ROULETTE_LIST_REQ\n",
        "    entering, step 10: GET_SIGN_IN_INFO_REQ\n",
        "    entering, step 15: GET_MAIL_LIST_REQ\n",
        "    entering, step 18: GET_FRIEND_REQUESTS_REQ\n",
        "    entering, step 20: GET_STAR_IN_CHAPTER_REQ\n    entering, step 20: GET_STAR_IN_CHAPTER_REQ\n",
        "    entering, step 25: GET_CHAPTER_BOX_REQ\n",
        "    entering, step 30: GET_LINEUP_REQ\n",
        "    entered the game (50 steps)\n"
        "    the login scene opens scene 7 (the opening story)\n"
        "[2] request GET_MAIL_LIST_REQ\n",
    };
    size_t at = 0;
    for (const char* line : lines) {
        const size_t found = t.find(line, at);
        ASSERT_NE(found, std::string::npos) << "missing, or out of order: " << line << "\n" << t;
        at = found + 1;
    }
    EXPECT_EQ(server_->Count(gs::code::kGetLineUpReq), 1);
}

// The start screen's notice opens at the end of its intro, when the server list has come: the
// device check and the list the protocol client then asks for by itself are awaited too, so that a
// fast run's intro cannot end before a slow server's list.
TEST_F(HeadlessRunTest, ASlowDeviceCheckStillBringsTheNoticeBeforeTheIntroEnds) {
    gs::World world;
    std::string error;
    std::string text = kWorld;
    text.replace(text.find("\"notice\": \"\""), 12, "\"notice\": \"公告\"");
    ASSERT_TRUE(world.LoadText(text, &error)) << error;
    server_.reset(new gs::WorldServer(world));
    server_->On(gs::code::kCheckDeviceRegReq, [](gs::Session& s, const gs::Message&) {
        s.SendAfter(400, gs::code::kCheckDeviceRegRes, s.sequence(), gs::BodyWriter().U8(1).Take());
    });
    tw::test::TempDir::WriteFile(dir_ / "notice.txt",
                                 "wait scene LoginController\nwait popup NoticeView 900\n");
    script_ = dir_ / "notice.txt";
    withScreens_ = true;
    std::string t;
    EXPECT_EQ(Run(&t), 0) << t;
    EXPECT_TRUE(Has(t, "    notice: 公告\n")) << t;
    EXPECT_TRUE(Has(t, "    popup: NoticeView\n")) << t;
}

// The login the start button sent is refused: "answered" fails at once, and the report shows the
// handler's toast with the server's text.
TEST_F(HeadlessRunTest, ARefusedScreenLoginEndsTheAnsweredStep) {
    server_->On(gs::code::kLoginReq, [](gs::Session& s, const gs::Message&) {
        s.Reply(gs::code::kLoginRes, gs::BodyWriter().U8(1).Str("账号或密码错误").Take());
    });
    tw::test::TempDir::WriteFile(dir_ / "refused.txt",
                                 "wait scene LoginController\nwait popup QuickRegisterView 900\n"
                                 "tap Button_huang\nwait gone QuickRegisterView\ntap Button_2\nanswered\n");
    script_ = dir_ / "refused.txt";
    withScreens_ = true;
    std::string t;
    EXPECT_EQ(Run(&t), 1) << t;
    EXPECT_TRUE(Has(t, "    registered: account guest")) << t;
    EXPECT_TRUE(Has(t,
                    "FAILED: step 6 (line 6) answered: the login ended with neither the game world nor a "
                    "resource update\n"))
        << t;
    EXPECT_TRUE(Has(t, "\nlast toast: \"账号或密码错误[-2]\"\n")) << t;
    EXPECT_EQ(server_->Count(gs::code::kLoginGameReq), 0);
}

// A server that stops answering, and one that drops the link: a fast run fails soon after, naming
// the lost link, instead of waiting out the run's limit a frame's network wait at a time.
TEST_F(HeadlessRunTest, AStalledServerOrALostLinkFailsTheFastRunNamingTheLink) {
    // Waits of real time made short for the test; the run's limit far past what the old way took.
    networkWaitMs_ = 200;
    timeoutMs_ = 120000;
    struct Case {
        const char* what;
        std::function<void(gs::Session&)> shop;
    } const cases[] = {
        {"stalled", [](gs::Session&) {}},
        {"dropped", [](gs::Session& s) { s.Drop(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::function<void(gs::Session&)> shop = c.shop;
        server_->On(gs::code::kGetShopInfoReq, [shop](gs::Session& s, const gs::Message&) { shop(s); });
        std::string t;
        EXPECT_EQ(Run(&t), 1);
        EXPECT_TRUE(Has(t, "tip: the connection was lost")) << t;
        EXPECT_TRUE(Has(t,
                        "FAILED: step 4 (line 7) request GET_SHOP_INFO_REQ: the link to the game server is "
                        "lost (the connection-lost tip shows)\n"))
            << t;
        EXPECT_FALSE(Has(t, "the run's time is up")) << t;
    }
}

// Run folders that killed runs left in TMPDIR go at the next start: only those whose lock is free.
TEST_F(HeadlessRunTest, StaleRunFoldersOfGoneRunsAreRemovedAtStart) {
    const std::string tmp = dir_ / "tmp";
    const std::string stale = tmp + "/kro-headless-AAAAAA", live = tmp + "/kro-headless-BBBBBB",
                      foreign = tmp + "/kro-headless-CCCCCC";
    tw::test::TempDir::WriteFile(stale + "/debugUrl.json", "{}");
    tw::test::TempDir::WriteFile(stale + "/run.lock", "");
    tw::test::TempDir::WriteFile(live + "/debugUrl.json", "{}");
    tw::test::TempDir::WriteFile(live + "/run.lock", "");
    tw::test::TempDir::WriteFile(foreign + "/notes.txt", "x");
    // A run that still lives holds its lock.
    const int held = open((live + "/run.lock").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(0, flock(held, LOCK_EX | LOCK_NB));
    const char* old = std::getenv("TMPDIR");
    const std::string saved = old ? old : "";
    setenv("TMPDIR", tmp.c_str(), 1);
    std::string t;
    const int rc = Run(&t);
    if (old) {
        setenv("TMPDIR", saved.c_str(), 1);
    } else {
        unsetenv("TMPDIR");
    }
    close(held);
    EXPECT_EQ(rc, 0) << t;
    struct stat st = {};
    EXPECT_NE(0, stat(stale.c_str(), &st));
    EXPECT_EQ(0, stat(live.c_str(), &st));
    EXPECT_EQ(0, stat(foreign.c_str(), &st));
    // The run took its own away again: only the two kept ones are left.
    int left = 0;
    if (DIR* d = opendir(tmp.c_str())) {
        while (dirent* e = readdir(d)) left += e->d_name[0] != '.';
        closedir(d);
    }
    EXPECT_EQ(2, left);
}

// A damaged accounts file of the embedded server is a clear failure at start, the file kept; the
// run's folders found open to others are tightened to the owner.
TEST_F(HeadlessRunTest, ADamagedServerAccountsFileFailsTheStartAndIsKept) {
    serverDir_ = dir_ / "server";
    const std::string bad = R"({"accounts": [{"name": "a", "digest": "zz0102030405060708090a0b0c0d0e0f"}]})";
    tw::test::TempDir::WriteFile(serverDir_ + "/accounts.json", bad);
    ASSERT_EQ(0, chmod(serverDir_.c_str(), 0755));
    ASSERT_EQ(0, mkdir((dir_ / "data").c_str(), 0777));
    ASSERT_EQ(0, chmod((dir_ / "data").c_str(), 0777));
    std::string t;
    EXPECT_EQ(Run(&t), 1);
    EXPECT_TRUE(Has(t, "FAILED: the server's accounts: " + serverDir_ +
                           "/accounts.json: account 1 (a): the digest is not 32 hex digits\n"))
        << t;
    struct stat st = {};
    ASSERT_EQ(0, stat(serverDir_.c_str(), &st));
    EXPECT_EQ(0700u, st.st_mode & 0777);
    ASSERT_EQ(0, stat((dir_ / "data").c_str(), &st));
    EXPECT_EQ(0700u, st.st_mode & 0777);
    std::ifstream in(serverDir_ + "/accounts.json");
    std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bad, kept);
}

// A resource update whose files take seconds of real time to come: the fast frames follow real
// time while it runs, so the idle game link's time-out on the virtual clock does not run out.
TEST_F(HeadlessRunTest, ASlowUpdateKeepsTheGameLinkInAFastRun) {
#ifndef KRO_HEADLESS_UPDATE
    GTEST_SKIP() << "no libcurl for this word size: no update to fetch";
#endif
    gs::World world;
    std::string error;
    std::string text = kWorld;
    text.replace(text.find("\"accounts\""), 0, "\"resourceUpdate\": {\"version\": 100}, ");
    text.replace(text.find("\"notice\": \"\""), 12, "\"notice\": \"公告\"");
    // The login fragment expects the sample world's first server.
    text.replace(text.find("alpha"), 5, "一区 青龙");
    ASSERT_TRUE(world.LoadText(text, &error)) << error;
    server_.reset(new gs::WorldServer(world));
    const std::string files = dir_ / "update";
    tw::test::TempDir::WriteFile(files + "/notes.txt", "an update's file");
    kro::headless::UpdateFileServer http(files);
    http.SetDelay(3000);
    ASSERT_TRUE(http.Start());
    server_->SetUpdateSource(http.BaseUrl(), files);
    script_ = KRO_HEADLESS_LOGIN_SCRIPT;
    withScreens_ = true;
    timeoutMs_ = 120000;
    std::string t;
    EXPECT_EQ(Run(&t), 0) << t;
    EXPECT_TRUE(Has(t, "    popup closed: DownloadView\n")) << t;
    EXPECT_FALSE(Has(t, "tip: the connection was lost")) << t;
    EXPECT_EQ(1, http.Served());
    http.Stop();
}

}  // namespace
