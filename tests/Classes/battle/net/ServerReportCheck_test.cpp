// The in-repo server's check of reported battles, through the socket: a raw peer on 127.0.0.1
// begins a campaign battle and an arena challenge, plays each to its end report (written by the
// client's own writer), and sends it honest and changed. The server plays every report again
// against the battle it began and refuses one its battle cannot give with the protocol's error.
#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "Classes/battle/controller/runner/HeadlessBattleRunner.h"
#include "Classes/battle/net/BattleEndRequest.h"
#include "tests/tools/gameserver/RawClient.h"
#include "tools/gameserver/BattleCheckData.h"
#include "tools/gameserver/GsBattleCodes.h"
#include "tools/gameserver/WorldServer.h"

namespace {

constexpr uint16_t kSectionStarNotify = 0x068;
constexpr uint32_t kArenaKind = 3;

class ServerReportCheck : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        std::string error;
        loaded = gs::LoadBattleCheckData(KRO_SAMPLE_WORLD_DIR, KRO_SAMPLE_PACKAGE, &armature, &error);
        loadError = error;
    }
    void SetUp() override {
        ASSERT_TRUE(loaded) << loadError;
        gs::World world;
        std::string error;
        ASSERT_TRUE(world.LoadFile(KRO_SAMPLE_SERVER_WORLD, &error, KRO_SAMPLE_SOURCE_DIR)) << error;
        for (const gs::WorldHero& h : world.heroes)
            if (lineUp.size() < 3) lineUp.push_back(h.id);
        server.reset(new gs::WorldServer(world));
        options.armature = armature;
        options.clock = HeadlessBattleRunner::Clock::Jump;
        server->CheckOwnBattles(options);
        ASSERT_TRUE(server->Start());
        client.reset(new gstest::RawClient(server->Port()));
        ASSERT_TRUE(client->connected_);
        gstest::LogIn(*client);
        ASSERT_EQ(0, gstest::LogInToGame(*client));
    }
    void TearDown() override {
        client.reset();
        if (server) server->Stop();
    }

    // The next frame of that code (pushes before it are passed over); false when none comes.
    bool readCode(uint16_t code, gs::Message* m) {
        while (client->Read(m))
            if (m->code == code) return true;
        return false;
    }
    // Begins the battle (a campaign stage, or an arena challenge) and answers its keys.
    BattleEndIds begin(bool story) {
        BattleEndIds ids;
        gs::BodyWriter w;
        if (story) {
            w.U8(0).U64(1).U32(0).U32(0).U8(static_cast<uint32_t>(lineUp.size()));
            for (uint32_t id : lineUp) w.U32(id);
            w.U32(0);
            client->Send(gs::code::kPveBeginStoryReq, ++seq, w.Take());
        } else {
            w.U32(kArenaKind).U64(900).U8(static_cast<uint32_t>(lineUp.size()));
            for (uint32_t id : lineUp) w.U32(id);
            w.U8(0);
            client->Send(gs::code::kPveBeginBattleReq, ++seq, w.Take());
        }
        gs::Message m;
        EXPECT_TRUE(readCode(story ? gs::code::kPveBeginStoryRes : gs::code::kPveBeginBattleRes, &m));
        gs::BodyReader r(m.payload);
        EXPECT_EQ(0u, r.U8());
        ids.battleKey = r.U64();
        if (!story) ids.secondKey = r.U64();
        return ids;
    }
    // The end report's answer: its result byte and, for a refusal, its text.
    struct Answer {
        uint32_t result = 99;
        std::string text;
    };
    Answer report(const PveEndReport& played, const BattleEndIds& ids) {
        BattleEndRequest req = writeBattleEndRequest(played, ids, 1700000000000);
        client->Send(req.requestCode, ++seq, req.body);
        gs::Message m;
        Answer a;
        if (!readCode(req.responseCode, &m)) return a;
        gs::BodyReader r(m.payload);
        a.result = r.U8();
        if (a.result != 0) a.text = r.Str();
        return a;
    }

    static bool loaded;
    static std::string armature, loadError;
    std::vector<uint32_t> lineUp;
    HeadlessBattleRunner::Options options;
    std::unique_ptr<gs::WorldServer> server;
    std::unique_ptr<gstest::RawClient> client;
    uint16_t seq = 10;
};

bool ServerReportCheck::loaded = false;
std::string ServerReportCheck::armature, ServerReportCheck::loadError;

TEST_F(ServerReportCheck, AReportItsBattleCannotGiveIsRefusedAndTheHonestOneTaken) {
    using Change = std::function<void(PveEndReport&)>;
    struct Case {
        const char* name;
        Change change;
        bool story, arena;
    } changes[] = {
        {"the other winner", [](PveEndReport& r) { r.winner = 1 - r.winner; }, true, true},
        {"one star more", [](PveEndReport& r) { r.stars += 1; }, true, false},
        {"no stars",
         [](PveEndReport& r) {
             ASSERT_GT(r.stars, 0);
             r.stars = 0;
         },
         true, false},
        {"an enemy left standing",
         [](PveEndReport& r) {
             ASSERT_FALSE(r.enemyLine.empty());
             r.enemyLine[0].hp += 100;
         },
         true, false},
        {"a survivor with more hit points",
         [](PveEndReport& r) {
             ASSERT_FALSE(r.winnerSide.empty());
             r.winnerSide[0].hp += 1;
         },
         false, true},
        {"another card played first",
         [](PveEndReport& r) {
             std::vector<uint8_t>& first = r.waveOffsets.empty() ? r.offsets : r.waveOffsets[0];
             ASSERT_FALSE(first.empty());
             first[0] = static_cast<uint8_t>(first[0] == 0 ? 1 : 0);
         },
         true, true},
        {"a card past the deck",
         [](PveEndReport& r) {
             std::vector<uint8_t>& first = r.waveOffsets.empty() ? r.offsets : r.waveOffsets[0];
             ASSERT_FALSE(first.empty());
             first.back() = 200;
         },
         true, true},
    };
    for (bool story : {true, false}) {
        SCOPED_TRACE(story ? "campaign stage" : "arena challenge");
        const BattleEndIds ids = begin(story);
        FightSetup setup;
        ASSERT_TRUE(server->BegunSetup(ids.battleKey, setup));
        BattleScript script;
        script.automatic = true;
        const BattleOutcome played = HeadlessBattleRunner::run(setup, script, options);
        ASSERT_TRUE(played.finished);
        // The sample team wins the first stage (its stars follow) and loses to the arena's opponent.
        ASSERT_EQ(story ? 0 : 1, played.winner);
        int refused = server->RefusedReports();
        for (const Case& c : changes) {
            if (!(story ? c.story : c.arena)) continue;
            SCOPED_TRACE(c.name);
            PveEndReport changed = played.report;
            c.change(changed);
            const Answer a = report(changed, ids);
            EXPECT_EQ(gs::WorldServer::kReportRefused, a.result);
            EXPECT_EQ(gs::WorldServer::kReportRefusedText, a.text);
            EXPECT_EQ(++refused, server->RefusedReports());
        }
        // A report of a battle the server never began.
        BattleEndIds unknown = ids;
        unknown.battleKey += 7;
        EXPECT_EQ(gs::WorldServer::kReportRefused, report(played.report, unknown).result);
        // The honest report is taken, and only it moves the player on: a won stage's stars follow it.
        const Answer honest = report(played.report, ids);
        EXPECT_EQ(0u, honest.result) << honest.text;
        if (story) {
            gs::Message m;
            ASSERT_TRUE(readCode(kSectionStarNotify, &m));
            gs::BodyReader r(m.payload);
            r.U8();
            r.U8();
            r.U8();
            EXPECT_EQ(static_cast<uint32_t>(played.report.stars), r.U8());
        }
    }
}

}  // namespace
