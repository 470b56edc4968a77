// The card strip's rules without a screen: the fan's geometry, swiping and paging by half a step,
// settling, the lift that plays a card, touches above the strip, and rolls.
#include "Classes/battle/scene/CardStrip.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float kStep = CardStrip::kStep;

// A strip of 20 cards in the player's turn, the first six affordable.
CardStrip turnStrip() {
    CardStrip s;
    s.reset(20);
    s.updatePage(0, 5);
    return s;
}

// A horizontal swipe of dx that begins at (300, 100), in steps of at most 5 units.
void swipe(CardStrip& s, float dx) {
    ASSERT_TRUE(s.touchBegan(300, 100, true, false));
    float x = 300;
    float target = 300 + dx;
    while (std::fabs(target - x) > 0.001f) {
        float d = target - x;
        x += std::fabs(d) > 5 ? (d > 0 ? 5 : -5) : d;
        s.touchMoveDrag(x, 100);
        s.followDrag();
    }
}

// Frames until the strip rests; the number of frames, -1 when it never does.
int settle(CardStrip& s, int frames = 200) {
    for (int i = 0; i < frames; ++i)
        if (s.updateDragPage()) return i;
    return s.paging() == CardStrip::PagingIdle ? 0 : -1;
}

TEST(CardStripGeometry, FollowsTheArcOutsideTheCentreZone) {
    EXPECT_FLOAT_EQ(kStep, 94.5f);
    // The centre zone is lifted and enlarged, the arc lowers and shrinks the cards beside it.
    EXPECT_FLOAT_EQ(CardStrip::cardY(110), 124.8f);
    EXPECT_FLOAT_EQ(CardStrip::cardY(151), 124.8f);
    EXPECT_NEAR(CardStrip::cardY(110 + 94.5f), std::sqrt(1280.0 * 1280 - 94.5 * 94.5) - 1176, 1e-3);
    EXPECT_FLOAT_EQ(CardStrip::cardScale(110), 1.3f);
    EXPECT_NEAR(CardStrip::cardScale(110 + 94.5f), 1 - 0.15 * 94.5 / 510, 1e-6);
    EXPECT_NEAR(CardStrip::cardScale(110 - 94.5f), 1 - 0.1 * 94.5 / 126, 1e-6);
    // Far left, the scale stops at 0.1.
    EXPECT_FLOAT_EQ(CardStrip::cardScale(-2000), 0.1f);
    // Upright at the centre, tilted clockwise to the right.
    EXPECT_NEAR(std::fmod(CardStrip::cardAngle(110, 124.8f), 360.0f), 0.0f, 1e-3);
    EXPECT_GT(CardStrip::cardAngle(300, CardStrip::cardY(300)), 360.0f);
    // The face fades out over one step.
    EXPECT_EQ(CardStrip::faceOpacity(110), 255);
    EXPECT_EQ(CardStrip::faceOpacity(110 + kStep / 2), 127);
    EXPECT_EQ(CardStrip::faceOpacity(110 + kStep), 0);
}

TEST(CardStripSwipe, PagesFromHalfAStepAndSettlesBackBelowIt) {
    struct Case {
        float dx;
        int centre;
    } cases[] = {
        {-kStep / 2 + 1, 0},  // less than half a step left: back to the same card
        {-kStep / 2, 1},      // exactly half a step: the next card
        {kStep / 2 + 10, 1},  // right from card 2 past half a step: the previous card
        {kStep / 2 - 10, 2},  // right below half a step: stays
        {-kStep * 1.5f, 4},   // a long swipe moves the centre while dragging, then pages once more
    };
    for (const Case& c : cases) {
        CardStrip s = turnStrip();
        if (c.dx > 0) {
            s.updatePage(0, 5);
            s.setCurrent(2);
        }
        if (c.dx == -kStep * 1.5f) s.setCurrent(2);
        swipe(s, c.dx);
        s.touchUpDrag();
        EXPECT_GE(settle(s), 0) << c.dx;
        EXPECT_EQ(s.current(), c.centre) << "swipe of " << c.dx;
        EXPECT_FLOAT_EQ(s.offset(), 0.0f);
        EXPECT_EQ(s.paging(), CardStrip::PagingIdle);
    }
}

TEST(CardStripSwipe, StopsAtTheLastAffordableCardAndTheFirstFreeOne) {
    // Six affordable cards (0-5): however far the swipe goes, the centre stops at 5.
    CardStrip s = turnStrip();
    swipe(s, -kStep * 12);
    EXPECT_EQ(s.current(), 5);
    EXPECT_FLOAT_EQ(s.offset(), -kStep);
    s.touchUpDrag();
    EXPECT_GE(settle(s), 0);
    EXPECT_EQ(s.current(), 5);
    // Back to the right: never before the free card.
    CardStrip t = turnStrip();
    t.updatePage(3, 2);
    swipe(t, kStep * 4);
    t.touchUpDrag();
    EXPECT_GE(settle(t), 0);
    EXPECT_EQ(t.current(), 3);
    // Cards before the free one and past the affordable end are gray.
    EXPECT_TRUE(t.isGrayInPage(2));
    EXPECT_FALSE(t.isGrayInPage(5));
    EXPECT_TRUE(t.isGrayInPage(6));
}

TEST(CardStripLift, PlaysFromTwentyUnitsAndSpringsBackBelow) {
    struct Case {
        float lift;
        CardStrip::Release release;
    } cases[] = {
        {19, CardStrip::ReleaseSpringBack}, {20, CardStrip::ReleasePlay}, {300, CardStrip::ReleasePlay}};
    for (const Case& c : cases) {
        CardStrip s = turnStrip();
        ASSERT_TRUE(s.touchBegan(110, 100, true, false));
        // The first move decides a vertical drag (more than 20 up); the last sets the lift.
        s.touchMoveDrag(110, 100 + 21);
        ASSERT_TRUE(s.isDraggingVertically());
        s.touchMoveDrag(110, 100 + c.lift);
        EXPECT_EQ(s.touchUpDrag(), c.release) << c.lift;
        EXPECT_FLOAT_EQ(s.lift(), 0.0f);
        EXPECT_FALSE(s.isDraggingVertically());
    }
    // Above half the card's height the lift is damped.
    CardStrip s = turnStrip();
    s.touchBegan(110, 0, true, false);
    s.touchMoveDrag(110, 25);
    s.touchMoveDrag(110, 105 + 16);
    EXPECT_NEAR(s.lift(), 105 + 8, 1e-3);
}

TEST(CardStripTouch, IgnoresTouchesAboveTheStripOutsideTheTurnAndWhileResyncing) {
    struct Case {
        float y;
        bool turn;
        bool resync;
        bool began;
        bool active;
    } cases[] = {
        {319, true, false, true, true},    // the strip's
        {320, true, false, true, false},   // at the top edge: not the strip's
        {100, false, false, true, false},  // outside the player's turn
        {100, true, true, false, false},   // the live link is being rebuilt: not even claimed
    };
    for (const Case& c : cases) {
        CardStrip s = turnStrip();
        EXPECT_EQ(s.touchBegan(110, c.y, c.turn, c.resync), c.began) << c.y;
        EXPECT_EQ(s.isActive(), c.active) << c.y;
        s.touchMoveDrag(110, c.y + 200);
        EXPECT_EQ(s.touchUpDrag(), c.active ? CardStrip::ReleasePlay : CardStrip::ReleaseNothing) << c.y;
    }
}

TEST(CardStripRoll, ClampsToTheStripAndARollOfNothingTakesNoTime) {
    CardStrip s = turnStrip();
    s.setCurrent(17);
    EXPECT_EQ(s.clampRoll(5), 2);  // two cards left after the centre
    s.updatePage(4, 5);
    s.setCurrent(6);
    EXPECT_EQ(s.clampRoll(-5), -2);  // back to the free card at most
    // No steps, no time: the speed is a plain 0, never 0/0.
    float speed = CardStrip::rollSpeed(0, 0.0f);
    EXPECT_FALSE(std::isnan(speed));
    EXPECT_EQ(speed, 0.0f);
    s.startRoll(0, 0.0f);
    EXPECT_FALSE(s.isRolling());
    s.advanceRoll(1.0f / 60);
    EXPECT_FLOAT_EQ(s.offset(), 0.0f);
    // Three steps over 0.6 s move the fan three steps and no further.
    CardStrip r = turnStrip();
    r.startRoll(3, 0.6f);
    EXPECT_FLOAT_EQ(CardStrip::rollSpeed(3, 0.6f), 3 * kStep / 0.6f);
    for (int i = 0; i < 60; ++i) r.advanceRoll(1.0f / 60);
    EXPECT_FLOAT_EQ(r.offset(), -3 * kStep);
    r.endRoll(3);
    EXPECT_EQ(r.current(), 3);
    EXPECT_FLOAT_EQ(r.offset(), 0.0f);
}

}  // namespace
