// What the server sends never stops a battle: a card offset off the strip, in a server replay or
// from the live opponent, is clamped onto it (the nearest card the strip can take is played), and
// a remote action is taken up in every state that waits for one.
#include <gtest/gtest.h>

#include "Classes/battle/controller/runner/HeadlessBattleRunner.h"
#include "Classes/battle/controller/skills/TimelineSkillExecutor.h"
#include "ControllerFixture.h"
#include "platform/engine/armature/ArmatureDataManager.h"
#include "tests/support/SampleFighterArmature.h"

namespace {

constexpr int kDeck = 12;
// Offsets no strip of kDeck cards holds.
const int kBadOffsets[] = {-1, kDeck, 200, 65535};

class ServerInput : public ControllerFixture {
  protected:
    void SetUp() override {
        ControllerFixture::SetUp();
        useFullBattleStats();
        std::string error;
        ASSERT_TRUE(samplepaths::registerSampleFighterArmature(&error)) << error;
        tables.m_skills.clear();
        addSkill(kCard, SkillActive, TargetOneEnemy, {{EffectDamage, 0, 10000, 0, ValuePercent, 3000}})
            ->m_action = "attack-1";
    }
    void TearDown() override {
        eng::ArmatureDataManager::getInstance()->removeArmatureFileInfo("battle_fighter.csb");
        ControllerFixture::TearDown();
    }
    static PvpAction remote(int offset) {
        PvpAction a;
        a.cardOffset = offset;
        a.cardsLeft = 3;
        return a;
    }
};

TEST_F(ServerInput, AServerReplayWithACardOffTheStripPlaysOnToItsLastTurn) {
    for (int bad : kBadOffsets) {
        SCOPED_TRACE(bad);
        setUpBattle(1, 1, kDeck);
        // Two turns a side, the second of side 0 naming a card that is not there.
        setup.serverTurns = {{0, 0, false}, {1, 0, false}, {0, bad, false}, {1, 0, false}, {0, 0, true}};
        HeadlessBattleRunner::Options options;
        options.mode = FightModeReplay;
        options.armature = "battle_fighter";
        BattleOutcome o = HeadlessBattleRunner::run(setup, BattleScript(), options);
        EXPECT_TRUE(o.finished);
        ASSERT_GE(o.waveRecords[0].size(), 3u);
        // Clamped: -1 takes the free card, the others the last card of the strip (offset 9, after
        // the two cards played before it), which uses the strip up: side 1 wins there.
        EXPECT_EQ(o.waveRecords[0][2].cardOffset, bad < 0 ? 0 : kDeck - 3);
        EXPECT_EQ(o.waveRecords[0].size(), bad < 0 ? 4u : 3u);
        if (bad >= 0) {
            EXPECT_EQ(o.winner, 1);
        }
    }
}

TEST_F(ServerInput, ALiveOpponentsCardOffTheStripIsPlayedAsTheNearestCard) {
    TimelineSkillExecutor executor;
    for (int bad : kBadOffsets) {
        SCOPED_TRACE(bad);
        setUpBattle(1, 1, kDeck);
        setup.firstSide = 1;
        FightController& b = make(FightModePvp, &executor);
        b.start();
        ASSERT_TRUE(runUntil([&] { return b.mainState() == StateAutoChoice && b.currentSide() == 1; }));
        b.onRemoteAction(remote(bad));
        ASSERT_TRUE(runUntil([&] { return b.record().size() == 1; }, 60 * 30)) << "state " << b.mainState();
        EXPECT_EQ(b.record()[0].cardOffset, bad < 0 ? 0 : kDeck - 1);
        // The action ends: the turn passes to the player, or the last card used the strip up.
        EXPECT_TRUE(runUntil(
            [&] {
                return bad < 0 ? b.mainState() == StatePlayerTurn && b.currentSide() == 0
                               : b.mainState() == StateReport;
            },
            60 * 30))
            << "state " << b.mainState();
        battle.reset();
    }
}

TEST_F(ServerInput, ARemoteActionIsTakenUpInEveryStateThatWaitsForOne) {
    struct Case {
        const char* name;
        int state;
    } cases[] = {{"player turn", StatePlayerTurn}, {"choice", StateAutoChoice}, {"roll", StateRoll}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setUpBattle(1, 1, kDeck);
        setup.firstSide = 1;
        FightController& b = make(FightModePvp);
        b.start();
        ASSERT_TRUE(runUntil([&] { return b.mainState() == StateAutoChoice; }));
        if (c.state == StatePlayerTurn) b.initMainState(StatePlayerTurn);
        if (c.state == StateRoll) b.rollActionCard(1, StateRollTake);
        ASSERT_EQ(b.mainState(), c.state);
        b.onRemoteAction(remote(2));
        // Applied at once: the strip rolls to the remote card, and that card is played.
        EXPECT_EQ(b.mainState(), StateRoll);
        ASSERT_TRUE(runUntil([&] { return b.record().size() == 1; }));
        EXPECT_EQ(b.record()[0].cardOffset, 2);
        battle.reset();
    }
    // Mid-action it waits for the next start of an action.
    setUpBattle(1, 1, kDeck);
    setup.firstSide = 1;
    FightController& b = make(FightModePvp);
    b.start();
    ASSERT_TRUE(runUntil([&] { return b.mainState() == StateAutoChoice; }));
    b.initMainState(StateCardTaken);
    b.onRemoteAction(remote(2));
    EXPECT_EQ(b.mainState(), StateCardTaken);
}

// While the link to the game server is being made again, the live player's turn does not run
// down: the turn would time out and send a card into a link that is not there.
TEST_F(ServerInput, TheLiveTurnWaitsWhileTheLinkIsBeingMade) {
    struct Linking : RecordingNetwork {
        bool connecting = true;
        bool isConnecting() const override { return connecting; }
    } link;
    setUpBattle(1, 1, kDeck);
    BattlePorts ports;
    ports.network = &link;
    battle.reset(new FightController(setup, ports));
    battle->init(FightModePvp);
    battle->start();
    FightController& b = *battle;
    ASSERT_TRUE(runUntil([&] { return b.mainState() == StatePlayerTurn; }));
    for (int i = 0; i < 40; ++i) b.updateGame(1.0f);
    EXPECT_EQ(b.mainState(), StatePlayerTurn);
    EXPECT_TRUE(link.actions.empty());
    link.connecting = false;
    for (int i = 0; i < 25 && b.mainState() == StatePlayerTurn; ++i) b.updateGame(1.0f);
    ASSERT_EQ(link.actions.size(), 1u) << "the turn ran out once the link stood";
    EXPECT_EQ(b.mainState(), StatePvpWait);
}

}  // namespace
