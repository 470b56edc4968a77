// Whole battles without a screen: the same seed and inputs give the same outcome at any frame
// rate, with the clock jumping from due event to due event, and as a replay of the own record.
#include <gtest/gtest.h>

#include "Classes/battle/controller/runner/HeadlessBattleRunner.h"
#include "Classes/battle/controller/runner/TimelineAnimator.h"
#include "Classes/battle/controller/skills/TimelineSkillExecutor.h"
#include "ControllerFixture.h"
#include "platform/engine/armature/ArmatureDataManager.h"
#include "tests/support/SampleFighterArmature.h"

namespace {

// Plays whole battles without a screen and compares their outcomes across frame rates, clocks and
// replays. run() and runInto() build fresh fighters and a deck around a seed, then hand them with
// a script of turns and the options to HeadlessBattleRunner, which fills a BattleOutcome; the
// record of a live battle can be fed back in as the input of a replay. The later tests wire a
// FightController to a timeline animator and executor themselves and advance battle and animator
// once a frame. The timelines come from the sample armature, which SetUp() has to register before
// a battle starts.
class HeadlessRunner : public ControllerFixture {
  protected:
    static constexpr unsigned kGuard = 3002;  // a card without damage

    // The base fixture goes first, so that its skills can be cleared and the three cards below are
    // the only ones. Their m_action names are what the walking test later expects: attack-1 for
    // the single target, skill-1 for the others.
    void SetUp() override {
        ControllerFixture::SetUp();
        useFullBattleStats();
        tables.m_skills.clear();
        addSkill(kCard, SkillActive, TargetOneEnemy, {{EffectDamage, 0, 10000, 0, ValuePercent, 12000}})
            ->m_action = "attack-1";
        addSkill(kGuard, SkillActive, TargetActor, {{EffectAttrPhyDef, 0, 10000, 2, ValuePercent, 2000}})
            ->m_action = "skill-1";
        addSkill(3003, SkillActive, TargetAllEnemies, {{EffectDamage, 0, 10000, 0, ValuePercent, 6000}})
            ->m_action = "skill-1";
        std::string error;
        ASSERT_TRUE(samplepaths::registerSampleFighterArmature(&error)) << error;
    }
    void TearDown() override {
        // The manager is a single shared instance, so the armature would otherwise stay for the
        // tests that follow.
        eng::ArmatureDataManager::getInstance()->removeArmatureFileInfo("battle_fighter.csb");
        ControllerFixture::TearDown();
    }

    // Fresh fighters and the same deck for each run.
    FightSetup freshSetup(int64_t seed) {
        FightSetup s;
        // New fighters for each run: a battle changes their hit points, and a second run with the
        // same objects would start from where the first ended.
        for (int i = 0; i < 3; ++i) s.teams[0].push_back(fighter(1));
        for (int i = 0; i < 3; ++i) s.teams[1].push_back(fighter(2, 0, 1));
        // The deck repeats these seven: 80 cards are eleven rounds and the first three again, so
        // card 3002 turns up once in seven.
        const int cards[] = {3001, 3003, 3001, 3002, 3001, 3001, 3003};
        for (int i = 0; i < 80; ++i) s.deck.push_back(cards[i % 7]);
        s.seed = seed;
        return s;
    }

    BattleOutcome run(int64_t seed, const BattleScript& script, HeadlessBattleRunner::Options options,
                      std::vector<FightData>* record = nullptr, int pveMode = PveCampaign) {
        BattleOutcome out;
        runInto(out, seed, script, options, record, pveMode);
        return out;
    }
    // Fills the caller's outcome instead of a new one, which lets a test play battle after battle
    // into the same object. The options come by value, so naming the armature here does not touch
    // the caller's.
    void runInto(BattleOutcome& out, int64_t seed, const BattleScript& script,
                 HeadlessBattleRunner::Options options, std::vector<FightData>* record = nullptr,
                 int pveMode = PveCampaign) {
        FightSetup s = freshSetup(seed);
        // The record serves both ways: a live battle writes its turns into it, and
        // FightModeReplaySelf reads them back from it.
        s.ownRecord = record;
        s.pveMode = pveMode;
        options.armature = "battle_fighter";
        HeadlessBattleRunner::run(s, script, options, out);
    }
};

// One outcome for battle after battle (as a caller playing many keeps it): each battle's outcome
// is its own alone, a battle without an end report after one with it included.
TEST_F(HeadlessRunner, AnOutcomeFilledAgainHoldsOnlyTheLastBattle) {
    BattleScript script;
    script.turns = {1, 0, 2, 0, 1};
    std::vector<FightData> record;
    HeadlessBattleRunner::Options live, replay;
    replay.mode = FightModeReplaySelf;
    replay.clock = HeadlessBattleRunner::Clock::Jump;
    BattleOutcome fought = run(23, script, live, &record);
    ASSERT_TRUE(fought.finished);
    ASSERT_TRUE(fought.report.winner >= 0) << "a reported battle";
    BattleOutcome replayed = run(23, BattleScript(), replay, &record);
    ASSERT_TRUE(replayed.finished);
    ASSERT_EQ(-1, replayed.report.winner) << "a replay reports nothing";
    BattleOutcome other = run(11, BattleScript(), live);
    auto sameReport = [](const PveEndReport& a, const PveEndReport& b) {
        return a.pveMode == b.pveMode && a.winner == b.winner && a.stars == b.stars &&
               a.waveOffsets == b.waveOffsets && a.totalDamage == b.totalDamage &&
               a.enemyLine == b.enemyLine && a.winnerSide == b.winnerSide && a.sides == b.sides &&
               a.offsets == b.offsets && a.deck == b.deck;
    };
    // One object takes all four battles and is not cleared in between, so a value left from the
    // last battle shows up as a difference.
    BattleOutcome kept;
    // The repeated live battle writes here, so that record stays as the first one left it for the
    // replay that follows.
    std::vector<FightData> again;
    // alone points at the outcome of the same battle played into a fresh object. The order
    // matters: the replay, which leaves report.winner at -1, comes right after a battle that
    // filled the report.
    const struct {
        const char* name;
        const BattleOutcome* alone;
        int64_t seed;
        const BattleScript* script;
        const HeadlessBattleRunner::Options* options;
        std::vector<FightData>* record;
    } battles[] = {{"fought", &fought, 23, &script, &live, &again},
                   {"replayed", &replayed, 23, nullptr, &replay, &record},
                   {"another", &other, 11, nullptr, &live, nullptr},
                   {"fought again", &fought, 23, &script, &live, nullptr}};
    const BattleScript none;
    for (const auto& b : battles) {
        SCOPED_TRACE(b.name);
        runInto(kept, b.seed, b.script ? *b.script : none, *b.options, b.record);
        EXPECT_TRUE(kept == *b.alone);
        // Frames are checked apart, since == does not cover them: the frame rate test below finds
        // outcomes equal whose frame counts differ widely.
        EXPECT_EQ(kept.frames, b.alone->frames);
        EXPECT_EQ(kept.hp[0], b.alone->hp[0]);
        EXPECT_EQ(kept.hp[1], b.alone->hp[1]);
        EXPECT_TRUE(sameReport(kept.report, b.alone->report));
    }
}

TEST_F(HeadlessRunner, ABattleEndsTheSameAtEveryFrameRateAndWithTheClockJumping) {
    BattleScript script;
    // kTimeOut lets one turn run to its limit, so the turn timer is among the things that must
    // agree at each frame rate; the check on seconds below relies on it.
    script.turns = {0, 2, 1, BattleScript::kTimeOut, 3, 0, 1};
    HeadlessBattleRunner::Options options;
    BattleOutcome reference = run(11, script, options);
    ASSERT_TRUE(reference.finished);
    EXPECT_GE(reference.winner, 0);
    EXPECT_GT(reference.drawCount, 20);
    EXPECT_GT(reference.seconds, 20.0) << "one turn timed out";
    struct Case {
        const char* name;
        HeadlessBattleRunner::Clock clock;
        float frame;
        float jitter;
    } cases[] = {{"1/30", HeadlessBattleRunner::Clock::Frames, 1.0f / 30, 0},
                 {"jittered", HeadlessBattleRunner::Clock::Frames, 1.0f / 60, 0.6f},
                 {"jumping", HeadlessBattleRunner::Clock::Jump, 1.0f / 60, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        options.clock = c.clock;
        options.frameSeconds = c.frame;
        options.jitter = c.jitter;
        BattleOutcome o = run(11, script, options);
        EXPECT_TRUE(o == reference);
        EXPECT_EQ(reference.traceHash, o.traceHash);
        EXPECT_EQ(reference.hp[1], o.hp[1]);
        if (c.clock == HeadlessBattleRunner::Clock::Jump) {
            EXPECT_LT(o.frames * 4, reference.frames);
        }
    }
    BattleOutcome other = run(12, script, HeadlessBattleRunner::Options());
    EXPECT_NE(reference.traceHash, other.traceHash) << "another seed draws otherwise";
}

// Automatic play needs no turns in the script. The frame count is tied to the battle time: 100 s
// at double speed are 50 s of frames, 3000 at 60 a second, with 5 percent, or 150, allowed either
// way.
TEST_F(HeadlessRunner, AutomaticPlayRunsAtDoubleSpeedToTheSameEnd) {
    BattleScript script;
    script.automatic = true;
    HeadlessBattleRunner::Options options;
    BattleOutcome frames = run(5, script, options);
    ASSERT_TRUE(frames.finished);
    options.clock = HeadlessBattleRunner::Clock::Jump;
    BattleOutcome jump = run(5, script, options);
    EXPECT_TRUE(frames == jump);
    // Twice the battle time per frame: about half the frames of the same battle at scale 1.
    EXPECT_NEAR(frames.seconds / 2.0 * 60.0, frames.frames, frames.frames * 0.05);
}

TEST_F(HeadlessRunner, TheOwnRecordReplaysToTheSameEnd) {
    // A won tour battle rests its line as it ends: the replay of its record ends rested too.
    levelRow(0)->m_attrs[ProHpRe] = 100;
    for (int pveMode : {static_cast<int>(PveCampaign), static_cast<int>(PveTour)}) {
        SCOPED_TRACE(pveMode);
        BattleScript script;
        script.turns = {1, 0, 2, 0, 1};
        std::vector<FightData> record;
        HeadlessBattleRunner::Options live;
        BattleOutcome fought = run(23, script, live, &record, pveMode);
        ASSERT_TRUE(fought.finished);
        ASSERT_FALSE(record.empty());
        ASSERT_EQ(0, fought.winner);
        HeadlessBattleRunner::Options replay;
        replay.mode = FightModeReplaySelf;
        replay.clock = HeadlessBattleRunner::Clock::Jump;
        // The script is empty: the turns come from record alone, and the seed has to be the live
        // battle's for the rest to repeat.
        BattleOutcome replayed = run(23, BattleScript(), replay, &record, pveMode);
        EXPECT_TRUE(replayed.finished);
        EXPECT_EQ(fought.winner, replayed.winner);
        EXPECT_EQ(fought.hp[0], replayed.hp[0]);
        EXPECT_EQ(fought.hp[1], replayed.hp[1]);
        EXPECT_EQ(fought.drawCount, replayed.drawCount);
        EXPECT_EQ(fought.traceHash, replayed.traceHash);
    }
}

TEST_F(HeadlessRunner, HurtEntriesApplyTheirSharesAndTheLastOneTheRest) {
    // Shares are percent of the total, rounded down, and the end entry takes what is left. For 999
    // the first 50 gives 499 and the end 999 - 499 = 500; for 1000 twice 300 go and 400 remain; a
    // lone end entry of 7 takes all 7.
    struct Case {
        int total;
        std::vector<int> shares;  // the last entry is the one marked as the end
        std::vector<int> applied;
    } cases[] = {{1000, {30, 30, 0}, {300, 300, 400}}, {999, {50, 0}, {499, 500}}, {7, {0}, {7}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        tw::Ref<CCharacterData> attacker = fighter(1);
        tw::Ref<CCharacterData> target = fighter(2, 0, 1);
        target->m_maxHp = 100000;
        target->setCurHp(100000);
        target->setHurtValue(c.total);
        target->m_bHit = true;
        attacker->m_targets = {target.Get()};
        for (size_t i = 0; i < c.shares.size(); ++i) {
            int before = target->getCurHp();
            TimelineSkillExecutor::doHurt(attacker.Get(), c.shares[i], i + 1 == c.shares.size());
            EXPECT_EQ(c.applied[i], before - target->getCurHp()) << "entry " << i;
        }
    }
}

}  // namespace

namespace {

TEST_F(HeadlessRunner, AServerRecordOfTheBattleReplaysToTheSameEnd) {
    BattleScript script;
    script.turns = {2, 0, 1, 1, 0, 3};
    std::vector<FightData> record;
    BattleOutcome fought = run(31, script, HeadlessBattleRunner::Options(), &record);
    ASSERT_TRUE(fought.finished);
    FightSetup s = freshSetup(31);
    for (const FightData& d : record) s.serverTurns.push_back(ReplayTurn{d.side, d.cardOffset, false});
    s.serverTurns.push_back(ReplayTurn{0, 0, true});
    HeadlessBattleRunner::Options replay;
    replay.mode = FightModeReplay;
    replay.armature = "battle_fighter";
    // runInto() is not used, because it builds its own setup and has no place for serverTurns; the
    // armature is named by hand for that reason.
    BattleOutcome replayed = HeadlessBattleRunner::run(s, BattleScript(), replay);
    EXPECT_TRUE(replayed.finished);
    EXPECT_EQ(fought.winner, replayed.winner);
    EXPECT_EQ(fought.hp[0], replayed.hp[0]);
    EXPECT_EQ(fought.hp[1], replayed.hp[1]);
    EXPECT_EQ(fought.traceHash, replayed.traceHash);
    EXPECT_EQ(fought.waveRecords[0], replayed.waveRecords[0])
        << "the same fighters acted with the same cards";
}

}  // namespace

namespace {

// Records the movements each fighter starts, playing them from the timelines.
class RecordingAnimator : public TimelineAnimator {
  public:
    RecordingAnimator()
        : TimelineAnimator([](const CCharacterData*) { return std::string("battle_fighter"); }) {}
    std::vector<std::pair<CCharacterData*, std::string>> played;
    // The base class plays first and its answer decides: a movement it refuses is not noted. Idle,
    // selection, entrance and win movements are left out, so the list holds what belongs to the
    // attack.
    bool play(CCharacterData* f, FighterMovement code, int loop) override {
        bool ok = TimelineAnimator::play(f, code, loop);
        const std::string& m = movementName(code);
        if (ok && m != "normal" && m != "select-1" && m != "select-2" && m != "goin-1-1" && m != "win")
            played.emplace_back(f, m);
        return ok;
    }
};

TEST_F(HeadlessRunner, ASingleTargetAttackWalksUpAndBackAndCountsItsKillOnTheWayBack) {
    // A single target card has the fighter walk up, strike and walk back, hence move twice; the
    // card on all enemies is played where the fighter stands.
    struct Case {
        unsigned card;
        std::vector<std::string> movements;
    } cases[] = {{kCard, {"move", "attack-1", "move"}}, {3003, {"skill-1"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.card);
        FightSetup s = freshSetup(3);
        s.deck.assign(10, static_cast<int>(c.card));
        for (const tw::Ref<CCharacterData>& e : s.teams[1]) e->setCurHp(1);
        RecordingAnimator animator;
        TimelineSkillExecutor executor;
        BattlePorts ports;
        ports.animator = &animator;
        ports.executor = &executor;
        FightController::setAutoFlag(true);
        FightController b(s, ports);
        // The lambdas hold a reference to b, so the sinks can be set only once it exists, and they
        // have to be in place before start() sets movements going.
        animator.setSinks([&b](CCharacterData* f, const std::string& p) { b.onFrameEvent(f, p); },
                          [&b](CCharacterData* f, FighterMovement m) { b.onMovementComplete(f, m); });
        b.init(FightModeNormal);
        b.start();
        CCharacterData* a0 = b.team(0).m_roles[0];
        for (int i = 0; i < 2000 && b.currentSide() == 0; ++i) {
            b.updateGame(1.0f / 60);
            animator.advance(1.0f / 60);
        }
        std::vector<std::string> mine;
        for (auto& p : animator.played)
            if (p.first == a0) mine.push_back(p.second);
        EXPECT_EQ(c.movements, mine);
        EXPECT_GE(a0->m_kills, 1);
        EXPECT_EQ(RolesActionIdle, a0->m_state);
        FightController::setAutoFlag(false);
    }
}

// Records when each skill starts and when each fighter sets off, on the battle's own clock.
struct SetOffTimes : TimelineAnimator, TimelineSkillExecutor {
    SetOffTimes() : TimelineAnimator([](const CCharacterData*) { return std::string("battle_fighter"); }) {}
    double now = 0;
    std::vector<std::pair<CCharacterData*, double>> starts, moves;
    // A move is noted only while a start is waiting for one, so the walk up is taken and the walk
    // back, with the counts equal again, is not.
    bool play(CCharacterData* f, FighterMovement m, int loop) override {
        bool ok = TimelineAnimator::play(f, m, loop);
        if (ok && movementName(m) == "move" && f->m_side == 0 && moves.size() < starts.size())
            moves.emplace_back(f, now);
        return ok;
    }
    void startDoingSkill(FightController& b, CCharacterData* actor, int skillId) override {
        // Noted before the base class runs, which may start the walk at once: play() would
        // otherwise find no start waiting and drop the move.
        if (actor->m_side == 0) starts.emplace_back(actor, now);
        TimelineSkillExecutor::startDoingSkill(b, actor, skillId);
    }
};

TEST_F(HeadlessRunner, AStrengthenedCardIsShownForAThirdOfASecondBeforeTheFighterSetsOff) {
    const unsigned kBoost = 401;  // strengthens the plain attack card
    addSkill(kBoost, SkillCardBoost, 0, {{EffectDamage, 0, 100, 0, ValuePercent, 500}}, {kCard});
    auto boosted = [this](int64_t seed, bool boost) {
        FightSetup s = freshSetup(seed);
        s.deck.assign(60, static_cast<int>(kCard));
        if (boost)
            for (const tw::Ref<CCharacterData>& f : s.teams[0]) {
                f->m_skillIds[0] = kBoost;
                f->keysChanged();
            }
        return s;
    };
    const float frame = 1.0f / 60;
    for (bool boost : {false, true}) {
        SCOPED_TRACE(boost ? "strengthened" : "plain");
        FightSetup s = boosted(5, boost);
        SetOffTimes times;
        BattlePorts ports;
        ports.animator = &times;
        ports.executor = &times;
        FightController::setAutoFlag(true);
        FightController b(s, ports);
        times.setSinks([&b](CCharacterData* f, const std::string& p) { b.onFrameEvent(f, p); },
                       [&b](CCharacterData* f, FighterMovement m) { b.onMovementComplete(f, m); });
        b.init(FightModeNormal);
        b.start();
        for (int i = 0; i < 3000 && times.moves.size() < 2; ++i) {
            b.updateGame(frame);
            times.advance(frame);
            // The clock moves on last, so a start and a move within the same frame bear the same
            // time and a plain card's wait is exactly 0.
            times.now += frame;
        }
        // Cleared before the ASSERT, which may leave the test early and would keep the static flag
        // on.
        FightController::setAutoFlag(false);
        ASSERT_EQ(times.moves.size(), 2u);
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(times.moves[i].first, times.starts[i].first);
            double wait = times.moves[i].second - times.starts[i].second;
            // With a third of a second and frames of 1/60, the wait must lie between 0.333 and
            // 0.35 s: not short, and at most one frame late. The 1e-4 takes up the rounding of the
            // summed times.
            if (boost) {
                EXPECT_GE(wait, TimelineSkillExecutor::kStrengthenSeconds - 1e-4);
                EXPECT_LT(wait, TimelineSkillExecutor::kStrengthenSeconds + frame + 1e-4);
            } else {
                EXPECT_LT(wait, 1e-9) << "a plain card sets off at once";
            }
        }
    }
    // The pause is a due event of the jumping clock: both clocks end the same.
    BattleScript script;
    script.automatic = true;
    HeadlessBattleRunner::Options options;
    options.armature = "battle_fighter";
    FightSetup byFrames = boosted(7, true);
    BattleOutcome frames = HeadlessBattleRunner::run(byFrames, script, options);
    options.clock = HeadlessBattleRunner::Clock::Jump;
    FightSetup byJumps = boosted(7, true);
    BattleOutcome jumps = HeadlessBattleRunner::run(byJumps, script, options);
    ASSERT_TRUE(frames.finished);
    EXPECT_TRUE(frames == jumps);
    EXPECT_LT(jumps.frames, frames.frames / 3);
}

}  // namespace
