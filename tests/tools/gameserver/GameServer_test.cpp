// The in-repo server's own pieces: its frame code against the client's frame plug-in, the world
// description's errors, and the script rules' order.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <functional>
#include <thread>

#include "framework/net/XorVB1NWPacketSerialization.h"
#include "tests/tools/gameserver/RawClient.h"
#include "tools/gameserver/WorldServer.h"

namespace {

using gstest::LogIn;
using gstest::RawClient;
using gstest::WaitFor;

// These tests drive the server's frame code, world loader and message loop through their public
// calls. The codec tests pass payloads between the client's serializer and the server's codec in
// both directions. The world tests load small JSON texts and compare the resulting fields,
// covering input that is refused and input that falls back to defaults. The remaining tests start
// a server on its own port and talk to it through RawClient over loopback, so the test thread and
// the server's thread run side by side; results without a reply to read are polled with WaitFor.
TEST(GsFrameCodec, ReadsTheClientsFramesAndTheClientReadsItsFrames) {
    tw::XorVB1NWPacketSerialization client(4, 1234);
    gs::FrameCodec server(4, 99);
    // The sizes cover an empty payload, both sides of 16 bytes (the length of the table, 32 hex
    // digits), and one long enough to run through the table many times.
    for (size_t n : {0u, 1u, 15u, 16u, 17u, 300u}) {
        gs::Bytes payload(n);
        for (size_t i = 0; i < n; ++i) payload[i] = static_cast<uint8_t>(i * 7 + 3);
        std::vector<uint8_t> frame(
            static_cast<size_t>(client.GetEncodeLength(payload.data(), static_cast<int>(n))));
        int length =
            client.Encode(frame.data(), static_cast<int>(frame.size()), payload.data(), static_cast<int>(n));
        // This has to stop the test, because the length is cast to size_t below and a negative
        // error result would become a huge size.
        ASSERT_GT(length, 0);
        gs::Bytes decoded;
        ASSERT_TRUE(server.Decode(frame.data(), static_cast<size_t>(length), &decoded));
        EXPECT_EQ(payload, decoded);

        gs::Bytes back = server.Encode(payload);
        // One spare byte keeps the buffer non-empty when n is 0; the resize after decoding drops
        // it again before the comparison.
        std::vector<uint8_t> out(n + 1);
        EXPECT_EQ(static_cast<int>(n), client.Decode(out.data(), static_cast<int>(out.size()), back.data(),
                                                     static_cast<int>(back.size())));
        out.resize(n);
        EXPECT_EQ(payload, gs::Bytes(out.begin(), out.end()));
    }
    gs::Bytes bad = server.Encode(gs::Bytes{1, 2, 3});
    // Only the frame's last byte is spoiled, so Decode has to check the end of the frame as well
    // as its start.
    bad.back() = 0;
    gs::Bytes ignored;
    EXPECT_FALSE(server.Decode(bad.data(), bad.size(), &ignored));
}

TEST(GsFrameCodec, AnotherTableOnBothEndsAgreesAndAMismatchGarbles) {
    const char* text = "00112233445566778899aabbccddeeff";
    gs::FrameCodec::Table table;
    ASSERT_TRUE(gs::FrameCodec::ParseTable(text, &table));
    tw::XorVB1NWPacketSerialization client(4, 1234);
    ASSERT_TRUE(client.SetTableText(text));
    // The two ends share the table but not the last constructor argument (1234 against 99), so
    // decoding must not depend on that number being equal.
    gs::FrameCodec server(table, 4, 99);
    gs::FrameCodec builtIn(4, 99);
    gs::Bytes payload(40);
    for (size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<uint8_t>(i * 11 + 1);
    std::vector<uint8_t> frame(static_cast<size_t>(client.GetEncodeLength(payload.data(), 40)));
    int length = client.Encode(frame.data(), static_cast<int>(frame.size()), payload.data(), 40);
    ASSERT_GT(length, 0);
    gs::Bytes decoded;
    ASSERT_TRUE(server.Decode(frame.data(), static_cast<size_t>(length), &decoded));
    EXPECT_EQ(payload, decoded);
    // The frame itself still parses with the built-in table; only the payload is garbage.
    ASSERT_TRUE(builtIn.Decode(frame.data(), static_cast<size_t>(length), &decoded));
    EXPECT_NE(payload, decoded);

    // The server's own parser: exactly 32 hex digits, either case.
    gs::FrameCodec::Table t = gs::FrameCodec::DefaultTable();
    EXPECT_TRUE(gs::FrameCodec::ParseTable("00112233445566778899AABBCCDDEEFF", &t));
    EXPECT_EQ(t, table);
    // The non-empty texts have 4, 31 and 33 digits, and the last has the right length but ends in
    // two characters that are not hex.
    for (const char* bad : {"", "0011", "00112233445566778899aabbccddeef",
                            "00112233445566778899aabbccddeeff0", "00112233445566778899aabbccddeegg"}) {
        gs::FrameCodec::Table u = gs::FrameCodec::DefaultTable();
        EXPECT_FALSE(gs::FrameCodec::ParseTable(bad, &u)) << bad;
        // A refused text must leave the caller's table as it was, with no digits half written into
        // it.
        EXPECT_EQ(u, gs::FrameCodec::DefaultTable()) << bad;
    }
}

TEST(GsWorld, RefusesABrokenDescriptionWithAReason) {
    gs::World world;
    std::string error;
    EXPECT_FALSE(world.LoadText("{\"player\": ", &error));
    EXPECT_NE(std::string::npos, error.find("world description"));
    EXPECT_FALSE(world.LoadText("[1, 2]", &error));
    EXPECT_FALSE(world.LoadFile("/nonexistent/world.json", &error));
    // Members of the wrong type do not fail the load. The hero entry 1 is not an object and is
    // skipped, while {"id": 2} is kept, which gives the one hero expected below.
    EXPECT_TRUE(
        world.LoadText(R"({"player": {"name": "x", "coins": "oops"}, "heroes": [1, {"id": 2}]})", &error));
    EXPECT_EQ(1u, world.heroes.size());
}

// The story battles' guard takes the world's attributes only as a whole list of numbers: a short,
// long or broken list keeps the guard every world had before (critical chance 10).
TEST(GsWorld, TheStoryGuardTakesTheWorldsAttributesOnlyAsAWholeList) {
    // Index 6 is the critical chance. It is read from a default-built world, so the fallback rows
    // compare with the real default.
    const uint32_t kept = gs::World().storyGuard[6];
    const struct {
        const char* guard;
        uint32_t critical;
    } cases[] = {
        {"", kept},
        {R"(, "storyGuard": {"attributes": [500, 10, 10, 10, 10, 10, 10000, 10, 10, 10, 10, 10, 10, 500]})",
         10000},
        {R"(, "storyGuard": {"attributes": [500, 10, 10, 10, 10, 10, 10000, 10, 10, 10, 10, 10, 10]})", kept},
        {R"(, "storyGuard": {"attributes": [500, 10, 10, 10, 10, 10, 10000, 10, 10, 10, 10, 10, 10, 500, 1]})",
         kept},
        {R"(, "storyGuard": {"attributes": [500, 10, 10, 10, 10, 10, 10000, 10, 10, 10, 10, 10, 10, -5]})",
         kept},
        {R"(, "storyGuard": [1, 2])", kept},
    };
    EXPECT_EQ(10u, kept);
    for (const auto& c : cases) {
        gs::World world;
        std::string error;
        // Each guard text brings its own leading comma, and the final brace closes the document. A
        // bad guard still has to load: it falls back without an error.
        ASSERT_TRUE(world.LoadText(std::string(R"({"player": {"name": "x"})") + c.guard + "}", &error))
            << error;
        EXPECT_EQ(c.critical, world.storyGuard[6]) << c.guard;
        EXPECT_EQ(500u, world.storyGuard[0]) << c.guard;
    }
}

// A won story battle's experience raises the team through the levels it fills; a world without
// levels keeps its player's experience (the sample world's veteran), past the last level the
// team stays there.
TEST(GsWorld, AStoryWinRaisesTheTeamThroughTheLevelsItFills) {
    // teamLevelExp is indexed by level, so level 1 needs entry 1. In the third row 4 wins give
    // 1200, which exactly fills level 1 and leaves level 2 with 0 of 300. In the last row the
    // first win's 700 pays 400 and then 300, reaching level 3 in one step; the table has no entry
    // 3, so the second win's 700 just accumulates and expMax stays 300.
    const struct {
        const char* player;
        int wins;
        uint32_t level, exp, expMax;
    } cases[] = {
        {R"("level": 1, "exp": 0, "expMax": 1200)", 3, 1, 0, 1200},
        {R"("level": 1, "exp": 0, "storyExp": 300, "teamLevelExp": [100, 1200, 300])", 3, 1, 900, 1200},
        {R"("level": 1, "exp": 0, "storyExp": 300, "teamLevelExp": [100, 1200, 300])", 4, 2, 0, 300},
        {R"("level": 1, "exp": 100, "storyExp": 500, "teamLevelExp": [100, 400, 300])", 1, 2, 200, 300},
        {R"("level": 1, "exp": 0, "storyExp": 700, "teamLevelExp": [100, 400, 300])", 2, 3, 700, 300},
    };
    for (const auto& c : cases) {
        gs::World world;
        std::string error;
        ASSERT_TRUE(world.LoadText(std::string(R"({"player": {)") + c.player + "}}", &error)) << error;
        for (int i = 0; i < c.wins; ++i) world.GainStoryExp();
        EXPECT_EQ(c.level, world.level) << c.player;
        EXPECT_EQ(c.exp, world.exp) << c.player;
        EXPECT_EQ(c.expMax, world.expMax) << c.player;
    }
}

TEST(GsScriptedServer, ExpectationsComeBeforeRulesAndAreUsedOnce) {
    gs::ScriptedServer server;
    server.On(0x100,
              [](gs::Session& s, const gs::Message&) { s.Reply(0x101, gs::BodyWriter().U8(1).Take()); });
    // The expectation is registered after the rule for the same code and must still answer first.
    // The bodies differ (2 here, 1 from the rule) to show which handler ran.
    server.Expect(0x100,
                  [](gs::Session& s, const gs::Message&) { s.Reply(0x101, gs::BodyWriter().U8(2).Take()); });
    ASSERT_TRUE(server.Start());
    RawClient c(server.Port());
    ASSERT_TRUE(c.connected_);
    gs::Message m;
    c.Send(0x100, 7);
    ASSERT_TRUE(c.Read(&m));
    EXPECT_EQ(0x101, m.code);
    // The handler passes no sequence to Reply, so the 7 must come from the request being answered.
    EXPECT_EQ(7, m.sequence);
    EXPECT_EQ(gs::Bytes{2}, m.payload);
    c.Send(0x100, 8);
    ASSERT_TRUE(c.Read(&m));
    EXPECT_EQ(gs::Bytes{1}, m.payload);
    server.Push(0x200, gs::Bytes{9});
    ASSERT_TRUE(c.Read(&m));
    EXPECT_EQ(0x200, m.code);
    // Both requests count, whether an expectation or a rule answered them.
    EXPECT_EQ(2, server.Count(0x100));
    server.DropLink();
    EXPECT_FALSE(c.Read(&m));
    server.Stop();
}

TEST(GsScriptedServer, AClientThatStopsReadingHoldsUpNoOtherAndIsResetPastTheLimit) {
    gs::World world;
    std::string error;
    // LogIn uses this exact account name and password, so changing either here breaks the login.
    ASSERT_TRUE(
        world.LoadText(R"({"servers": [{"id": 1, "name": "a", "status": 1}], "player": {"id": 1, "name": "p"},
                                   "accounts": [{"name": "demo", "password": "demo-pass"}]})",
                       &error))
        << error;
    gs::WorldServer server(world);
    // The limit is 1,048,576 bytes, while the pushes below add up to 160 * 60000 = 9,600,000.
    server.SetOutgoingLimit(1u << 20);
    ASSERT_TRUE(server.Start());
    RawClient stalled(server.Port(), 30);
    ASSERT_TRUE(stalled.connected_);
    LogIn(stalled);
    // Far more than the socket buffers and the limit together hold; the client reads none of it.
    const gs::Bytes chunk(60000, 0x5A);
    for (int i = 0; i < 160; ++i) server.Push(0x7F0, chunk);

    RawClient other(server.Port(), 30);
    ASSERT_TRUE(other.connected_);
    gs::Message m;
    // This client never logs in; 0x018 is answered without it.
    other.Send(0x018, 9);
    ASSERT_TRUE(other.Read(&m)) << "the second client's exchange did not complete";
    EXPECT_EQ(0x019, m.code);
    EXPECT_EQ(9, m.sequence);
    EXPECT_EQ(1, server.Count(0x018));  // the scripting thread gets the lock too

    // Both conditions are polled together because the server's thread counts the overflow and
    // closes the link on its own time.
    ASSERT_TRUE(WaitFor([&] { return server.Overflows() == 1 && server.OpenConnectionCount() == 1; }));
    // The stalled client finds its link ended (after whatever had reached it).
    while (stalled.Read(&m)) {
    }
    // A time-out would mean the link was still open with nothing arriving; the read loop must have
    // stopped because the link ended.
    EXPECT_FALSE(stalled.timedOut_);
    // The other one still talks.
    other.Send(0x018, 10);
    ASSERT_TRUE(other.Read(&m));
    EXPECT_EQ(10, m.sequence);
    server.Stop();
}

TEST(GsScriptedServer, OutputHeldBackArrivesWholeAndInOrderBeforeAnOrderlyClose) {
    gs::ScriptedServer server;
    // The handler queues 120 * 50000 = 6,000,000 bytes, well under this 16,777,216, so holding
    // them back must not count as an overflow.
    server.SetOutgoingLimit(16u << 20);
    const int frames = 120;
    // The loop index is both the sequence and the fill byte, so a lost, swapped or mixed-up frame
    // shows in the checks below. It stays under 256, which keeps each fill distinct.
    server.On(0x100, [frames](gs::Session& s, const gs::Message&) {
        for (int i = 0; i < frames; ++i)
            s.Send(0x101, static_cast<uint16_t>(i), gs::Bytes(50000, static_cast<uint8_t>(i)));
        // Dropping straight after the sends is the point: frames still queued must go out before
        // the link closes.
        s.Drop();
    });
    ASSERT_TRUE(server.Start());
    RawClient c(server.Port(), 30);
    ASSERT_TRUE(c.connected_);
    c.Send(0x100, 1);
    // The handler is done (and the link closed on its side) before a byte is read here.
    ASSERT_TRUE(WaitFor([&] { return server.Count(0x100) == 1 && server.OpenConnectionCount() == 0; }));
    gs::Message m;
    for (int i = 0; i < frames; ++i) {
        ASSERT_TRUE(c.Read(&m)) << i;
        ASSERT_EQ(i, m.sequence);
        ASSERT_EQ(gs::Bytes(50000, static_cast<uint8_t>(i)), m.payload);
    }
    // After the last frame the link must end by itself, with no extra frame and no time-out.
    EXPECT_FALSE(c.Read(&m));
    EXPECT_FALSE(c.timedOut_);
    EXPECT_EQ(0, server.Overflows());
    server.Stop();
}

}  // namespace
