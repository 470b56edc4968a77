/*
 * Checks a scroll bar that follows a scroll view's inner container: first the thumb arithmetic
 * alone, then the bar in a running scene. The bar is created from a view that already has a
 * parent, stands beside it in that parent, and picks up movement frame by frame, so each change of
 * the container's position is followed by a step before the thumb is read. Showing and fading
 * depend on how long the content has rested, which the tests control by advancing the clock in
 * pieces.
 */
#include "Classes/ui/feedback/ScrollBar.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/base/RefPtr.h"
#include "platform/engine/resources/ResourceManifest.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/test/ScreenTest.h"
#include "platform/engine/ui/ImageView.h"
#include "platform/engine/ui/Layout.h"

namespace {

using eng::Size;
using eng::Vec2;

// The thumb's length is view * view / content: 400 * 400 / 1600 = 100, leaving 300 of travel. At
// -600, half of the 1200 that can be scrolled, the offset is 150. Pulled 400 too far, the content
// counts as 2000 long: 400 * 400 / 2000 = 80, and at the top end the offset is 400 - 80 = 320.
TEST(ScrollBarThumb, FollowsTheVisiblePartAndShrinksWhenPulledPastAnEnd) {
    struct Case {
        float view, content, position;
        float length, offset;
    } cases[] = {
        {400, 1600, -1200, 100, 300},  // top of the content shown
        {400, 1600, 0, 100, 0},        // bottom
        {400, 1600, -600, 100, 150},   // half way
        {400, 1600, -1600, 80, 320},   // pulled 400 past the top: held at the end of its travel
        {400, 1600, 400, 80, 0},       // pulled 400 past the bottom
        {400, 300, 0, 400, 0},         // shorter than the view
        {0, 100, -50, 0, 0},           // a view of no length: no thumb, no division by zero
        {0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        ScrollBar::Thumb t = ScrollBar::thumbFor(c.view, c.content, c.position);
        EXPECT_FLOAT_EQ(t.length, c.length) << c.view << " " << c.content << " " << c.position;
        EXPECT_FLOAT_EQ(t.offset, c.offset) << c.view << " " << c.content << " " << c.position;
        // The ratio has no expected value in the table, so a 0 / 0 inside it would go unnoticed
        // without this check.
        EXPECT_FALSE(std::isnan(t.ratio));
    }
}

class ScrollBarTest : public eng::test::ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        engine->manifest().addImage(ScrollBar::TRACK_IMAGE, Size(2, 20));
        engine->manifest().addImage(ScrollBar::THUMB_IMAGE, Size(4, 20));
        engine->runScene();
        panel = eng::ui::Layout::create();
        panel->setContentSize(Size(640, 1136));
        engine->runningScene()->addChild(panel);
    }
    // The view goes into the panel at z order 3; the bar is expected one above it, at 4. Views
    // share the position (100, 200), which the bar takes over.
    eng::ui::ScrollView* list(const Size& view, const Size& content) {
        auto* v = eng::ui::ScrollView::create();
        v->setContentSize(view);
        v->setInnerContainerSize(content);
        v->setPosition(Vec2(100, 200));
        panel->addChild(v, 3);
        return v;
    }
    eng::ui::Layout* panel = nullptr;
};

TEST_F(ScrollBarTest, ShowsWhileTheContentMovesAndFadesAfterItRests) {
    eng::ui::ScrollView* v = list(Size(300, 400), Size(300, 1600));
    ScrollBar* bar = ScrollBar::create(v);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getParent(), panel);
    EXPECT_EQ(bar->getLocalZOrder(), 4);
    EXPECT_FALSE(bar->isVisible());

    engine->step();  // the first position counts as a move
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->getPosition(), Vec2(100, 200));
    // The track is 2 wide and sits against the right edge of the view: 300 - 2 = 298.
    EXPECT_FLOAT_EQ(bar->getTrack()->getPositionX(), 298.0f);
    EXPECT_EQ(bar->getTrack()->getContentSize(), Size(2, 400));
    EXPECT_EQ(bar->getThumb()->getContentSize(), Size(4, 100));
    EXPECT_FLOAT_EQ(bar->getThumb()->getPositionY(), 300.0f);  // the top is shown
    engine->advance(0.2f);
    EXPECT_TRUE(bar->getTrack()->isVisible());
    EXPECT_EQ(bar->getTrack()->getOpacity(), 255);

    v->getInnerContainer()->setPosition(Vec2(0, 0));
    engine->step();
    EXPECT_FLOAT_EQ(bar->getThumb()->getPositionY(), 0.0f);
    // The container normally moves between 400 - 1600 = -1200 and 0, so -1600 is a pull of 400
    // past the top and the thumb shrinks to 80.
    v->getInnerContainer()->setPosition(Vec2(0, -1600));
    engine->step();
    EXPECT_FLOAT_EQ(bar->getThumb()->getContentSize().height, 80.0f);
    EXPECT_FLOAT_EQ(bar->getThumb()->getPositionY(), 320.0f);

    // After 0.45 s of rest the bar still stands; the next 0.1 s passes the half second and starts
    // the fade. The third advance is a separate one, to let the fade run to its end.
    engine->advance(0.45f);
    EXPECT_TRUE(bar->getTrack()->isVisible());
    engine->advance(0.1f);  // rested more than 0.5 s: the fade starts
    engine->advance(0.55f);
    EXPECT_FALSE(bar->getTrack()->isVisible());
    EXPECT_EQ(bar->getTrack()->getOpacity(), 0);

    v->getInnerContainer()->setPosition(Vec2(0, -100));  // moving again shows it
    engine->step();
    engine->advance(0.2f);
    EXPECT_TRUE(bar->getTrack()->isVisible());
    EXPECT_EQ(bar->getTrack()->getOpacity(), 255);
}

TEST_F(ScrollBarTest, AListThatFitsNeverShowsTheBar) {
    ScrollBar* bar = ScrollBar::create(list(Size(300, 400), Size(300, 300)));
    ASSERT_NE(bar, nullptr);
    // Content of 300 in a view of 400 has nothing to scroll, so even the first position, which
    // shows the bar for a longer list, does not count.
    EXPECT_FALSE(bar->checkScroll());
    engine->advance(0.5f);
    EXPECT_FALSE(bar->isVisible());
}

TEST_F(ScrollBarTest, AHorizontalListAndAViewOfNoLength) {
    eng::ui::ScrollView* wide = list(Size(400, 100), Size(1600, 100));
    wide->setDirection(eng::ui::ScrollView::Direction::BOTH);  // counts as sideways
    ScrollBar* bar = ScrollBar::create(wide);
    EXPECT_EQ(bar->getDirection(), ScrollBar::HORIZONTAL);
    // The sideways bar is the upright one turned by 90 degrees. Its sizes are still given
    // unturned, so the thumb reads 4 x 100: 4 thick and 400 * 400 / 1600 = 100 long.
    EXPECT_FLOAT_EQ(bar->getTrack()->getRotation(), 90.0f);
    engine->step();
    EXPECT_FLOAT_EQ(bar->getTrack()->getPositionY(), 0.0f);
    EXPECT_EQ(bar->getThumb()->getContentSize(), Size(4, 100));
    EXPECT_FLOAT_EQ(bar->getThumb()->getPositionY(), 0.0f);  // the left end shown

    eng::ui::ScrollView* empty = list(Size(0, 0), Size(0, 0));
    // The container is sized directly, giving content 100 long in a view of length 0, the same
    // case as in the table above.
    empty->getInnerContainer()->setContentSize(Size(0, 100));
    ScrollBar* none = ScrollBar::create(empty);
    engine->step();
    EXPECT_FALSE(std::isnan(none->getThumb()->getContentSize().height));
    EXPECT_FLOAT_EQ(none->getThumb()->getContentSize().height, 0.0f);

    EXPECT_EQ(ScrollBar::create(nullptr), nullptr);
    // The view has no parent to hold it, so the test keeps the reference itself while create()
    // looks at it.
    eng::RefPtr<eng::ui::ScrollView> loose = eng::ui::ScrollView::create();
    EXPECT_EQ(ScrollBar::create(loose.get()), nullptr);  // no parent to stand in
}

}  // namespace
