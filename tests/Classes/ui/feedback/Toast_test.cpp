/*
 * Covers the short message that appears over a scene: the size of its frame, how long it stays,
 * how a tap ends it and who removes it. A toast that ends tells the host set in ToastMessageHost,
 * and the host takes it off the scene; with no host set it removes itself. The fixture plays that
 * host with a recording queue and puts the earlier host back afterwards. Tests hold their own
 * reference to the toast, because they question it after it has left the scene.
 */
#include <gtest/gtest.h>

#include "Classes/ui/feedback/ShowMessageItem.h"
#include "Classes/ui/feedback/ToastMessageHost.h"
#include "Classes/ui/feedback/ToastMessageLayer.h"
#include "platform/engine/base/RefPtr.h"
#include "platform/engine/resources/ResourceManifest.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/test/ScreenTest.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/ImageView.h"

namespace {

using eng::Size;

// The width is that of the text or of the image, whichever is larger, plus 160: 300 + 160 = 460,
// but 200 + 160 = 360 for a text of 100. The height is the larger of the image's height and the
// text's plus 20: 75 + 20 = 95 over an image of 50.
TEST(ToastSize, FollowsTheTextAndTheFrameImage) {
    struct Case {
        Size text, background;
        Size frame;
    } cases[] = {
        {{300, 25}, {200, 50}, {460, 50}},  // the text's width plus the padding
        {{400, 25}, {200, 50}, {560, 50}},  // at the wrapping width it still counts its own
        {{400, 75}, {200, 50}, {560, 95}},  // wrapped: 400 and taller than the image
        {{100, 25}, {200, 50}, {360, 50}},  // short: the image's own width
        {{100, 25}, {200, 40}, {360, 45}},  // text height + 20 over a low image
    };
    for (const Case& c : cases) {
        Size s = ToastMessageLayer::frameSize(c.text, c.background);
        EXPECT_FLOAT_EQ(s.width, c.frame.width) << c.text.width;
        EXPECT_FLOAT_EQ(s.height, c.frame.height) << c.text.width;
    }
    // Wider than 400: the text wraps, so the width no longer comes from it.
    EXPECT_FLOAT_EQ(ToastMessageLayer::frameSize(Size(500, 50), Size(200, 50)).width, 560.0f);
}

// The queue's side: ends the toast on screen as the shell does.
class RecordingQueue : public ToastMessageHost {
  public:
    // Counts the ends and takes the toast off the scene. The reference in current is given up
    // last, so the toast is still held here while it is being removed.
    void curMessageShowOver() override {
        ++ends;
        if (current) current->removeFromParent();
        current = nullptr;
    }
    int ends = 0;
    eng::RefPtr<ToastMessageLayer> current;
};

class ToastTest : public eng::test::ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        engine->manifest().addImage("publish/common/message_bg.png", Size(200, 50));
        engine->runScene();
        // The host is global and the queue is a member of this fixture, so the old pointer is kept
        // and restored in TearDown before the queue is destroyed.
        previous = ToastMessageHost::set(&queue);
    }
    void TearDown() override {
        ToastMessageHost::set(previous);
        // Lets go of the toast while the engine is still up, ahead of the base class's TearDown.
        queue.current = nullptr;
        ScreenTest::TearDown();
    }
    // The duration counts tenths of a second and the scale-in adds about 0.3 s: 15 ends between
    // 1.78 and 1.83 s. The queue gets the toast before the scene does, so it can remove it
    // whenever the end comes.
    ToastMessageLayer* show(const std::string& text, unsigned duration = 15) {
        ToastMessageLayer* toast = ToastMessageLayer::create(ShowMessageItem::create(text, duration));
        queue.current = toast;
        engine->runningScene()->addChild(toast, TOAST_Z);
        return toast;
    }
    // Searches depth first, the node itself included, and returns null when there is no image
    // below it.
    static eng::ui::ImageView* firstImage(eng::Node* n) {
        if (auto* i = dynamic_cast<eng::ui::ImageView*>(n)) return i;
        for (eng::Node* c : n->getSceneGraphChildren()) {
            if (auto* i = firstImage(c)) return i;
        }
        return nullptr;
    }
    RecordingQueue queue;
    ToastMessageHost* previous = nullptr;
};

TEST_F(ToastTest, StandsForTheScaleInAndTheDurationThenEnds) {
    eng::RefPtr<ToastMessageLayer> toast = show("hello");
    EXPECT_EQ(lastToast(), "hello");
    EXPECT_EQ(toast->getContentSize().width, 640.0f);
    engine->advance(1.78f);
    EXPECT_EQ(queue.ends, 0);
    EXPECT_FALSE(toast->isFinished());
    engine->advance(0.05f);
    EXPECT_EQ(queue.ends, 1);
    EXPECT_TRUE(toast->isFinished());
}

TEST_F(ToastTest, ATapAnywhereEndsItAndStillReachesTheButtonBeneath) {
    auto* button = eng::ui::Button::create();
    button->setName("btn");
    button->ignoreContentAdaptWithSize(false);
    button->setContentSize(Size(100, 50));
    button->setPosition(eng::Vec2(320, 568));
    int clicks = 0;
    button->addClickEventListener([&](eng::Ref*) { ++clicks; });
    engine->runningScene()->addChild(button);
    eng::RefPtr<ToastMessageLayer> toast = show("hello");
    engine->step();
    // One tap has to do both jobs: the toast ends, yet does not swallow the touch, so the button's
    // click arrives as well.
    EXPECT_TRUE(tap("btn"));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(queue.ends, 1);
    EXPECT_TRUE(toast->isFinished());
}

TEST_F(ToastTest, ALongTextWrapsAt400AndTheFrameTakesThePadding) {
    // 40 Latin letters at size 25 measure 500.
    eng::RefPtr<ToastMessageLayer> toast = show(std::string(40, 'a'));
    eng::ui::ImageView* bg = firstImage(toast.get());
    ASSERT_NE(bg, nullptr);
    // 500 is over the wrapping width, so the frame is 400 + 160 = 560 wide. The width goes into
    // the content size, while the height keeps the image's 50 and is stretched by the scale: 70 /
    // 50 = 1.4.
    EXPECT_FLOAT_EQ(bg->getContentSize().width, 560.0f);
    EXPECT_FLOAT_EQ(bg->getContentSize().height, 50.0f);
    // Two lines of 25 plus 20 over an image 50 high.
    EXPECT_FLOAT_EQ(bg->getScaleY(), 70.0f / 50.0f);
}

TEST_F(ToastTest, WithoutAQueueItLeavesByItself) {
    ToastMessageHost::set(nullptr);
    eng::RefPtr<ToastMessageLayer> toast = show("bye", 5);
    // Duration 5 is 0.5 s plus about 0.3 s of scale-in, so 0.9 s is past the end.
    engine->advance(0.9f);
    EXPECT_EQ(toast->getParent(), nullptr);
    EXPECT_TRUE(toast->isFinished());
}

TEST(ToastCreate, NeedsAnItem) { EXPECT_EQ(ToastMessageLayer::create(nullptr), nullptr); }

}  // namespace
