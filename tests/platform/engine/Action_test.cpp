/*
 * Drives actions on a node of a running scene frame by frame and checks when they start, step and
 * end, and what they leave in the node. The fixture makes the scene and node; callbacks append to
 * its log, CountTo appends to its seen values, and the tests compare these after stepping the
 * engine. Expected values follow from a frame of 1/60 s, so an action of 0.5 s takes 30 frames.
 */
#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/eng.h"
#include "platform/engine/test/EngineTest.h"

namespace eng {
namespace {

// A game-style interval action: overrides startWithTarget, update, clone and reverse.
class CountTo : public ActionInterval {
  public:
    // A failed init is deleted here and gives null. On success the action goes to the autorelease
    // pool, so the caller has to run it or put it inside another action to keep it.
    static CountTo* create(float duration, float from, float to, std::vector<float>* seen) {
        auto* a = new CountTo();
        if (!a->initWithDuration(duration)) {
            delete a;
            return nullptr;
        }
        a->_from = from;
        a->_to = to;
        a->_seen = seen;
        a->autorelease();
        return a;
    }
    // The copy starts unstarted and writes to the same vector as the original, so that vector must
    // outlive both.
    CountTo* clone() const override { return create(_duration, _from, _to, _seen); }
    // Swapping the ends is enough: 0 to 4 becomes 4 to 0 over the same duration.
    CountTo* reverse() const override { return create(_duration, _to, _from, _seen); }
    // The flag shows that an action wrapped around this one passed the start on to it.
    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        started = true;
    }
    // Progress is not clamped, so a wrapper that overshoots 1 would record values beyond the end.
    // From 0 to 10, a progress of 0.25 records 2.5.
    void update(float t) override { _seen->push_back(_from + (_to - _from) * t); }
    bool started = false;

  private:
    float _from = 0, _to = 0;
    // Borrowed, and written without a null check: it has to be set before the first update.
    std::vector<float>* _seen = nullptr;
};

class ActionTest : public test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = engine->runScene();
        node = Node::create();
        scene->addChild(node);
    }
    Scene* scene = nullptr;
    Node* node = nullptr;
    std::vector<std::string> log;
    std::vector<float> seen;
};

TEST_F(ActionTest, ActionRunInFrameKFirstStepsInFrameKPlusOne) {
    // 0 stands for "not stepped yet"; the callback replaces it with the number of the frame it
    // runs in.
    unsigned long long steppedIn = 0;
    scene->scheduleOnce(
        [&](float) {
            // Run during frame k's scheduler step, after the action step.
            node->runAction(CallFunc::create([&] { steppedIn = engine->director()->getTotalFrames(); }));
        },
        0.0f, "run");
    engine->step();
    // Read after the step, so k is the number of the frame that has just run, the one in which the
    // action was added.
    unsigned long long k = engine->director()->getTotalFrames();
    EXPECT_EQ(steppedIn, 0u);
    engine->step();
    EXPECT_EQ(steppedIn, k + 1);

    // Run from a frame hook, before the action step of the same frame: still the next frame.
    steppedIn = 0;
    // The hook is called again in later frames; the flag keeps it to starting one action.
    bool armed = true;
    engine->director()->addFrameHook([&](float) {
        if (!armed) return;
        armed = false;
        node->runAction(CallFunc::create([&] { steppedIn = engine->director()->getTotalFrames(); }));
    });
    engine->step();
    unsigned long long k2 = engine->director()->getTotalFrames();
    EXPECT_EQ(steppedIn, 0u);
    engine->step();
    EXPECT_EQ(steppedIn, k2 + 1);
}

TEST_F(ActionTest, MoveEndsAfterItsDurationInFrames) {
    node->setPosition(0, 0);
    node->runAction(MoveTo::create(0.5f, Vec2(300, 60)));
    // 15 of 30 frames is half the way, (150, 30). The first frame after runAction counts in full.
    engine->step(15);
    EXPECT_NEAR(node->getPositionX(), 150.0f, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 30.0f, 1e-3);
    // 29 frames leave the action running; the 30th ends it and must land exactly on the target,
    // hence the comparison without a tolerance.
    engine->step(14);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1);
    engine->step(1);
    EXPECT_EQ(node->getPosition(), Vec2(300, 60));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(ActionTest, ConcurrentMovesAddUp) {
    // Both moves write the whole position. Each must add its own share to what is there, or the
    // later one would wipe out the other's axis.
    node->runAction(MoveBy::create(1.0f, Vec2(100, 0)));
    node->runAction(MoveBy::create(1.0f, Vec2(0, 50)));
    engine->advance(1.0f);
    EXPECT_NEAR(node->getPositionX(), 100.0f, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 50.0f, 1e-3);
}

TEST_F(ActionTest, SequenceCallbacksRunInOrderEvenWithinOneFrame) {
    auto cb = [&](const char* name) { return CallFunc::create([this, name] { log.push_back(name); }); };
    // The delays sum to 0.11 s, or 6.6 frames, so "d" is due in the seventh: still missing after
    // six frames and present after eight.
    node->runAction(Sequence::create(cb("a"), DelayTime::create(0.01f), cb("b"), cb("c"),
                                     DelayTime::create(0.1f), cb("d"), nullptr));
    engine->step();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"})) << "a 10 ms delay ends inside one 16 ms frame";
    engine->step(5);
    EXPECT_EQ(log.size(), 3u);
    engine->step(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST_F(ActionTest, NodeRemovedInItsOwnCallbackIsNotTouchedAgain) {
    node->setName("victim");
    // The scene holds the node, so the second callback can free it along with the sequence that is
    // running. The endless rotation and the timer below check that nothing else of the node goes
    // on either.
    node->runAction(Sequence::create(CallFunc::create([&] { log.push_back("first"); }),
                                     CallFunc::create([&] { node->removeFromParent(); }),
                                     CallFunc::create([&] { log.push_back("after removal"); }), nullptr));
    node->runAction(RepeatForever::create(RotateBy::create(0.1f, 10.0f)));
    int updates = 0;
    node->schedule([&](float) { ++updates; }, "u");
    engine->step();
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
    // Looked up by name, because the node pointer may no longer be valid here.
    EXPECT_EQ(scene->getChildByName("victim"), nullptr);
    EXPECT_EQ(updates, 0) << "its timer was removed before the timer step";
    engine->step(5);
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ(updates, 0);
}

TEST_F(ActionTest, RemoveSelfEndsTheNode) {
    Node* child = Node::create();
    child->setName("toast");
    scene->addChild(child);
    // 0.1 s is six frames: the child is still there after five and gone after the sixth.
    child->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(), nullptr));
    engine->step(5);
    EXPECT_NE(scene->getChildByName("toast"), nullptr);
    engine->step();
    EXPECT_EQ(scene->getChildByName("toast"), nullptr);
}

TEST_F(ActionTest, SpawnRepeatAndRepeatForever) {
    // A spawn lasts as long as its longest part. At 0.5 s the scale is done but the fade keeps the
    // whole running, and it counts as one action.
    node->runAction(Spawn::create(ScaleTo::create(0.5f, 2.0f), FadeTo::create(1.0f, 55), nullptr));
    engine->advance(0.5f);
    EXPECT_FLOAT_EQ(node->getScale(), 2.0f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1);
    engine->advance(0.5f);
    EXPECT_EQ(node->getOpacity(), 55);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);

    int calls = 0;
    // Three rounds need only 18 frames; the full second shows that no fourth round follows.
    node->runAction(Repeat::create(
        Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++calls; }), nullptr), 3));
    engine->advance(1.0f);
    EXPECT_EQ(calls, 3);

    // Forever: a round of 0.25 s at 60 frames gives four rounds a second with no drift.
    int rounds = 0;
    // A round is 15 frames, so 180 frames hold 12. Losing even one frame per round would give 180
    // / 16, only 11 whole rounds.
    node->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(0.25f), CallFunc::create([&] { ++rounds; }), nullptr)));
    engine->advance(3.0f);
    EXPECT_EQ(rounds, 12);
}

// The two handlers add different amounts so that the sum tells them apart: 1 + 10 = 11 needs both
// calls and a node that is not null.
struct Counter {
    int hits = 0;
    void hit() { ++hits; }
    void hitNode(Node* n) { hits += n ? 10 : 0; }
};

TEST_F(ActionTest, BoundMemberCallbacks) {
    Counter c;
    node->runAction(Sequence::create(CallFunc::create(ENG_CALLBACK_0(Counter::hit, &c)),
                                     CallFuncN::create(ENG_CALLBACK_1(Counter::hitNode, &c)), nullptr));
    engine->step();
    EXPECT_EQ(c.hits, 11);
}

TEST_F(ActionTest, TagsAndStops) {
    Action* a = node->runAction(RotateBy::create(1.0f, 90));
    a->setTag(5);
    node->runAction(ScaleTo::create(1.0f, 3.0f))->setTag(6);
    EXPECT_EQ(node->getActionByTag(5), a);
    // No frame has run yet, so the stopped rotation leaves the angle at 0, while the action with
    // the other tag goes on to its end.
    node->stopActionByTag(5);
    EXPECT_EQ(node->getActionByTag(5), nullptr);
    engine->advance(1.0f);
    EXPECT_FLOAT_EQ(node->getRotation(), 0.0f);
    EXPECT_FLOAT_EQ(node->getScale(), 3.0f);
}

TEST_F(ActionTest, GameIntervalActionIsRunAndEased) {
    CountTo* c = CountTo::create(1.0f, 0, 10, &seen);
    // With a rate of 2 the progress is squared: at half time 0.5 becomes 0.25 and the value 2.5.
    node->runAction(EaseIn::create(c, 2.0f));
    // Checked before any frame runs: runAction starts the ease and, through it, the wrapped action
    // at once.
    EXPECT_TRUE(c->started);
    engine->advance(0.5f);
    EXPECT_NEAR(seen.back(), 10.0f * 0.25f, 1e-3);
    engine->advance(0.5f);
    EXPECT_FLOAT_EQ(seen.back(), 10.0f);
    seen.clear();
    // The sequence reverses the actions in it, so this counts from 4 down to 0 and its last value
    // is 0.
    Sequence* back = Sequence::create(CountTo::create(0.5f, 0, 4, &seen), nullptr)->reverse();
    ASSERT_NE(back, nullptr);
    node->runAction(back);
    engine->advance(0.5f);
    EXPECT_FLOAT_EQ(seen.back(), 0.0f);
    // A move to a fixed point does not know where it came from. The null travels out through the
    // sequence, so a result of reverse has to be checked before it is run.
    EXPECT_EQ(Sequence::create(MoveTo::create(1, Vec2(1, 1)), nullptr)->reverse(), nullptr)
        << "an action without a reverse leaves the sequence without one";
}

TEST_F(ActionTest, EaseCurves) {
    struct Case {
        float (*fn)(float);
        float t;
        float expected;
    };
    // Each expected value can be worked out by hand: quadInOut at 0.25 is 2 · 0.0625 = 0.125,
    // quartOut at 0.5 is 1 - 0.0625, expoOut at 0.1 is 1 - 2^-1, and circIn at 0.6 is 1 - sqrt(1 -
    // 0.36) = 0.2.
    const Case cases[] = {
        {ease::quadIn, 0.5f, 0.25f},
        {ease::quadOut, 0.5f, 0.75f},
        {ease::quadInOut, 0.25f, 0.125f},
        {ease::quartOut, 0.5f, 0.9375f},
        {ease::quintIn, 0.5f, 0.03125f},
        {ease::sineOut, 1.0f / 3, 0.5f},
        {ease::sineIn, 0.5f, 1.0f - std::cos(3.14159265f / 4)},
        {ease::expoOut, 0.1f, 0.5f},
        {ease::expoIn, 0.9f, 0.5f},
        {ease::circOut, 1.0f, 1.0f},
        {ease::circIn, 0.6f, 0.2f},
        {ease::bounceOut, 1.0f / 2.75f, 1.0f},
        {ease::bounceIn, 0.0f, 0.0f},
        {ease::backIn, 1.0f, 1.0f},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.fn(c.t), c.expected, 1e-4) << "t=" << c.t;
    // Back-in first pulls below 0; back-out overshoots 1.
    EXPECT_LT(ease::backIn(0.3f), 0.0f);
    EXPECT_GT(ease::backOut(0.7f), 1.0f);
    // Every curve starts at 0 and ends at 1.
    float (*all[])(float) = {
        ease::quadIn,    ease::quadOut,   ease::quadInOut,   ease::quartIn,   ease::quartOut,
        ease::quintIn,   ease::quintOut,  ease::quintInOut,  ease::sineIn,    ease::sineOut,
        ease::sineInOut, ease::expoIn,    ease::expoOut,     ease::expoInOut, ease::circIn,
        ease::circOut,   ease::circInOut, ease::backIn,      ease::backOut,   ease::backInOut,
        ease::bounceIn,  ease::bounceOut, ease::bounceInOut, ease::elasticIn, ease::elasticOut};
    // The tolerance is wider than above because an exponential curve may start at 2^-10, about
    // 0.00098, instead of exactly 0.
    for (auto fn : all) {
        EXPECT_NEAR(fn(0.0f), 0.0f, 1e-3);
        EXPECT_NEAR(fn(1.0f), 1.0f, 1e-3);
    }
}

TEST_F(ActionTest, EasedScaleLandsExactly) {
    node->setScale(0.1f);
    node->runAction(Sequence::create(EaseQuadraticActionOut::create(ScaleTo::create(0.2f, 1.0f)),
                                     CallFunc::create([&] { log.push_back("entered"); }), nullptr));
    // Six of 12 frames: quadOut(0.5) is 0.75, so the scale is 0.1 + 0.9 · 0.75 = 0.775.
    engine->step(6);
    EXPECT_NEAR(node->getScale(), 0.1f + 0.9f * ease::quadOut(0.5f), 1e-3);
    engine->step(6);
    EXPECT_FLOAT_EQ(node->getScale(), 1.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"entered"}));
    // These run side by side because each changes a different property; the eased delay changes
    // none and only has to end.
    node->runAction(EaseBackIn::create(ScaleTo::create(0.2f, 0.0f)));
    node->runAction(EaseBounceOut::create(MoveBy::create(0.2f, Vec2(10, 0))));
    node->runAction(EaseSineInOut::create(FadeOut::create(0.2f)));
    // 270 is more than half a turn from 0, so the node turns by -90 and stays at -90.
    node->runAction(EaseExponentialOut::create(RotateTo::create(0.2f, 270.0f)));
    node->runAction(EaseCircleActionIn::create(TintTo::create(0.2f, 10, 20, 30)));
    node->runAction(EaseQuinticActionInOut::create(DelayTime::create(0.2f)));
    engine->advance(0.2f);
    EXPECT_FLOAT_EQ(node->getScale(), 0.0f);
    EXPECT_NEAR(node->getPositionX(), 10.0f, 1e-4);
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_FLOAT_EQ(node->getRotation(), -90.0f) << "rotate-to takes the shorter way";
    EXPECT_EQ(node->getColor(), Color3B(10, 20, 30));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(ActionTest, ShowHideAndProgress) {
    Sprite* bar = Sprite::create();
    bar->setContentSize(Size(100, 10));
    ProgressTimer* timer = ProgressTimer::create(bar);
    timer->setType(ProgressTimer::Type::BAR);
    scene->addChild(timer);
    timer->setPercentage(20);
    // Hide takes no time, so the progress starts in the same frame from the current 20. After 15
    // of 30 frames it is at 20 + 60 / 2 = 50, and Show runs in the frame that reaches 80.
    timer->runAction(Sequence::create(Hide::create(), ProgressTo::create(0.5f, 80), Show::create(), nullptr));
    engine->step();
    EXPECT_FALSE(timer->isVisible());
    engine->step(14);
    EXPECT_NEAR(timer->getPercentage(), 50.0f, 0.5f);
    engine->step(15);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 80.0f);
    EXPECT_TRUE(timer->isVisible());
    // Reversed, it runs from 0 to 100 and does not depend on the 80 the timer stands at.
    timer->runAction(ProgressFromTo::create(0.5f, 100, 0)->reverse());
    engine->advance(0.5f);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 100.0f);
    node->runAction(ProgressTo::create(0.1f, 50));  // not a progress timer: nothing happens
    engine->advance(0.1f);
}

TEST_F(ActionTest, ActionsWaitWhileTheNodeIsOffStageAndTimeScaleApplies) {
    Node* off = Node::create();
    off->runAction(MoveBy::create(1.0f, Vec2(60, 0)));
    // Nothing owns the new node until it is in the scene; without this hold it could be freed
    // during the frames below. The hold is dropped once the scene has taken over.
    off->retain();
    engine->advance(1.0f);
    EXPECT_EQ(off->getPositionX(), 0.0f);
    scene->addChild(off);
    off->release();
    engine->director()->getScheduler()->setTimeScale(2.0f);
    // 0.25 s at double speed is half of the move, 30 of 60. The second spent outside the scene
    // must not count, or the move would be over.
    engine->advance(0.25f);
    EXPECT_NEAR(off->getPositionX(), 30.0f, 1e-3);
    engine->director()->getScheduler()->setTimeScale(1.0f);
}

}  // namespace
}  // namespace eng
