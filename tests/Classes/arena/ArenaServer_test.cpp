// The arena's requests against the in-repo game server on 127.0.0.1, read back by the protocol
// client: the ladder, a ticket, a reset, the ranked replays and one battle's detail, the live
// record and a cancelled search; then two clients paired into one live match that one of them
// gives up, and both agree on who won.
#include <gtest/gtest.h>

#include "Classes/protocol/KroGameServerCompositeCommands.h"
#include "Classes/protocol/KroPvpRanking.h"
#include "Classes/protocol/KroPvpRecords.h"
#include "Classes/protocol/KroPvpReplays.h"
#include "tests/Classes/protocol/ServiceFixture.h"

namespace kro_test {
namespace {

using namespace tw::Kro;

// Two accounts, so that two clients can be logged in at once. The player's name and single hero
// come back in the assertions below, as the ladder's last entry and the one card of the live
// group.
const char* const kArenaWorld = R"({
  "servers": [{"id": 7, "name": "alpha", "status": 1}],
  "notice": "", "serverListText": "", "firstSequence": 500,
  "accounts": [{"name": "demo", "password": "demo-pass"}, {"name": "rival", "password": "rival-pass"}],
  "player": {"id": 42, "name": "Tester", "level": 4, "gold": 100, "diamond": 9, "coins": [0, 0, 0, 0, 0, 0, 0, 0],
             "energy": 30, "energyMax": 60, "itemListVersion": 1, "charListVersion": 1},
  "heroes": [{"id": 1, "level": 3, "grade": 1, "star": 1, "skills": [1]}],
  "items": []
})";

// Runs real protocol clients against a server inside the test process. Everything moves only while
// the clock is pumped, so each step is a send followed by a wait for the matching event.
class ArenaServerTest : public testing::Test {
  protected:
    // The service keeps a plain pointer to the recorder. Members are destroyed in reverse order,
    // so with the recorder declared first the service goes before the object it reports to.
    struct Client {
        Recorder recorder;
        KroNetworkService service;
    };
    // The server is started before the clients are set up, because they need the address it
    // listens on.
    void SetUp() override {
        gs::World world;
        std::string error;
        ASSERT_TRUE(world.LoadText(kArenaWorld, &error)) << error;
        server_.reset(new gs::WorldServer(world));
        ASSERT_TRUE(server_->Start());
        for (Client* c : {&a_, &b_}) {
            c->service.SetProtocolHandler(&c->recorder);
            c->service.Init("IWWJ77", "IWWJ77", "rqor2686", 100010028, 18, "xy-tw");
            c->service.SetLoginServer(server_->Address().c_str());
        }
    }
    void TearDown() override {
        // Clients hang up first and the loop then runs what that left queued, while the server is
        // still there; it is stopped last.
        for (Client* c : {&a_, &b_}) c->service.disconnect();
        tw::HostRunLoop::GetMainLoop()->RunPending();
        server_->Stop();
    }
    // Gives up at the limit and returns false, so callers have to check the result or a lost
    // answer goes unnoticed.
    bool PumpUntil(const std::function<bool()>& done) { return clock_.PumpUntil(done, 20000); }
    // Meant for one login per client, as it waits for a count of exactly 1. A failed assertion
    // leaves only this helper, not the test that called it.
    void LogIn(Client& c, const char* account, const char* password) {
        ASSERT_TRUE(c.service.Login(0, account, password));
        ASSERT_TRUE(PumpUntil([&] { return c.recorder.Count(E::EventTypeLogin) == 1; }));
        ASSERT_EQ(0, c.recorder.Last(E::EventTypeLogin)->result);
    }
    void Send(Client& c, KroGameServerCommand* command) {
        // Wraps the new command in a reference at once, so callers can pass a bare new expression
        // and keep no pointer.
        c.service.SendCommand(tw::Ref<KroGameServerCommand>(command));
    }
    // Counts what the recorder has gathered so far, not just new arrivals: an answer that came
    // during an earlier wait is found at once, and waiting for a second one needs a higher count.
    bool Got(Client& c, int type, int count = 1) {
        return PumpUntil([&] { return c.recorder.Count(type) >= count; });
    }

    tw::test::TestClock clock_;
    std::unique_ptr<gs::WorldServer> server_;
    Client a_, b_;
};

// Sends the independent requests in one go, then checks each answer, and last asks for the detail
// of a battle that the replay list named.
TEST_F(ArenaServerTest, TheArenaAndLobbyRequestsAreAnsweredFromTheWorld) {
    LogIn(a_, "demo", "demo-pass");
    std::vector<tw::Ref<KroPvpPlayerInfo>> ladder;
    std::vector<tw::Ref<KroPvpReplayListInfo>> replays;
    tw::Ref<KroPvpReplayListInfo> detail;
    tw::Ref<KroPvpInfo> live;
    uint32_t chances = 0;
    // The typed answers are copied out as they arrive. A failed one is skipped, which leaves the
    // empty or zero start values for the assertions to trip over.
    a_.recorder.onEvent = [&](KroNetworkServiceEvent& e) {
        if (e.result != 0) return;
        // The event's type decides its class, which is what makes the unchecked casts here valid.
        if (e.type == E::EventTypePvpRankingGetRankList)
            ladder = static_cast<KroGetPvpRankingGetRankListEvent&>(e).players;
        if (e.type == E::EventTypePvpRankingBuyChance)
            chances = static_cast<KroPvpRankingBuyChanceEvent&>(e).chances;
        if (e.type == E::EventTypePvpListReplays) replays = static_cast<KroPvpListReplaysEvent&>(e).replays;
        if (e.type == E::EventTypePvpReplayInfo) detail = static_cast<KroPvpReplayInfoEvent&>(e).info;
        if (e.type == E::EventTypePvpGetSelfInfo) live = static_cast<KroPvpGetSelfInfoEvent&>(e).info;
    };
    Send(a_, new KroGameServerPvpRankingGetRankListCommand(0, 50));
    Send(a_, new KroGameServerPvpRankingBuyChanceCommand());
    Send(a_, new KroGameServerPvpRankingResetCDCommand());
    Send(a_, new KroGameServerPvpRankingListReplaysCommand(0, 0, 30));
    Send(a_, new KroGameServerPvpGetSelfInfo());
    Send(a_, new KroGameServerPvpCancelWaitCommand());
    for (int type :
         {E::EventTypePvpRankingGetRankList, E::EventTypePvpRankingBuyChance, E::EventTypePvpRankingResetCD,
          E::EventTypePvpListReplays, E::EventTypePvpGetSelfInfo, E::EventTypePvpCancelWait}) {
        // The order of the answers does not matter, since one that arrived while another was
        // awaited has already been counted.
        ASSERT_TRUE(Got(a_, type)) << GetEventTypeName(type);
        EXPECT_EQ(a_.recorder.Last(type)->result, 0) << GetEventTypeName(type);
    }
    ASSERT_EQ(ladder.size(), 4u);
    EXPECT_EQ(std::string(ladder[0]->name.c_str()), "Bot");
    EXPECT_EQ(ladder[0]->team.size(), 1u);
    EXPECT_EQ(std::string(ladder[3]->name.c_str()), "Tester");
    // Ladder ranks count from 0, so the fourth entry has rank 3. The live record's rank further
    // down is a value of its own.
    EXPECT_EQ(ladder[3]->rank, 3u);
    EXPECT_EQ(chances, 1u);
    ASSERT_EQ(replays.size(), 1u);
    EXPECT_EQ(replays[0]->outcome, 1u);
    // The change is sent unsigned, and the cast brings back the -3 of a lost battle.
    EXPECT_EQ(static_cast<int32_t>(replays[0]->rankChange), -3);
    ASSERT_TRUE(live);
    EXPECT_EQ(live->rank, 4u);
    EXPECT_EQ(live->score, 1000u);
    ASSERT_TRUE(live->cardGroup);
    EXPECT_EQ(live->cardGroup->cards.size(), 1u);
    EXPECT_EQ(live->idList.size(), 2u);

    // Kept out of the batch above because the replay id is known only once the list has arrived.
    Send(a_, new KroGameServerPvpRankingGetReplayInfoCommand(0, replays[0]->replayId));
    ASSERT_TRUE(Got(a_, E::EventTypePvpReplayInfo));
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->replayId, replays[0]->replayId);
    ASSERT_EQ(detail->players.size(), 2u);
    EXPECT_EQ(std::string(detail->players[0]->name.c_str()), "Tester");
    EXPECT_EQ(detail->players[1]->team.size(), 1u);
}

TEST_F(ArenaServerTest, TwoPairedClientsPlayOneMatchAndAgreeOnItsResult) {
    // Switched on before anyone queues, so that two waiting clients are matched with each other.
    server_->SetLivePairing(true);
    LogIn(a_, "demo", "demo-pass");
    LogIn(b_, "rival", "rival-pass");
    // -1 means not told yet. Zero could not serve for that, being a real value of both fields: the
    // side that does not start, and a win.
    struct Seen {
        uint64_t battle = 0;
        int first = -1;
        int outcome = -1;
        int actions = 0;
    } seenA, seenB;
    // Builds one listener per client around that client's own record, so the two views of the
    // match stay apart and can be compared.
    auto watch = [](Seen& seen) {
        return [&seen](KroNetworkServiceEvent& e) {
            if (e.type == E::EventTypePvpConfirm)
                if (auto& info = static_cast<KroPvpConfirmEvent&>(e).info) seen.battle = info->battleId;
            if (e.type == E::EventTypePvpStart) seen.first = static_cast<KroPvpStartEvent&>(e).startFlag;
            if (e.type == E::EventTypePvpActionNotify) ++seen.actions;
            if (e.type == E::EventTypePvpEnd)
                if (auto& info = static_cast<KroPvpEndNotifyEvent&>(e).info) seen.outcome = info->outcome;
        };
    };
    a_.recorder.onEvent = watch(seenA);
    b_.recorder.onEvent = watch(seenB);

    Send(a_, new KroGameServerPvpWaitCommand());
    ASSERT_TRUE(Got(a_, E::EventTypePvpWait));
    // An event that should not come cannot be waited for, so the clock runs a fixed time and the
    // count is checked after it.
    clock_.PumpFor(100);
    EXPECT_EQ(a_.recorder.Count(E::EventTypePvpConfirm), 0) << "alone in the queue, nobody is found";
    Send(b_, new KroGameServerPvpWaitCommand());
    ASSERT_TRUE(Got(a_, E::EventTypePvpStart));
    ASSERT_TRUE(Got(b_, E::EventTypePvpStart));
    // Checked before the comparison: two clients that were never told of a battle would both hold
    // 0 and look equal.
    EXPECT_NE(seenA.battle, 0u);
    EXPECT_EQ(seenA.battle, seenB.battle) << "one match";
    // The flags are 0 and 1, so a sum of 1 rules out both sides starting and neither starting.
    EXPECT_EQ(seenA.first + seenB.first, 1) << "exactly one side moves first";

    Send(a_,
         new KroGameServerPvpActionCommand(seenA.battle, 0, KroGameServerPvpActionCommand::ActionCards, 0));
    ASSERT_TRUE(Got(a_, E::EventTypePvpAction));
    ASSERT_TRUE(PumpUntil([&] { return seenB.actions == 1; })) << "the action reaches the opponent";
    // The sender gets the answer to its command but no notice of its own action; only the opponent
    // is notified.
    EXPECT_EQ(seenA.actions, 0);

    Send(b_, new KroGameServerPvpGiveUpCommand(seenB.battle));
    // Waits for both ends, as the result reaches the two clients in separate events.
    ASSERT_TRUE(PumpUntil([&] { return seenA.outcome >= 0 && seenB.outcome >= 0; }));
    EXPECT_EQ(seenB.outcome, 1) << "the side that gave up lost";
    EXPECT_EQ(seenA.outcome, 0) << "and the other side won";
}

// A dropped connection has to take its player out of the queue, and has to do so without
// disturbing the pairing of those who remain.
TEST_F(ArenaServerTest, APlayerWhoLeftTheQueueWithoutACancelIsNoOpponent) {
    server_->SetLivePairing(true);
    LogIn(a_, "demo", "demo-pass");
    LogIn(b_, "rival", "rival-pass");
    Send(a_, new KroGameServerPvpWaitCommand());
    ASSERT_TRUE(Got(a_, E::EventTypePvpWait));
    a_.service.disconnect();
    // Waits until the server itself has noticed the drop, going from two connections to one.
    // Otherwise the second client could queue while the first still counts as present.
    ASSERT_TRUE(PumpUntil([&] { return server_->OpenConnectionCount() == 1; }));
    Send(b_, new KroGameServerPvpWaitCommand());
    ASSERT_TRUE(Got(b_, E::EventTypePvpWait));
    clock_.PumpFor(100);
    EXPECT_EQ(b_.recorder.Count(E::EventTypePvpConfirm), 0) << "not paired with the one who left";
    // The next player to queue is paired with the one waiting.
    Client c;
    // Set up as in SetUp(), but on a client local to this test. It can log in with the first
    // account, whose connection is gone.
    c.service.SetProtocolHandler(&c.recorder);
    c.service.Init("IWWJ77", "IWWJ77", "rqor2686", 100010028, 18, "xy-tw");
    c.service.SetLoginServer(server_->Address().c_str());
    LogIn(c, "demo", "demo-pass");
    Send(c, new KroGameServerPvpWaitCommand());
    // The second client has been waiting since before this one came, and it sends nothing new: its
    // place in the queue is enough.
    EXPECT_TRUE(Got(c, E::EventTypePvpStart));
    EXPECT_TRUE(Got(b_, E::EventTypePvpStart));
    // TearDown() knows only the two member clients, so this one is disconnected and its pending
    // work run before it goes out of scope.
    c.service.disconnect();
    tw::HostRunLoop::GetMainLoop()->RunPending();
}

}  // namespace
}  // namespace kro_test
