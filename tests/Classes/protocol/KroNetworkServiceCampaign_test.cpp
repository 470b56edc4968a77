// The campaign's stars, sweeps, star boxes and tries, and the guide's saves against the in-repo
// game server over loopback: what the client's readers make of each answer.
#include "Classes/protocol/KroGameServerCommands.h"
#include "Classes/protocol/KroGameServerCompositeCommands.h"
#include "Classes/protocol/KroPveBattle.h"
#include "Classes/protocol/KroStoryBattle.h"
#include "tests/Classes/protocol/ServiceFixture.h"

namespace kro_test {
namespace {

using namespace tw::Kro;

// Builds a sweep request for one stage; the stage number goes into the command's section field.
// Nothing is checked here, so a count over the limit still reaches the server, which the refusal
// case below depends on.
tw::Ref<KroGameServerCommand> Sweep(uint32_t type, uint32_t chapter, uint32_t stage, uint8_t count) {
    tw::Ref<KroGameServerPveMopUpCommand> c(new KroGameServerPveMopUpCommand());
    c->type = type;
    c->chapter = chapter;
    c->section = stage;
    c->count = count;
    // The reference count lives in the command itself, so a second Ref of the base type can be
    // made from the raw pointer and keeps the object alive after c is gone.
    return tw::Ref<KroGameServerCommand>(c.Get());
}

tw::Ref<KroGameServerCommand> Begin(KroPlayerInfo::InstanceType type, uint32_t chapter, uint32_t stage) {
    tw::Ref<KroGameServerPVEBeginStoryCommand> c(new KroGameServerPVEBeginStoryCommand(type, chapter, stage));
    c->AddCharacter(1);
    return tw::Ref<KroGameServerCommand>(c.Get());
}

// The end report names the stage by its id; the server goes by the stage the battle began on.
tw::Ref<KroGameServerCommand> End(uint8_t winner, uint8_t stars) {
    // The result field names the winner: 0 is a win for the player, and the tables below use 1 for
    // a loss. The section is the same 1002 for every fight, so it says nothing about which stage
    // is being ended.
    tw::Ref<KroGameServerPVEEndStoryCommand> c(new KroGameServerPVEEndStoryCommand());
    c->result = winner;
    c->stars = stars;
    c->section = 1002;
    return tw::Ref<KroGameServerCommand>(c.Get());
}

// Fights run one after the other against the same server, so each row builds on the stars and
// tries left by the rows before it. Reordering or inserting rows changes the expected values of
// all that follow.
TEST_F(ServiceTest, AWonStageKeepsItsBestStarsAndTheChapterStarsAnswerCarriesThem) {
    LogIn();
    KroPlayerInfo& cache = *service_.GetPlayerInfo();
    auto stars = [&](int type, int chapter, int stage) { return cache.sectionStars[type][chapter][stage]; };
    auto notices = [&] { return recorder_.Count(E::EventTypePveSectionStar); };
    // The count is compared for equality with a running total, so n must go up by one for each End
    // sent, including the one sent without a battle.
    auto ended = [&](int n) {
        return PumpUntil([&] { return recorder_.Count(E::EventTypePVEEndStory) == n; });
    };
    struct Fight {
        KroPlayerInfo::InstanceType type;
        uint32_t chapter, stage;
        uint8_t winner, stars;
        int notices;    // star notices so far
        uint8_t kept;   // the stage's stars after it
        uint8_t tries;  // its tries after it (elite stages)
    };
    // Traced on normal stage 1-2: a win with 2 stars keeps 2; a loss reporting 3 leaves 2 and
    // sends no notice; a win with 1 star sends the second notice but still keeps 2. The two elite
    // wins then bring the notices to 4 and leave 2 tries, then 1.
    const Fight fights[] = {
        {KroPlayerInfo::InstanceNormal, 1, 2, 0, 2, 1, 2, 0},
        {KroPlayerInfo::InstanceNormal, 1, 2, 1, 3, 1, 2, 0},  // lost: no notice
        {KroPlayerInfo::InstanceNormal, 1, 2, 0, 1, 2, 2, 0},  // fewer stars: the best stays
        {KroPlayerInfo::InstanceElite, 0, 1, 0, 3, 3, 3, 2},
        {KroPlayerInfo::InstanceElite, 0, 1, 0, 3, 4, 3, 1},
    };
    int n = 0;
    for (const Fight& f : fights) {
        service_.SendCommand(Begin(f.type, f.chapter, f.stage));
        service_.SendCommand(End(f.winner, f.stars));
        ASSERT_TRUE(ended(++n));
        ASSERT_TRUE(PumpUntil([&] { return notices() == f.notices; })) << n;
        EXPECT_EQ(stars(f.type, f.chapter, f.stage), f.kept) << n;
        // Tries are looked up at fixed indexes, elite chapter 0 stage 1, because both elite rows
        // fight there; an elite row for another stage would need the indexes taken from the row.
        if (f.type == KroPlayerInfo::InstanceElite) {
            EXPECT_EQ(cache.sectionTries[1][0][1], f.tries) << n;
        }
    }
    // An end without a battle begun changes nothing.
    service_.SendCommand(End(0, 3));
    // The stray End is still answered, so its event is awaited first. The pumping after it gives
    // an unwanted notice time to arrive, since an absence cannot be waited for.
    ASSERT_TRUE(ended(++n));
    PumpFor(100);
    EXPECT_EQ(notices(), 4);
    // The chapter-stars answer rebuilds the whole table of a type from what the server kept.
    cache.sectionStars[0][1][2] = 0;
    // The cache is made wrong in both directions: a kept 2 is wiped and a 3 is put on a stage
    // never won. Merging the answer into the old table would leave the 3 standing; only a rebuild
    // brings back 2 and 0.
    cache.sectionStars[0][0][0] = 3;
    service_.SendCommand(tw::Ref<KroGameServerCommand>(new KroGameServerGetStarInChapterCommand(0)));
    ASSERT_TRUE(PumpUntil([&] { return recorder_.Count(E::EventTypeGetStarInChapter) == 1; }));
    EXPECT_EQ(stars(0, 1, 2), 2);
    EXPECT_EQ(stars(0, 0, 0), 0);
    EXPECT_EQ(stars(0, 1, 1), 0);
    // The request asked for type 0 only, so the elite stars must come through untouched.
    EXPECT_EQ(stars(1, 0, 1), 3);
}

// The reach is the furthest stage open to the player, and it moves only when that very stage is
// won. Rows share one login and carry running totals, as in the stars test.
TEST_F(ServiceTest, WinningTheReachedStageReachesTheNextAndTheRecordSaysSo) {
    LogIn();
    KroPlayerInfo& cache = *service_.GetPlayerInfo();
    auto records = [&] { return recorder_.Count(E::EventTypePlayerInfoNotify); };
    int ends = 0;
    struct Fight {
        KroPlayerInfo::InstanceType type;
        uint32_t chapter, stage;
        uint8_t winner;
        int records;           // player records pushed so far
        uint32_t reach[2][2];  // normal and elite: chapter, stage
    };
    // Normal reach starts at 0-0. Winning it moves to 0-1 with the first record; winning it again,
    // losing 0-1 or winning 0-3 changes nothing; winning 0-1 moves to 0-2 with the second. The
    // elite win moves only the elite pair, with the third.
    const Fight fights[] = {
        {KroPlayerInfo::InstanceNormal, 0, 0, 0, 1, {{0, 1}, {0, 0}}},
        {KroPlayerInfo::InstanceNormal, 0, 0, 0, 1, {{0, 1}, {0, 0}}},  // won before: no move
        {KroPlayerInfo::InstanceNormal, 0, 1, 1, 1, {{0, 1}, {0, 0}}},  // lost
        {KroPlayerInfo::InstanceNormal, 0, 3, 0, 1, {{0, 1}, {0, 0}}},  // past the reach
        {KroPlayerInfo::InstanceNormal, 0, 1, 0, 2, {{0, 2}, {0, 0}}},
        {KroPlayerInfo::InstanceElite, 0, 0, 0, 3, {{0, 2}, {0, 1}}},
    };
    int n = 0;
    for (const Fight& f : fights) {
        SCOPED_TRACE(++n);
        service_.SendCommand(Begin(f.type, f.chapter, f.stage));
        service_.SendCommand(End(f.winner, 2));
        ++ends;
        ASSERT_TRUE(PumpUntil([&] { return recorder_.Count(E::EventTypePVEEndStory) == ends; }));
        // In half of the rows no new record is expected, so there is nothing to wait for; pumping
        // on lets a surplus one show up before the count is compared.
        PumpFor(50);
        ASSERT_EQ(records(), f.records);
        // Both kinds are checked after every fight, so a win that moved the other kind's reach
        // would be seen.
        for (int kind = 0; kind < 2; ++kind) {
            EXPECT_EQ(cache.progressChapter[kind], f.reach[kind][0]) << "kind " << kind;
            EXPECT_EQ(cache.progressSection[kind], f.reach[kind][1]) << "kind " << kind;
        }
    }
}

// All requests go out in one batch and only the guide save, sent last, is awaited. The checks
// after it rely on the earlier answers having arrived by then, so new requests belong before it.
TEST_F(ServiceTest, SweepsBoxesTriesAndGuideSavesAreAnswered) {
    LogIn();
    std::vector<size_t> rounds;
    std::vector<uint32_t> gold;
    std::vector<std::vector<KroMailAttachment>> boxRewards;
    std::vector<std::pair<int, uint32_t>> bought;
    recorder_.onEvent = [&](KroNetworkServiceEvent& e) {
        // Refusals are left out of the collected lists but still counted by the recorder. That is
        // why two sweep events go with one entry in rounds, and two box events with one set of
        // rewards.
        if (e.result != 0) return;
        if (e.type == E::EventTypePVEMopUp) {
            // The cast is unchecked and rests on the event type just tested, so each branch must
            // name the class raised under that type.
            auto& reply = static_cast<KroPVEMopUpEvent&>(e);
            rounds.push_back(reply.rounds.size());
            for (const KroPveMopUpItem& r : reply.rounds) gold.push_back(r.gold);
        } else if (e.type == E::EventTypePVEAcceptTrophy) {
            boxRewards.push_back(static_cast<KroPVEAcceptTrophyEvent&>(e).rewards);
        } else if (e.type == E::EventTypeBuyPveCount) {
            auto& reply = static_cast<KroBuyPveCountEvent&>(e);
            bought.emplace_back(reply.tries, reply.buyCount);
        }
    };
    service_.SendCommand(Sweep(0, 0, 1, 3));
    service_.SendCommand(Sweep(0, 0, 0, 11));  // more than ten: refused
    service_.SendCommand(tw::Ref<KroGameServerCommand>(new KroGameServerPveAcceptTrophyCommand(0, 0, 2)));
    service_.SendCommand(tw::Ref<KroGameServerCommand>(new KroGameServerPveAcceptTrophyCommand(0, 0, 2)));
    service_.SendCommand(tw::Ref<KroGameServerCommand>(new KroGameServerBuyBattileCount(1, 0, 0)));
    service_.SendCommand(tw::Ref<KroGameServerCommand>(new KroGameServerBuyBattileCount(1, 0, 0)));
    service_.SendCommand(tw::Ref<KroGameServerCommand>(new KroGameServerUpdateNewhandGuide(33)));
    ASSERT_TRUE(PumpUntil([&] { return recorder_.Count(E::EventTypeUpdateNewhandGuide) == 1; }));

    EXPECT_EQ(rounds, std::vector<size_t>{3});
    // Three sweeps give three rounds in one reply, each with its own gold of 300 rather than a
    // total.
    EXPECT_EQ(gold, (std::vector<uint32_t>{300, 300, 300}));
    EXPECT_EQ(recorder_.Count(E::EventTypePVEMopUp), 2);
    ASSERT_EQ(boxRewards.size(), 1u) << "a box is claimed once";
    ASSERT_EQ(boxRewards[0].size(), 2u);
    EXPECT_EQ(boxRewards[0][0].kind, KroPlayerItemTypeGold);
    EXPECT_EQ(boxRewards[0][1].id, 202u);
    EXPECT_EQ(recorder_.Count(E::EventTypePVEAcceptTrophy), 2);
    // Both purchases succeed and each answer gives 3 tries, while buyCount rises from 40 to 60.
    EXPECT_EQ(bought, (std::vector<std::pair<int, uint32_t>>{{3, 40}, {3, 60}}));
    for (const Seen& s : recorder_.events) {
        if (s.type == E::EventTypeUpdateNewhandGuide) {
            EXPECT_EQ(s.result, 0);
        }
    }
    // The sweep request carries type (u8), chapter and stage (u32, big-endian) and count (u8).
    auto sent = ReceivedOf(0x066);
    // Two requests arrived, so the sweep of eleven was sent by the client and turned down by the
    // server. The first payload reads as type 0, chapter 0 in four bytes, stage 1 in four bytes
    // and count 3, ten bytes in all.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].payload, (gs::Bytes{0, 0, 0, 0, 0, 0, 0, 0, 1, 3}));
}

}  // namespace
}  // namespace kro_test
