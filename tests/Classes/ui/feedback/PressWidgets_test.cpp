/*
 * Drives the three press helpers through touches: a widget that shrinks under the finger, a
 * wrapper that switches a button between two looks, and a tip that stands above a held widget. A
 * shared fixture supplies the running scene, the button image and widgets placed by their lower
 * left corner; the tip tests extend it with a factory they can switch off. Most tests build the
 * widgets, run a frame, send touches at a world position and then read scales, events or the
 * scene's children. The clamping of the tip is checked apart from the engine, as plain arithmetic
 * on points and sizes.
 */
#include <gtest/gtest.h>

#include "Classes/app/SoundService.h"
#include "Classes/ui/feedback/ChangeButton.h"
#include "Classes/ui/feedback/KroButton.h"
#include "Classes/ui/feedback/TouchTip.h"
#include "Classes/ui/feedback/TouchWiget.h"
#include "platform/engine/base/RefPtr.h"
#include "platform/engine/resources/ResourceManifest.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/scene/Sprite.h"
#include "platform/engine/test/ScreenTest.h"
#include "platform/engine/ui/ImageView.h"

namespace {

using eng::Size;
using eng::Vec2;
using eng::ui::Widget;

class PressWidgetsTest : public eng::test::ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        SoundService::getInstance()->setEngine(nullptr);
        SoundService::getInstance()->setEffectEnable(true);
        engine->manifest().addImage("b.png", Size(96, 40));
        engine->runScene();
    }
    // With the anchor at zero the position is the lower left corner, so the edges can be read from
    // the arguments: a widget at 560 with width 80 ends at 640.
    Widget* widgetAt(const Vec2& position, const Size& size) {
        auto* w = Widget::create();
        w->setAnchorPoint(Vec2::ZERO);
        w->setContentSize(size);
        w->setPosition(position);
        engine->runningScene()->addChild(w);
        return w;
    }
    Vec2 centreOf(eng::Node* n) const {
        return n->convertToWorldSpace(Vec2(n->getContentSize().width / 2, n->getContentSize().height / 2));
    }
};

// --- TouchWiget ------------------------------------------------------------------------------

TEST_F(PressWidgetsTest, TouchWigetTakesTheInnerScaledSizeAndSpringsBack) {
    auto* inner = eng::ui::ImageView::create("b.png");
    inner->setScale(0.5f);
    inner->setTouchEnabled(true);
    // create() measures the inner image at its current scale, so the scale has to be set before:
    // 96 x 40 at 0.5 gives 48 x 20. The image is then added as a child by the caller.
    TouchWiget* w = TouchWiget::create(inner);
    ASSERT_NE(w, nullptr);
    w->addChild(inner);
    w->setPosition(Vec2(320, 568));
    engine->runningScene()->addChild(w);
    engine->step();
    EXPECT_EQ(w->getName(), "TouchWiget");
    EXPECT_EQ(w->getContentSize(), Size(48, 20));
    EXPECT_EQ(w->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_FLOAT_EQ(w->getScaleX(), 0.5f);
    EXPECT_FALSE(inner->isSwallowTouches());

    // (24, 10) is the middle of the 48 x 20 content size, in the widget's own coordinates; the
    // conversion applies its position and scale.
    const Vec2 c = w->convertToWorldSpace(Vec2(24, 10));
    engine->touchDown(c);
    engine->advance(0.25f);
    // The finger press multiplies the starting scale: 0.5 * 0.9 = 0.45. The press by code further
    // down subtracts instead, 0.5 - 0.2 = 0.3, and does so at once.
    EXPECT_FLOAT_EQ(w->getScaleX(), 0.5f * 0.9f);
    EXPECT_FLOAT_EQ(w->getScaleY(), 0.5f * 0.9f);
    engine->touchUp(c);
    engine->advance(0.25f);
    EXPECT_FLOAT_EQ(w->getScaleX(), 0.5f);

    w->setBrightStyle(Widget::BrightStyle::HIGHLIGHT, false);
    EXPECT_FLOAT_EQ(w->getScaleX(), 0.5f - 0.2f);
    w->setBrightStyle(Widget::BrightStyle::NORMAL, false);
    EXPECT_FLOAT_EQ(w->getScaleX(), 0.5f);
    EXPECT_EQ(TouchWiget::create(nullptr), nullptr);
}

// --- ChangeButton ----------------------------------------------------------------------------

TEST_F(PressWidgetsTest, ChangeButtonFindsItsLooksAndSelectsWithoutTheClick) {
    KroButton* button = KroButton::create("b.png");
    button->setPosition(Vec2(320, 568));
    // Children are added in the order of the calls. The decoy "tab_normal_selected" therefore
    // stands before "tab_selected", and a search that took the first name with "_selected" in it
    // would pick the wrong node.
    auto named = [&](const std::string& name) {
        auto* n = eng::Node::create();
        n->setName(name);
        button->addChild(n);
        return n;
    };
    named("title");
    eng::Node* normal = named("tab_normal");
    named("tab_normal_selected");  // a "_normal" name is never the selected look
    eng::Node* selected = named("tab_selected");
    engine->runningScene()->addChild(button);

    ChangeButton* cb = ChangeButton::create(button);
    ASSERT_NE(cb, nullptr);
    button->setUserObject(cb);
    EXPECT_EQ(cb->m_normal, normal);
    EXPECT_EQ(cb->m_selected, selected);

    std::vector<Widget::TouchEventType> events;
    cb->m_callback = [&](eng::Ref*, Widget::TouchEventType t) { events.push_back(t); };
    engine->step();
    EXPECT_TRUE(engine->tapNode(button));
    // The whole list is compared, so an extra MOVED or CANCELED event would fail the test too.
    EXPECT_EQ(events, (std::vector<Widget::TouchEventType>{Widget::TouchEventType::BEGAN,
                                                           Widget::TouchEventType::ENDED}));
    // The tap above went through a KroButton and may have written to the journal, so the silence
    // of selected() is judged against the size at this point, not against zero.
    size_t sounds = engine->audioJournal().size();

    cb->selected(true);
    EXPECT_EQ(button->getBrightStyle(), Widget::BrightStyle::HIGHLIGHT);
    EXPECT_FLOAT_EQ(button->getRendererNormal()->getScaleX(), 1.1f);
    EXPECT_EQ(engine->audioJournal().size(), sounds);
    cb->selected(false);
    EXPECT_EQ(button->getBrightStyle(), Widget::BrightStyle::NORMAL);

    cb->setVisible(false);
    EXPECT_FALSE(cb->isVisible());
    cb->setTouchEnabled(false);
    EXPECT_FALSE(cb->isTouchEnabled());
    EXPECT_EQ(ChangeButton::create(nullptr), nullptr);
}

// --- TouchTip --------------------------------------------------------------------------------

TEST(TouchTipClamp, KeepsTheTipInsideTheWindow) {
    const Size window(640, 1136);
    const Size tip(200, 100);
    // The anchor is given in points, not as a fraction: 100 is half of the tip's width of 200. The
    // tip then fits for x from 100 to 640 - 100 = 540 and for y from 0 to 1136 - 100 = 1036, which
    // are the limits in the cases below.
    const Vec2 anchor(100, 0);  // anchored at the middle of its base
    struct Case {
        Vec2 p, expected;
    } cases[] = {
        {{320, 500}, {320, 500}},    // inside
        {{600, 500}, {540, 500}},    // right edge: ends at the window's edge
        {{30, 500}, {100, 500}},     // left edge
        {{320, 1100}, {320, 1036}},  // top: pushed down
        {{320, -20}, {320, 0}},      // bottom
        {{630, 1130}, {540, 1036}},  // corner
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TouchTip::clampIntoWindow(c.p, anchor, tip, window), c.expected) << c.p.x << "," << c.p.y;
    }
}

// Adds a tip factory whose behaviour a test steers through makeTips and whose last argument it
// reads from seenData. The factory runs when a touch begins, so makeTips may be changed between
// two touches.
class TouchTipTest : public PressWidgetsTest {
  protected:
    // The caller has to keep the returned reference for as long as tips are wanted: dropping it
    // takes the tip off the screen. The lambda holds the fixture's this, and 7 is the data handed
    // back to it.
    eng::RefPtr<TouchTip> make(Widget* w) {
        return TouchTip::create(
            w,
            [this](Widget*, unsigned data) -> eng::Node* {
                // Stored before the early return, so the call leaves its trace even when no tip is
                // made.
                seenData = data;
                if (!makeTips) return nullptr;
                auto* t = Widget::create();
                t->setAnchorPoint(Vec2::ZERO);
                t->setContentSize(Size(200, 100));
                return t;
            },
            7);
    }
    // Recognises the tip by its z order among the scene's direct children, so it finds what is
    // really on screen, independently of what getTip() says.
    eng::Node* shownTip() const {
        for (eng::Node* n : engine->runningScene()->getSceneGraphChildren()) {
            if (n->getLocalZOrder() == TouchTip::TIP_Z) return n;
        }
        return nullptr;
    }
    bool makeTips = true;
    unsigned seenData = 0;
};

TEST_F(TouchTipTest, StandsAboveTheWidgetPushedInsideTheWindow) {
    Widget* w = widgetAt(Vec2(560, 300), Size(80, 80));  // at the right edge
    eng::RefPtr<TouchTip> tip = make(w);
    Widget* seenInCallback = nullptr;
    // Starts as a non-null pointer on purpose: the later check for null then proves that the
    // callback ran and wrote it.
    eng::Node* parentInCallback = w;
    tip->m_shownCallback = [&](TouchTip*, Widget* t) {
        seenInCallback = t;
        parentInCallback = t->getParent();
    };
    engine->step();
    // The widget spans 560 to 640, so its middle is 600 and a tip 200 wide would reach 700. It is
    // moved to 540, and its base stands at 300 + 80 + 10 = 390.
    engine->touchDown(centreOf(w));
    eng::Node* t = shownTip();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(seenData, 7u);
    EXPECT_EQ(seenInCallback, t);
    EXPECT_EQ(parentInCallback, nullptr);  // called before it is added
    EXPECT_EQ(t->getAnchorPoint(), Vec2(0.5f, 0.0f));
    EXPECT_FLOAT_EQ(t->getPositionX(), 540.0f);  // 600 would pass the edge: ends at 640
    EXPECT_FLOAT_EQ(t->getPositionY(), 390.0f);  // 10 above the widget's top
    EXPECT_EQ(tip->getTip(), t);
    engine->touchUp(centreOf(w));
    EXPECT_EQ(shownTip(), nullptr);
    EXPECT_EQ(tip->getTip(), nullptr);
}

TEST_F(TouchTipTest, ASlideOf20TakesTheTipAway) {
    Widget* w = widgetAt(Vec2(200, 300), Size(80, 80));
    eng::RefPtr<TouchTip> tip = make(w);
    engine->step();
    const Vec2 c = centreOf(w);
    engine->touchDown(c);
    // 19 points sideways keep the tip and 20 points upwards remove it, so the limit includes 20
    // and counts in the vertical direction as well.
    engine->touchMove(c + Vec2(19, 0));
    EXPECT_NE(shownTip(), nullptr);
    engine->touchMove(c + Vec2(0, 20));
    EXPECT_EQ(shownTip(), nullptr);
    engine->touchUp(c);
    // A tip lost to a slide does not block the next one: a new touch shows it again, and a
    // cancelled touch removes it just as a lifted finger does.
    engine->touchDown(c);
    EXPECT_NE(shownTip(), nullptr);
    engine->touchCancel();
    EXPECT_EQ(shownTip(), nullptr);
}

TEST_F(TouchTipTest, NoTipFromAFactoryThatMakesNoneAndATipLeavesWithItsOwner) {
    Widget* w = widgetAt(Vec2(200, 300), Size(80, 80));
    eng::RefPtr<TouchTip> tip = make(w);
    makeTips = false;
    engine->step();
    engine->touchDown(centreOf(w));
    EXPECT_EQ(shownTip(), nullptr);
    engine->touchUp(centreOf(w));

    makeTips = true;
    engine->touchDown(centreOf(w));
    ASSERT_NE(shownTip(), nullptr);
    // The listener is cleared before the reference is dropped, so the touchUp at the end finds no
    // handler on the widget.
    w->addTouchEventListener(nullptr);  // the owner goes: the tip on screen goes with it
    tip = nullptr;
    engine->step();
    EXPECT_EQ(shownTip(), nullptr);
    engine->touchUp(centreOf(w));

    eng::RefPtr<TouchTip> lone = TouchTip::create(nullptr, nullptr, 0);
    // The event is sent by hand because there is no widget to touch. With neither widget nor
    // factory the start of a touch must pass without a tip and without a crash.
    lone->onTouchEvent(nullptr, Widget::TouchEventType::BEGAN);
    EXPECT_EQ(lone->getTip(), nullptr);
}

}  // namespace
