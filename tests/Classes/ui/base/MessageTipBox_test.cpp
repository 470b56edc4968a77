/*
 * Checks the message box on the layouts of the sample package: how its frames grow with the text,
 * which buttons a query and a tip show, what the callback's answer does, and how the box suspends
 * or follows the guide. A test creates a box, puts it on the running scene through show(), which
 * waits for the enter to finish, and then taps buttons by their layout names. The events the box
 * reports are gathered by recorder(), and its calls to the guide by a FakeGuide. Closing only
 * takes effect on the stage in a later frame, so tests step the engine before they look at the
 * box's parent.
 */
#include "Classes/ui/base/MessageTipBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/ui/base/UiShell.h"
#include "platform/engine/eng.h"
#include "tests/Classes/ui/base/FakeGuide.h"
#include "tests/Classes/ui/base/SamplePackage.h"

namespace {

using eng::Size;
using eng::ui::Widget;
using Event = MessageTipBox::MessageBoxEvent;

class MessageTipBoxTest : public kro_ui_test::SamplePackageTest {
  protected:
    void SetUp() override {
        SamplePackageTest::SetUp();
        engine->runScene();
    }
    // Hands the same box back, so that creating, showing and holding it fit in one statement.
    MessageTipBox* show(MessageTipBox* box) {
        UiShell::showPopBox(box, true);
        runUntil([box] { return box->isPopboxEnterTransitionDidFinish(); }, 60);
        return box;
    }
    // A callback that records the events and answers as told.
    MessageTipBox::Callback recorder(std::vector<Event>* events, const bool* answer) {
        // Both pointers are used anew at each call: a test can change the answer while the box
        // stands, and both variables must outlive the box's last event.
        return [events, answer](MessageTipBox*, Event e) {
            events->push_back(e);
            return *answer;
        };
    }
    // Searches beneath one box only, since two boxes on the stage have the same names in them.
    Widget* in(MessageTipBox* box, const char* name) { return find<Widget*>(name, box); }
    static bool onStage(eng::Node* n) { return n->getParent() != nullptr; }
};

struct SizeCase {
    const char* name;
    std::string text;
    float innerHeight;  // the layout's inner frame is 500 x 120, the outer 560 x 300
};

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// The expected inner height is 24 a line plus 20, but at least 120. Four lines need 96 + 20 = 116
// and fit; five need 140. In the ten-line case, 150 wide characters take eight lines, the empty
// line and "ab" one each: 240 + 20 = 260.
TEST_F(MessageTipBoxTest, TheFramesGrowWithTheText) {
    // Texts are 24 points high a line; the room is 480 wide: 20 wide characters, or 40 narrow.
    const SizeCase cases[] = {
        {"a short text keeps the frames", "确定要离开吗?", 120},
        {"four lines still fit", repeat("字", 80), 120},
        {"five lines grow by 20", repeat("字", 100), 140},
        {"an empty line counts: ten lines grow by 140", repeat("字", 150) + "\n\nab", 260},
        {"line breaks count", "a\nb\nc\nd\ne\nf", 164},
        {"an empty text keeps the frames", "", 120},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        eng::RefPtr<MessageTipBox> box = MessageTipBox::createTip(c.text, nullptr);
        ASSERT_NE(box, nullptr);
        show(box.get());
        auto* label = find<eng::ui::Text*>("Label_msg", box.get());
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), c.text);
        EXPECT_LE(label->getContentSize().width, 480.0f);
        EXPECT_EQ(label->getAnchorPoint(), eng::Vec2(0.5f, 0.5f));
        EXPECT_EQ(label->getNormalizedPosition(), eng::Vec2(0.5f, 0.5f));
        EXPECT_EQ(in(box.get(), "Image_xiaokuang_0")->getContentSize(), Size(500, c.innerHeight));
        // The outer frame grows by as much as the inner one: for five lines, 300 + 140 - 120 =
        // 320.
        EXPECT_EQ(in(box.get(), "Image_1")->getContentSize(), Size(560, 300 + c.innerHeight - 120));
        // Removed before the next case, so that each box is measured alone on the scene.
        box->close(true);
        engine->step(1);
    }
}

TEST_F(MessageTipBoxTest, AQueryShowsBothButtonsAndATipOnlyTheCentredOne) {
    eng::RefPtr<MessageTipBox> query = MessageTipBox::createQuery("?", nullptr);
    EXPECT_TRUE(in(query.get(), "Button_ok")->isVisible());
    EXPECT_TRUE(in(query.get(), "Button_cancel")->isVisible());
    EXPECT_FALSE(in(query.get(), "Button_ok_center")->isVisible());
    eng::RefPtr<MessageTipBox> tip =
        MessageTipBox::create("!", static_cast<MessageTipBox::MessageBoxTipType>(7), nullptr);
    EXPECT_FALSE(in(tip.get(), "Button_ok")->isVisible());
    EXPECT_FALSE(in(tip.get(), "Button_cancel")->isVisible());
    EXPECT_TRUE(in(tip.get(), "Button_ok_center")->isVisible());
    EXPECT_EQ(tip->getChildByTag(1), find("tankuang_new", tip.get()));

    tip->setTitle("提示");
    EXPECT_EQ(textOf("Label_13", tip.get()), "提示");
    tip->setButtonTitle("common/button-cs-0.png", "common/button-tc-1.png");
    query->setButtonTitle("common/button-cs-0.png", "common/button-tc-1.png");
    // The caption image has the same name in every button asked here, so the search starts at the
    // button and not at the box.
    auto caption = [this](MessageTipBox* box, const char* button) {
        return find<eng::ui::ImageView*>("Image_queding", find(button, box))->getTextureFile();
    };
    EXPECT_EQ(caption(tip.get(), "Button_ok_center"), "common/button-cs-0.png");
    EXPECT_EQ(caption(tip.get(), "Button_cancel"), "");  // a tip has no cancel caption
    EXPECT_EQ(caption(query.get(), "Button_ok"), "common/button-cs-0.png");
    EXPECT_EQ(caption(query.get(), "Button_cancel"), "common/button-tc-1.png");
}

TEST_F(MessageTipBoxTest, ACallbackThatAnswersFalseKeepsTheBoxOpen) {
    std::vector<Event> events;
    bool answer = false;
    eng::RefPtr<MessageTipBox> box = show(MessageTipBox::createQuery("买吗?", recorder(&events, &answer)));
    ASSERT_TRUE(tap("Button_cancel"));
    ASSERT_TRUE(tap("Button_cancel"));
    ASSERT_TRUE(tap("Button_ok"));
    // A close would need a frame to show, so the box's parent is looked at only after two.
    engine->step(2);
    EXPECT_TRUE(onStage(box.get()));
    EXPECT_EQ(events,
              (std::vector<Event>{MessageTipBox::MessageBoxEventCancel, MessageTipBox::MessageBoxEventCancel,
                                  MessageTipBox::MessageBoxEventConfirm}));

    // Answering true closes at once, without the close animation; a second press reaches nothing.
    answer = true;
    ASSERT_TRUE(tap("Button_ok"));
    // No frame has run since the first press, so the box is still on the stage here; its button is
    // already dead all the same. The three earlier events and this one press make the four counted
    // below.
    EXPECT_FALSE(tap("Button_ok"));
    engine->step(1);
    EXPECT_FALSE(onStage(box.get()));
    EXPECT_EQ(events.size(), 4u);
}

TEST_F(MessageTipBoxTest, ATipWithoutCallbackClosesOnItsButton) {
    eng::RefPtr<MessageTipBox> box = show(MessageTipBox::createTip("网络断开", nullptr));
    // Without a callback there is no answer to wait for: the press itself closes the box, and one
    // frame removes it.
    ASSERT_TRUE(tap("Button_ok_center"));
    engine->step(1);
    EXPECT_FALSE(onStage(box.get()));
}

// The layout's root takes the taps beside the buttons: a tip whose confirm button retries must not
// vanish under a stray tap without its callback.
TEST_F(MessageTipBoxTest, ATapBesideTheButtonsNeitherClosesNorAnswers) {
    std::vector<Event> events;
    bool answer = true;
    eng::RefPtr<MessageTipBox> box = show(MessageTipBox::createTip("重新连接", recorder(&events, &answer)));
    engine->tap(eng::Vec2(320, 100));
    engine->tap(eng::Vec2(320, 640));
    // Half a second is time enough for an animated close as well, so a box still on the stage was
    // not closing.
    engine->advance(0.5f);
    EXPECT_TRUE(onStage(box.get()));
    EXPECT_TRUE(events.empty());
    ASSERT_TRUE(tap("Button_ok_center"));
    EXPECT_EQ(events, std::vector<Event>{MessageTipBox::MessageBoxEventConfirm});
}

TEST_F(MessageTipBoxTest, WhileItStandsTheGuideIsSuspended) {
    // Declared before the box, because it becomes the current guide in its constructor and the box
    // registers with the guide when it is created.
    kro_ui_test::FakeGuide guide;
    eng::RefPtr<MessageTipBox> box = MessageTipBox::createQuery("?", nullptr);
    EXPECT_TRUE(guide.hasListener(box.get()));
    EXPECT_FALSE(guide.offerStep(12));
    EXPECT_TRUE(guide.offerStep(8));
    show(box.get());
    EXPECT_TRUE(guide.suspend);
    ASSERT_TRUE(tap("Button_cancel"));
    // Checked before the next step: the suspension ends with the close itself, not with the
    // removal from the stage.
    EXPECT_FALSE(guide.suspend);
    engine->step(1);
    box.reset();
    EXPECT_TRUE(guide.listeners.empty());
}

TEST_F(MessageTipBoxTest, AGuideWaitingForTheBoxKeepsLeading) {
    kro_ui_test::FakeGuide guide;
    // FakeGuide's isGuideWithStep() answers true for this pair alone, and the box then leaves the
    // guide running.
    guide.currentGuide = 5;
    guide.currentStep = 36;
    eng::RefPtr<MessageTipBox> box = show(MessageTipBox::createQuery("?", nullptr));
    EXPECT_FALSE(guide.suspend);
    EXPECT_TRUE(guide.offerStep(36));
    ASSERT_EQ(guide.shown.size(), 1u);
    EXPECT_EQ(guide.shown[0].node, in(box.get(), "Button_ok"));
    // Drops what creating and showing the box recorded, so that front() is the first call made by
    // the tap.
    guide.calls.clear();
    ASSERT_TRUE(tap("Button_ok"));
    EXPECT_EQ(guide.calls.front(), "doStep 36 1");

    // A tip has no visible "Button_ok": the step is taken but shown nowhere.
    eng::RefPtr<MessageTipBox> tip = MessageTipBox::createTip("!", nullptr);
    // The tip registered last, so offerStep() asks it and not the query.
    EXPECT_TRUE(guide.offerStep(36));
    EXPECT_EQ(guide.shown.size(), 1u);
}

TEST_F(MessageTipBoxTest, ClosingTheUpperOfTwoBoxesLeavesTheLowersSuspension) {
    kro_ui_test::FakeGuide guide;
    eng::RefPtr<MessageTipBox> lower = show(MessageTipBox::createTip("1", nullptr));
    eng::RefPtr<MessageTipBox> upper = show(MessageTipBox::createTip("2", nullptr));
    EXPECT_TRUE(guide.suspend);
    // The fake keeps one flag and no count: if the upper box cleared it on closing, the guide
    // would run on beneath the lower one.
    upper->close(true);
    EXPECT_TRUE(guide.suspend);
    // Nor does a box closed before it stood.
    eng::RefPtr<MessageTipBox> early = MessageTipBox::createTip("3", nullptr);
    UiShell::showPopBox(early.get(), true);
    early->close(true);
    EXPECT_TRUE(guide.suspend);
    lower->close(true);
    EXPECT_FALSE(guide.suspend);
    // No frame has run since the first of the three closes, so all three boxes and their
    // backgrounds leave the stage here.
    engine->step(2);
    EXPECT_TRUE(popupNodes().empty());
}

}  // namespace
