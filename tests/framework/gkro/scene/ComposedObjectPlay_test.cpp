/*
 * Plays template animations on a virtual frame clock and checks the node's x or the sprite's image
 * as time passes, then loops, restarts, callbacks, child templates and property blobs. Most tests
 * assemble a template by hand, from key frames through a track, an animation and a collection to
 * the builder data; others load one from a descriptor. The built node's controller starts and
 * stops an animation by its id. Starting applies the first key frame at once, and the rest follows
 * as the clock gives frames to the node's action group.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "framework/gkro/scene/ComposedObjectLoader.h"
#include "framework/gkro/scene/ComposedObjectTemplate.h"
#include "framework/gkro/scene/CompositeActions.h"
#include "framework/gkro/scene/Sprite.h"
#include "tests/framework/gkro/scene/ActionTestSupport.h"
#include "tests/framework/gkro/scene/SpriteTestKit.h"

namespace tw {
namespace GKro {
namespace {

using test::FrameClock;

// A template whose node animation `id` moves x through the key frames (time, x).
Ref<ComposedObjectTemplate> XTemplate(int id, const std::vector<std::pair<float, float>>& keys, double total,
                                      int defaultLoops = 1, bool playsOnBuild = false) {
    // The local Refs let go when the function returns, so each object has to be handed to its
    // holder before that, up to the template that is returned.
    Ref<ComposedObjectNodePropertyAnimation> track(
        new ComposedObjectNodePropertyAnimation(std::make_unique<ComposedObjectNodePropertyDefX>()));
    for (const auto& k : keys)
        track->AddKeyFrame(std::make_unique<ComposedObjectNodePropertyKeyFrame>(k.first, k.second));
    Ref<ComposedObjectNodeAnimation> animation(new ComposedObjectNodeAnimation());
    animation->AddPropertyAnimation(track.Get());
    animation->SetTotalDuration(total);
    Ref<ComposedObjectNodeAnimationCollection> collection(new ComposedObjectNodeAnimationCollection());
    collection->AddAnimation(static_cast<uint32_t>(id), animation.Get());
    // -1 as the default id means that building a node starts nothing; a test then calls
    // PlayAnimation itself.
    collection->SetDefaultAnimation(playsOnBuild ? id : -1, defaultLoops);
    Ref<ComposedObjectSpriteBuilderData> data(new ComposedObjectSpriteBuilderData());
    data->collection = collection;
    Ref<ComposedObjectTemplate> t(new ComposedObjectTemplate());
    t->builder = ComposedObjectSpriteBuilder::GetInstance();
    t->builderData = data.Get();
    return t;
}

// Steps the node on a virtual frame clock until `elapsed` seconds have counted for its actions
// (the first frame only starts their clocks).
void RunFor(FrameClock& clock, double elapsed, double dt = 0.01) {
    // For actions that are already running this frame counts as well, so a second call moves them
    // by elapsed plus dt: 0.05 s and then 0.1 s comes to 0.16 s.
    clock.Frame(dt);
    // The quotient can fall just below a whole number, and truncating it would lose a frame; hence
    // the rounding.
    for (int n = static_cast<int>(std::lround(elapsed / dt)); n > 0; --n) clock.Frame(dt);
}

class ComposedObjectPlayTest : public ::testing::Test {
  protected:
    test::LogCapture log_;
    test::PictureFolder pictures_{false};
    ImageStore* store_ = ImageStore::GetInstance();
};

TEST_F(ComposedObjectPlayTest, TheDefaultSequenceShowsEachKeyFrameForItsDurationAndLoops) {
    pictures_.WritePattern("hero.png", 256, 64);
    Ref<RenderableObject> node = CreateComposedObject("hero.png;FRAME:4;FRAME_SEQ:[0(100)>3]");
    ASSERT_TRUE(node);
    auto* sprite = DynamicCast<Sprite>(node.Get());
    G2DImageBase* frames[4];
    // The casts in the loop are needed because i * 64 is an int, and a braced list does not narrow
    // to uint16_t.
    for (uint16_t i = 0; i < 4; ++i)
        frames[i] = store_->GetSubBitmap("hero.png", {uint16_t(i * 64), 0, uint16_t(i * 64 + 64), 64});
    EXPECT_EQ(sprite->GetImage(), frames[0]) << "the first key frame is applied at once";
    FrameClock clock(node.Get());
    const double dt = 0.025;
    clock.Frame(dt);  // starts the clocks
    // Forty steps of 0.025 s make one second, two and a half turns of the 0.4 s sequence, so the
    // wrap to frame 0 is covered twice.
    for (int n = 1; n <= 40; ++n) {
        clock.Frame(dt);
        // The remainder may land just above 0 or just below 0.1 on the same boundary, so the skip
        // below looks at both sides.
        double elapsed = n * dt, inFrame = std::fmod(elapsed, 0.1);
        if (inFrame < 0.005 || inFrame > 0.095) continue;  // on a boundary either frame is right
        SCOPED_TRACE(elapsed);
        // For example, step 21 is at 0.525 s, which wraps to 0.125 s in the sequence and gives
        // frame 1.
        int expected = static_cast<int>(std::fmod(elapsed, 0.4) / 0.1);
        EXPECT_EQ(sprite->GetImage(), frames[expected]) << "frame " << expected;
    }
}

TEST_F(ComposedObjectPlayTest, ANamedSequencePlayedOnceEndsOnItsLastFrame) {
    pictures_.WritePattern("run.png", 30, 10);
    Ref<ComposedObjectTemplate> t =
        ComposedObjectTemplate::GetCachedTemplate("run.png;FRAME:3;FS_run:[1(100),2];LOOP:0");
    ASSERT_TRUE(t);
    Ref<RenderableObject> node = BuildComposedObject(t.Get());
    auto* sprite = DynamicCast<Sprite>(node.Get());
    ComposedObjectController* c = GetComposedObjectController(node.Get());
    EXPECT_EQ(node->GetActionGroup().Count(), 0) << "loop count 0: nothing plays on build";
    EXPECT_EQ(sprite->GetImage(), store_->GetSubBitmap("run.png", {0, 0, 10, 10})) << "but frame 0 shows";
    int run = GetSequenceId(t.Get(), "run");
    PlayAnimation(c, run, 1, 0, 1);
    FrameClock clock(node.Get());
    RunFor(clock, 0.05);
    EXPECT_EQ(sprite->GetImage(), store_->GetSubBitmap("run.png", {10, 0, 20, 10}));
    // Now 0.16 s in: frame 1 had the first 0.1 s, and frame 2 takes over its 100 ms, so the
    // sequence ends at 0.2 s.
    RunFor(clock, 0.1);
    EXPECT_EQ(sprite->GetImage(), store_->GetSubBitmap("run.png", {20, 0, 30, 10}));
    EXPECT_TRUE(IsAnimationPlaying(c, run));
    RunFor(clock, 0.1);
    EXPECT_FALSE(IsAnimationPlaying(c, run));
    // The end restores nothing: the last frame stays on the sprite.
    EXPECT_EQ(sprite->GetImage(), store_->GetSubBitmap("run.png", {20, 0, 30, 10}));
}

TEST_F(ComposedObjectPlayTest, TheStartOffsetMovesTheFirstKeyFrameAndTheSpeedScalesTime) {
    // The keys are at 0.5 s (x 0) and 1.5 s (x 100). An offset of 0.25 starts the motion at 0.75
    // s, so 0.70 s still shows 0 and 1.25 s is half way. An offset of -1 would start before zero;
    // the wait is dropped but the motion keeps its full second. Speed 2 halves both parts: a wait
    // of 0.25 s and a motion of 0.5 s.
    struct Case {
        const char* what;
        double offset, speed;
        double at;  // seconds after the start
        float x;
    } cases[] = {
        {"waits for the first key frame plus the offset", 0.25, 1, 0.70, 0},
        {"then moves", 0.25, 1, 1.25, 50},
        {"no offset", 0, 1, 1.0, 50},
        {"a negative start does not wait", -1.0, 1, 0.5, 50},
        {"twice as fast", 0, 2, 0.5, 50},
        {"twice as fast, at the end", 0, 2, 1.0, 100},
    };
    const int id = NextObjectId();
    Ref<ComposedObjectTemplate> t = XTemplate(id, {{0.5f, 0}, {1.5f, 100}}, 1.5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ref<RenderableObject> node = BuildComposedObject(t.Get());
        // No key frame has this value, so the 0 found after PlayAnimation shows that the first key
        // was written before any clock frame.
        node->SetX(-7);
        PlayAnimation(GetComposedObjectController(node.Get()), id, 1, c.offset, c.speed);
        EXPECT_EQ(node->GetX(), 0) << "the first key frame applied";
        FrameClock clock(node.Get());
        RunFor(clock, c.at);
        // At speed 1 one clock frame of 0.01 s moves x by 1, so the tolerance does not hide a
        // timing error of a whole frame.
        EXPECT_NEAR(node->GetX(), c.x, 0.6);
    }
}

TEST_F(ComposedObjectPlayTest, LoopsAndSpeedWrapTheChainAndTheTaggedOuterLoopStopsIt) {
    const int id = NextObjectId();
    Ref<ComposedObjectTemplate> t = XTemplate(id, {{0, 0}, {1, 100}}, 1.0);
    Ref<RenderableObject> node = BuildComposedObject(t.Get());
    ComposedObjectController* c = GetComposedObjectController(node.Get());
    // At speed 2 a loop takes 0.5 s, so 0.75 s is one and a half loops and x is at 50 again.
    PlayAnimation(c, id, 3, 0, 2.0);
    ASSERT_EQ(node->GetActionGroup().Count(), 1);
    Action* outer = node->GetActionGroup().GetActions().First();
    auto* loop = DynamicCast<LoopAction>(outer);
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(loop->GetLimit(), 3);
    // The tag ties the outermost action to the animation id. Whatever wraps the chain last has to
    // carry it, or the animation could not be found by id.
    EXPECT_EQ(outer->GetTag(), id);
    FrameClock clock(node.Get());
    RunFor(clock, 0.75);
    EXPECT_NEAR(node->GetX(), 50, 0.6) << "the second loop, half way";

    // The pointers outer and loop belong to the replaced chain and must not be used from here on.
    PlayAnimation(c, id, 3, 0, 2.0);  // a restart replaces the running chain
    EXPECT_EQ(node->GetActionGroup().Count(), 1);
    EXPECT_EQ(node->GetX(), 0);
    StopAnimation(c, id);
    EXPECT_FALSE(IsAnimationPlaying(c, id));
    RunFor(clock, 0.2);
    // Nothing moves after the stop, and x keeps the 0 that the restart wrote.
    EXPECT_EQ(node->GetX(), 0);
}

TEST_F(ComposedObjectPlayTest, ASingleKeyFrameIsAppliedAndNothingIsScheduled) {
    const int id = NextObjectId();
    // The key's time of 0.5 s and the total of 2 s do not delay the value, and even endless loops
    // leave nothing to run.
    Ref<ComposedObjectTemplate> t = XTemplate(id, {{0.5f, 42}}, 2.0);
    Ref<RenderableObject> node = BuildComposedObject(t.Get());
    ComposedObjectController* c = GetComposedObjectController(node.Get());
    PlayAnimation(c, id, -1, 0, 1);
    EXPECT_EQ(node->GetX(), 42);
    EXPECT_FALSE(IsAnimationPlaying(c, id));
    // The collection holds one animation, so this id is unknown; the call is ignored and does not
    // fail.
    PlayAnimation(c, id + 1000, -1, 0, 1);  // an id the collection lacks
    EXPECT_EQ(node->GetActionGroup().Count(), 0);
}

struct Calls {
    int count = 0;
    int id = 0;
    RenderableObject* node = nullptr;
    // The callback is a plain function with a context pointer, so the object is passed as self and
    // must outlive the node that may call it.
    static void Record(void* self, RenderableObject* node, int id) {
        auto* c = static_cast<Calls*>(self);
        ++c->count;
        c->id = id;
        c->node = node;
    }
};

TEST_F(ComposedObjectPlayTest, TheCallbackFiresOnceAfterOneTotalDurationForAFiniteLoopCount) {
    struct Case {
        int loops;
        int calls;
    } cases[] = {{-1, 0}, {3, 1}, {1, 1}};
    // The run passes 1.0 s between the checks at 0.95 s and 1.06 s. With three loops the call
    // comes at the end of the first one, not at 3 s, and the last 3 s show that it is not
    // repeated. An endless animation makes no call.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.loops);
        const int id = NextObjectId();
        // Declared before the node, so it is destroyed after it and the context pointer stays
        // valid for the node's whole life.
        Calls calls;
        Ref<ComposedObjectTemplate> t = XTemplate(id, {{0, 0}, {1, 100}}, 1.0, k.loops, true);
        Ref<RenderableObject> node =
            BuildComposedObjectWithCallback(t.Get(), ComposedObjectCallback(&Calls::Record, &calls));
        FrameClock clock(node.Get());
        RunFor(clock, 0.95);
        EXPECT_EQ(calls.count, 0);
        RunFor(clock, 0.1);
        EXPECT_EQ(calls.count, k.calls);
        RunFor(clock, 3.0);
        EXPECT_EQ(calls.count, k.calls);
        if (k.calls) {
            EXPECT_EQ(calls.id, id);
            EXPECT_EQ(calls.node, node.Get());
        }
    }
}

TEST_F(ComposedObjectPlayTest, ChildTemplatesAreBuiltInKeyOrderAndPlayAndStopWithTheirParent) {
    // All three templates use the same id, since playing or stopping the parent passes that id on
    // to the children.
    const int id = NextObjectId();
    Ref<ComposedObjectTemplate> top = XTemplate(id, {{0, 0}, {1, 100}}, 1.0);
    Ref<ComposedObjectTemplate> second = XTemplate(id, {{0, 10}, {1, 20}}, 1.0);
    Ref<ComposedObjectTemplate> first = XTemplate(id, {{0, 1}, {1, 2}}, 1.0);
    // Key 2 is inserted before key 1 on purpose: the first child must still be the one with key 1,
    // which starts at x 1, and the second the one that starts at x 10.
    top->children[2] = second;
    top->children[1] = first;
    EXPECT_EQ(GetChildTemplate(top.Get(), 2), second.Get());
    Ref<RenderableObject> node = BuildComposedObject(top.Get());
    ASSERT_EQ(node->ChildCount(), 2);
    RenderableObject* a = node->GetFirstChild();
    RenderableObject* b = a->GetNextSibling();
    PlayAnimation(GetComposedObjectController(node.Get()), id, -1, 0, 1);
    EXPECT_EQ(a->GetX(), 1);
    EXPECT_EQ(b->GetX(), 10);
    EXPECT_TRUE(IsAnimationPlaying(GetComposedObjectController(b), id));
    StopAnimation(GetComposedObjectController(node.Get()), id);
    EXPECT_FALSE(IsAnimationPlaying(GetComposedObjectController(a), id));
    EXPECT_FALSE(IsAnimationPlaying(GetComposedObjectController(b), id));
}

TEST_F(ComposedObjectPlayTest, APropertyBlobThatTheNodeRefusesOrThatEndsEarlyBuildsNothing) {
    auto build = [](std::vector<uint8_t> blob) {
        Ref<ComposedObjectSpriteBuilderData> data(new ComposedObjectSpriteBuilderData());
        data->blob = std::move(blob);
        Ref<ComposedObjectTemplate> t(new ComposedObjectTemplate());
        t->builder = ComposedObjectSpriteBuilder::GetInstance();
        t->builderData = data.Get();
        return BuildComposedObject(t.Get());
    };
    const float size[2] = {12, 34};
    // A valid size record always comes first, so a refused second record has to discard a node
    // whose first property was already acceptable.
    auto withRecord = [&](uint32_t id, uint16_t type, const void* v, size_t n) {
        ComposedObjectBlobWriter w;
        w.Float2(kPropSize, 12, 34);
        w.Record(id, type, v, n);
        return w.Take();
    };
    const uint8_t one = 1;
    // This blob must build: it shows that the cases below fail for their one defect and not for
    // the way the blobs are put together.
    std::vector<uint8_t> good = withRecord(kPropVisible, kValueBool, &one, 1);
    Ref<RenderableObject> built = build(good);
    ASSERT_TRUE(built);
    EXPECT_EQ(built->GetWidth(), 12);
    EXPECT_EQ(built->GetHeight(), 34);

    std::vector<uint8_t> shortRead = good;
    // The blob opens with a four-byte record count, low byte first, so the first byte alone turns
    // 2 into 3.
    shortRead[0] = 3;  // three records announced, two there
    // The byte dropped is the whole value of the bool record.
    std::vector<uint8_t> cut(good.begin(), good.end() - 1);
    struct Case {
        const char* what;
        std::vector<uint8_t> blob;
    } cases[] = {
        {"under four bytes", {1, 0, 0}},
        {"a type outside 1 to 10", withRecord(kPropSize, 11, size, 8)},
        {"type 0", withRecord(kPropSize, 0, size, 8)},
        {"an unknown id", withRecord(9999, kValueFloat2, size, 8)},
        {"a type the property does not take", withRecord(kPropSize, kValueFloat4, size, 8)},
        {"more records announced than given", shortRead},
        {"a value cut short", cut},
        {"a huge count", withRecord(kPropVisible, kValueBool, &one, 1)},
    };
    // The index picks the last row, so a row added above it has to move it along. Setting the
    // count's high byte announces 0xFF000002 records, far more than the data can hold.
    cases[7].blob[3] = 0xFF;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(build(c.blob));
    }
}

}  // namespace
}  // namespace GKro
}  // namespace tw
