/*
 * Runs the experience bar action on a plain node and records what it reports. The action asks one
 * callback how much experience a level needs and tells another the previous level, the level, the
 * experience and the bar's maximum. A full bar takes the given duration whatever its size, so a
 * walk over several levels is timed by the share of each bar it covers. The action rests at its
 * goal without ending, and setExpTo gives it a new one.
 */
#include "Classes/ui/actions/ExpAnimiAction.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/base/RefPtr.h"
#include "platform/engine/scene/Node.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/test/EngineTest.h"

namespace {

// One call of the progress callback. The previous level differs from the level only in the report
// that enters a new level.
struct Report {
    int previous, level, exp, max;
    bool operator==(const Report& o) const {
        return previous == o.previous && level == o.level && exp == o.exp && max == o.max;
    }
};
// Lets gtest print a failed comparison readably, for example (5,6,0/200).
std::ostream& operator<<(std::ostream& os, const Report& r) {
    return os << "(" << r.previous << "," << r.level << "," << r.exp << "/" << r.max << ")";
}

class ExpAnimiActionTest : public eng::test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine->runScene();
        row = eng::Node::create();
        engine->runningScene()->addChild(row);
    }
    ExpAnimiAction* run(int level, int exp) {
        // Level 5 needs 100, level 6 needs 200 and any other level 50, so a wrong maximum or speed
        // after a level change shows up.
        auto needed = [](eng::Ref*, int lv) { return lv == 5 ? 100 : lv == 6 ? 200 : 50; };
        auto progress = [this](eng::Node* target, int previous, int lv, int e, int max) {
            EXPECT_EQ(target, row);
            reports.push_back({previous, lv, e, max});
        };
        // Start and goal are the same, so the action rests until setExpTo is called.
        ExpAnimiAction* a = ExpAnimiAction::create(row, 1.0f, level, level, exp, exp, needed, progress);
        // The tag lets a test look the action up on the node and see that it is still attached.
        a->setTag(10);
        row->runAction(a);
        return a;
    }
    // The level changes reported, and the last report.
    std::vector<Report> levelChanges() const {
        std::vector<Report> out;
        for (const Report& r : reports) {
            if (r.previous != r.level) out.push_back(r);
        }
        return out;
    }
    eng::Node* row = nullptr;
    std::vector<Report> reports;
};

TEST_F(ExpAnimiActionTest, WalksUpThroughEveryLevelAFullBarASecond) {
    ExpAnimiAction* a = run(5, 40);
    // The first report comes from runAction itself, before any frame, so the row is never left
    // unfilled.
    EXPECT_EQ(reports, (std::vector<Report>{{5, 5, 40, 100}}));
    engine->step(10);
    EXPECT_EQ(reports.size(), 1u);  // resting
    a->setExpTo(7, 30);
    // 40 → 100 takes 0.6 s.
    engine->advance(0.3f);
    EXPECT_EQ(a->getCurrentLevel(), 5);
    // 100 experience a second for 0.3 s adds 30 to 40. The tolerance of 2 equals 0.02 s.
    EXPECT_NEAR(a->getCurrentExp(), 70, 2);
    engine->advance(0.32f);
    // 0.62 s have passed, just over the 0.6 s that level 5 still needed.
    EXPECT_EQ(a->getCurrentLevel(), 6);
    // A bar of 200 at level 6 takes the full second.
    engine->advance(0.5f);
    EXPECT_EQ(a->getCurrentLevel(), 6);
    // The same second now covers 200, so half of it gives about 100, and 4 is again 0.02 s.
    EXPECT_NEAR(a->getCurrentExp(), 100, 4);
    engine->advance(0.55f);
    EXPECT_EQ(a->getCurrentLevel(), 7);
    engine->advance(1.0f);
    // Level 7 runs at 50 a second and needs 0.6 s to reach 30; the rest of the second must not
    // carry it further.
    EXPECT_EQ(a->getCurrentExp(), 30);
    // Each level is entered at 0 with its own maximum, and level 6 is not skipped.
    EXPECT_EQ(levelChanges(), (std::vector<Report>{{5, 6, 0, 200}, {6, 7, 0, 50}}));
    EXPECT_EQ(reports.back(), (Report{7, 7, 30, 50}));
    EXPECT_FALSE(a->isDone());
    EXPECT_EQ(row->getActionByTag(10), a);  // still running: the owner removes it
    for (size_t i = 1; i < reports.size(); ++i) {
        // Experience falls back to 0 on entering a level, so the order is compared only within one
        // level.
        if (reports[i].level == reports[i - 1].level) {
            EXPECT_GE(reports[i].exp, reports[i - 1].exp);
        }
    }
}

TEST_F(ExpAnimiActionTest, WalksDownStartingEachLowerLevelFull) {
    ExpAnimiAction* a = run(7, 20);
    a->setExpTo(5, 60);
    // The way down takes 20/50 + 200/200 + 40/100 = 1.8 s, so 4 s also covers some time at rest.
    engine->advance(4.0f);
    EXPECT_EQ(a->getCurrentLevel(), 5);
    EXPECT_EQ(a->getCurrentExp(), 60);
    // Going down, a level is entered at its own maximum: 200 for level 6, 100 for level 5.
    EXPECT_EQ(levelChanges(), (std::vector<Report>{{7, 6, 200, 200}, {6, 5, 100, 100}}));
    for (size_t i = 1; i < reports.size(); ++i) {
        if (reports[i].level == reports[i - 1].level) {
            EXPECT_LE(reports[i].exp, reports[i - 1].exp);
        }
    }
}

// With 0 needed for each level there is no speed to derive, and a division by the maximum must be
// avoided. Five frames are enough for the whole walk, while the levels between are still reported
// one by one.
TEST_F(ExpAnimiActionTest, ABarOfNoExperienceTakesNoTimeAndCloneAndReverseKeepTheValues) {
    auto progress = [this](eng::Node*, int previous, int lv, int e, int max) {
        reports.push_back({previous, lv, e, max});
    };
    eng::RefPtr<ExpAnimiAction> a = ExpAnimiAction::create(
        row, 1.0f, 1, 3, 0, 5, [](eng::Ref*, int) { return 0; }, progress);
    row->runAction(a->reverse());  // from level 3 (5) down to level 1 (0)
    engine->step(5);
    // The given experience of 5 is reported as it is, though the maximum is 0.
    EXPECT_EQ(reports.front(), (Report{3, 3, 5, 0}));
    EXPECT_EQ(reports.back().level, 1);
    reports.clear();
    // The reversed action does not end by itself; left running, it could mix its reports with the
    // clone's.
    row->stopAllActions();
    row->runAction(a->clone());
    engine->step(5);
    // The clone starts at level 1 with 0, so reversing did not change the original.
    EXPECT_EQ(reports.front(), (Report{1, 1, 0, 0}));
    EXPECT_EQ(levelChanges(), (std::vector<Report>{{1, 2, 0, 0}, {2, 3, 0, 0}}));
    EXPECT_EQ(reports.back(), (Report{3, 3, 5, 0}));
}

}  // namespace
