/*
 * Drives the timed actions that move a loading bar, report whole numbers to a callback or write a
 * number into a label. Some cases start an action by hand and set its normalized time, which gives
 * exact values without any frame; others let the engine's clock run, to check the duration and the
 * removal at the end. Values run linearly between their ends, and whole numbers are cut toward
 * zero and held within the range of their type.
 */
#include "Classes/ui/actions/BarActions.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/engine/actions/ActionComposite.h"
#include "platform/engine/base/RefPtr.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/test/EngineTest.h"
#include "platform/engine/ui/ImageView.h"
#include "platform/engine/ui/LoadingBar.h"
#include "platform/engine/ui/Text.h"

namespace {

using eng::RefPtr;

class BarActionsTest : public eng::test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The add helper hangs its nodes on the running scene, so there must be one before a test
        // body starts.
        engine->runScene();
    }
    template <class N>
    N* add(N* n) {
        engine->runningScene()->addChild(n);
        return n;
    }
    // Starts the action on the target and moves it to the normalized times given.
    template <class A>
    void at(A* action, eng::Node* target, std::initializer_list<float> times) {
        // Keeps a newly created action alive through the updates below, as no node is running it.
        RefPtr<A> held = action;
        action->startWithTarget(target);
        for (float t : times) action->update(t);
    }
};

TEST_F(BarActionsTest, LoadingBarToStartsFromTheBarAndAFullBarFromEmpty) {
    // The start is read from the bar when the action begins. A bar at 100 restarts from 0, so half
    // way to 60 is 30; 30 gives 45. At 99.9 the bar is not full and runs down: (99.9 + 60) / 2 =
    // 79.95.
    struct Case {
        float start, atHalf;
    } cases[] = {{100.0f, 30.0f}, {30.0f, 45.0f}, {99.9f, 79.95f}};
    for (const Case& c : cases) {
        eng::ui::LoadingBar* bar = add(eng::ui::LoadingBar::create());
        bar->setPercent(c.start);
        auto* a = LoadingBarTo::create(1.0f, 60.0f);
        at(a, bar, {0.0f});
        // The jump from full to empty has to be visible at time 0, before any progress.
        EXPECT_FLOAT_EQ(bar->getPercent(), c.start == 100.0f ? 0.0f : c.start);
        a->update(0.5f);
        EXPECT_FLOAT_EQ(bar->getPercent(), c.atHalf) << c.start;
        a->update(1.0f);
        EXPECT_FLOAT_EQ(bar->getPercent(), 60.0f);
    }
}

TEST_F(BarActionsTest, LoadingBarFromToReversedRunsBackOverTheSameTime) {
    eng::ui::LoadingBar* bar = add(eng::ui::LoadingBar::create());
    RefPtr<LoadingBarFromTo> a = LoadingBarFromTo::create(0.5f, 20.0f, 80.0f);
    bar->runAction(a->reverse());
    engine->step();
    engine->advance(0.25f);
    // Half of 0.5 s on the way from 80 to 20 gives 50. The bar moves 120 points a second, so the
    // tolerance allows about 0.02 s of frame time.
    EXPECT_NEAR(bar->getPercent(), 50.0f, 2.5f);
    EXPECT_EQ(bar->getNumberOfRunningActions(), 1);
    engine->advance(0.25f);
    EXPECT_FLOAT_EQ(bar->getPercent(), 20.0f);
    EXPECT_EQ(bar->getNumberOfRunningActions(), 0);

    // Cloned from the forward action, so it ends at 80: making the reverse left the original's
    // ends unchanged.
    RefPtr<LoadingBarFromTo> copy = a->clone();
    EXPECT_FLOAT_EQ(copy->getDuration(), 0.5f);
    at(copy.get(), bar, {1.0f});
    EXPECT_FLOAT_EQ(bar->getPercent(), 80.0f);
}

TEST_F(BarActionsTest, CallBackNProgressTruncatesTowardZero) {
    eng::Node* node = add(eng::Node::create());
    std::vector<int> got;
    auto record = [&](eng::Node* n, int v) {
        EXPECT_EQ(n, node);
        got.push_back(v);
    };
    // 5.5 is cut to 5, and the end value arrives exactly.
    at(CallBackNProgressFromTo::create(1.0f, 0.0f, 10.0f, record), node, {0.55f, 1.0f});
    EXPECT_EQ(got, (std::vector<int>{5, 10}));
    got.clear();
    at(CallBackNProgressFromTo::create(1.0f, 10.0f, 0.0f, record), node, {0.55f});
    EXPECT_EQ(got, std::vector<int>{4});  // 4.5
    got.clear();
    RefPtr<CallBackNProgressFromTo> up = CallBackNProgressFromTo::create(1.0f, 0.0f, 10.0f, record);
    at(up->reverse(), node, {0.55f});
    at(up->clone(), node, {0.55f});
    // At 0.55 the reverse stands at 4.5 and the clone at 5.5; both are cut and both still reach
    // the same callback.
    EXPECT_EQ(got, (std::vector<int>{4, 5}));
    got.clear();
    // Both ends lie far outside int. Converting such a float to int is undefined in C++, so the
    // value must be limited before the cast.
    at(CallBackNProgressFromTo::create(1.0f, -1e12f, 1e12f, record), node, {0.0f, 1.0f});
    EXPECT_EQ(got, (std::vector<int>{INT_MIN, INT_MAX}));  // held at the ends, never overflowing

    // Without a callback it still runs its time.
    eng::Node* quiet = add(eng::Node::create());
    // An empty callback has to be skipped at each update, not called.
    quiet->runAction(CallBackNProgressFromTo::create(0.2f, 0.0f, 1.0f, nullptr));
    engine->step();
    EXPECT_EQ(quiet->getNumberOfRunningActions(), 1);
    engine->advance(0.21f);
    EXPECT_EQ(quiet->getNumberOfRunningActions(), 0);
}

TEST_F(BarActionsTest, NumberFromToShowsSinglePrecisionValues) {
    // The ends are held as float, which has 24 bits of precision. Above 2^24 = 16777216 not every
    // whole number exists: 16777217 falls back to 16777216, and near 123456789 the steps are 8
    // wide, giving 123456792. LLONG_MAX rounds up to 2^63, one more than long long can hold, so it
    // too is limited before the cast.
    struct Case {
        long long from, to;
        float t;
        const char* shown;
    } cases[] = {
        {-5, 5, 0.45f, "0"},  // -0.5 truncated
        {-5, 5, 1.0f, "5"},
        {0, 20000001, 1.0f, "20000000"},  // held as the nearest float
        {0, 16777217, 1.0f, "16777216"},
        {0, 123456789, 1.0f, "123456792"},
        {0, 1000, 0.333f, "333"},
        {LLONG_MAX, LLONG_MAX, 1.0f, "9223372036854775807"},  // 2^63 as a float: held at the end
        {LLONG_MIN, 0, 0.0f, "-9223372036854775808"},
    };
    for (const Case& c : cases) {
        eng::ui::Text* label = add(eng::ui::Text::create());
        at(NumberFromTo::create(1.0f, c.from, c.to), label, {c.t});
        EXPECT_EQ(label->getString(), c.shown) << c.from << " → " << c.to << " at " << c.t;
    }
    // The C library's own float conversion agrees with what is held.
    RefPtr<NumberFromTo> big = NumberFromTo::create(1.0f, 0, 20000001);
    char expected[32];
    std::snprintf(expected, sizeof expected, "%.0f", static_cast<double>(static_cast<float>(20000001LL)));
    EXPECT_EQ(std::to_string(static_cast<long long>(big->getTo())), expected);
    RefPtr<NumberFromTo> copy = big->clone();
    EXPECT_EQ(copy->getTo(), big->getTo());
    // Neither action offers a reverse; a caller gets null and must not pass it on to be run.
    // LoadingBarTo knows its start only once it is running.
    EXPECT_EQ(big->reverse(), nullptr);
    EXPECT_EQ(LoadingBarTo::create(1.0f, 50.0f)->reverse(), nullptr);

    // The target's type decides what is written: both kinds of text label take the number, while a
    // widget without text is left alone.
    eng::ui::TextBMFont* font = add(eng::ui::TextBMFont::create());
    at(NumberFromTo::create(1.0f, 0, 42), font, {1.0f});
    EXPECT_EQ(font->getString(), "42");
    eng::ui::ImageView* image = add(eng::ui::ImageView::create());
    at(NumberFromTo::create(1.0f, 0, 42), image, {1.0f});  // nothing happens
    NumberFromTo* loose = NumberFromTo::create(1.0f, 0, 42);
    loose->update(1.0f);  // without a target: nothing
}

TEST_F(BarActionsTest, ANumberCountsUpInASequenceOverItsDuration) {
    eng::ui::Text* label = add(eng::ui::Text::create());
    // The second action starts from its own given 100, not from what the label shows. The closing
    // nullptr ends the argument list.
    label->runAction(eng::Sequence::create(NumberFromTo::create(0.5f, 0, 100),
                                           NumberFromTo::create(0.5f, 100, 50), nullptr));
    // Just past the first half, the exact number depends on the frames, so only the presence of a
    // text is checked.
    engine->advance(0.52f);
    EXPECT_NE(label->getString(), "");
    // 1.02 s in total is past both durations, so the label must hold the last end value.
    engine->advance(0.5f);
    EXPECT_EQ(label->getString(), "50");
}

}  // namespace
