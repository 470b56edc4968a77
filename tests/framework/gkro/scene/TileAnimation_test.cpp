/*
 * Tests the clock that steps a tile through its frames. A TileFrameBuffer holds tile codes with
 * durations, either copied or wrapped around the caller's array, and several animations can share
 * one. SetFrames() attaches it, the running and looping bits set the mode, and Advance() adds time
 * and moves the frame index. The tests drive this with ordinary, huge and non-finite steps, and
 * check that the index stays inside the buffer and the state word.
 */
#include "framework/gkro/scene/TileAnimation.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace tw {
namespace GKro {
namespace {

Ref<TileFrameBuffer> Frames(const std::vector<float>& durations) {
    std::vector<TileAnimationFrame> frames;
    // Codes start at 10, so a frame's code reveals its index and cannot be mistaken for it.
    for (size_t i = 0; i < durations.size(); ++i) frames.push_back({uint32_t(10 + i), durations[i]});
    return TileFrameBuffer::Copy(frames.data(), frames.size());
}

TEST(TileAnimationTest, StepsMoveThroughTheFramesByTheirDurations) {
    struct Case {
        const char* what;
        std::vector<float> durations;
        bool loop;
        std::vector<double> steps;
        size_t frame;
        float elapsed;
    } cases[] = {
        {"looping, into the second frame", {0.5f, 0.25f}, true, {0.6}, 1, 0.1f},
        {"looping, round to the first again", {0.5f, 0.25f}, true, {0.6, 0.2}, 0, 0.05f},
        {"one step over several frames", {0.1f, 0.1f, 0.1f}, true, {0.25}, 2, 0.05f},
        {"not looping, stays on the last", {0.5f, 0.25f}, false, {0.6, 0.2}, 1, 0},
        {"not looping, still there later", {0.5f, 0.25f}, false, {0.6, 0.2, 5}, 1, 0},
        {"a zero duration stops it", {0.5f, 0, 0.25f}, true, {0.6, 3}, 1, 3.1f},
        {"a negative duration stops it too", {0.5f, -1, 0.25f}, true, {0.6, 3}, 1, 3.1f},
        {"a single frame never moves", {0.5f}, true, {2}, 0, 0},
        {"a negative step changes nothing", {0.5f, 0.25f}, true, {0.6, -0.5}, 1, 0.1f},
        {"neither does one that is not a number",
         {0.5f, 0.25f},
         true,
         {0.6, std::numeric_limits<double>::quiet_NaN()},
         1,
         0.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TileAnimation a;
        ASSERT_TRUE(a.SetFrames(Frames(c.durations).Get()));
        a.SetLooping(c.loop);
        a.SetRunning(true);
        // For durations 0.5 and 0.25, a step of 0.6 leaves 0.1 s in frame 1. Another 0.2 makes
        // 0.3, which passes 0.25 and wraps to frame 0 with 0.05 left. Without looping the last
        // frame holds with its elapsed time at 0. A frame whose duration is zero or negative is
        // never left, yet its time still adds up: 0.1 + 3 = 3.1.
        for (double dt : c.steps) a.Advance(dt);
        EXPECT_EQ(a.GetFrameIndex(), c.frame);
        EXPECT_NEAR(a.GetElapsed(), c.elapsed, 1e-5);
        EXPECT_EQ(a.GetCurrentFrame()->tileCode, 10 + c.frame);
        // Reaching the last frame or a holding one does not clear the running bit.
        EXPECT_TRUE(a.IsRunning());
    }
}

TEST(TileAnimationTest, AStoppedAnimationOrOneWithoutFramesStaysPut) {
    TileAnimation a;
    EXPECT_EQ(a.GetCurrentFrame(), nullptr);
    a.SetRunning(true);
    a.Advance(1);  // no frames
    EXPECT_EQ(a.GetCurrentFrame(), nullptr);
    ASSERT_TRUE(a.SetFrames(Frames({0.5f, 0.5f}).Get()));
    a.SetRunning(false);
    a.Advance(0.7);
    EXPECT_EQ(a.GetFrameIndex(), 0u);
    EXPECT_EQ(a.GetElapsed(), 0);
    // Two frames allow only the indices 0 and 1.
    EXPECT_FALSE(a.SetFrameIndex(2));
    EXPECT_TRUE(a.SetFrameIndex(1));
    EXPECT_EQ(a.GetCurrentFrame()->tileCode, 11u);
    // The frame index lives in bits 2-16 of the state word beside the running and loop bits.
    a.SetLooping(true);
    // Index 1 shifted by two bits is 4. The running bit is absent because the animation was
    // stopped above.
    EXPECT_EQ(a.GetState(), (1u << 2) | TileAnimation::kStateLoop);
}

TEST(TileAnimationTest, AHugeStepEndsAtOnceOnTheFrameItsRemainderNames) {
    // Steps far beyond what the float can count off frame by frame (a device left asleep).
    TileAnimation a;
    ASSERT_TRUE(a.SetFrames(Frames({0.001f, 0.002f, 0.001f}).Get()));
    a.SetLooping(true);
    a.SetRunning(true);
    a.Advance(1e9 + 0.0015);
    EXPECT_LT(a.GetFrameIndex(), 3u);
    // No frame lasts longer than 0.002 s, so the time left within a frame must be below that.
    EXPECT_LT(a.GetElapsed(), 0.002f);
    a.Advance(1e30);
    EXPECT_LT(a.GetFrameIndex(), 3u);
    a.Advance(1e300);  // finite, yet beyond any float
    EXPECT_LT(a.GetFrameIndex(), 3u);
    EXPECT_LT(a.GetElapsed(), 0.002f);
    a.Advance(std::numeric_limits<double>::infinity());  // not finite: ignored
    EXPECT_LT(a.GetElapsed(), 0.002f);
}

TEST(TileAnimationTest, FramesAreSharedAndBoundedByTheStateWord) {
    Ref<TileFrameBuffer> frames = Frames({0.5f, 0.5f});
    TileAnimation a, b;
    ASSERT_TRUE(a.SetFrames(frames.Get()));
    ASSERT_TRUE(b.SetFrames(frames.Get()));
    // One count for the local Ref and one for each animation.
    EXPECT_EQ(frames->GetRefCount(), 3);
    EXPECT_TRUE(frames->OwnsData());

    // Frames beyond what 15 bits can number are refused; the block is only wrapped, not copied.
    static TileAnimationFrame many[TileAnimation::kMaxFrameCount + 1];
    // The buffer only points at the array, which is static and therefore outlives every buffer and
    // animation using it.
    Ref<TileFrameBuffer> wrapped = TileFrameBuffer::Wrap(many, TileAnimation::kMaxFrameCount + 1);
    EXPECT_FALSE(wrapped->OwnsData());
    EXPECT_FALSE(a.SetFrames(wrapped.Get()));
    // A refused buffer leaves the earlier frames attached.
    EXPECT_EQ(a.GetFrames(), frames.Get());
    Ref<TileFrameBuffer> fits = TileFrameBuffer::Wrap(many, TileAnimation::kMaxFrameCount);
    EXPECT_TRUE(a.SetFrames(fits.Get()));
    EXPECT_TRUE(a.SetFrameIndex(TileAnimation::kMaxFrameCount - 1));
    EXPECT_EQ(a.GetFrameIndex(), TileAnimation::kMaxFrameCount - 1);
    // A null source gives no buffer at all, even with a count of 4.
    EXPECT_EQ(TileFrameBuffer::Copy(nullptr, 4), nullptr);
}

}  // namespace
}  // namespace GKro
}  // namespace tw
