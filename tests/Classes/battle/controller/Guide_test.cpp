// What the battle tells the newbie guide and the hint: the steps it reports, the guide's steps
// that hold the turn timer and wait for the strip, the waiting hint, and the story's go-ahead.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ControllerFixture.h"

namespace {

// Gives the controller a guide whose answers the test sets by hand, and records what comes back.
// In RecordingGuide, running, id and step are what the battle reads, while steps and continued are
// what it reports; GuideView keeps the view's calls in order, so that a call too many fails a
// comparison too. The fixture passes both to the battle as pointers, and the tests drive it
// through onGuideStep(), onStripSettled(), playCard() and plain frames. Tests that loop over cases
// replace both recorders, since the base fixture's SetUp() does not know them.
class RecordingGuide : public IBattleGuide {
  public:
    bool running = true;
    int id = 31;
    int step = 0;
    std::vector<std::pair<int, int>> steps;
    int continued = 0;
    bool isRunning() const override { return running; }
    int guideId() const override { return id; }
    int currentStep() const override { return step; }
    void doStep(int s, int flag) override { steps.emplace_back(s, flag); }
    void continueStory() override { ++continued; }
    bool reported(int s) const {
        for (const auto& p : steps)
            if (p.first == s) return true;
        return false;
    }
};

class GuideView : public RecordingView {
  public:
    std::vector<int> pointers;
    std::vector<bool> hints, autoBox;
    void showGuidePointer(int step) override { pointers.push_back(step); }
    void showGuideHint(bool shown) override { hints.push_back(shown); }
    void showAutoFight(bool on) override { autoBox.push_back(on); }
};

class Guide : public ControllerFixture {
  protected:
    // The battle is left initialised but not started; the auto-fight test works on it in that
    // state.
    FightController& makeGuided(FightSceneMode mode = FightModeNormal, ISkillExecutor* executor = nullptr) {
        BattlePorts ports;
        ports.view = &guideView;
        ports.guide = &guide;
        ports.executor = executor;
        battle.reset(new FightController(setup, ports));
        battle->init(mode);
        return *battle;
    }
    FightController& atPlayerTurn() {
        setUpBattle(2, 2, 20);
        FightController& b = makeGuided();
        b.start();
        EXPECT_TRUE(runUntil([&] { return b.mainState() == StatePlayerTurn; }));
        return b;
    }
    GuideView guideView;
    RecordingGuide guide;
};

TEST_F(Guide, TheLessonsStepsHoldTheTurnAndStepEightyWaitsForTheStripOnItsCard) {
    FightController& b = atPlayerTurn();
    b.onGuideStep(79, true);  // the callback's flag set: nothing
    EXPECT_TRUE(guideView.pointers.empty());
    b.onGuideStep(79, false);
    b.onGuideStep(80, false);
    EXPECT_EQ(guideView.pointers, (std::vector<int>{79, 80}));
    // The lesson holds the turn timer far past its 20 s.
    guide.step = 30;
    // The condition never holds, so the whole limit is run: 60 * 30 frames, or 30 s at 60 frames a
    // second, against a turn of 20 s.
    runUntil([] { return false; }, 60 * 30);
    EXPECT_EQ(StatePlayerTurn, b.mainState());
    // Resting on another card does nothing; on the guide's card the step is done once.
    b.onStripSettled(2);
    b.updateGame(1.0f / 60);
    EXPECT_FALSE(guide.reported(80));
    // Settling twice on the same card before a frame runs must still give one entry in steps and
    // one continueStory().
    b.onStripSettled(1);
    b.onStripSettled(1);
    b.updateGame(1.0f / 60);
    EXPECT_EQ(guide.steps, (std::vector<std::pair<int, int>>{{80, 1}}));
    EXPECT_EQ(guide.continued, 1);
    EXPECT_EQ(b.centreIndex(), 1);
    // Lifting the card reports its step and plays it.
    ASSERT_TRUE(b.playCard(1));
    EXPECT_TRUE(guide.reported(79));
    EXPECT_EQ(StateCardTaken, b.mainState());
}

TEST_F(Guide, AfterTheLiftLessonTheGuideGoesOnAndTheTurnsRunOnTheirTimerAgain) {
    FightController& b = atPlayerTurn();
    guide.id = 2;
    guide.step = 79;
    b.onGuideStep(79, false);
    EXPECT_TRUE(b.guideLock(1)) << "the lesson wants a lift, not a slide";
    ASSERT_TRUE(b.playCard(0));
    EXPECT_TRUE(guide.reported(79));
    EXPECT_FALSE(b.guideLock(0));
    EXPECT_FALSE(b.guideLock(1));
    // The guide still runs (it waits for the battle's end); the next turn is not held.
    guide.step = 85;
    // The card just played has ended the first turn, so this waits for the next one.
    ASSERT_TRUE(runUntil([&] { return b.mainState() == StatePlayerTurn; }));
    // The limit is the turn's length and one second to spare: 20 s gives 1260 frames.
    EXPECT_TRUE(runUntil([&] { return b.mainState() != StatePlayerTurn; },
                         static_cast<int>(60 * (FightController::kTurnSeconds + 1))));
}

TEST_F(Guide, TheWaitingHintShowsFromLevelFiveWithoutAGuideAndGoesWithTheTurn) {
    // Level 5 gets the hint and level 4 does not, while level 9 with a running guide shows that
    // the guide rules it out at a level that would otherwise do.
    struct Case {
        int level;
        bool guideRunning;
        std::vector<bool> hints;  // shown and hidden, in order, over one timed-out turn
    } cases[] = {{5, false, {true, false}}, {4, false, {}}, {9, true, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << (c.guideRunning ? ", guided" : ""));
        TearDown();
        SetUp();
        guideView = GuideView();
        guide = RecordingGuide();
        guide.running = c.guideRunning;
        setup.playerLevel = c.level;
        FightController& b = atPlayerTurn();
        // Four seconds of frames, cut short if a hint comes: it must not have appeared by then.
        runUntil([&] { return !guideView.hints.empty(); }, 60 * 4);
        EXPECT_TRUE(guideView.hints.empty()) << "not before 5 s";
        ASSERT_TRUE(runUntil([&] { return b.mainState() != StatePlayerTurn; }));
        EXPECT_EQ(guideView.hints, c.hints);
    }
}

TEST_F(Guide, TheAutoFightBoxReportsItsStepAndStaysPutWhereTheBattleIsNotPlayedByIt) {
    struct Case {
        FightSceneMode mode;
        int pveMode;
        bool switches;
    } cases[] = {{FightModeNormal, PveCampaign, true},
                 {FightModeNormal, PveArena, false},
                 {FightModeReplay, PveCampaign, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " sub-mode " << c.pveMode);
        TearDown();
        SetUp();
        guideView = GuideView();
        guide = RecordingGuide();
        setUpBattle(1, 1, 10);
        setup.pveMode = c.pveMode;
        FightController& b = makeGuided(c.mode);
        b.setAuto(true);
        EXPECT_EQ(FightController::isAuto(), c.switches);
        EXPECT_EQ(guide.steps, (std::vector<std::pair<int, int>>{{11, 1}}));
        // Where the switch is refused the view is told false once, which puts the box back; where
        // it is taken the view hears nothing.
        EXPECT_EQ(guideView.autoBox, c.switches ? std::vector<bool>{} : std::vector<bool>{false});
        // The flag is static and outlives the controller, so it is cleared before the next case.
        FightController::setAutoFlag(false);
    }
}

TEST_F(Guide, TheStoryBattleGoesOnAfterEachAction) {
    setUpBattle(1, 1, 10);
    FightController& b = makeGuided(FightModeStory);
    b.start();
    CCharacterData* enemy = b.team(1).m_roles[0];
    // The only enemy is dead, so an ordinary battle would be decided by now; -1 below says that no
    // winner was set.
    enemy->addHp(-enemy->getCurHp());
    b.doActionEnd(b.team(0).m_roles[0], true);
    EXPECT_EQ(guide.continued, 1);
    EXPECT_EQ(b.winner(), -1) << "the story decides the end itself";
}

}  // namespace
