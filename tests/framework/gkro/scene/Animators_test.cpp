/*
 * Runs key frame animators, interpolation actions, set actions and a colour flash on a node and
 * checks what reaches it. The node hangs under a root layer whose actions move on a virtual frame
 * clock, so time passes just as far as a test asks. A test hands an action to the node, gives a
 * frame of 0 s to start the action's clock, and then steps on in seconds. Values reach the test
 * node's fields through the static setters given to the animator templates, or through the layer's
 * own properties.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "framework/gkro/scene/Animator.h"
#include "framework/gkro/scene/Easing.h"
#include "framework/gkro/scene/EffectActions.h"
#include "framework/gkro/scene/Layer.h"
#include "framework/gkro/scene/PropertyActions.h"
#include "tests/framework/gkro/scene/ActionTestSupport.h"

namespace tw {
namespace GKro {
namespace {

using test::FrameClock;

// A target that shows one value at a time (a sprite shows an image).
class ShowingNode : public Layer {
  public:
    std::vector<int> shown;
    float level = 0;

  protected:
    // Being protected, it keeps the node off the stack and out of reach of a plain delete; a Ref
    // holds it instead.
    ~ShowingNode() override = default;
};

struct ShowSetter {
    static void Set(ActionTargetObject* t, const int& v) {
        auto& shown = static_cast<ShowingNode*>(t)->shown;
        // A value set twice in a row is recorded once, so the list holds changes of frame and does
        // not depend on how many clock frames were given.
        if (shown.empty() || shown.back() != v) shown.push_back(v);
    }
};
struct LevelSetter {
    static float Get(ActionTargetObject* t) { return static_cast<ShowingNode*>(t)->level; }
    static void Set(ActionTargetObject* t, float v) { static_cast<ShowingNode*>(t)->level = v; }
};

using IntAnimation = KeyFrameAnimationT<int>;
using IntAnimator = KeyFrameAnimatorT<int, ShowSetter>;

// Frames 1, 2, 3 shown for 0.1, 0.2 and 0.3 s.
IntAnimation* ThreeFrames() {
    IntAnimation* a = new IntAnimation();
    a->AddKeyFrame(0.1f, 1);
    a->AddKeyFrame(0.2f, 2);
    a->AddKeyFrame(0.3f, 3);
    return a;
}

struct Played {
    // Members are initialised in this order, and the clock takes the root's pointer, so root has
    // to stay above clock.
    Ref<Layer> root{new Layer()};
    Ref<ShowingNode> node{new ShowingNode()};
    FrameClock clock{root.Get()};
    Played() { root->AddChild(node.Get()); }
};

TEST(FrameAnimatorTest, PlaysItsFramesOverTheDurationAndEndsOnTheLastOne) {
    struct Case {
        const char* what;
        double duration;
        int loops;
        std::vector<double> frames;  // frame times after the starting one
        std::vector<int> shown;
        bool done;
    };
    // The duration covers all loops together. At half speed 0.3 s is position 0.15 (frame 2) and
    // 0.7 s is 0.35 (frame 3). With two loops in 1.2 s, 0.5 s is position 0.5 (frame 3), 0.65 s
    // wraps to 0.05 (frame 1), and 1.25 s is past the end, which leaves frame 3.
    const Case cases[] = {
        {"one loop at the animation's pace", 0.6, 1, {0.05, 0.1, 0.2, 0.25}, {1, 2, 3}, true},
        {"one loop at half speed", 1.2, 1, {0.3, 0.4}, {1, 2, 3}, false},
        {"two loops: back to the first frame, then the last at the end",
         1.2,
         2,
         {0.5, 0.15, 0.6},
         {1, 3, 1, 3},
         true},
        {"a frame longer than the whole animation", 0.6, 1, {5.0}, {1, 3}, true},
    };
    for (const Case& c : cases) {
        Played p;
        // The Ref keeps the animator for the rate check below, after the action group has dropped
        // the finished action.
        Ref<IntAnimator> animator(new IntAnimator(ThreeFrames(), c.duration, c.loops));
        p.node->RunAction(animator.Get());
        EXPECT_EQ(p.node->shown, std::vector<int>{1}) << c.what;  // targeting shows the first frame
        p.clock.Frame(0);
        for (double dt : c.frames) p.clock.Frame(dt);
        EXPECT_EQ(p.node->shown, c.shown) << c.what;
        EXPECT_EQ(p.node->GetActionGroup().Count() == 0, c.done) << c.what;
        // The rate is the animation's 0.6 s over the duration and leaves the loops out: two loops
        // in 1.2 s give 0.5, though each loop takes 0.6 s.
        EXPECT_FLOAT_EQ(animator->GetRate(), 0.6f / static_cast<float>(c.duration)) << c.what;
    }
}

TEST(FrameAnimatorTest, AnEndlessAnimatorWrapsItsTimeIntoTheAnimation) {
    Played p;
    // With duration 0 the animation runs at its own pace, one turn in 0.6 s, and -1 loops means it
    // has no end.
    Ref<IntAnimator> animator(new IntAnimator(ThreeFrames(), 0, -1));
    p.node->RunAction(animator.Get());
    p.clock.Frame(0);
    struct Step {
        double dt;
        int index;  // frame shown afterwards
    };
    // Positions 0.25, 0.5, 0.15 (wrapped), 0.4, 0.05, and 0.05 again after a whole turn.
    const Step steps[] = {{0.25, 1}, {0.25, 2}, {0.25, 1}, {0.25, 2}, {0.25, 0}, {0.6, 0}};
    for (const Step& s : steps) {
        p.clock.Frame(s.dt);
        EXPECT_EQ(animator->GetFrameIndex(), s.index) << s.dt;
        EXPECT_EQ(p.node->shown.back(), s.index + 1);
    }
    EXPECT_EQ(p.node->GetActionGroup().Count(), 1);
}

TEST(FrameAnimatorTest, AnEmptyAnimationShowsNothingAndStillEnds) {
    Played p;
    p.node->RunAction(new IntAnimator(new IntAnimation(), 0.5, 1));
    p.clock.Frame(0);
    p.clock.Frame(1);
    EXPECT_TRUE(p.node->shown.empty());
    EXPECT_EQ(p.node->GetActionGroup().Count(), 0);
    IntAnimation* bad = new IntAnimation();
    Ref<IntAnimation> hold(bad);
    bad->AddKeyFrame(-1.0f, 1);  // a negative duration counts as none
    // NaN compares false with everything, so a test for negative values alone would let it through
    // and turn the total into NaN.
    bad->AddKeyFrame(std::nanf(""), 2);
    EXPECT_EQ(bad->GetTotalDuration(), 0.0f);
}

TEST(InterpolationTest, PropertyActionsMoveTheNodeAlongTheirEasing) {
    Played p;
    p.node->RunAction(new RenderableObjectXInterpolationAction(1.0, 0.0f, 10.0f, &InterpolationIn, 2.0f));
    // No easing is given, so the colour moves linearly: half way, red has fallen to 0.5 while blue
    // has risen to 0.5.
    p.node->RunAction(
        new RenderableObjectColorInterpolationAction(1.0, Color4{1, 0, 0, 1}, Color4{0, 0, 1, 0}));
    p.clock.Frame(0);
    p.clock.Frame(0.5);
    EXPECT_FLOAT_EQ(p.node->GetX(), 2.5f);  // 0.5² of the way
    EXPECT_TRUE(p.node->IsTransformChanged());
    Color4 c = p.node->GetColor();
    EXPECT_FLOAT_EQ(c.r, 0.5f);
    EXPECT_FLOAT_EQ(c.b, 0.5f);
    EXPECT_FLOAT_EQ(c.a, 0.5f);
    p.clock.Frame(0.5);
    EXPECT_FLOAT_EQ(p.node->GetX(), 10.0f);
    EXPECT_EQ(p.node->GetActionGroup().Count(), 0);

    // Set actions write their value once and are done.
    p.node->GetLocalMatrix();
    p.node->RunAction(new RenderableObjectFlipXAction(true));
    p.node->RunAction(new RenderableObjectDstBlendModeAction(1));
    p.node->RunAction(new RenderableObjectVisibleAction(false));
    p.clock.Frame(0.1);
    EXPECT_TRUE(p.node->IsMirrorX());
    EXPECT_TRUE(p.node->IsTransformChanged());
    EXPECT_EQ(p.node->GetDstBlend(), 1);
    EXPECT_FALSE(p.node->IsVisible());
    EXPECT_EQ(p.node->GetActionGroup().Count(), 0);
}

TEST(InterpolationTest, EasingFunctionsAndTheOneValueAnimator) {
    // In raises the progress to the parameter, 0.25^0.5 = 0.5; Out raises it to the inverse,
    // 0.25^2 = 0.0625.
    EXPECT_FLOAT_EQ(InterpolationIn(0.25f, 0.5f), 0.5f);
    EXPECT_FLOAT_EQ(InterpolationOut(0.25f, 0.5f), 0.0625f);
    EXPECT_FLOAT_EQ(InterpolationIn(0.25f, 0), 0.25f);  // no parameter: as is

    using LevelAnimator = SimpleInterpolationAnimatorTemplate<float, LevelSetter, &InterpolationIn>;
    Played p;
    p.node->level = 4;
    // The last argument makes the run start at the node's level 4 in place of the given 0. Half
    // way is then 4 + 0.5 * 4 = 6, where a start at 0 would give 4.
    p.node->RunAction(new LevelAnimator(1.0, 0.0f, 8.0f, 0.5f, true));  // from the current level
    p.clock.Frame(0);
    EXPECT_FLOAT_EQ(p.node->level, 4);
    p.clock.Frame(0.25);
    EXPECT_FLOAT_EQ(p.node->level, 6);  // p = 0.25^0.5 = 0.5
    p.clock.Frame(1);
    EXPECT_FLOAT_EQ(p.node->level, 8);
}

TEST(InterpolationTest, AFlashTogglesTheColourAndGivesTheOwnOneBack) {
    Played p;
    p.node->SetColor(0.2f, 0.4f, 0.6f, 1);
    // The colour goes white, own, white at 0, 0.1 and 0.2 s; the end at 0.3 s has to leave the
    // node's own colour whichever one was showing.
    p.node->RunAction(new FlashColorAction(Color4{1, 1, 1, 1}, 0.3));
    std::vector<float> reds;
    p.clock.Frame(0);
    reds.push_back(p.node->GetColor().r);
    p.clock.Frame(0.1);
    reds.push_back(p.node->GetColor().r);
    p.clock.Frame(0.1);
    reds.push_back(p.node->GetColor().r);
    EXPECT_EQ(reds, (std::vector<float>{1, 0.2f, 1}));
    p.clock.Frame(0.1);
    EXPECT_EQ(p.node->GetActionGroup().Count(), 0);
    EXPECT_FLOAT_EQ(p.node->GetColor().r, 0.2f);
    EXPECT_FLOAT_EQ(p.node->GetColor().b, 0.6f);
}

}  // namespace
}  // namespace GKro
}  // namespace tw
