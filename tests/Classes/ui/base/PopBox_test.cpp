/*
 * Checks the popup base class: entering and closing with and without animation, the taps that
 * close it, its background, stacking, and the pausing of the guide. SamplePop plays a view, and
 * the fixture's scene has a button of its own whose count shows whether a tap got through the
 * popup. show() runs no frame, so a test that needs a standing popup calls standUp() next. close()
 * likewise only starts the removal, and tests step the engine before they expect the popup to be
 * gone. A RefPtr keeps the popup alive after that, so its parent, scale and counts can still be
 * read.
 */
#include "Classes/ui/base/PopBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/ui/base/UiShell.h"
#include "platform/engine/eng.h"
#include "platform/engine/test/ScreenTest.h"
#include "tests/Classes/ui/base/FakeGuide.h"

namespace {

using eng::Size;
using eng::Vec2;
using eng::ui::Widget;

// A popup as the views build one: a window-sized root with touch on (as layout files have it), a
// 200 x 200 frame in the middle as its content, and a button in the frame.
class SamplePop : public PopBox {
  public:
    static SamplePop* create(bool withContent = true) {
        auto* p = new SamplePop();
        if (!p->init(withContent)) {
            // Not yet in the autorelease pool at this point, so a popup that failed to set up is
            // deleted directly.
            delete p;
            return nullptr;
        }
        // From here the pool holds the popup: a scene or a RefPtr must take it before the frame
        // ends.
        p->autorelease();
        return p;
    }
    bool init(bool withContent) {
        if (!PopBox::init()) return false;
        auto* root = eng::ui::Layout::create();
        root->setContentSize(Size(640, 1136));
        root->setTouchEnabled(true);
        auto* frame = eng::ui::Layout::create();
        frame->setName("frame");
        frame->setContentSize(Size(200, 200));
        // Centred in the window: (640 - 200) / 2 = 220 and (1136 - 200) / 2 = 468. The frame spans
        // 220 to 420 across and 468 to 668 up, and the button's centre lands at (320, 508), which
        // is kOnButton.
        frame->setPosition(Vec2(220, 468));
        root->addChild(frame);
        auto* button = eng::ui::Button::create();
        button->ignoreContentAdaptWithSize(false);
        button->setContentSize(Size(80, 40));
        button->setName("btn_inner");
        button->setPosition(Vec2(100, 40));
        button->setTouchEnabled(true);
        button->addTouchEventListener([this](eng::Ref*, Widget::TouchEventType t) {
            if (t == Widget::TouchEventType::ENDED) ++presses;
        });
        frame->addChild(button);
        addChild(root);
        // The root covers the window and so receives taps everywhere; the frame given with it
        // tells inside from outside. With null there is no inside, and a tap on the frame counts
        // as outside too.
        addTouchEventListener(root, withContent ? frame : nullptr);
        return true;
    }
    // The count shows that the enter finishes once, which the flag alone could not tell.
    void onPopboxEnterTransitionDidFinish() override {
        PopBox::onPopboxEnterTransitionDidFinish();
        ++enterFinishedCalls;
    }
    int presses = 0;
    int enterFinishedCalls = 0;
};

const Vec2 kInside(320, 640);    // in the frame, off the button
const Vec2 kOutside(320, 200);   // below the frame
const Vec2 kBeneath(60, 60);     // where the screen's own button is
const Vec2 kOnButton(320, 508);  // the popup's button

class PopBoxTest : public eng::test::ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        engine->runScene();
        auto* under = eng::ui::Button::create();
        under->ignoreContentAdaptWithSize(false);
        under->setContentSize(Size(100, 100));
        // Spans 10 to 110 both ways, well clear of the popup's frame: a tap at kBeneath fails to
        // reach it only because the popup swallows it.
        under->setPosition(Vec2(60, 60));
        under->setName("btn_under");
        under->setTouchEnabled(true);
        under->addTouchEventListener([this](eng::Ref*, Widget::TouchEventType t) {
            if (t == Widget::TouchEventType::ENDED) ++underPresses;
        });
        engine->runningScene()->addChild(under);
    }
    // Returns before any frame has run, with the popup still at the start of its enter.
    SamplePop* show(bool animate, bool withContent = true) {
        SamplePop* p = SamplePop::create(withContent);
        UiShell::showPopBox(p, animate);
        return p;
    }
    bool standUp(PopBox* p) {
        return runUntil([p] { return p->isPopboxEnterTransitionDidFinish(); }, 60);
    }
    static bool onStage(eng::Node* n) { return n->getParent() != nullptr; }

    int underPresses = 0;
};

// Where the two halves of a tap fall: both during the enter, the press during it and the release
// after it, or both after it.
enum class When { DuringEnter, DownDuringUpAfter, AfterEnter };

struct TouchCase {
    const char* name;
    When when;
    bool downInside;
    bool upInside;
    bool keepOpen;
    bool withContent;
    bool closes;
};

// A tap closes the popup only if press and release both lie outside the content, both come after
// the enter has finished, and m_keepOpen is off.
const TouchCase kTouchCases[] = {
    {"out to out after the enter closes", When::AfterEnter, false, false, false, true, true},
    {"in to out does not close", When::AfterEnter, true, false, false, true, false},
    {"out to in does not close", When::AfterEnter, false, true, false, true, false},
    {"in to in does not close", When::AfterEnter, true, true, false, true, false},
    {"keep-open ignores out to out", When::AfterEnter, false, false, true, true, false},
    {"out to out during the enter", When::DuringEnter, false, false, false, true, false},
    {"began during the enter, ended after it", When::DownDuringUpAfter, false, false, false, true, false},
    {"without content every tap is outside", When::AfterEnter, true, true, false, false, true},
    {"without content, but keep-open", When::AfterEnter, true, true, true, false, false},
};

TEST_F(PopBoxTest, TableOfTouchCases) {
    for (const TouchCase& c : kTouchCases) {
        SCOPED_TRACE(c.name);
        eng::RefPtr<SamplePop> p = show(true, c.withContent);
        p->m_keepOpen = c.keepOpen;
        if (c.when == When::AfterEnter) {
            ASSERT_TRUE(standUp(p.get()));
        }
        engine->touchDown(c.downInside ? kInside : kOutside);
        if (c.when == When::DownDuringUpAfter) {
            ASSERT_TRUE(standUp(p.get()));
        }
        engine->touchUp(c.upInside ? kInside : kOutside);
        // Longer than the close animation, so a popup still on the stage was not closing. Where
        // the tap came during the enter, this also lets the enter finish.
        engine->advance(0.5f);
        EXPECT_EQ(!onStage(p.get()), c.closes);
        EXPECT_EQ(p->presses, 0);
        EXPECT_EQ(underPresses, 0);
        // Whatever the case, a tap outside once it stands (without keep-open) closes it.
        if (onStage(p.get())) {
            ASSERT_TRUE(standUp(p.get()));
            p->m_keepOpen = false;
            engine->tap(kOutside);
            engine->advance(0.5f);
            EXPECT_FALSE(onStage(p.get()));
        }
        // Each case must leave neither popup nor background behind, as the next one runs on the
        // same scene.
        EXPECT_TRUE(openPopups().empty());
        EXPECT_EQ(p->getBackgroundColorLayer()->getParent(), nullptr);
    }
}

TEST_F(PopBoxTest, EntersAnimatedOverItsFadingBackground) {
    eng::RefPtr<SamplePop> p = show(true);
    eng::LayerColor* bg = p->getBackgroundColorLayer();
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg, p->getBackgroundColorLayer());
    EXPECT_EQ(bg->getParent(), engine->runningScene());
    EXPECT_EQ(bg->getLocalZOrder(), PopBox::kPopupZOrder);
    // Nodes of equal z order lie in the order they were added, so the background has to go in
    // before its popup.
    EXPECT_EQ(p->getLocalZOrder(), PopBox::kPopupZOrder);
    // No frame has run yet, so these are the animation's starting values.
    EXPECT_FLOAT_EQ(p->getScale(), 0.1f);
    EXPECT_EQ(bg->getOpacity(), 1);
    EXPECT_EQ(bg->getContentSize(), Size(640, 1136));
    // 0.2 s at 60 frames a second: 12 frames, the call in the frame the scale ends.
    engine->step(11);
    EXPECT_FALSE(p->isPopboxEnterTransitionDidFinish());
    engine->step(1);
    EXPECT_TRUE(p->isPopboxEnterTransitionDidFinish());
    EXPECT_EQ(p->enterFinishedCalls, 1);
    EXPECT_FLOAT_EQ(p->getScale(), 1.0f);
    EXPECT_EQ(bg->getOpacity(), PopBox::kBackgroundOpacity);
    EXPECT_EQ(popupNodes().size(), 2u);  // the popup over its background
}

TEST_F(PopBoxTest, WithoutAnimationItEntersAtTheNextStepAndClosesWithoutAnimation) {
    eng::RefPtr<SamplePop> p = show(false);
    EXPECT_FALSE(p->isPopboxEnterTransitionDidFinish());  // never synchronously
    engine->step(1);
    EXPECT_TRUE(p->isPopboxEnterTransitionDidFinish());
    EXPECT_FLOAT_EQ(p->getScale(), 1.0f);
    // This asks for no immediate close, yet a popup shown without animation has none on closing
    // either: one frame removes it with its scale still 1.
    p->close(false);
    EXPECT_TRUE(onStage(p.get()));  // removal is an action, never inside close
    engine->step(1);
    EXPECT_FALSE(onStage(p.get()));
    EXPECT_FLOAT_EQ(p->getScale(), 1.0f);
    EXPECT_EQ(p->getBackgroundColorLayer()->getParent(), nullptr);
}

TEST_F(PopBoxTest, AnimatedCloseScalesOutUnlessImmediate) {
    eng::RefPtr<SamplePop> p = show(true);
    ASSERT_TRUE(standUp(p.get()));
    p->close(false);
    p->close(true);  // the latch holds: the first close's animation stays
    // Closing takes 12 frames, like the enter: after 10 the popup is still there but smaller,
    // after 2 more it is gone. Had the second close won, a single frame would have removed it.
    engine->step(10);
    EXPECT_TRUE(onStage(p.get()));
    EXPECT_LT(p->getScale(), 1.0f);
    EXPECT_LT(p->getBackgroundColorLayer()->getOpacity(), PopBox::kBackgroundOpacity);
    engine->step(2);
    EXPECT_FALSE(onStage(p.get()));

    // A fresh popup, because the first has used up its one close.
    eng::RefPtr<SamplePop> q = show(true);
    ASSERT_TRUE(standUp(q.get()));
    q->close(true);
    engine->step(1);
    EXPECT_FALSE(onStage(q.get()));
}

TEST_F(PopBoxTest, AClosingPopupsButtonsAreDeadButItStillSwallowsUntilRemoved) {
    eng::RefPtr<SamplePop> p = show(true);
    ASSERT_TRUE(standUp(p.get()));
    EXPECT_TRUE(tap("btn_inner"));
    EXPECT_EQ(p->presses, 1);
    EXPECT_FALSE(tap("btn_under"));
    EXPECT_EQ(underPresses, 0);

    p->close(false);
    // The touch lands on the button but is claimed by the popup alone, so the press count stays at
    // 1.
    eng::test::TapResult r = tapResult("btn_inner");
    ASSERT_EQ(r.claimers.size(), 1u) << r.report;
    EXPECT_EQ(r.claimers[0], p.get());
    EXPECT_EQ(p->presses, 1);
    tapAt(kBeneath);
    EXPECT_EQ(underPresses, 0);
    // More than the 0.2 s of the animation; once the popup is removed, the screen's button can be
    // reached again.
    engine->advance(0.3f);
    EXPECT_FALSE(onStage(p.get()));
    EXPECT_TRUE(tap("btn_under"));
    EXPECT_EQ(underPresses, 1);
}

TEST_F(PopBoxTest, ACloseBeforeTheEnterFinishedStillCloses) {
    eng::RefPtr<SamplePop> p = show(true);
    // Two of the enter's 12 frames, so the close comes while the popup is still growing.
    engine->step(2);
    p->close(false);
    engine->advance(0.5f);
    EXPECT_FALSE(onStage(p.get()));
}

TEST_F(PopBoxTest, TwoPopupsStack) {
    eng::RefPtr<SamplePop> first = show(true);
    ASSERT_TRUE(standUp(first.get()));
    eng::RefPtr<SamplePop> second = show(true);
    ASSERT_TRUE(standUp(second.get()));
    ASSERT_EQ(popupNodes().size(), 4u);  // each popup over its own background
    // The list starts with the uppermost node.
    EXPECT_EQ(popupNodes()[0], second.get());

    // Both frames lie on the same spot: the upper popup takes the tap.
    engine->tap(kOnButton);
    EXPECT_EQ(second->presses, 1);
    EXPECT_EQ(first->presses, 0);

    // A tap outside closes only the upper one; then the lower one is usable again.
    engine->tap(kOutside);
    engine->advance(0.5f);
    EXPECT_FALSE(onStage(second.get()));
    EXPECT_TRUE(onStage(first.get()));
    engine->tap(kOnButton);
    EXPECT_EQ(first->presses, 1);
    engine->tap(kOutside);
    engine->advance(0.5f);
    EXPECT_FALSE(onStage(first.get()));
    EXPECT_TRUE(popupNodes().empty());
}

TEST_F(PopBoxTest, TheCloseButtonClosesOnRelease) {
    eng::RefPtr<SamplePop> p = show(false);
    engine->step(1);
    auto* b = find<Widget*>("btn_inner");
    ASSERT_NE(b, nullptr);
    p->registerBtnClose(b);
    engine->touchDown(b->getWorldPosition());
    // The press is held for two frames to show that it does not close the popup by itself.
    engine->step(2);
    EXPECT_TRUE(onStage(p.get()));
    engine->touchUp(b->getWorldPosition());
    engine->step(1);
    EXPECT_FALSE(onStage(p.get()));
}

TEST_F(PopBoxTest, WithoutARunningSceneNothingIsShown) {
    SamplePop* p = SamplePop::create();
    UiShell::showPopBox(static_cast<eng::Scene*>(nullptr), p, true);
    // Looked at before the step, since nothing but the pool holds the popup and the pointer is
    // dead afterwards.
    EXPECT_EQ(p->getParent(), nullptr);
    engine->step(1);  // the pool takes it
}

}  // namespace

namespace {

// The guide is paused twice, when the popup is created and when it is shown, and resumed twice,
// when it leaves the stage and when it is destroyed. The recorded name has no "(null)", so each
// pause passed an owner.
TEST_F(PopBoxTest, TheGuideBeneathIsPausedWhileThePopupIsThere) {
    kro_ui_test::FakeGuide guide;
    eng::RefPtr<SamplePop> p = SamplePop::create();
    EXPECT_EQ(guide.calls, std::vector<std::string>{"pauseOther"});
    UiShell::showPopBox(p.get(), false);
    engine->step(1);
    EXPECT_EQ(guide.calls, (std::vector<std::string>{"pauseOther", "pauseOther"}));
    p->close(true);
    engine->step(1);
    EXPECT_EQ(guide.calls.back(), "resumeOther");
    // Cleared while the RefPtr still holds the popup, so that the last check sees only what its
    // destruction calls.
    guide.calls.clear();
    p.reset();
    EXPECT_EQ(guide.calls, std::vector<std::string>{"resumeOther"});
}

}  // namespace
