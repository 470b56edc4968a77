/*
 * Tests the scheduler by stepping the frame loop: the order of updates, interval timers, delays
 * and repeats, changes made from inside a callback, pausing, time scale and functions posted by
 * other threads. A test schedules work on a running scene or its nodes, steps a known number of
 * frames of 1/60 second, and checks a log or counter. The block at the end covers nodes that are
 * destroyed by their own callbacks, where the engine must finish the frame without them.
 */
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/eng.h"
#include "platform/engine/test/EngineTest.h"

namespace eng {
namespace {

class Updater : public Node {
  public:
    // The pool owns the new node, so it has to be added to a parent or retained before the frame
    // ends.
    static Updater* create(std::vector<std::string>* log, const std::string& name) {
        auto* n = new Updater();
        n->init();
        n->_log = log;
        n->setName(name);
        n->autorelease();
        return n;
    }
    void update(float dt) override {
        _log->push_back(getName());
        lastDt = dt;
    }
    float lastDt = 0.0f;
    void tick(float) { ++ticks; }
    int ticks = 0;

  private:
    std::vector<std::string>* _log = nullptr;
};

class SchedulerTest : public test::EngineTest {
  protected:
    std::vector<std::string> log;  // outlives the scene, which is torn down after the test body
};

TEST_F(SchedulerTest, UpdatesRunByPriorityThenOrderOfScheduling) {
    Scene* s = engine->runScene();
    Updater* a = Updater::create(&log, "a");
    Updater* b = Updater::create(&log, "b");
    Updater* c = Updater::create(&log, "c");
    Updater* d = Updater::create(&log, "d");
    for (Node* n :
         {static_cast<Node*>(a), static_cast<Node*>(b), static_cast<Node*>(c), static_cast<Node*>(d)})
        s->addChild(n);
    // A lower number runs earlier: c at -3, then b and d in the order they were scheduled, then a
    // at 5.
    a->scheduleUpdateWithPriority(5);
    b->scheduleUpdate();
    c->scheduleUpdateWithPriority(-3);
    d->scheduleUpdate();
    engine->step();
    EXPECT_EQ(log, (std::vector<std::string>{"c", "b", "d", "a"}));
    EXPECT_FLOAT_EQ(a->lastDt, 1.0f / 60.0f);
}

TEST_F(SchedulerTest, IntervalTimerFiresOncePerPassedInterval) {
    Scene* s = engine->runScene();
    std::vector<unsigned long long> frames;
    s->schedule(
        [&](float dt) {
            // The callback gets the interval and not the frame's time, even in the long frame
            // further down.
            EXPECT_FLOAT_EQ(dt, 0.1f);
            frames.push_back(engine->director()->getTotalFrames());
        },
        0.1f, "tenth");
    unsigned long long start = engine->director()->getTotalFrames();
    engine->step(60);
    ASSERT_EQ(frames.size(), 10u) << "one second at 60 frames holds ten intervals";
    // A tenth of a second is six frames, so the fires fall on frames 6, 12 and so on up to 60.
    // Rounding in the summed frame times must not push the tenth one out.
    EXPECT_EQ(frames[0], start + 6);
    EXPECT_EQ(frames[9], start + 60);
    // A long frame that spans three intervals fires three times.
    frames.clear();
    engine->stepWithDelta(0.3f);
    EXPECT_EQ(frames.size(), 3u);
}

TEST_F(SchedulerTest, DelayRepeatAndOnce) {
    Scene* s = engine->runScene();
    int once = 0, repeated = 0;
    s->scheduleOnce([&](float) { ++once; }, 0.5f, "once");
    // The arguments are interval, repeat count and delay. The first fire comes after the delay,
    // and the repeats are counted on top of it.
    s->schedule([&](float) { ++repeated; }, 0.25f, 2, 1.0f, "thrice");
    // Half a second is 30 frames, so 29 must not be enough.
    engine->step(29);
    EXPECT_EQ(once, 0);
    engine->step(1);
    EXPECT_EQ(once, 1);
    EXPECT_FALSE(s->isScheduled("once"));
    engine->advance(0.5f);  // t = 1.0: first fire after the delay
    EXPECT_EQ(repeated, 1);
    engine->advance(2.0f);
    EXPECT_EQ(repeated, 3) << "repeat 2 means three fires in all";
    EXPECT_FALSE(s->isScheduled("thrice"));
}

TEST_F(SchedulerTest, CallbackMayUnscheduleOrRearmItself) {
    Scene* s = engine->runScene();
    int fires = 0;
    // The function names itself through a reference, so the variable must outlive the timers that
    // call it.
    std::function<void(float)> rearm = [&](float) {
        ++fires;
        // Uses the key of the timer that is firing, so finishing the old timer must not remove the
        // new one. The third call does not rearm, which ends the chain.
        if (fires < 3) s->scheduleOnce(rearm, 0.1f, "rearm");
    };
    s->scheduleOnce(rearm, 0.1f, "rearm");
    int selfStop = 0;
    s->schedule(
        [&](float) {
            ++selfStop;
            s->unschedule("self");
        },
        "self");
    engine->advance(1.0f);
    EXPECT_EQ(fires, 3);
    EXPECT_EQ(selfStop, 1);
}

TEST_F(SchedulerTest, SelectorTimersAreKeyedByTargetAndSelector) {
    Scene* s = engine->runScene();
    Updater* u = Updater::create(&log, "u");
    s->addChild(u);
    u->schedule(ENG_SCHEDULE_SELECTOR(Updater::tick), 0.5f);
    u->schedule(ENG_SCHEDULE_SELECTOR(Updater::tick), 0.25f);  // same key: only the interval changes
    // One second holds four intervals of 0.25; a second timer left at 0.5 would bring the ticks to
    // 6.
    engine->advance(1.0f);
    EXPECT_EQ(u->ticks, 4) << "one timer, at the new interval";
    EXPECT_TRUE(u->isScheduled(ENG_SCHEDULE_SELECTOR(Updater::tick)));
    u->unschedule(ENG_SCHEDULE_SELECTOR(Updater::tick));
    engine->advance(1.0f);
    EXPECT_EQ(u->ticks, 4);
}

TEST_F(SchedulerTest, PausedOffStageAndScaledByTimeScale) {
    Scene* s = engine->runScene();
    Node* n = Node::create();
    // With no parent yet, this reference is what keeps the node alive through the steps off stage;
    // it is given back once the scene owns the node.
    n->retain();
    int ticks = 0;
    n->schedule([&](float) { ++ticks; }, "t");  // scheduled off stage: waits
    engine->step(3);
    EXPECT_EQ(ticks, 0);
    s->addChild(n);
    n->release();
    engine->step(3);
    // Three frames on stage give three ticks: the frames spent waiting are not made up for.
    EXPECT_EQ(ticks, 3);

    float seen = 0.0f;
    n->schedule([&](float dt) { seen += dt; }, "sum");
    engine->director()->getScheduler()->setTimeScale(2.0f);
    // Thirty frames are half a second, which the time scale of 2 turns into 1.0.
    engine->step(30);
    EXPECT_NEAR(seen, 1.0f, 1e-4);
    engine->director()->getScheduler()->setTimeScale(1.0f);
}

TEST_F(SchedulerTest, WorkScheduledDuringTheStepStartsNextFrame) {
    Scene* s = engine->runScene();
    Updater* late = Updater::create(&log, "late");
    s->addChild(late);
    int timerFires = 0;
    // A delay of 0 fires in the next step. What the callback schedules must wait one more, or the
    // result would depend on how far the scheduler had got in its lists.
    s->scheduleOnce(
        [&](float) {
            late->scheduleUpdate();
            s->schedule([&](float) { ++timerFires; }, "new");
        },
        0.0f, "arm");
    engine->step();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(timerFires, 0);
    engine->step();
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ(timerFires, 1);
}

TEST_F(SchedulerTest, FunctionsFromOtherThreadsRunFirstInTheNextFrame) {
    Scene* s = engine->runScene();
    s->schedule([&](float) { log.push_back("timer"); }, "t");
    std::thread t([&] {
        engine->director()->getScheduler()->performFunctionInMainThread([&] { log.push_back("posted"); });
    });
    // After the join the function is certain to be queued, and the empty log shows it did not run
    // on the posting thread.
    t.join();
    EXPECT_TRUE(log.empty());
    engine->step();
    EXPECT_EQ(log, (std::vector<std::string>{"posted", "timer"}));
}

}  // namespace
}  // namespace eng

namespace eng {
namespace {

// Removes itself without cleanup from its own update, timer or action: its last reference goes
// inside the callback, and the engine must not touch it afterwards.
class Suicidal : public Node {
  public:
    static Suicidal* create(int* deaths) {
        auto* n = new Suicidal();
        n->init();
        n->_deaths = deaths;
        n->autorelease();
        return n;
    }
    ~Suicidal() override { ++*_deaths; }
    // Passing false leaves the node's updates, timers and actions registered, so the scheduler
    // still has entries for a node that is about to go.
    void update(float) override { removeFromParentAndCleanup(false); }

  private:
    int* _deaths = nullptr;
};

class SelfDeletionTest : public test::EngineTest {
  protected:
    int deaths = 0;
};

TEST_F(SelfDeletionTest, NodeFreedInsideItsOwnCallbacks) {
    Scene* s = engine->runScene();
    Suicidal* byUpdate = Suicidal::create(&deaths);
    s->addChild(byUpdate);
    byUpdate->scheduleUpdate();
    Suicidal* byTimer = Suicidal::create(&deaths);
    s->addChild(byTimer);
    // The delay of 0.05 is three frames. By then the pool has dropped its reference, so the
    // removal frees the node while its timer is still running, and the callback may not use
    // byTimer afterwards.
    byTimer->schedule([byTimer](float) { byTimer->removeFromParentAndCleanup(false); }, 0.05f, "t");
    Suicidal* byAction = Suicidal::create(&deaths);
    s->addChild(byAction);
    // The null pointer ends the argument list. RemoveSelf runs as a step of the sequence, so the
    // node goes while its own action is being stepped.
    byAction->runAction(Sequence::create(DelayTime::create(0.05f), RemoveSelf::create(false), nullptr));
    engine->step(10);
    // Ten frames cover the update and both delays, so all three nodes must be gone, each destroyed
    // exactly once.
    EXPECT_EQ(deaths, 3);
    EXPECT_EQ(s->getChildrenCount(), 0);
}

}  // namespace
}  // namespace eng
