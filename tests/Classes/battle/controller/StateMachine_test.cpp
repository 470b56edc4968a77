// The opening sequence, the timers of the states, pause, automatic play and the own replay.
#include <gtest/gtest.h>

#include <cmath>

#include "ControllerFixture.h"

namespace {

using StateMachine = ControllerFixture;

TEST_F(StateMachine, ABossLengthensTheBannerAndTheVictoryPose) {
    struct Case {
        unsigned enemyHero;
        float banner, pose;
    } cases[] = {{2, 2.5f, 1.0f}, {500, 4.0f, 2.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.enemyHero);
        TearDown();
        SetUp();
        setUpBattle(1, 1, 0, c.enemyHero);
        FightController& b = make();
        b.start();
        EXPECT_EQ(StateRoundBanner, b.mainState());
        EXPECT_FLOAT_EQ(c.banner, b.timer());
        EXPECT_EQ(c.enemyHero >= 500, b.hasBoss());
        // An empty deck ends the battle at the first action.
        ASSERT_TRUE(runUntil([&] { return b.mainState() == StateVictoryPose; }));
        EXPECT_FLOAT_EQ(c.pose, b.timer());
        EXPECT_EQ(1, b.winner());
    }
}

// A fighter the set-up still holds when its battle is gone reads its attributes without the
// battle's sides (they went with it).
TEST_F(StateMachine, AFighterHeldPastItsBattleNoLongerPointsAtItsSides) {
    setUpBattle(2, 1, 0);
    tw::Ref<CCharacterData> held = setup.teams[0][0];
    make().start();
    EXPECT_NE(nullptr, held->m_team);
    const int during = held->getPhyAttack(CCharacterData::RGN_BATTLE);
    battle.reset();
    EXPECT_EQ(nullptr, held->m_team);
    EXPECT_EQ(during, held->getPhyAttack(CCharacterData::RGN_BATTLE));
}

TEST_F(StateMachine, ASideWithoutFightersEndsTheBattleAtSetUp) {
    struct Case {
        int own, enemies, winner;
    } cases[] = {{1, 0, 0}, {0, 2, 1}, {0, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.own << " against " << c.enemies);
        TearDown();
        SetUp();
        setUpBattle(c.own, c.enemies, 10);
        FightController& b = make();
        b.start();
        EXPECT_EQ(StateVictoryPose, b.mainState());
        EXPECT_EQ(c.winner, b.winner());
        ASSERT_TRUE(runUntil([&] { return b.mainState() == StateReport; }));
        EXPECT_EQ(1, network.pveEnds);
    }
}

TEST_F(StateMachine, TheOpeningDialogShowsOnlyOnAFirstClearWithText) {
    struct Case {
        bool cleared;
        const char* text;
        bool accepted;
        bool dialog;
    } cases[] = {{false, "wave one", true, true},
                 {true, "wave one", true, false},
                 {false, "", true, false},
                 {false, "wave one", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cleared << " '" << c.text << "' " << c.accepted);
        TearDown();
        SetUp();
        setUpBattle(1, 1, 10);
        setup.stageCleared = c.cleared;
        setup.waveDialogs = {c.text};
        view.acceptDialog = c.accepted;
        FightController& b = make();
        b.start();
        if (c.dialog || (!c.cleared && c.text[0] && !c.accepted)) {
            EXPECT_EQ(StateEntry, b.mainState());
            ASSERT_TRUE(runUntil([&] { return b.mainState() != StateEntry; }));
        }
        if (c.dialog) {
            EXPECT_EQ(StateDialog, b.mainState());
            EXPECT_EQ(std::vector<std::string>{c.text}, view.dialogs);
            for (int i = 0; i < 600; ++i) b.updateGame(1.0f / 60);
            EXPECT_EQ(StateDialog, b.mainState()) << "the dialog holds the battle until it ends";
            b.onDialogFinished();
        }
        EXPECT_EQ(StateRoundBanner, b.mainState());
    }
}

TEST_F(StateMachine, ThePauseMenuStopsEveryTimerAndClosingItResumes) {
    setUpBattle(1, 1, 10);
    FightController& b = make();
    b.start();
    ASSERT_TRUE(runUntil([&] { return b.mainState() == StatePlayerTurn; }));
    b.updateGame(1.0f);
    float left = b.timer();
    b.onPauseMenu(true);
    for (int i = 0; i < 100; ++i) b.updateGame(1.0f);
    EXPECT_EQ(StatePlayerTurn, b.mainState());
    EXPECT_FLOAT_EQ(left, b.timer());
    b.onPauseMenu(false);
    b.updateGame(1.0f);
    EXPECT_FLOAT_EQ(left - 1.0f, b.timer());
    // The application going to the background pauses the same way.
    b.onPause();
    b.updateGame(30.0f);
    EXPECT_EQ(StatePlayerTurn, b.mainState());
    b.onResume();
    b.updateGame(30.0f);
    EXPECT_EQ(StateCardTaken, b.mainState()) << "the turn timed out and the centre card is taken";
}

// A state whose timer only counts down (the round banner) holds still and announces nothing due
// while paused, and a delayed call asked for meanwhile is due before it.
TEST_F(StateMachine, ACountingStateStopsWhilePausedAndWakesForADelayedCall) {
    struct Case {
        const char* name;
        void (*hold)(FightController&);
        void (*release)(FightController&);
    } cases[] = {
        {"pause menu", [](FightController& b) { b.onPauseMenu(true); },
         [](FightController& b) { b.onPauseMenu(false); }},
        {"application paused", [](FightController& b) { b.onPause(); }, [](FightController& b) { b.onResume(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        setUpBattle(1, 1, 10);
        FightController& b = make();
        b.start();
        ASSERT_EQ(StateRoundBanner, b.mainState());
        b.updateGame(0.5f);
        const float left = b.timer();
        EXPECT_FLOAT_EQ(left, b.secondsToNextDue());
        c.hold(b);
        EXPECT_GE(b.secondsToNextDue(), FightController::kNothingDue);
        b.updateGame(left + 1.0f);
        EXPECT_EQ(StateRoundBanner, b.mainState());
        EXPECT_FLOAT_EQ(left, b.timer());
        c.release(b);
        EXPECT_FLOAT_EQ(left, b.secondsToNextDue());
        int called = 0;
        b.afterSeconds(0.25f, [&called] { ++called; });
        EXPECT_FLOAT_EQ(0.25f, b.secondsToNextDue());
        b.updateGame(0.25f);
        EXPECT_EQ(1, called);
        EXPECT_FLOAT_EQ(left - 0.25f, b.timer());
        EXPECT_FLOAT_EQ(left - 0.25f, b.secondsToNextDue());
        b.updateGame(left);
        EXPECT_NE(StateRoundBanner, b.mainState()) << "the banner ran out";
    }
}

// A card whose action never ends: only a local battle's guard ends it; a replay waits for ever and
// has nothing due.
TEST_F(StateMachine, OnlyALocalBattleGuardsAPlayedCard) {
    struct NeverEnds : ISkillExecutor {
        void startDoingSkill(FightController&, CCharacterData*, int) override {}
    } never;
    struct Case {
        FightSceneMode mode;
        bool guarded;
    } cases[] = {{FightModeNormal, true}, {FightModeReplay, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        TearDown();
        SetUp();
        setUpBattle(1, 1, 10);
        setup.serverTurns = {ReplayTurn{0, 0, false}, ReplayTurn{1, 0, false}};
        FightController::setAutoFlag(true);
        FightController& b = make(c.mode, &never);
        b.start();
        ASSERT_TRUE(runUntil([&] { return b.mainState() == StateCardPlayed; })) << b.mainState();
        b.updateGame(1.0f);
        ASSERT_EQ(StateCardPlayed, b.mainState());
        if (c.guarded) {
            EXPECT_FLOAT_EQ(b.timer(), b.secondsToNextDue());
            b.updateGame(b.timer());
            EXPECT_NE(StateCardPlayed, b.mainState()) << "the guard ended the action";
        } else {
            EXPECT_GE(b.secondsToNextDue(), FightController::kNothingDue);
            b.updateGame(FightController::kCardGuardSeconds * 2);
            EXPECT_EQ(StateCardPlayed, b.mainState());
        }
    }
}

TEST_F(StateMachine, BuyingAutomaticPlaySwitchesTheTurnOnlyWithTimeLeft) {
    struct Case {
        float elapsed;
        int state;
    } cases[] = {{19.5f, StatePlayerTurn}, {15.0f, StateAutoChoice}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elapsed);
        TearDown();
        SetUp();
        setUpBattle(1, 1, 10);
        FightController& b = make();
        b.start();
        ASSERT_TRUE(runUntil([&] { return b.mainState() == StatePlayerTurn; }));
        b.updateGame(c.elapsed);
        b.onAutoFightBought();
        EXPECT_TRUE(FightController::isAuto());
        EXPECT_EQ(c.state, b.mainState());
    }
}

// Kills nothing, but draws as a skill would, so that the replay must make the same draws.
class DrawingExecutor : public ISkillExecutor {
  public:
    void startDoingSkill(FightController& b, CCharacterData* actor, int) override {
        for (CCharacterData* e : b.team(1 - actor->m_side).m_roles) {
            int hurt = BattleRandom::shared().getRand(300);
            e->addHp(-hurt);
            actor->m_targets.push_back(e);
            break;
        }
        b.doActionEnd(actor, true);
    }
};

TEST_F(StateMachine, AFirstClearShowsTheUnlockedCardBeforeTheVictoryPose) {
    struct Case {
        const char* name;
        int pveMode;
        unsigned card;
        bool viewShows;
        int killer;  // the side whose cards kill
        bool unlockShown;
        int afterEnd;
    } cases[] = {
        {"won, shown", PveCampaign, 3004, true, 0, true, StateCardUnlock},
        {"won, no effect to show", PveCampaign, 3004, false, 0, true, StateVictoryPose},
        {"won, nothing unlocked", PveCampaign, 0, true, 0, false, StateVictoryPose},
        {"a tour battle", PveTour, 3004, true, 0, false, StateVictoryPose},
        {"lost", PveCampaign, 3004, true, 1, false, StateVictoryPose},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        setUpBattle(1, 1, 10);
        setup.pveMode = c.pveMode;
        setup.unlockedCard = c.card;
        view.acceptUnlock = c.viewShows;
        KillFirstEnemy kill;
        kill.side = c.killer;
        FightController& b = make(FightModeNormal, &kill);
        b.start();
        ASSERT_TRUE(runUntil([&] { return b.winner() >= 0; }));
        EXPECT_EQ(b.winner(), c.killer);
        EXPECT_EQ(b.mainState(), c.afterEnd);
        EXPECT_EQ(view.unlocks, c.unlockShown ? std::vector<unsigned>{c.card} : std::vector<unsigned>{});
        if (c.afterEnd != StateCardUnlock) continue;
        runUntil([] { return false; }, 600);
        EXPECT_EQ(b.mainState(), StateCardUnlock) << "waits for the reward's confirmation";
        b.onCardRewardClosed();
        EXPECT_EQ(b.mainState(), StateVictoryPose);
        ASSERT_TRUE(runUntil([&] { return network.pveEnds == 1; }));
    }
}

TEST_F(StateMachine, ATurnRunningOutWhileTheStripIsHeldPlaysTheReleasedCard) {
    for (bool touching : {false, true}) {
        SCOPED_TRACE(touching ? "held" : "not held");
        TearDown();
        SetUp();
        setUpBattle(2, 2, 20);
        view.touching = touching;
        FightController& b = make();
        b.start();
        ASSERT_TRUE(runUntil([&] { return b.mainState() == StatePlayerTurn; }));
        ASSERT_TRUE(runUntil([&] { return view.entered(StateCardPlayed); }));
        EXPECT_EQ(view.entered(StateCardReleased), touching);
        EXPECT_TRUE(view.entered(StateCardTaken));
    }
}

// The turn clock shows the seconds left rounded up: a whole second shows as itself, a part of one
// as the next, until the turn runs out.
TEST_F(StateMachine, TheTurnClockShowsTheSecondsLeftRoundedUp) {
    setUpBattle(2, 2, 20);
    FightController& b = make();
    b.start();
    ASSERT_TRUE(runUntil([&] { return b.mainState() == StatePlayerTurn; }));
    const float step = 0.25f;  // sums of quarters stay exact
    std::vector<int> expected;
    view.times.clear();
    for (float left = FightController::kTurnSeconds; left > 0; left -= step) {
        expected.push_back(static_cast<int>(std::ceil(left)));
        b.updateGame(step);
    }
    EXPECT_NE(b.mainState(), StatePlayerTurn);
    ASSERT_GE(view.times.size(), expected.size());
    view.times.resize(expected.size());
    EXPECT_EQ(view.times, expected);
}

TEST_F(StateMachine, TheOwnReplayPlaysTheRecordedOffsetsAndEndsAlike) {
    levelRow(0)->m_attrs[ProActionSt] = 2000;
    levelRow(0)->m_attrs[ProActionMax] = 9000;
    levelRow(0)->m_attrs[ProActionRe] = 1000;
    DrawingExecutor drawing;
    struct Run {
        int winner;
        int draws;
        std::vector<int> hp;
    };
    auto run = [&](FightSceneMode mode, const std::vector<int>& choices) {
        setup.teams[0].clear();
        setup.teams[1].clear();
        setup.deck.clear();
        setUpBattle(3, 3, 60);
        for (size_t i = 0; i < setup.deck.size(); ++i) setup.deck[i] = static_cast<int>(kCard + i % 7);
        rnd().setSeed(77, false);
        FightController& b = make(mode, &drawing);
        b.start();
        size_t turn = 0;
        runUntil([&] {
            if (b.mainState() == StatePlayerTurn) b.playCard(choices[turn++ % choices.size()]);
            return b.mainState() == StateReport || b.mainState() == StateOver;
        });
        Run r{b.winner(), rnd().getRandCount(), {}};
        for (int s = 0; s < 2; ++s)
            for (CCharacterData* f : b.team(s).m_roles) r.hp.push_back(f->getCurHp());
        return r;
    };
    for (unsigned id = kCard + 1; id < kCard + 7; ++id) addSkill(id, SkillActive, TargetOneEnemy, {});
    Run fought = run(FightModeNormal, {2, 0, 1, 3});
    std::vector<FightData> record = ownRecord;
    ASSERT_GT(record.size(), 6u);
    bool offsets = false;
    for (const FightData& d : record) offsets = offsets || (d.side == 0 && d.cardOffset > 0);
    EXPECT_TRUE(offsets);

    Run replayed = run(FightModeReplaySelf, {0});
    EXPECT_EQ(record, ownRecord) << "the replay keeps the record it replays";
    EXPECT_EQ(fought.winner, replayed.winner);
    EXPECT_EQ(fought.draws, replayed.draws);
    EXPECT_EQ(fought.hp, replayed.hp);
    EXPECT_EQ(record, battle->waveRecord(0));
}

// A view says once what it watches: one watching a few states hears each of their entries, in
// the order a view watching all hears them; one without a clock is never shown the time. The
// battle plays alike.
TEST_F(StateMachine, AViewHearsOnlyWhatItWatches) {
    KillFirstEnemy killing;
    auto run = [&](uint32_t watched, bool clock) {
        setup.teams[0].clear();
        setup.teams[1].clear();
        setUpBattle(3, 3, 30);
        view = RecordingView();
        view.watched = watched;
        view.clock = clock;
        FightController& b = make(FightModeNormal, &killing);
        b.start();
        runUntil([&] {
            if (b.mainState() == StatePlayerTurn) b.playCard(0);
            return b.mainState() == StateReport || b.mainState() == StateOver;
        });
        return b.winner();
    };
    const int winner = run(~uint32_t{0}, true);
    const std::vector<int> all = view.states;
    ASSERT_TRUE(view.entered(StatePlayerTurn));
    ASSERT_FALSE(view.times.empty());
    struct Case {
        uint32_t watched;
        bool clock;
    } cases[] = {
        {1u << StatePlayerTurn | 1u << StateCardPlayed | 1u << StateVictoryPose, true},
        {0, true},
        {~uint32_t{0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.watched);
        std::vector<int> expected;
        for (int s : all)
            if ((c.watched >> s) & 1u) expected.push_back(s);
        EXPECT_EQ(winner, run(c.watched, c.clock));
        EXPECT_EQ(expected, view.states);
        EXPECT_EQ(c.clock, !view.times.empty());
    }
}

}  // namespace

namespace {

class Heartbeat : public ControllerFixture {
  protected:
    struct CountingNetwork : RecordingNetwork {
        int beats = 0;
        void sendHeartbeat() override { ++beats; }
    } counting;
    FightController& makeLive() {
        setUpBattle(1, 1, 10);
        BattlePorts ports;
        ports.network = &counting;
        battle.reset(new FightController(setup, ports));
        battle->init(FightModePvp);
        return *battle;
    }
};

TEST_F(Heartbeat, ALostAnswerDoesNotStopTheHeartbeats) {
    FightController& b = makeLive();
    b.updateGame(9.9f);
    EXPECT_EQ(0, counting.beats);
    b.updateGame(0.2f);
    EXPECT_EQ(1, counting.beats);
    EXPECT_TRUE(b.isHeartbeatOutstanding());
    b.updateGame(9.0f);
    EXPECT_EQ(1, counting.beats);
    b.updateGame(1.5f);
    EXPECT_EQ(2, counting.beats) << "no answer came: another heartbeat";
    b.onHeartbeatAnswer();
    EXPECT_FALSE(b.isHeartbeatOutstanding());
    b.updateGame(9.5f);
    EXPECT_EQ(2, counting.beats);
    // Back from the background: a heartbeat within 0.2 s.
    b.onResume();
    b.updateGame(0.21f);
    EXPECT_EQ(3, counting.beats);
    // Heartbeats are the live battle's alone.
    TearDown();
    SetUp();
    setUpBattle(1, 1, 10);
    make(FightModeNormal);
    battle->updateGame(60.0f);
    EXPECT_EQ(3, counting.beats);
}

}  // namespace
