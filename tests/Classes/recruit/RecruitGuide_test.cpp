// The newbie guide on the recruitment popups: which steps each claims and where it points, the
// steps their presses and a finished reveal advance, and the map recruitment's tap-anywhere step.
#include "Classes/recruit/HerosLotteryView.h"
#include "Classes/recruit/HerosMapRecruitment.h"
#include "tests/Classes/recruit/RecruitScreenTest.h"
#include "tests/Classes/ui/base/FakeGuide.h"

namespace recruittest {
namespace {

class RecruitGuideTest : public RecruitScreenTest {
  protected:
    // Looks for the recorded call that finishes a step; for step 86 that is the text "doStep 86
    // 1". The whole text must match, so step 8 is not mistaken for 86.
    bool advanced(int step) const {
        const std::string call = "doStep " + std::to_string(step) + " 1";
        for (const std::string& c : guide.calls)
            if (c == call) return true;
        return false;
    }
    // Built with the fixture, so it is in place before a test opens its popup. Its calls and shown
    // lists keep growing until a test clears them.
    kro_ui_test::FakeGuide guide;
};

// Claiming and pointing are two results: offerStep tells whether the popup took the step, and
// guide.shown holds the node it pointed at. Step 15 belongs to the draw popup, so the bar must
// neither claim it nor point anywhere.
TEST_F(RecruitGuideTest, TheBarPointsAtItsBarsAndTheBackButtonAndAdvancesTheirSteps) {
    HerosBarView* bar = openBar();
    ASSERT_NE(bar, nullptr);
    answerList({Roulette(1, 5, 10000, 0), Roulette(2, 0, 280)});
    ASSERT_TRUE(guide.hasListener(bar));
    struct Case {
        int step;
        bool claimed;
        const char* shownOn;
    } cases[] = {{12, true, "Button_bar01"},
                 {14, true, "Button_bar02"},
                 {19, true, "Button_bar03"},
                 {86, true, "Button_back"},
                 {15, false, nullptr}};
    for (const Case& c : cases) {
        // Cleared for each step, so that exactly one entry can be expected from it.
        guide.shown.clear();
        EXPECT_EQ(guide.offerStep(c.step), c.claimed) << c.step;
        if (!c.shownOn) {
            EXPECT_TRUE(guide.shown.empty()) << c.step;
            continue;
        }
        ASSERT_EQ(guide.shown.size(), 1u) << c.step;
        EXPECT_EQ(guide.shown[0].node->getName(), c.shownOn) << c.step;
    }
    // Step 86 was the last one claimed; the unclaimed step 15 offered after it did not turn the
    // bars on again.
    EXPECT_FALSE(widget(bar, "Button_bar01")->isTouchEnabled())
        << "the back step leaves only the back button";

    // While the enter animation runs the bar steps are claimed but not shown.
    bar->setScale(0.5f);
    guide.shown.clear();
    // The scale of 0.5 stands for a popup still growing. The claim is made all the same, but
    // pointing now would mark a button that is not yet in its final place.
    EXPECT_TRUE(guide.offerStep(12));
    EXPECT_TRUE(guide.shown.empty());
    bar->setScale(1.0f);

    ASSERT_TRUE(tapNode(widget(bar, "Button_back")));
    EXPECT_TRUE(advanced(86));
    EXPECT_TRUE(runUntil([&] { return popup<HerosBarView>() == nullptr; }, 120));
    // The popup is gone from the screen first; two more frames let it be torn down, and its
    // listener with it.
    engine->step(2);
    EXPECT_FALSE(guide.hasListener(bar)) << "the bar's listener goes with it";
}

// A press and a finished reveal advance different steps: the tap completes 15 at once, while 13,
// 85 and 18 are expected only after the reveal has ended.
TEST_F(RecruitGuideTest, TheDrawPopupPointsAtTheSingleDrawAndAFinishedRevealAdvancesItsSteps) {
    enterMainCity();
    // More than the 280 of a single draw, so the tap sends the draw and not the prompt to buy.
    player->m_diamond = 5000;
    tw::Kro::KroRouletteData r = Roulette(2, 0, 280);
    HerosLotteryView* view = HerosLotteryView::create(&r);
    ASSERT_NE(view, nullptr);
    app->showPopBox(view, false);
    ASSERT_EQ(standing<HerosLotteryView>(), view);
    for (int step : {13, 15}) {
        guide.shown.clear();
        EXPECT_TRUE(guide.offerStep(step));
        ASSERT_EQ(guide.shown.size(), 1u);
        EXPECT_EQ(guide.shown[0].node->getName(), "Button_zhaomu1");
    }
    // Step 12 belongs to the bar.
    EXPECT_FALSE(guide.offerStep(12));

    ASSERT_TRUE(tapNode(widget(view, "Button_zhaomu1")));
    EXPECT_TRUE(advanced(15)) << "a single draw";
    EXPECT_FALSE(advanced(85));
    answerDraw(2, {tw::Kro::KroMailAttachment{0, 201, 1}});
    ASSERT_TRUE(runUntil([&] { return !view->getReveal().busy(); }, 300));
    for (int step : {13, 85, 18}) EXPECT_TRUE(advanced(step)) << step;

    // Earlier calls are dropped so that step 86 can only come from closing the popup.
    guide.calls.clear();
    ASSERT_TRUE(tapNode(widget(view, "Button_back")));
    EXPECT_TRUE(runUntil([&] { return popup<HerosLotteryView>() == nullptr; }, 120));
    engine->step(2);
    EXPECT_TRUE(advanced(86)) << "its going advances the back step";
    EXPECT_FALSE(guide.hasListener(view));
}

// The step works through a catcher laid over the popup instead of a claim: offerStep gives false
// both times, yet the guide is shown the catcher. The second offer must find the first catcher and
// add no other.
TEST_F(RecruitGuideTest, TheMapRecruitmentsStepPutsOneCatcherOverThePopupThatTheFirstTapTakesAway) {
    enterMainCity();
    HerosMapRecruitment* maps = HerosMapRecruitment::create({Roulette(3, 0, 300)});
    ASSERT_NE(maps, nullptr);
    app->showPopBox(maps, true);
    ASSERT_EQ(standing<HerosMapRecruitment>(), maps);
    EXPECT_FALSE(guide.offerStep(16)) << "the step is never claimed";
    EXPECT_FALSE(guide.offerStep(16));
    ASSERT_EQ(guide.shown.size(), 1u) << "one catcher however often the step is offered";
    eng::Node* catcher = guide.shown[0].node;
    EXPECT_EQ(catcher->getName(), HerosMapRecruitment::kCatcher);
    ASSERT_TRUE(tap(HerosMapRecruitment::kCatcher));
    EXPECT_TRUE(advanced(16));
    // The catcher is looked for only after two frames, which leaves time for its removal once the
    // tap has been handled.
    engine->step(2);
    EXPECT_EQ(maps->getChildren().at(0)->getChildByName(HerosMapRecruitment::kCatcher), nullptr);
    maps->close(true);
    engine->step(2);
    EXPECT_FALSE(guide.hasListener(maps));
}

}  // namespace
}  // namespace recruittest
