#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "framework/gkro/scene/Actor.h"
#include "framework/gkro/scene/CompositeActions.h"
#include "framework/gkro/scene/EffectActions.h"
#include "framework/gkro/scene/Layer.h"
#include "framework/gkro/scene/OscillationActions.h"
#include "tests/framework/gkro/scene/ActionTestSupport.h"

namespace tw {
namespace GKro {
namespace {

using test::CountOf;
using test::FrameClock;
using test::RecordingAction;
using Log = std::vector<std::string>;

// A node that runs its actions, under a root that is stepped frame by frame.
struct Tree {
    Ref<Layer> root{new Layer()};
    Ref<Layer> node{new Layer()};
    FrameClock clock{root.Get()};
    Tree() { root->AddChild(node.Get()); }
};

TEST(ActionTimingTest, TheFirstStepStartsTheClockAndATimedActionEndsOnItsLastFrame) {
    Log log;
    Tree t;
    t.node->RunAction(new RecordingAction(1.0, &log));
    t.clock.Frame(0.7);  // the first frame's time does not count
    t.clock.Frame(0.25);
    t.clock.Frame(0.5);
    t.clock.Frame(0.5);  // past the end: clamped, finished and let go
    t.clock.Frame(0.5);  // nothing is left to step
    EXPECT_EQ(log, (Log{"T", "S", "U0", "S", "U0.25", "S", "U0.75", "S", "U1", "F", "D"}));
    EXPECT_EQ(t.node->GetActionGroup().Count(), 0);
}

TEST(ActionTimingTest, AnEndlessActionIsNeverUpdatedByItsStepNorDone) {
    Log log;
    Tree t;
    t.node->RunAction(new RecordingAction(-1.0, &log));
    t.clock.Frames(100, 1.0);
    EXPECT_EQ(CountOf(log, "S"), 100);
    EXPECT_EQ(log.size(), 101u);  // the target, then steps only
    EXPECT_EQ(t.node->GetActionGroup().Count(), 1);
}

// A sequence shares its progress by duration: a child that ends inside a frame hands the rest of
// that frame's time to the next one.
TEST(ActionTimingTest, ASequencePassesTheRestOfAFrameToTheNextChild) {
    Log a, b;
    Tree t;
    ActionSeq* seq = new ActionSeq();  // the node's group owns it
    seq->AddChild(new RecordingAction(1.0, &a));
    seq->AddChild(new RecordingAction(3.0, &b));
    EXPECT_DOUBLE_EQ(seq->GetDuration(), 4.0);
    t.node->RunAction(seq);
    t.clock.Frame(0.016);  // start
    t.clock.Frame(0.5);    // progress 0.125: the first child is half way
    EXPECT_EQ(a.back(), "U0.5");
    t.clock.Frame(1.5);  // 2 s: the first ended at 1 s, the second had 1 s of 3
    EXPECT_EQ(a, (Log{"T", "U0", "U0.5", "U1", "F"}));
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b[0], "T");
    EXPECT_NEAR(std::stof(b[1].substr(1)), 1.0f / 3, 1e-5);
    t.clock.Frame(5.0);  // past the end: the second ends, the sequence is done and let go
    EXPECT_EQ(b.back(), "D");
    EXPECT_EQ(CountOf(b, "F"), 1);
    EXPECT_EQ(CountOf(b, "U1"), 1);
    EXPECT_EQ(t.node->GetActionGroup().Count(), 0);
}

TEST(ActionTimingTest, ASequenceFinishesEveryChildItSkipsInOneFrame) {
    Log log[3];
    Tree t;
    ActionSeq* seq = new ActionSeq();
    seq->AddChild(new RecordingAction(0.1, &log[0]));
    seq->AddChild(new RecordingAction(0.0, &log[1]));  // no share of its own
    seq->AddChild(new RecordingAction(0.2, &log[2]));
    t.node->RunAction(seq);
    t.clock.Frame(0);
    t.clock.Frame(0.2);  // inside the third child: 0.1 of its 0.2
    EXPECT_EQ(log[0], (Log{"T", "U0", "U1", "F"}));
    EXPECT_EQ(log[1], (Log{"T", "U1", "F"}));
    ASSERT_EQ(log[2].size(), 2u);
    EXPECT_NEAR(std::stof(log[2][1].substr(1)), 0.5f, 1e-5);
}

TEST(ActionTimingTest, AnEndlessLoopReplaysItsChildEachTimeItsDurationPasses) {
    Log log;
    Tree t;
    Ref<LoopAction> loop(new LoopAction(new RecordingAction(1.0, &log), -1));
    EXPECT_TRUE(loop->IsEndless());
    t.node->RunAction(loop.Get());
    t.clock.Frame(0);
    t.clock.Frames(5, 0.5);  // 2.5 s: two replays, half way into the third
    EXPECT_EQ(loop->GetLoopsMade(), 2);
    EXPECT_EQ(CountOf(log, "U1"), 2);
    EXPECT_EQ(CountOf(log, "T"), 3);
    EXPECT_EQ(log.back(), "U0.5");
    t.clock.Frame(2.25);  // a frame longer than the child: two loops at once, the rest carried
    EXPECT_EQ(loop->GetLoopsMade(), 4);
    EXPECT_EQ(log.back(), "U0.75");
    EXPECT_EQ(t.node->GetActionGroup().Count(), 1);
}

TEST(ActionTimingTest, ALimitedLoopCompletesEachLoopOnceAndEndsOnItsLastFrame) {
    Log log;
    Tree t;
    Ref<LoopAction> loop(new LoopAction(new RecordingAction(1.0, &log), 3));
    EXPECT_DOUBLE_EQ(loop->GetDuration(), 3.0);
    t.node->RunAction(loop.Get());
    t.clock.Frame(0);
    t.clock.Frame(2.5);  // two loops done, the third half way
    EXPECT_EQ(loop->GetLoopsMade(), 2);
    EXPECT_EQ(log.back(), "U0.5");
    t.clock.Frame(0.5);  // exactly the end
    EXPECT_EQ(loop->GetLoopsMade(), 3);
    EXPECT_EQ(CountOf(log, "F"), 3);  // once per loop, and not again when the loop finishes
    EXPECT_EQ(CountOf(log, "T"), 3);  // no restart after the last loop
    EXPECT_EQ(t.node->GetActionGroup().Count(), 0);
}

TEST(ActionTimingTest, ALoopOfThirdsStillFinishesAtProgressOne) {
    // 0.1 s three times: the shares do not add up exactly to 1 in floats.
    Log log;
    Tree t;
    t.node->RunAction(new LoopAction(new RecordingAction(0.1, &log), 3));
    t.clock.Frame(0);
    t.clock.Frames(31, 0.01);
    EXPECT_EQ(CountOf(log, "F"), 3);
    EXPECT_EQ(t.node->GetActionGroup().Count(), 0);
}

TEST(ActionTimingTest, ChangedSpeedScalesTheChildsTime) {
    Log log;
    Tree t;
    Ref<ChangeSpeedAction> fast(new ChangeSpeedAction(new RecordingAction(2.0, &log), 2.0f));
    EXPECT_DOUBLE_EQ(fast->GetDuration(), 1.0);
    t.node->RunAction(fast.Get());
    t.clock.Frame(0);
    t.clock.Frame(0.25);
    EXPECT_EQ(log.back(), "U0.25");
    t.clock.Frame(0.75);
    EXPECT_EQ(CountOf(log, "F"), 1);
    EXPECT_EQ(t.node->GetActionGroup().Count(), 0);
}

TEST(ActionTimingTest, AParallelGroupRunsItsChildrenOnOneClock) {
    Log a, b;
    Tree t;
    Ref<ParallelAction> par(new ParallelAction());
    par->AddChild(new RecordingAction(1.0, &a));
    par->AddChild(new RecordingAction(2.0, &b));
    EXPECT_DOUBLE_EQ(par->GetDuration(), 2.0);
    t.node->RunAction(par.Get());
    t.clock.Frame(0);
    t.clock.Frame(1.5);
    EXPECT_EQ(a.back(), "U1");
    EXPECT_EQ(b.back(), "U0.75");
    t.clock.Frame(0.5);
    EXPECT_EQ(CountOf(a, "F"), 1);
    EXPECT_EQ(CountOf(b, "F"), 1);
    EXPECT_EQ(t.node->GetActionGroup().Count(), 0);
}

TEST(ActionTimingTest, ALimitBoundsAnEndlessChildAndTheChildGetsTheTimeThatPassed) {
    Tree t;
    t.node->SetPosition(10, 20);
    // One period of 4 s: at 1 s the swing is at its top.
    t.node->RunAction(new LimitDurationAction(new FloatingAction(4.0, 5.0f, 0.0f), 1.5));
    t.clock.Frame(0);
    t.clock.Frame(1.0);
    EXPECT_NEAR(t.node->GetX(), 15.0f, 1e-4);
    t.clock.Frame(1.0);  // past the limit: done, and the floating action puts the start back
    EXPECT_EQ(t.node->GetActionGroup().Count(), 0);
    EXPECT_FLOAT_EQ(t.node->GetX(), 10.0f);
}

TEST(ActionTimingTest, AnOscillationPutsTheValueItFoundBackWhenItGoes) {
    Tree t;
    t.node->SetScale(2, 3);
    Ref<ScalingAction> pulse(new ScalingAction(1.0, 1.5f, 1.0f));
    t.node->RunAction(pulse.Get());
    t.clock.Frame(0.25);  // s = 1: factor a
    EXPECT_FLOAT_EQ(t.node->GetScaleX(), 3.0f);
    EXPECT_FLOAT_EQ(t.node->GetScaleY(), 4.5f);
    t.node->GetActionGroup().RemoveAction(pulse.Get());
    pulse = nullptr;
    EXPECT_FLOAT_EQ(t.node->GetScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(t.node->GetScaleY(), 3.0f);
}

TEST(ActionTimingTest, AnActionHeldBeyondItsTargetForgetsItWhenTheTargetGoes) {
    Ref<FloatingAction> kept(new FloatingAction(1.0, 3.0f, 0.0f));
    {
        Tree t;
        t.node->RunAction(kept.Get());
        t.clock.Frame(0.25);
        EXPECT_EQ(kept->GetTarget(), t.node.Get());
    }
    EXPECT_EQ(kept->GetTarget(), nullptr);
    kept = nullptr;  // nothing left to put the position back on (ASan watches)
}

TEST(ActionTimingTest, ACallbackFiresOnceAndARestartArmsItAgain) {
    struct Counter {
        int calls = 0;
        ActionTargetObject* target = nullptr;
        static void On(void* ctx, ActionTargetObject* target) {
            static_cast<Counter*>(ctx)->calls++;
            static_cast<Counter*>(ctx)->target = target;
        }
    } counter;
    Tree t;
    t.node->RunAction(new CallbackAction(CallbackAction::Fn(&Counter::On, &counter)));
    t.clock.Frames(3, 0.1);
    EXPECT_EQ(counter.calls, 1);
    EXPECT_EQ(counter.target, t.node.Get());

    // In an endless loop the callback fires once per replay of its 0.5 s holder.
    Ref<ActionSeq> seq(new ActionSeq());
    seq->AddChild(new ActionWithDuration(0.5));
    seq->AddChild(new CallbackAction(CallbackAction::Fn(&Counter::On, &counter)));
    t.node->RunAction(new LoopAction(seq.Get(), -1));
    t.clock.Frame(0);
    t.clock.Frames(4, 0.5);
    EXPECT_EQ(counter.calls, 1 + 4);
}

// The frame order: a removed node is out of the frame at once, its siblings are not skipped.
TEST(ActionTimingTest, ANodeRemovedInAFrameStopsItsActionsAtOnce) {
    Log la, lb, lc;  // outlive the nodes
    Ref<Layer> root(new Layer());
    Ref<Layer> a(new Layer()), b(new Layer()), c(new Layer());
    root->AddChild(a.Get());
    root->AddChild(b.Get());
    root->AddChild(c.Get());
    // a removes itself first thing; its second action must not run.
    a->RunAction(new RemoveSelfAction());
    a->RunAction(new RecordingAction(-1, &la));
    // b's first action removes c, which comes later in this frame.
    struct RemoveOther {
        RenderableObject* victim;
        static void On(void* ctx, ActionTargetObject*) {
            static_cast<RemoveOther*>(ctx)->victim->RemoveFromParent();
        }
    } removeC{c.Get()};
    b->RunAction(new CallbackAction(CallbackAction::Fn(&RemoveOther::On, &removeC)));
    b->RunAction(new RecordingAction(-1, &lb));
    c->RunAction(new RecordingAction(-1, &lc));
    FrameClock clock(root.Get());
    clock.Frame(0.1);
    EXPECT_EQ(CountOf(la, "S"), 0);
    EXPECT_EQ(CountOf(lb, "S"), 1);  // a's removal did not skip b
    EXPECT_EQ(CountOf(lc, "S"), 0);
    EXPECT_EQ(root->ChildCount(), 1);
    EXPECT_TRUE(a->IsDetached());
    EXPECT_TRUE(c->IsDetached());
    EXPECT_EQ(a->GetActionGroup().Count(), 1);  // the remover is done and gone, the other waits

    // Added back, a runs what it still has.
    root->AddChild(a.Get());
    clock.Frame(0.1);
    EXPECT_EQ(CountOf(la, "S"), 1);
    EXPECT_FALSE(a->IsDetached());
}

TEST(ActionTimingTest, NodesMarkedToFollowTheirParentUpdateOnlyWhileItRunsActions) {
    Log lf, ln;
    Ref<Layer> root(new Layer());
    Ref<Layer> follower(new Layer()), free(new Layer());
    follower->SetFlags(RenderableObject::kFlagUpdatedWithParent, true);
    free->SetFlags(RenderableObject::kFlagUpdatedWithParent, false);
    root->AddChild(follower.Get());
    root->AddChild(free.Get());
    follower->RunAction(new RecordingAction(-1, &lf));
    free->RunAction(new RecordingAction(-1, &ln));
    FrameClock clock(root.Get());
    root->SetFlags(RenderableObject::kFlagRunsActions, false);
    clock.Frame(0.1);
    EXPECT_EQ(CountOf(lf, "S"), 0);
    EXPECT_EQ(CountOf(ln, "S"), 1);
    root->SetFlags(RenderableObject::kFlagRunsActions, true);
    clock.Frame(0.1);
    EXPECT_EQ(CountOf(lf, "S"), 1);
    EXPECT_EQ(CountOf(ln, "S"), 2);
}

TEST(ActionTimingTest, ActionsStoppedByTagGoAtOnceAndOthersStay) {
    Log a, b, c;
    Tree t;
    Action* tagged1 = new RecordingAction(-1, &a);
    Action* tagged2 = new RecordingAction(-1, &b);
    tagged1->SetTag(7);
    tagged2->SetTag(7);
    t.node->RunAction(tagged1);
    t.node->RunAction(new RecordingAction(-1, &c));
    t.node->RunAction(tagged2);
    EXPECT_TRUE(t.node->GetActionGroup().HasActionWithTag(7));
    EXPECT_EQ(t.node->GetActionGroup().StopActionsWithTag(7), 2);
    EXPECT_FALSE(t.node->GetActionGroup().HasActionWithTag(7));
    EXPECT_EQ(a.back(), "D");
    EXPECT_EQ(b.back(), "D");
    t.clock.Frame(0.1);
    EXPECT_EQ(CountOf(c, "S"), 1);
}

TEST(ActionTimingTest, ASceneRunsItsActorsFirstAndLetsFinishedOnesGo) {
    Log la, lb;
    Ref<Scene> scene(new Scene());
    Ref<ActorGroup> group(new ActorGroup());
    scene->GetActorGroups().AddGroup(group.Get());
    Ref<Actor> stays(new Actor()), leaves(new Actor());
    stays->RunAction(new RecordingAction(-1, &la));
    leaves->RunAction(new RecordingAction(-1, &lb));
    group->AddActor(stays.Get());
    group->AddActor(leaves.Get());
    leaves->SetFinished(true);
    FrameClock clock(scene.Get());
    clock.Frame(0.1);
    EXPECT_EQ(CountOf(la, "S"), 1);
    EXPECT_EQ(CountOf(lb, "S"), 1);  // stepped one last time, then let go
    EXPECT_EQ(group->Count(), 1);
    EXPECT_EQ(leaves->GetRefCount(), 1);  // only this test holds it now
    clock.Frame(0.1);
    EXPECT_EQ(CountOf(lb, "S"), 1);
}

}  // namespace
}  // namespace GKro
}  // namespace tw
