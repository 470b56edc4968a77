/*
 * Draws an on-screen joypad into a test frame and probes single pixels to see which face was drawn
 * where. Each face is filled with one flat colour, so the colour at a point identifies the stick's
 * base, its knob or the button. Touch events go to the pad, which updates its items; the renderer
 * reads the pad at the next Draw, so a change shows only after drawing again. Most probes lie just
 * inside or just outside an edge, to pin down size and position.
 */
#include "framework/platform/android/gkro/TouchJoypadRenderer.h"

#include <gtest/gtest.h>

#include "tests/support/gl/GlTestContext.h"
#include "tests/support/gl/TestResFolder.h"

namespace tw {
namespace {

using test::PixelNear;
using test::Rgba;

// Packed texel values keep red in the lowest byte and alpha in the highest, so 0xFF0000FF is
// opaque red. The Px constants below are the same colours as read back from the frame.
constexpr uint32_t kRed = 0xFF0000FFu;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kBlue = 0xFFFF0000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr Rgba kBlack{0, 0, 0, 255};
constexpr Rgba kRedPx{255, 0, 0, 255};
constexpr Rgba kGreenPx{0, 255, 0, 255};
constexpr Rgba kBluePx{0, 0, 255, 255};
constexpr Rgba kWhitePx{255, 255, 255, 255};

// Filling is tried only if creation succeeded, and the result is false if either fails.
bool FillFace(Texture2D& t, uint32_t rgba) { return t.Create(4, 4, 0, 0) && t.Fill(rgba, 0); }

TouchPoint Point(int64_t id, TouchPointState state, float x, float y) {
    TouchPoint p;
    p.id = id;
    p.state = state;
    p.x = x;
    p.y = y;
    return p;
}

// Relies on a new event starting with a count of zero, so the point lands in the first record.
void Send(TouchJoypad& pad, const TouchPoint& p) {
    TouchEvent e;
    e.points[e.count++] = p;
    pad.DispatchTouchEvent(e);
}

// A 256 × 256 frame with one pixel per view unit: a fixed stick at (100, 128) (base red, knob
// green) and a button at (200, 20)-(240, 60) (default face blue).
class TouchJoypadRendererTest : public ::testing::Test {
  protected:
    static const int kSize = 256;

    void SetUp() override {
        // Has to come first, since the frame, the renderer and the textures below all need a GL
        // context.
        REQUIRE_GL_CONTEXT();
        frame_.reset(new test::GlTestFrame(kSize, kSize));
        ASSERT_TRUE(frame_->IsComplete());
        stick_.area = {0, 0, 180, 256};
        stick_.options = TouchJoypadStick::kFixedOrigin;
        stick_.originX = 100;
        stick_.originY = 128;
        button_.area = {200, 20, 240, 60};
        pad_.AddItem(&stick_);
        pad_.AddItem(&button_);
        renderer_.reset(new TouchJoypadRenderer(&pad_));
        ASSERT_TRUE(renderer_->Init());
        ASSERT_TRUE(FillFace(renderer_->StickBase(), kRed));
        ASSERT_TRUE(FillFace(renderer_->StickKnob(), kGreen));
        ASSERT_TRUE(FillFace(renderer_->DefaultButtonFace(), kBlue));
        renderer_->SetViewRect(0, 0, kSize, kSize);
    }

    void Draw() {
        frame_->Clear(kBlack);
        renderer_->Render();
        // A fatal failure here leaves only Draw; the calling test carries on with its pixel
        // checks.
        ASSERT_EQ(test::DrainGlErrors(), static_cast<GLenum>(GL_NO_ERROR));
    }
    Rgba At(int x, int y) const { return frame_->PixelAt(x, y); }

    test::TestResFolder res_;
    std::unique_ptr<test::GlTestFrame> frame_;
    TouchJoypadStick stick_;
    TouchJoypadButton button_;
    TouchJoypad pad_;
    // Declared last and so destroyed first, while the pad and the items it refers to still exist.
    std::unique_ptr<TouchJoypadRenderer> renderer_;
};

TEST_F(TouchJoypadRendererTest, IdleFixedStickShowsOnlyWhenBothOptionsAsk) {
    Draw();
    EXPECT_TRUE(PixelNear(At(100, 128), kBlack));
    EXPECT_TRUE(PixelNear(At(220, 40), kBluePx));  // buttons always draw
    EXPECT_TRUE(PixelNear(At(199, 40), kBlack));
    renderer_->options = TouchJoypadRenderer::kDrawIdleFixedSticks;
    Draw();
    // The base is 128 × 128 about the origin; an idle stick has no knob.
    EXPECT_TRUE(PixelNear(At(100, 128), kRedPx));
    // The base spans 36 to 164 across and 64 to 192 down, so these two probes sit one pixel inside
    // opposite corners and the next two lie just past the left and bottom edges.
    EXPECT_TRUE(PixelNear(At(37, 65), kRedPx));
    EXPECT_TRUE(PixelNear(At(163, 191), kRedPx));
    EXPECT_TRUE(PixelNear(At(35, 128), kBlack));
    EXPECT_TRUE(PixelNear(At(100, 193), kBlack));
    // Every unit of the pass was given back.
    EXPECT_EQ(renderer_->StickBase().GetUnit(), Texture::NoUnit);
    EXPECT_EQ(renderer_->DefaultButtonFace().GetUnit(), Texture::NoUnit);
}

// The knob's distance from the origin is 40 whatever the finger's distance, unless
// kKnobFollowsDistance is set; then 40 is only the limit. A finger at (110, 128) is 10 away and
// puts the knob at 140 or at 110 accordingly, and one at (100, 20) is 108 away and is held at 128
// - 40 = 88.
TEST_F(TouchJoypadRendererTest, KnobSitsAtItsReachInTheFingersDirection) {
    struct Case {
        uint8_t options;
        float fingerX, fingerY;
        float knobX, knobY;
    } cases[] = {
        {TouchJoypadStick::kFixedOrigin, 200, 128, 140, 128},  // far finger: reach 40
        {TouchJoypadStick::kFixedOrigin, 110, 128, 140, 128},  // near finger: still 40
        {TouchJoypadStick::kFixedOrigin | TouchJoypadStick::kKnobFollowsDistance, 110, 128, 110, 128},
        {TouchJoypadStick::kFixedOrigin | TouchJoypadStick::kKnobFollowsDistance, 100, 20, 100, 88},
        {TouchJoypadStick::kFixedOrigin, 100, 128, 100, 128},  // no offset: centred
    };
    for (const Case& c : cases) {
        stick_.options = c.options;
        // The press lands on the origin, so the direction comes from the move alone.
        Send(pad_, Point(1, kTouchBegan, 100, 128));
        Send(pad_, Point(1, kTouchMoved, c.fingerX, c.fingerY));
        Draw();
        int kx = int(c.knobX), ky = int(c.knobY);
        EXPECT_TRUE(PixelNear(At(kx, ky), kGreenPx)) << c.fingerX << "," << c.fingerY;
        EXPECT_TRUE(PixelNear(At(kx - 31, ky - 31), kGreenPx)) << c.fingerX << "," << c.fingerY;
        EXPECT_TRUE(PixelNear(At(kx + 31, ky + 31), kGreenPx)) << c.fingerX << "," << c.fingerY;
        // Base around the knob, nothing past the base.
        EXPECT_TRUE(PixelNear(At(37, 65), kRedPx));
        EXPECT_TRUE(PixelNear(At(35, 63), kBlack));
        // Lifting the finger frees the stick, so the next case's press with the same id starts a
        // new track.
        Send(pad_, Point(1, kTouchEnded, c.fingerX, c.fingerY));
    }
    // Released: the stick disappears.
    Draw();
    EXPECT_TRUE(PixelNear(At(100, 128), kBlack));
}

// Follows one button from pressed to released to disabled. For the faded face, blue is 255 × 0.6 =
// 153 and alpha is 0.76 × 255, about 194.
TEST_F(TouchJoypadRendererTest, ButtonFacesByState) {
    // Pressed without a pressed face: the normal face at 0.6.
    Send(pad_, Point(2, kTouchBegan, 220, 40));
    Draw();
    // Alpha blends by the same factors: 0.6 × 0.6 + 1 × 0.4.
    EXPECT_TRUE(PixelNear(At(220, 40), Rgba{0, 0, 153, 194}));
    Texture2D pressed, normal;
    ASSERT_TRUE(FillFace(pressed, kWhite));
    ASSERT_TRUE(FillFace(normal, kGreen));
    // The finger is still down, so the next Draw shows the same press with its own face at full
    // strength. Both textures are locals that outlive the last Draw.
    button_.pressedFace = &pressed;
    button_.normalFace = &normal;
    Draw();
    EXPECT_TRUE(PixelNear(At(220, 40), kWhitePx));
    Send(pad_, Point(2, kTouchEnded, 220, 40));
    Draw();
    EXPECT_TRUE(PixelNear(At(220, 40), kGreenPx));
    EXPECT_TRUE(PixelNear(At(200, 20), kGreenPx));
    EXPECT_TRUE(PixelNear(At(239, 59), kGreenPx));
    EXPECT_TRUE(PixelNear(At(240, 60), kBlack));
    EXPECT_EQ(normal.GetUnit(), Texture::NoUnit);
    // A disabled button is not drawn.
    button_.flags = 0;
    Draw();
    EXPECT_TRUE(PixelNear(At(220, 40), kBlack));
}

}  // namespace
}  // namespace tw
