/*
 * Drives the screen test harness against a small login layout given as text: typing, tapping,
 * listing popups, remembering toasts and stepping until a condition holds. SetUp registers the
 * layout under its path and then loads it, and the tests reach its widgets by name through the
 * inherited helpers. Popups and toasts are plain nodes added to the running scene at POPUP_Z or
 * TOAST_Z, and the helpers tell them apart from the screen by that.
 */
#include "platform/engine/test/ScreenTest.h"

#include <string>
#include <vector>

#include "platform/engine/eng.h"
#include "platform/engine/test/TopPopup.h"

namespace eng {
namespace {

// A popup as the game makes them: a swallowing layer shown at the popup z order.
class SamplePopup : public ui::Layout {
  public:
    // The popup comes back autoreleased, so it has to be added to a parent or retained to stay
    // alive.
    static SamplePopup* create() {
        auto* p = new SamplePopup();
        p->init();
        p->setContentSize(Size(640, 1136));
        // Without touch enabled the layout would not take the tap aimed at the button under it.
        p->setTouchEnabled(true);
        p->autorelease();
        return p;
    }
};

class ScreenHarnessTest : public test::ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // Has to come before loadScreen, which looks the layout up by the same path.
        ui::LayoutReader::registerDescription("ui/Login.csb",
                                              R"({"root": {"type": "Layout", "size": [640, 1136],
          "children": [
            {"type": "TextField", "name": "tf_account", "position": [320, 700], "size": [300, 40], "maxLength": 8},
            {"type": "Button", "name": "btn_login", "position": [320, 500], "size": [200, 80], "text": "登录"},
            {"type": "Text", "name": "txt_tip", "text": "", "position": [320, 400], "visible": false}
          ]}})");
        root = loadScreen("ui/Login.csb");
    }
    Node* root = nullptr;
};

TEST_F(ScreenHarnessTest, TapsTypesAndReadsTexts) {
    ASSERT_NE(root, nullptr);
    auto* login = find<ui::Button*>("btn_login");
    auto* tip = find<ui::Text*>("txt_tip");
    login->addClickEventListener([&](Ref*) {
        tip->setString("welcome " + find<ui::TextField*>("tf_account")->getString());
        tip->setVisible(true);
    });
    // The text has nine characters and the field's maxLength is 8, so the final "3" is dropped.
    EXPECT_TRUE(typeInto("tf_account", "player123"));
    EXPECT_EQ(textOf("tf_account"), "player12");  // the length limit holds
    EXPECT_FALSE(isShown("txt_tip"));
    EXPECT_TRUE(tap("btn_login"));
    EXPECT_TRUE(isShown("txt_tip"));
    EXPECT_EQ(textOf("txt_tip"), "welcome player12");
    EXPECT_EQ(textOf("btn_login"), "登录");
    // A button holds no typed text, so the helper reports failure.
    EXPECT_FALSE(typeInto("btn_login", "x"));
}

TEST_F(ScreenHarnessTest, ListsPopupsTopFirstAndReadsTheLastToast) {
    EXPECT_TRUE(openPopups().empty());
    SamplePopup* first = SamplePopup::create();
    first->setName("pop_first");
    engine->runningScene()->addChild(first, POPUP_Z);
    // Added later at the same z order, so it stands on top; having no name, it is listed by its
    // type.
    engine->runningScene()->addChild(SamplePopup::create(), POPUP_Z);
    EXPECT_EQ(openPopups(), (std::vector<std::string>{"SamplePopup", "pop_first"}));
    ::testing::AssertionResult r = tap("btn_login");
    EXPECT_FALSE(r);
    EXPECT_NE(std::string(r.message()).find("went to SamplePopup < Scene"), std::string::npos) << r.message();

    // A toast lives for a while; the last one seen is kept after it went.
    ui::Layout* toast = ui::Layout::create();
    toast->addChild(ui::Text::create("背包已满", "Arial", 25));
    engine->runningScene()->addChild(toast, TOAST_Z);
    toast->runAction(Sequence::create(DelayTime::create(1.5f), RemoveSelf::create(), nullptr));
    engine->step(1);
    // Three children remain once the toast has removed itself: the login root and the two popups.
    EXPECT_TRUE(runUntil([&]() { return engine->runningScene()->getChildrenCount() == 3; }));
    EXPECT_EQ(lastToast(), "背包已满");

    first->removeFromParent();
    EXPECT_EQ(openPopups(), (std::vector<std::string>{"SamplePopup"}));
}

TEST_F(ScreenHarnessTest, RunsUntilAWidgetShows) {
    auto* tip = find<ui::Text*>("txt_tip");
    tip->runAction(Sequence::create(DelayTime::create(0.5f), Show::create(), nullptr));
    EXPECT_TRUE(runUntilShown("txt_tip", 60));
    // A name that never appears uses up the limit and ends in false.
    EXPECT_FALSE(runUntilShown("txt_nowhere", 5));
}

// The top popup of a type is the last one of it on the stack, whatever stands above it; none, or
// no running scene, answers null.
TEST_F(ScreenHarnessTest, FindsTheTopPopupOfAType) {
    Scene* scene = engine->runningScene();
    EXPECT_EQ(test::topPopup<SamplePopup>(), nullptr);
    EXPECT_EQ(test::topPopup<SamplePopup>(nullptr), nullptr);

    SamplePopup* lower = SamplePopup::create();
    SamplePopup* upper = SamplePopup::create();
    scene->addChild(lower, POPUP_Z);
    scene->addChild(upper, POPUP_Z);
    EXPECT_EQ(test::topPopup<SamplePopup>(), upper);
    // Popups are open, but none of them is a scroll view.
    EXPECT_EQ(test::topPopup<ui::ScrollView>(), nullptr);

    ui::Layout* other = ui::Layout::create();  // a popup of another type
    scene->addChild(other, POPUP_Z);
    engine->step(1);
    EXPECT_EQ(test::topPopup<SamplePopup>(scene), upper) << "another type on top";
    // SamplePopup is a Layout too; the plain one wins because it was added last.
    EXPECT_EQ(test::topPopup<ui::Layout>(), other) << "a base type finds any of its kinds";

    upper->removeFromParent();
    EXPECT_EQ(test::topPopup<SamplePopup>(), lower);
}

}  // namespace
}  // namespace eng
