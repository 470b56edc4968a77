// The end report on the wire: written in the protocol's layout (read back with the server's own
// reader), the same bytes again on a retry, and the server's re-play of a reported battle.
#include <gtest/gtest.h>

#include "Classes/battle/controller/StarConditions.h"
#include "Classes/battle/controller/runner/HeadlessBattleRunner.h"
#include "Classes/battle/net/BattleEndRequest.h"
#include "Classes/data/SectionPass.h"
#include "platform/engine/armature/ArmatureDataManager.h"
#include "tests/Classes/battle/controller/ControllerFixture.h"
#include "tests/support/SampleFighterArmature.h"
#include "tools/gameserver/BattleCheck.h"

namespace {

// Reads eight bytes from at with the highest byte first, so bytes ending in 1, 2 after six zeros
// give 0x0102, or 258. A body too short makes b.at throw, which fails the test instead of reading
// past the end.
uint64_t u64At(const std::vector<uint8_t>& b, size_t at) {
    uint64_t v = 0;
    for (size_t i = 0; i < 8; ++i) v = (v << 8) | b.at(at + i);
    return v;
}

// A campaign report keeps its offsets per wave, here two waves of unequal length, so a writer that
// ran the waves together would be noticed. The enemy entry with a 0 checks that such an entry is
// sent and not skipped.
PveEndReport storyReport() {
    PveEndReport r;
    r.pveMode = PveCampaign;
    r.winner = 0;
    r.stars = 2;
    r.waveOffsets = {{0, 2, 1}, {3}};
    r.totalDamage = 4321;
    r.enemyLine = {{2, 0}, {7, 15}};
    return r;
}

// A tour report fills other fields than the campaign one: the winner's side, a side for each
// action, one flat list of offsets and the deck. Side 1 wins here, so a winner left at 0 would
// show.
PveEndReport tourReport() {
    PveEndReport r;
    r.pveMode = PveTour;
    r.winner = 1;
    r.actionPower[0] = 2500;
    r.actionPower[1] = 4000;
    r.winnerSide = {{2, 900}, {9, 40}};
    r.sides = {0, 1, 0};
    r.offsets = {1, 0, 4};
    r.deck = {3001, 3002, 3003};
    return r;
}

TEST(EndRequest, TheReportsGoOutInTheProtocolsLayoutWithTheBattlesContent) {
    // Milliseconds, and too large for 32 bits, so a stamp cut to four bytes would fail the checks
    // below.
    const int64_t now = 1700000000123;
    struct Case {
        const char* name;
        PveEndReport report;
        uint8_t instanceType;
        uint32_t sectionSent;  // the world boss sends its id and 0
    } cases[] = {
        {"stage", storyReport(), 0, 6},
        {"world boss", storyReport(), BattleEndIds::kWorldBoss, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BattleEndIds ids;
        ids.instanceType = c.instanceType;
        ids.chapter = 5;
        ids.section = 6;
        // Bits are set in both the highest and the lowest byte, so a key that loses half its width
        // or has its bytes turned round does not compare equal.
        ids.battleKey = 0x5700000000000001ull;
        BattleEndRequest req = writeBattleEndRequest(c.report, ids, now);
        EXPECT_EQ(0x064, req.requestCode);
        EXPECT_EQ(0x065, req.responseCode);
        gs::ReportedBattle read;
        ASSERT_TRUE(gs::ReadEndStory(req.body, &read));
        EXPECT_EQ(c.instanceType, req.body[0]);
        // The time, section and second stamp are checked at fixed places in the raw body. A reader
        // and writer that shifted together would still agree with each other, but not with these
        // offsets.
        EXPECT_EQ(static_cast<uint64_t>(now), u64At(req.body, 1));
        EXPECT_EQ(c.sectionSent,
                  (uint32_t{req.body[13]} << 24) | (req.body[14] << 16) | (req.body[15] << 8) | req.body[16]);
        EXPECT_EQ(static_cast<uint64_t>(now), u64At(req.body, 26)) << "both stamps are the report's time";
        EXPECT_EQ(0, read.winner);
        EXPECT_EQ(2, read.stars);
        EXPECT_EQ(ids.battleKey, read.battleKey);
        EXPECT_EQ((std::vector<std::vector<int>>{{0, 2, 1}, {3}}), read.waveOffsets);
        EXPECT_EQ(4321u, read.total);
        EXPECT_EQ((std::vector<gs::ReportedBattle::Survivor>{{2, 0}, {7, 15}}), read.survivors);
    }

    BattleEndIds ids;
    // The two keys differ by one, so exchanging them in the body fails both the battle key check
    // and the one at byte 21.
    ids.battleKey = 0xB0;
    ids.secondKey = 0xB1;
    BattleEndRequest req = writeBattleEndRequest(tourReport(), ids, now);
    EXPECT_EQ(0x172, req.requestCode);
    EXPECT_EQ(0x173, req.responseCode);
    gs::ReportedBattle read;
    ASSERT_TRUE(gs::ReadEndBattle(req.body, &read));
    EXPECT_EQ(static_cast<uint32_t>(PveTour), read.pveMode);
    EXPECT_EQ(0xB0u, read.battleKey);
    // The tour message carries the time multiplied by 1000, while the campaign message sends it
    // unchanged: 1700000000123 becomes 1700000000123000.
    EXPECT_EQ(static_cast<uint64_t>(now) * 1000, u64At(req.body, 12)) << "microseconds";
    EXPECT_EQ(0xB1u, u64At(req.body, 21));
    EXPECT_EQ(1, read.winner);
    EXPECT_EQ(2500u, read.actionPower[0]);
    EXPECT_EQ(4000u, read.actionPower[1]);
    EXPECT_EQ((std::vector<gs::ReportedBattle::Survivor>{{2, 900}, {9, 40}}), read.survivors);
    EXPECT_EQ((std::vector<int>{0, 1, 0}), read.sides);
    // The flat list of a tour comes back as a single wave, which lets later code handle both kinds
    // of report through waveOffsets.
    EXPECT_EQ((std::vector<std::vector<int>>{{1, 0, 4}}), read.waveOffsets);
    EXPECT_EQ((std::vector<uint32_t>{3001, 3002, 3003}), read.deck);

    // A damaged body is no report: cut short, or with bytes past its end.
    std::vector<uint8_t> cut(req.body.begin(), req.body.end() - 1), longer = req.body;
    longer.push_back(0);
    EXPECT_FALSE(gs::ReadEndBattle(cut, &read));
    EXPECT_FALSE(gs::ReadEndBattle(longer, &read));
}

// Supplies a battle that can be built again and again from the same key, which the replay check
// depends on, along with the skills and the armature its fighters need.
class EndRequestBattle : public ControllerFixture {
  protected:
    static constexpr unsigned kGuard = 3002;

    void SetUp() override {
        ControllerFixture::SetUp();
        useFullBattleStats();
        // The base fixture's skills are dropped first, so the battles here depend only on the
        // three added below: one that strikes a single enemy, one on the actor itself and one that
        // strikes all enemies.
        tables.m_skills.clear();
        addSkill(kCard, SkillActive, TargetOneEnemy, {{EffectDamage, 0, 10000, 0, ValuePercent, 12000}})
            ->m_action = "attack-1";
        addSkill(kGuard, SkillActive, TargetActor, {{EffectAttrPhyDef, 0, 10000, 2, ValuePercent, 2000}})
            ->m_action = "skill-1";
        addSkill(3003, SkillActive, TargetAllEnemies, {{EffectDamage, 0, 10000, 0, ValuePercent, 6000}})
            ->m_action = "skill-1";
        std::string error;
        // Has to succeed before a battle runs, since options.armature names the armature
        // registered here.
        ASSERT_TRUE(samplepaths::registerSampleFighterArmature(&error)) << error;
        always.m_type = PassAlways;
        noneDied.m_type = PassNoneDied;
        options.armature = "battle_fighter";
        options.clock = HeadlessBattleRunner::Clock::Jump;
    }
    void TearDown() override {
        // The armature manager is a shared instance that outlives the fixture, so what SetUp
        // registered is taken out again for the tests that follow.
        eng::ArmatureDataManager::getInstance()->removeArmatureFileInfo("battle_fighter.csb");
        ControllerFixture::TearDown();
    }

    // The battle the server began under kKey: fresh fighters, the same deck and seed.
    bool begun(uint64_t key, FightSetup& s, int pveMode) {
        // An unknown key returns before s is touched. BattleCheck turns this false into its
        // UnknownBattle verdict.
        if (key != kKey) return false;
        // Starts from an empty setup on each call, because fighters that have been through a
        // battle would not give the same result again. Deck order and seed must also stay equal
        // between calls, or an honest report would differ from its replay.
        s = FightSetup();
        for (int i = 0; i < 3; ++i) s.teams[0].push_back(fighter(1));
        for (int i = 0; i < 3; ++i) s.teams[1].push_back(fighter(2, 0, 1));
        const int cards[] = {3001, 3003, 3001, 3002, 3001, 3001, 3003};
        // The seven cards repeat: 80 cards are eleven full rounds, 77 cards, and then 3001, 3003,
        // 3001.
        for (int i = 0; i < 80; ++i) s.deck.push_back(cards[i % 7]);
        s.seed = 29;
        s.pveMode = pveMode;
        // The setup keeps pointers to the fixture's own conditions, so it must not be used after
        // the fixture is gone.
        s.passConditions = {&always, &noneDied};
        return true;
    }

    static constexpr uint64_t kKey = 0x5700000000000001ull;
    SectionPass always, noneDied;
    HeadlessBattleRunner::Options options;
};

TEST_F(EndRequestBattle, ARetriedReportSendsTheSameBytesAndRestsAWonTourTeamOnce) {
    setUpBattle(2, 2, 40);
    setup.pveMode = PveTour;
    // Each reading moves this clock on by one. A report stamped again on a retry would carry 1001
    // instead of 1000 and leave the clock beyond 1001.
    int64_t clock = 1000;
    std::vector<BattleEndRequest> sent;
    BattleEndNetwork net(
        BattleEndIds{}, [&](const BattleEndRequest& r) { sent.push_back(r); }, [&] { return clock++; });
    KillFirstEnemy killer;
    killer.side = 0;
    FightController::setAutoFlag(true);
    BattlePorts ports;
    ports.network = &net;
    ports.executor = &killer;
    battle.reset(new FightController(setup, ports));
    battle->init(FightModeNormal);
    battle->start();
    // The battle stays in StateReport until its report is answered, so the one report sent by now
    // can be refused and retried below.
    ASSERT_TRUE(runUntil([&] { return battle->mainState() == StateReport; }));
    ASSERT_EQ(1u, sent.size());
    // A refusal alone sends nothing; each retryPveEnd sends one more, which makes three with the
    // first.
    battle->onPveEndAnswer(3, "busy");
    battle->retryPveEnd();
    battle->onPveEndAnswer(3, "busy");
    battle->retryPveEnd();
    ASSERT_EQ(3u, sent.size());
    EXPECT_EQ(sent[0].body, sent[1].body);
    EXPECT_EQ(sent[0].body, sent[2].body);
    EXPECT_EQ(1001, clock) << "stamped once";
    gs::ReportedBattle read;
    ASSERT_TRUE(gs::ReadEndBattle(sent[2].body, &read));
    EXPECT_EQ(0, read.winner);
    ASSERT_EQ(2u, read.survivors.size());
    // Read after both retries: if a retry changed the winning team's hit points once more, they
    // would no longer match the reported ones.
    EXPECT_EQ(static_cast<uint32_t>(battle->team(0).m_roles[0]->getCurHp()), read.survivors[0].hp);
}

TEST_F(EndRequestBattle, TheServerTakesAReportOnlyWhenItsBattlePlaysTheSameAgain) {
    struct Case {
        const char* name;
        int pveMode;
    } kinds[] = {{"story", PveCampaign}, {"tour", PveTour}};
    for (const Case& kind : kinds) {
        SCOPED_TRACE(kind.name);
        FightSetup s;
        ASSERT_TRUE(begun(kKey, s, kind.pveMode));
        BattleScript script;
        // The turns include a timeout, so the replay has to reproduce that from the report as well
        // as the chosen cards.
        script.turns = {0, 2, 1, BattleScript::kTimeOut, 3, 0, 1};
        BattleOutcome played = HeadlessBattleRunner::run(s, script, options);
        ASSERT_TRUE(played.finished);
        BattleEndIds ids;
        ids.battleKey = kKey;
        BattleEndRequest req = writeBattleEndRequest(played.report, ids, 1);
        gs::ReportedBattle reported;
        bool story = kind.pveMode == PveCampaign;
        // Each kind has its own reader, but both fill the same ReportedBattle, so one check serves
        // both.
        ASSERT_TRUE(story ? gs::ReadEndStory(req.body, &reported) : gs::ReadEndBattle(req.body, &reported));
        gs::BattleCheck check([&](uint64_t key, FightSetup& out) { return begun(key, out, kind.pveMode); },
                              options);
        // The untouched report must agree first, otherwise a Differs below would say nothing about
        // the change made.
        EXPECT_EQ(gs::BattleCheck::Agrees, check.Check(reported));

        // Each entry spoils one field. Only the last alters the key, so it is turned away before
        // any replay and gets a verdict of its own.
        struct Change {
            const char* name;
            std::function<void(gs::ReportedBattle&)> apply;
            gs::BattleCheck::Verdict verdict;
        } changes[] = {
            {"winner", [](gs::ReportedBattle& r) { r.winner = 1 - r.winner; }, gs::BattleCheck::Differs},
            {"survivor hp", [](gs::ReportedBattle& r) { r.survivors.at(0).hp += 1; },
             gs::BattleCheck::Differs},
            {"survivor missing", [](gs::ReportedBattle& r) { r.survivors.pop_back(); },
             gs::BattleCheck::Differs},
            {"first offset", [](gs::ReportedBattle& r) { r.waveOffsets.at(0).at(0) = 2; },
             gs::BattleCheck::Differs},
            {"unknown battle", [](gs::ReportedBattle& r) { r.battleKey += 1; },
             gs::BattleCheck::UnknownBattle},
        };
        for (const Change& c : changes) {
            SCOPED_TRACE(c.name);
            // Taken afresh from the honest report, so that changes do not add up and each verdict
            // belongs to one change.
            gs::ReportedBattle changed = reported;
            c.apply(changed);
            EXPECT_EQ(c.verdict, check.Check(changed));
        }
        // Stars are tried for the campaign only, as the layout test reads them back from that
        // message and not from the tour's.
        if (story) {
            gs::ReportedBattle changed = reported;
            changed.stars += 1;
            EXPECT_EQ(gs::BattleCheck::Differs, check.Check(changed)) << "stars";
        }
    }
}

}  // namespace
