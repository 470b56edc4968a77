// What a local battle reports at its end, and that a retry reports the same.
#include <gtest/gtest.h>

#include "Classes/battle/controller/StarConditions.h"
#include "ControllerFixture.h"

namespace {

// Plays short local battles up to StateReport and checks the report the controller hands to the
// network there, and again when a retry is asked for. A test fills setup, then fight() turns
// automatic play on, builds the controller with killer as its executor and runs frames until the
// state is reached. Reports pile up in network.reports, the end's first and the retry's second, so
// the two can be compared. Tests with several cases call TearDown() and SetUp() before each
// battle, to start from an empty list.
class EndReport : public ControllerFixture {
  protected:
    // The reference points into network.reports; a caller that goes on to ask for another report
    // takes a copy, as the retry test does, since a growing list may move its elements.
    const PveEndReport& fight(KillFirstEnemy& executor) {
        FightController::setAutoFlag(true);
        FightController& b = make(FightModeNormal, &executor);
        b.start();
        EXPECT_TRUE(runUntil([&] { return b.mainState() == StateReport; }));
        EXPECT_EQ(1u, network.reports.size());
        return network.reports.back();
    }
    static SectionPass pass(unsigned type, unsigned p1 = 0) {
        SectionPass c;
        c.m_type = type;
        c.m_param1 = p1;
        return c;
    }
    KillFirstEnemy killer;
};

TEST_F(EndReport, AWonStageReportsItsStarsWavesDamageAndTheEnemyLine) {
    setUpBattle(2, 2, 40);
    setup.waveCount = 2;
    setup.nextWave = [this](unsigned, CCharacterData::Team& enemies) {
        enemies.push_back(fighter(2, 0, 1));
        return true;
    };
    // Three conditions, one star each: four cards are over the limit of 3, so the flags come out
    // true, false, true and the stars add up to 2.
    SectionPass always = pass(PassAlways), fewCards = pass(PassAtMostCards, 3), noneDied = pass(PassNoneDied);
    setup.passConditions = {&always, &fewCards, &noneDied};
    killer.side = 0;
    const PveEndReport& r = fight(killer);
    EXPECT_EQ(0, r.winner);
    EXPECT_EQ(2, r.stars) << "four cards were used";
    EXPECT_TRUE(r.starFlags[0]);
    EXPECT_FALSE(r.starFlags[1]);
    EXPECT_TRUE(r.starFlags[2]);
    ASSERT_EQ(2u, r.waveOffsets.size());
    // Three entries for the first wave and one for the second make up the four cards that break
    // the limit of 3.
    EXPECT_EQ(3u, r.waveOffsets[0].size()) << "two kills and the second enemy's card";
    EXPECT_EQ(1u, r.waveOffsets[1].size());
    EXPECT_EQ(3000, r.totalDamage);
    // The line reported is the last wave's: the first wave had two enemies, but the single entry
    // is the fighter that nextWave added.
    ASSERT_EQ(1u, r.enemyLine.size());
    EXPECT_EQ((PveEndReport::Fighter{2, 0}), r.enemyLine[0]);
}

TEST_F(EndReport, NoStarsForALostBattleOrTheWorldBoss) {
    struct Case {
        bool worldBoss;
        int deck;  // an empty deck loses at once
        int winner;
    } cases[] = {{false, 0, 1}, {true, 40, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.worldBoss);
        TearDown();
        SetUp();
        setUpBattle(1, 1, c.deck);
        // This condition holds in any case, so zero stars can come only from the loss or from the
        // world boss mode.
        SectionPass always = pass(PassAlways);
        setup.passConditions = {&always};
        setup.worldBoss = c.worldBoss;
        const PveEndReport& r = fight(killer);
        EXPECT_EQ(c.winner, r.winner);
        EXPECT_EQ(0, r.stars);
    }
}

TEST_F(EndReport, ARetriedTourReportSendsTheSameAndRestsTheTeamOnce) {
    levelRow(0)->m_attrs[ProHpRe] = 100;
    setUpBattle(2, 1, 40);
    setup.pveMode = PveTour;
    setup.teams[0][0]->setCurHp(500);
    const PveEndReport first = fight(killer);
    EXPECT_EQ(0, first.winner);
    ASSERT_EQ(2u, first.winnerSide.size());
    int rested = first.winnerSide[0].hp;
    EXPECT_GT(rested, 500) << "a won tour battle heals the line once";
    EXPECT_EQ(first.offsets.size(), first.sides.size());
    EXPECT_EQ(setup.deck, first.deck);
    battle->retryPveEnd();
    ASSERT_EQ(2u, network.reports.size());
    const PveEndReport& again = network.reports[1];
    EXPECT_EQ(first.winnerSide, again.winnerSide);
    EXPECT_EQ(first.actionPower[0], again.actionPower[0]);
    EXPECT_EQ(rested, battle->team(0).m_roles[0]->getCurHp()) << "not healed twice";
}

TEST_F(EndReport, TheAnswerOpensThePopupOrOffersTheRetryOfTheSameReport) {
    struct PopupView : RecordingView {
        std::vector<EndPopup> popups;
        std::vector<std::string> retries;
        void showEndPopup(EndPopup p) override { popups.push_back(p); }
        void showEndRetry(const std::string& m) override { retries.push_back(m); }
    };
    struct Case {
        int status;
        int deck;  // 0: lost at once
        bool worldBoss;
        int popup;  // -1: the retry
    } cases[] = {{0, 40, false, IBattleView::EndWin},
                 {1, 0, false, IBattleView::EndLose},
                 {0, 40, true, IBattleView::EndWorldBoss},
                 {2, 40, false, -1},
                 {-5, 40, false, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.status << " " << c.deck << " " << c.worldBoss);
        TearDown();
        SetUp();
        setUpBattle(1, 1, c.deck);
        setup.worldBoss = c.worldBoss;
        PopupView popups;
        BattlePorts ports;
        ports.view = &popups;
        ports.network = &network;
        ports.executor = &killer;
        FightController::setAutoFlag(true);
        battle.reset(new FightController(setup, ports));
        battle->init(FightModeNormal);
        battle->start();
        ASSERT_TRUE(runUntil([&] { return battle->mainState() == StateReport; }));
        // The answer is given by hand: 0 and 1 close the battle with a popup, 2 and -5 offer the
        // retry with the text passed on unchanged.
        battle->onPveEndAnswer(c.status, "timeout");
        if (c.popup < 0) {
            EXPECT_EQ(std::vector<std::string>{"timeout"}, popups.retries);
            EXPECT_EQ(StateReport, battle->mainState()) << "the battle stays at its report";
            battle->retryPveEnd();
            ASSERT_EQ(2u, network.reports.size());
            EXPECT_EQ(network.reports[0].waveOffsets, network.reports[1].waveOffsets);
            EXPECT_EQ(network.reports[0].enemyLine, network.reports[1].enemyLine);
        } else {
            EXPECT_EQ(StateOver, battle->mainState());
            EXPECT_EQ(std::vector<IBattleView::EndPopup>{static_cast<IBattleView::EndPopup>(c.popup)},
                      popups.popups);
        }
        // The battle holds a pointer to popups, which dies with this pass of the loop, so the
        // battle has to go first.
        battle.reset();
    }
}

}  // namespace
