// The in-repo server against peers that misbehave: requests before the game login, floods of
// frames, registrations and connections, a full file table, and a damaged accounts file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <atomic>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "tests/support/TempDir.h"
#include "tests/tools/gameserver/RawClient.h"
#include "tools/gameserver/GsCityCodes.h"
#include "tools/gameserver/GsCodes.h"
#include "tools/gameserver/WorldServer.h"

namespace {

using gstest::LogIn;
using gstest::LogInToGame;
using gstest::RawClient;
using gstest::WaitFor;

const char* kWorld = R"({"servers": [{"id": 1, "name": "a", "status": 1}], "player": {"id": 1, "name": "p"},
                         "accounts": [{"name": "demo", "password": "demo-pass"}]})";

gs::World DemoWorld() {
    gs::World world;
    std::string error;
    EXPECT_TRUE(world.LoadText(kWorld, &error)) << error;
    return world;
}

gs::Bytes RenameTo(const std::string& name) { return gs::BodyWriter().Str(name).U32(1).Take(); }

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A game request on a connection that has not logged in to the game is not obeyed and ends the
// connection; the same request after the game login is obeyed, and another connection's login
// does not lend it to this one.
TEST(GsHostilePeer, GameRequestsBeforeTheGameLoginAreRefused) {
    gs::WorldServer server(DemoWorld());
    ASSERT_TRUE(server.Start());
    gs::Message m;
    {
        RawClient stranger(server.Port(), 30);
        ASSERT_TRUE(stranger.connected_);
        stranger.Send(gs::code::kPlayerUpdateDataReq, 1, RenameTo("hijacked"));
        stranger.TrySend(gs::code::kTouchReq, 2);  // the reset may come first
        EXPECT_FALSE(stranger.Read(&m));
        EXPECT_FALSE(stranger.timedOut_);
    }
    EXPECT_EQ(1, server.RefusedRequests());
    // A login to the login server alone is not a game login.
    {
        RawClient half(server.Port(), 30);
        LogIn(half);
        half.Send(gs::code::kGetCharListReq, 4);
        EXPECT_FALSE(half.Read(&m));
    }
    EXPECT_EQ(2, server.RefusedRequests());

    RawClient player(server.Port(), 30);
    RawClient stranger(server.Port(), 30);
    LogIn(player);
    ASSERT_EQ(0, LogInToGame(player));
    player.Send(gs::code::kPlayerUpdateDataReq, 6, RenameTo("renamed"));
    // (The changed player record is pushed before the answer.)
    for (int i = 0; i < 4 && player.Read(&m) && m.code != gs::code::kPlayerUpdateDataRes; ++i) {
    }
    EXPECT_EQ(gs::code::kPlayerUpdateDataRes, m.code);
    EXPECT_EQ(6, m.sequence);
    stranger.Send(gs::code::kGetCharListReq, 7);
    EXPECT_FALSE(stranger.Read(&m));
    EXPECT_EQ(3, server.RefusedRequests());
    // The player's connection still talks.
    player.Send(gs::code::kGetCharListReq, 8);
    ASSERT_TRUE(player.Read(&m));
    EXPECT_EQ(8, m.sequence);
    server.Stop();
    // (Read once the server's thread is done with it.)
    EXPECT_EQ("renamed", server.world().playerName);
}

// Frames nobody reads are kept only up to the bound; their counts stay whole.
TEST(GsHostilePeer, WhatIsReceivedIsKeptBounded) {
    gs::ScriptedServer server;
    ASSERT_TRUE(server.Start());
    RawClient c(server.Port());
    ASSERT_TRUE(c.connected_);
    const int frames = 6000;
    const gs::Bytes payload(2000, 0x33);
    for (int i = 0; i < frames; ++i) c.Send(0x7777, static_cast<uint16_t>(i), payload);
    ASSERT_TRUE(WaitFor([&] { return server.Count(0x7777) == frames; }));
    const std::vector<gs::Message> kept = server.Received();
    size_t bytes = 0;
    for (const gs::Message& m : kept) bytes += m.payload.size();
    EXPECT_LE(kept.size(), gs::ScriptedServer::kKeptMessages);
    EXPECT_LE(bytes, gs::ScriptedServer::kKeptBytes);
    EXPECT_GT(kept.size(), 1000u);
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(static_cast<uint16_t>(frames - 1), kept.back().sequence);  // the newest stay
    server.Stop();
}

// Past the cap a connection is turned away at once; a connection that says nothing is closed
// after the idle time-out.
TEST(GsHostilePeer, ConnectionsAreCappedAndIdleOnesClosed) {
    gs::ScriptedServer server;
    server.SetConnectionLimit(3);
    server.SetIdleTimeout(300);
    ASSERT_TRUE(server.Start());
    std::vector<std::unique_ptr<RawClient>> clients;
    for (int i = 0; i < 5; ++i) {
        clients.emplace_back(new RawClient(server.Port(), 30));
        ASSERT_TRUE(clients.back()->connected_);
    }
    ASSERT_TRUE(WaitFor([&] { return server.TurnedAway() == 2; }));
    EXPECT_EQ(3, server.ConnectionCount());
    EXPECT_EQ(3, server.OpenConnectionCount());
    // The turned-away ones find their link ended at once, the others after the idle time.
    gs::Message m;
    for (auto& c : clients) {
        EXPECT_FALSE(c->Read(&m));
        EXPECT_FALSE(c->timedOut_);
    }
    EXPECT_EQ(3, server.IdleClosed());
    EXPECT_EQ(0, server.OpenConnectionCount());
    // Room again.
    RawClient late(server.Port());
    late.Send(0x100, 1);
    ASSERT_TRUE(WaitFor([&] { return server.Count(0x100) == 1; }));
    server.Stop();
}

// The lowest free descriptor: a file limit there leaves no room for another.
int LowestFreeFile() {
    const int fd = dup(0);
    if (fd >= 0) close(fd);
    return fd;
}

// With no file left for a new connection the loop does not spin on the waiting queue: it pauses
// accepting, counted in turns of its loop, and takes the queue once files are free again.
TEST(GsHostilePeer, AFullFileTablePausesAcceptingInsteadOfSpinning) {
    gs::ScriptedServer server;
    ASSERT_TRUE(server.Start());
    std::vector<int> waiting;
    for (int i = 0; i < 4; ++i) {
        int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ASSERT_GE(fd, 0);
        waiting.push_back(fd);
    }
    rlimit old = {};
    ASSERT_EQ(0, getrlimit(RLIMIT_NOFILE, &old));
    rlimit tight = old;
    tight.rlim_cur = static_cast<rlim_t>(LowestFreeFile());
    ASSERT_EQ(0, setrlimit(RLIMIT_NOFILE, &tight));
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(server.Port());
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (int fd : waiting) connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    const bool paused = WaitFor([&] { return server.AcceptPauses() > 0; });
    const uint64_t before = server.LoopTurns();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const uint64_t turns = server.LoopTurns() - before;
    setrlimit(RLIMIT_NOFILE, &old);
    EXPECT_TRUE(paused);
    // About one turn per pause; a spinning loop turns many thousand times in half a second.
    EXPECT_LT(turns, 40u);
    EXPECT_EQ(0, server.ConnectionCount());
    EXPECT_TRUE(WaitFor([&] { return server.ConnectionCount() == 4; }));
    for (int fd : waiting) close(fd);
    server.Stop();
}

// A burst of connects waits in a queue of at least 128 while the server is busy, and is taken in
// one turn once it is free.
TEST(GsHostilePeer, ABurstOfConnectsIsQueuedAndTakenInOneTurn) {
    gs::ScriptedServer server;
    std::atomic<bool> release{false};
    server.On(0x100, [&release](gs::Session&, const gs::Message&) {
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    ASSERT_TRUE(server.Start());
    RawClient busy(server.Port());
    busy.Send(0x100, 1);
    ASSERT_TRUE(WaitFor([&] { return server.Count(0x100) == 1; }));
    // The server thread is held in the handler: nothing is accepted meanwhile.
    const int burst = 120;
    std::vector<pollfd> fds;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(server.Port());
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (int i = 0; i < burst; ++i) {
        int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ASSERT_GE(fd, 0);
        connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        fds.push_back({fd, POLLOUT, 0});
    }
    // Connected (in the queue) or still knocking: a short queue leaves most of them knocking.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    poll(fds.data(), fds.size(), 0);
    int queued = 0;
    for (const pollfd& p : fds) queued += (p.revents & POLLOUT) && !(p.revents & (POLLERR | POLLHUP));
    EXPECT_EQ(burst, queued);
    const uint64_t before = server.LoopTurns();
    release = true;
    ASSERT_TRUE(WaitFor([&] { return server.ConnectionCount() == burst + 1; }));
    EXPECT_LE(server.LoopTurns() - before, 3u);
    for (const pollfd& p : fds) close(p.fd);
    server.Stop();
}

class GsAccountsFile : public ::testing::Test {
  protected:
    std::string path() const { return dir_ / "accounts.json"; }
    static int Register(RawClient& c, uint16_t seq, std::string* text = nullptr) {
        gs::BodyWriter w;
        w.U32(1).U32(2).U32(3).Str("dev").Str("os").Str("ch").Str("v").U8(0).Str("").Block(nullptr, 0);
        c.Send(gs::code::kRegisterReq, seq, w.Take());
        gs::Message m;
        if (!c.Read(&m) || m.code != gs::code::kRegisterRes) return -1;
        gs::BodyReader r(m.payload);
        const int result = static_cast<int>(r.U8());
        if (text && result != 3) *text = r.Str();
        return result;
    }
    tw::test::TempDir dir_;
};

// Registrations are limited per connection, and a run of them writes the file once per interval
// (owner only, whatever the umask); what waits is written when the server stops.
TEST_F(GsAccountsFile, RegistrationsAreLimitedAndWrittenOncePerInterval) {
    const mode_t mask = umask(0);
    std::unique_ptr<gs::WorldServer> server(new gs::WorldServer(DemoWorld()));
    ASSERT_TRUE(server->SetAccountStore(path()));
    ASSERT_TRUE(server->Start());
    RawClient c(server->Port(), 30);
    int made = 0;
    std::string refusal;
    for (int i = 0; i < gs::WorldServer::kRegistrationsPerMinute + 3; ++i)
        made += Register(c, static_cast<uint16_t>(10 + i), &refusal) == 3;
    umask(mask);
    EXPECT_EQ(gs::WorldServer::kRegistrationsPerMinute, made);
    EXPECT_EQ(gs::WorldServer::kRegistrationsTooFastText, refusal);
    // The first went out at once, the rest wait for the interval (registrations are fast).
    EXPECT_EQ(1, server->AccountWrites());
    RawClient other(server->Port(), 30);
    EXPECT_EQ(3, Register(other, 1));  // the limit is the connection's
    struct stat st = {};
    ASSERT_EQ(0, stat(path().c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 0777);
    server->Stop();
    EXPECT_LE(server->AccountWrites(), 3);
    server.reset();
    // Every registration is in the file.
    gs::WorldServer again(DemoWorld());
    ASSERT_TRUE(again.SetAccountStore(path()));
    EXPECT_EQ(1 + gs::WorldServer::kRegistrationsPerMinute + 1,
              static_cast<int>(again.world().accounts.size()));
}

// A damaged file is refused with what is wrong and where, and left as it was.
TEST_F(GsAccountsFile, ADamagedFileIsRefusedWithItsReasonAndKept) {
    struct Case {
        const char* text;
        const char* reason;
    } const cases[] = {
        {R"({"accounts": [{"name": "a", "digest": "000102030405060708090a0b0c0d0e0f"},
                         {"name": "b", "digest": "zz0102030405060708090a0b0c0d0e0f"}]})",
         "account 2 (b): the digest is not 32 hex digits"},
        {R"({"accounts": [{"name": "a", "digest": "0001"}]})",
         "account 1 (a): the digest is not 32 hex digits"},
        {R"({"accounts": [{"name": "a"}]})", "account 1: needs a \"name\" and a \"digest\" text"},
        {"{\"accounts\": [\n{\"name\": \"a\",", "line 2: not a JSON document"},
        {R"({"people": []})", "no \"accounts\" list"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        tw::test::TempDir::WriteFile(path(), c.text);
        gs::WorldServer server(DemoWorld());
        std::string error;
        EXPECT_FALSE(server.SetAccountStore(path(), &error));
        EXPECT_EQ(path() + ": " + c.reason, error);
        EXPECT_EQ(1u, server.world().accounts.size());
        // A registration after it does not write over the damaged file.
        ASSERT_TRUE(server.Start());
        RawClient client(server.Port(), 30);
        EXPECT_EQ(3, Register(client, 1));
        server.Stop();
        EXPECT_EQ(c.text, ReadFile(path()));
    }
}

}  // namespace
