// The live battle's side of the exchange: own actions wait for the server, remote ones queue.
#include <gtest/gtest.h>

#include "ControllerFixture.h"

namespace {

// Plays a live battle against a recording network and view, with the test acting as the server: it
// plays cards, hands in answers and remote actions, steps frames and checks state, record and
// popups. Each test calls makeLive first, as that builds the controller the frames run on.
class LiveExchange : public ControllerFixture {
  protected:
    struct ResultView : RecordingView {
        std::vector<PvpResult> shown;
        void showPvpResult(PvpResult r) override { shown.push_back(r); }
    } resultView;
    FightController& makeLive() {
        setUpBattle(1, 1, 10);
        BattlePorts ports;
        ports.view = &resultView;
        ports.network = &network;
        battle.reset(new FightController(setup, ports));
        battle->init(FightModePvp);
        battle->start();
        return *battle;
    }
    static PvpAction action(int offset, int cardsLeft, std::vector<int> cards = {}) {
        PvpAction a;
        a.cardOffset = offset;
        a.cardsLeft = cardsLeft;
        a.cards = std::move(cards);
        return a;
    }
};

TEST_F(LiveExchange, ARemoteActionArrivingMidActionWaitsForTheNextStart) {
    FightController& b = makeLive();
    ASSERT_TRUE(runUntil([&] { return b.mainState() == StatePlayerTurn; }));
    ASSERT_TRUE(b.playCard(1));
    EXPECT_EQ(StatePvpWait, b.mainState());
    ASSERT_EQ(1u, network.actions.size());
    EXPECT_EQ(std::make_pair(1, 0), network.actions[0]);
    // The opponent's next card comes before the server answered the own one.
    b.onRemoteAction(action(2, 5));
    // Two seconds of frames leave the state alone, so neither time nor the queued remote action
    // releases the wait.
    for (int i = 0; i < 120; ++i) b.updateGame(1.0f / 60);
    EXPECT_EQ(StatePvpWait, b.mainState()) << "the own card waits for the server";
    // The answer appends its two cards, 10 + 2 = 12, and sets the cards left to 8; the queued
    // action's 5 has not been applied yet.
    b.onOwnActionAnswer(0, action(0, 8, {kCard, kCard}));
    EXPECT_EQ(12u, b.deck().size());
    EXPECT_EQ(8, b.cardsLeft());
    ASSERT_TRUE(runUntil([&] { return b.record().size() == 2; }));
    // The record keeps offset 1, the card actually played, although the answer carried offset 0.
    EXPECT_EQ((FightData{0, 0, 1}), b.record()[0]);
    EXPECT_EQ((FightData{1, 0, 2}), b.record()[1]) << "the queued remote card, played at its offset";
}

TEST_F(LiveExchange, TheRemoteSideWaitsPastItsTimerForTheOpponent) {
    FightController& b = makeLive();
    ASSERT_TRUE(runUntil([&] { return b.mainState() == StatePlayerTurn; }));
    b.playCard(0);
    b.onOwnActionAnswer(0, action(0, 9));
    ASSERT_TRUE(runUntil([&] { return b.mainState() == StateAutoChoice && b.currentSide() == 1; }));
    for (int i = 0; i < 30; ++i) b.updateGame(1.0f);
    EXPECT_EQ(StateAutoChoice, b.mainState());
    EXPECT_EQ(1u, b.record().size());
    b.onRemoteAction(action(0, 8));
    // Side 1 already stands at its choice, so the action is taken up inside the call and needs no
    // further update.
    EXPECT_EQ(StateRoll, b.mainState());
    ASSERT_TRUE(runUntil([&] { return b.record().size() == 2; }));
    // An opponent gone automatic is played here: its turns no longer wait.
    b.onRemoteAction([] {
        PvpAction a;
        a.kind = PvpAction::OpponentAuto;
        return a;
    }());
    EXPECT_TRUE(b.isOpponentAuto());
}

TEST_F(LiveExchange, TheEndPopupFollowsTheResultAndAnUnknownOneStillEndsTheBattle) {
    // 0 and 3 show a win, 1 and 4 a loss, 2 a draw; 255 and 7 show the plain loss, and so does a
    // missing record, even with result 0.
    struct Case {
        bool hasRecord;
        int result;
        IBattleView::PvpResult shown;
    } cases[] = {{true, 0, IBattleView::PvpWin},       {true, 3, IBattleView::PvpWin},
                 {true, 1, IBattleView::PvpLoss},      {true, 4, IBattleView::PvpLoss},
                 {true, 2, IBattleView::PvpDraw},      {true, 255, IBattleView::PvpPlainLoss},
                 {true, 7, IBattleView::PvpPlainLoss}, {false, 0, IBattleView::PvpPlainLoss}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hasRecord << " " << c.result);
        // gtest has already run SetUp, so each case tears that down first and leaves its own for
        // gtest.
        TearDown();
        SetUp();
        resultView.shown.clear();
        FightController& b = makeLive();
        b.pvpEnd(c.hasRecord, c.result);
        EXPECT_EQ(StateOver, b.mainState());
        // Comparing the whole vector also checks that the popup came exactly once.
        EXPECT_EQ(std::vector<IBattleView::PvpResult>{c.shown}, resultView.shown);
    }
}

}  // namespace
