/*
 * Runs the message and help popups in a real scene built from the sample package and checks their
 * frames, closing and header effects. A popup is created with a content factory, shown through
 * UiShell and stepped until it has entered; only then does its content exist and can its buttons
 * be tapped. The tests hold each popup in a RefPtr, so it can still be examined after it has left
 * the scene.
 */
#include <gtest/gtest.h>

#include <string>

#include "Classes/ui/base/UiShell.h"
#include "Classes/ui/popups/HelpTipPopBox.h"
#include "Classes/ui/popups/TipMessagePopBox.h"
#include "platform/engine/eng.h"
#include "platform/engine/test/ScreenTest.h"
#include "platform/host/HostPackage.h"

namespace {

using eng::Size;
using eng::Vec2;

std::string samplePackage() { return KRO_SAMPLE_PACKAGE; }

class TipPopupsTest : public eng::test::ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        std::string error;
        ASSERT_TRUE(tw::platform::host::HostPackage::Mount(samplePackage(), &error)) << error;
        engine->runScene();
    }
    // Taps wait for this, so that they reach a popup whose enter transition is over. The 60 bounds
    // the wait: a popup that does not finish fails the assertion instead of hanging the test.
    bool standUp(PopBox* p) {
        return runUntil([p] { return p->isPopboxEnterTransitionDidFinish(); }, 60);
    }
    // Content of the given height, as a reward list makes it.
    static TipMessagePopBox::ContentFactory contentOf(float height) {
        // The height is captured by value because the factory runs later, when the popup enters
        // the scene and contentOf has long returned.
        return [height](TipMessagePopBox*, eng::ui::Widget* inner) -> eng::Node* {
            auto* panel = eng::ui::Layout::create();
            panel->setContentSize(Size(inner->getContentSize().width - 20, height));
            panel->setName("content");
            return panel;
        };
    }
};

TEST_F(TipPopupsTest, TheFrameGrowsWithItsContentWhenThePopupEnters) {
    // The inner frame is the content plus 64, with 50 as the least content: 0, 49 and 50 all give
    // 114, and 267 gives 331.
    struct Case {
        float contentHeight;
        float inner;
    } cases[] = {{0, 114}, {49, 114}, {50, 114}, {267, 331}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.contentHeight);
        eng::RefPtr<TipMessagePopBox> box =
            TipMessagePopBox::create("奖励", contentOf(c.contentHeight), nullptr);
        ASSERT_TRUE(box);
        eng::ui::Widget* inner = eng::ui::Helper::seekWidgetByName(box->getLayoutRoot(), "Image_xiaokuang");
        eng::ui::Widget* outer = eng::ui::Helper::seekWidgetByName(box->getLayoutRoot(), "Image_kuang_0");
        // Both heights are read before the popup is shown, since entering the scene changes them.
        float innerBefore = inner->getContentSize().height, outerBefore = outer->getContentSize().height;
        // Nothing is built before the popup enters the scene.
        EXPECT_EQ(find("content", box.get()), nullptr);
        UiShell::showPopBox(box.get(), false);
        engine->step();
        ASSERT_NE(find("content", box.get()), nullptr);
        EXPECT_FLOAT_EQ(inner->getContentSize().height, c.inner);
        // The outer frame keeps its distance to the inner one, whatever height the layout file
        // gave it: it changes by exactly the difference of the inner frame.
        EXPECT_FLOAT_EQ(outer->getContentSize().height, outerBefore + c.inner - innerBefore);
        EXPECT_EQ(textOf("Label_hengsao", box.get()), "奖励");
        box->close(true);
        engine->step(2);
    }
}

TEST_F(TipPopupsTest, TheCloseButtonRunsTheCallbackOnceAndATapOutsideDoesNot) {
    int closes = 0;
    auto onClose = [&closes](TipMessagePopBox*) { ++closes; };
    eng::RefPtr<TipMessagePopBox> box = TipMessagePopBox::create("t", contentOf(100), onClose);
    UiShell::showPopBox(box.get(), true);
    ASSERT_TRUE(standUp(box.get()));
    EXPECT_TRUE(tap("Button_7"));
    EXPECT_EQ(closes, 1);
    engine->advance(0.5f);
    EXPECT_EQ(box->getParent(), nullptr);

    eng::RefPtr<TipMessagePopBox> other = TipMessagePopBox::create("t", contentOf(100), onClose);
    UiShell::showPopBox(other.get(), true);
    ASSERT_TRUE(standUp(other.get()));
    engine->tap(Vec2(320, 100));  // below the frame
    // The tap outside closes this popup as well, but closes stays at the 1 left by the first
    // popup, so the callback belongs to the button alone.
    engine->advance(0.5f);
    EXPECT_EQ(other->getParent(), nullptr);
    EXPECT_EQ(closes, 1);
}

TEST_F(TipPopupsTest, TheHeaderGlowGivesWayToItsLoopAndOnlyMultipliersOneAndTwoShowAMark) {
    eng::RefPtr<TipMessagePopBox> box = TipMessagePopBox::create("t", nullptr, nullptr);
    UiShell::showPopBox(box.get(), false);
    engine->step();
    eng::ui::Widget* frame = eng::ui::Helper::seekWidgetByName(box->getLayoutRoot(), "Image_kuang_0");
    // Counts only direct children of the frame that are armatures, so the frame's other widgets do
    // not matter.
    auto armatures = [frame] {
        int n = 0;
        for (eng::Node* child : frame->getChildren())
            if (dynamic_cast<eng::Armature*>(child)) ++n;
        return n;
    };
    EXPECT_EQ(armatures(), 2);
    engine->advance(1.0f);  // the burst (30 frames) has completed and was replaced
    // The count stays at two because the finished burst is taken away as its loop is added; a
    // burst left behind would make three.
    EXPECT_EQ(armatures(), 2);
    size_t before = frame->getChildrenCount();
    box->showDoubleEffect(0);
    box->showDoubleEffect(3);
    EXPECT_EQ(frame->getChildrenCount(), before);
    box->showDoubleEffect(2);
    EXPECT_EQ(frame->getChildrenCount(), before + 1);
    // A second is long enough for the header burst to be replaced, yet the mark for 2 is still
    // there: it is not a passing effect.
    engine->advance(1.0f);
    EXPECT_EQ(frame->getChildrenCount(), before + 1);
    box->close(true);
    engine->step(2);
}

TEST_F(TipPopupsTest, HelpTitleReplacesTheTitleImageAndTheTextStartsAtTheTopLeft) {
    // An empty title leaves the title image in place; a title with text hides the image and goes
    // into Label_24.
    eng::RefPtr<HelpTipPopBox> untitled = HelpTipPopBox::create("", "说明");
    ASSERT_TRUE(untitled);
    EXPECT_TRUE(isShown("Image_title", untitled.get()));
    eng::RefPtr<HelpTipPopBox> titled = HelpTipPopBox::create("帮助", "第一行\n第二行");
    ASSERT_TRUE(titled);
    EXPECT_FALSE(isShown("Image_title", titled.get()));
    EXPECT_EQ(textOf("Label_24", titled.get()), "帮助");
    auto* panel = find<eng::ui::Widget*>("Panel-hero", titled.get());
    ASSERT_EQ(panel->getChildrenCount(), 1u);
    eng::Node* layer = panel->getChildren().at(0);
    EXPECT_FLOAT_EQ(layer->getPositionX(), 20);
    // Position plus height is the layer's top edge, which has to lie 20 below the top of the
    // panel, just as its left edge lies 20 from the side.
    EXPECT_FLOAT_EQ(layer->getPositionY() + layer->getContentSize().height,
                    panel->getContentSize().height - 20);
}

TEST_F(TipPopupsTest, AHelpPopupWithoutContentHasNoWorkingBackButton) {
    // Calls init directly with an empty factory. An object whose init fails is deleted here, as it
    // has not yet been handed to the autorelease pool.
    struct Bare : HelpTipPopBox {
        static Bare* make() {
            auto* b = new Bare();
            if (!b->HelpTipPopBox::init("t", ContentFactory())) {
                delete b;
                return nullptr;
            }
            b->autorelease();
            return b;
        }
    };
    eng::RefPtr<Bare> bare = Bare::make();
    ASSERT_TRUE(bare);
    UiShell::showPopBox(bare.get(), false);
    engine->step();
    // The result of the tap is not checked. What counts is that the popup still has its parent
    // half a second later, so the test has to close it itself.
    tap("Button_back");
    engine->advance(0.5f);
    EXPECT_NE(bare->getParent(), nullptr);
    bare->close(true);
    engine->step(2);
}

}  // namespace
