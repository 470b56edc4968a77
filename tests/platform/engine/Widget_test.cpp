/*
 * Tests the widgets in two groups: touch handling on a screen loaded from a layout file, and
 * widgets built in code one at a time. The touch tests log each button's events as a string and
 * compare it, together with the node that claimed the touch, to a table. The others cover press
 * hooks, cloning, look-up, text measuring, percent layout and the events of input fields, lists,
 * pages and scroll views. Anything that depends on time or on a deferred layout needs the engine
 * stepped or advanced before its result can be checked.
 */
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/eng.h"
#include "platform/engine/test/ScreenTest.h"

namespace eng {
namespace {

using ui::Widget;

// Loads the touch screen afresh for each test and records what the listed buttons hear. A button
// that hears nothing has an empty string in the events map.
class WidgetTouchTest : public test::ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        FileUtils::getInstance()->addSearchPath(ENG_TEST_LAYOUTS);
        root = loadScreen("touch_cases.csb");
        ASSERT_NE(root, nullptr);
        for (const char* name : {"btn_ok", "btn_hidden", "btn_disabled", "btn_in_scroll", "btn_clipped"}) {
            auto* b = find<ui::Button*>(name);
            ASSERT_NE(b, nullptr) << name;
            // Copied into a string that the callback owns, as the callback outlives the loop
            // variable.
            std::string n = name;
            b->addTouchEventListener([this, n](Ref*, Widget::TouchEventType t) {
                // Indexed by the value of the event type, so the names have to stay in the order
                // of the enum.
                static const char* names[] = {"BEGAN", "MOVED", "ENDED", "CANCELED"};
                // Joins the names with single spaces, so a tap reads "BEGAN ENDED".
                events[n] += std::string(events[n].empty() ? "" : " ") + names[static_cast<int>(t)];
            });
        }
    }
    Vec2 centre(const std::string& name) {
        Node* n = find(name);
        // Node space starts at the lower left corner whatever the anchor is, so half the size is
        // the middle.
        return n->convertToWorldSpace(Vec2(n->getContentSize().width / 2, n->getContentSize().height / 2));
    }
    // A swallowing popup covering the screen, above everything.
    void showPopup() {
        ui::Layout* popup = ui::Layout::create();
        popup->setName("popup");
        popup->setContentSize(Size(640, 1136));
        popup->setTouchEnabled(true);
        engine->runningScene()->addChild(popup, POPUP_Z);
    }

    Node* root = nullptr;
    std::map<std::string, std::string> events;
};

TEST_F(WidgetTouchTest, TableOfTouchCases) {
    struct Case {
        const char* what;
        // Extra preparation, run after the screen has been loaded again; empty for most rows.
        std::function<void()> setup;
        // Touches on the named widget; "tap" or a drag by a vector.
        const char* widget;
        // Zero stands for a plain tap.
        Vec2 drag;
        const char* expectedEvents;
        // Name of the node that claimed first; in the scroll row that is still the button, even
        // though the scroll view takes over later.
        const char* expectedClaimer;
    };
    // A drag is sent in four equal steps, hence four MOVED in each drag row. A drag of (200,0)
    // moves by 50 at a time and ends off the button, so the button hears CANCELED; one of (3,0)
    // ends on it and still counts as a tap.
    const Case cases[] = {
        {"tap on a button", nullptr, "btn_ok", Vec2(), "BEGAN ENDED", "btn_ok"},
        {"tap on a hidden button", nullptr, "btn_hidden", Vec2(), "", "panel_bg"},
        {"tap on a disabled button", nullptr, "btn_disabled", Vec2(), "", "panel_bg"},
        {"release outside", nullptr, "btn_ok", Vec2(200, 0), "BEGAN MOVED MOVED MOVED MOVED CANCELED",
         "btn_ok"},
        {"small move stays a tap", nullptr, "btn_ok", Vec2(3, 0), "BEGAN MOVED MOVED MOVED MOVED ENDED",
         "btn_ok"},
        {"swallowing popup above", [this]() { showPopup(); }, "btn_ok", Vec2(), "", "popup"},
        {"scroll view takes over after a drag", nullptr, "btn_in_scroll", Vec2(0, 50),
         "BEGAN MOVED MOVED MOVED MOVED CANCELED", "btn_in_scroll"},
        {"a tap inside the scroll view", nullptr, "btn_in_scroll", Vec2(), "BEGAN ENDED", "btn_in_scroll"},
        // Lies outside the scroll view's window: the clip hides it from touches.
        {"button clipped by its scroll view", nullptr, "btn_clipped", Vec2(), "", "panel_bg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The framework has already run SetUp once, so each row first tears that down and then
        // sets up again. Otherwise a popup or a scrolled list from one row would carry over to the
        // next.
        TearDown();
        events.clear();
        SetUp();
        if (c.setup) c.setup();
        std::vector<Node*> claimers;
        Vec2 from = centre(c.widget);
        auto* scroll = find<ui::ScrollView*>("scroll");
        // Taken before the touch, as the checks compare the movement and not a fixed position.
        float before = scroll->getInnerContainerPosition().y;
        test::TapResult r;
        if (c.drag.isZero()) {
            r = tapResult(c.widget);
        } else {
            // A drag sent by hand yields no TapResult, so the claimers are gathered here and put
            // into one below.
            Director::getInstance()->getEventDispatcher()->setTouchClaimObserver(
                [&](EventListener* l, Touch*) { claimers.push_back(l->getAssociatedNode()); });
            engine->touchDown(from);
            // The divisor is a float: with whole numbers the first three steps would not move at
            // all.
            for (int i = 1; i <= 4; ++i) engine->touchMove(from + c.drag * (i / 4.0f));
            engine->touchUp(from + c.drag);
            r.claimers = claimers;
        }
        // Must hold before front() is called on the list.
        ASSERT_FALSE(r.claimers.empty());
        EXPECT_EQ(r.claimers.front()->getName(), c.expectedClaimer);
        EXPECT_EQ(events[c.widget], c.expectedEvents);
        if (std::string(c.what) == "scroll view takes over after a drag") {
            // The content follows the finger by the full 50, with nothing lost to the distance
            // that started the scroll.
            EXPECT_FLOAT_EQ(scroll->getInnerContainerPosition().y, before + 50.0f);
        } else {
            EXPECT_FLOAT_EQ(scroll->getInnerContainerPosition().y, before);
        }
    }
}

TEST_F(WidgetTouchTest, TapReportsWhoTookTheTouch) {
    EXPECT_TRUE(tap("btn_ok"));
    showPopup();
    ::testing::AssertionResult r = tap("btn_ok");
    EXPECT_FALSE(r);
    // The failure message names the node that took the tap instead of the button.
    EXPECT_NE(std::string(r.message()).find("Layout \"popup\""), std::string::npos) << r.message();
    // A missing name is a failed result too, not a crash.
    EXPECT_FALSE(tap("btn_missing"));
}

TEST_F(WidgetTouchTest, CallbackRemovingItsButtonIsSafe) {
    auto* b = find<ui::Button*>("btn_ok");
    b->addTouchEventListener([](Ref* sender, Widget::TouchEventType t) {
        // Removes the button while its own touch handling is still running, so the widget has to
        // stay valid until that returns.
        if (t == Widget::TouchEventType::ENDED) static_cast<Node*>(sender)->removeFromParent();
    });
    EXPECT_TRUE(tap("btn_ok"));
    EXPECT_EQ(find("btn_ok"), nullptr);
    // Runs a frame after the removal, so that anything still pointing at the button would be used
    // here.
    engine->step(1);
}

// A popup closing takes the listeners of its whole subtree off the dispatcher while the widgets
// live on; the widgets die later and must not reach the listeners they lost.
TEST_F(WidgetTouchTest, ListenersTakenOffTheDispatcherOutliveNoWidget) {
    auto* b = find<ui::Button*>("btn_ok");
    engine->director()->getEventDispatcher()->removeEventListenersForTarget(root, true);
    // The button is still on the screen, but no listener is left to claim the tap for it.
    EXPECT_FALSE(tap("btn_ok"));
    EXPECT_EQ(events["btn_ok"], "");
    // Switching touch off and on again registers a new listener, and the tap after it arrives.
    b->setTouchEnabled(false);
    b->setTouchEnabled(true);
    EXPECT_TRUE(tap("btn_ok"));
    // Now the widgets go, after having lost one set of listeners and, for this button, gained
    // another.
    root->removeFromParent();
    engine->step(1);
}

// Needs no layout file: the tests build their widgets themselves and run an empty scene where they
// need one.
class WidgetTest : public test::EngineTest {};

TEST_F(WidgetTest, PressHooksGetTheByTouchFlag) {
    struct Probe : ui::Button {
        static Probe* create() {
            auto* p = new Probe();
            p->init();
            p->autorelease();
            return p;
        }
        std::vector<std::string> log;
        void onPressStateChangedToNormal(bool byTouch) override {
            log.push_back(std::string("normal") + (byTouch ? "+touch" : ""));
        }
        void onPressStateChangedToPressed(bool byTouch) override {
            log.push_back(std::string("pressed") + (byTouch ? "+touch" : ""));
        }
        void onPressStateChangedToDisabled() override { log.push_back("disabled"); }
    };
    engine->runScene();
    Probe* p = Probe::create();
    p->ignoreContentAdaptWithSize(false);  // no image: the size given is the button's
    p->setContentSize(Size(100, 100));
    p->setPosition(Vec2(200, 200));
    engine->runningScene()->addChild(p);
    // Forgets whatever the hooks logged while the button was being set up.
    p->log.clear();
    engine->tap(Vec2(200, 200));
    // The flag is passed through as given: false logs plain "pressed", and true logs
    // "normal+touch" although no finger is involved. The disabled hook has no flag.
    p->setBrightStyle(Widget::BrightStyle::HIGHLIGHT, false);
    p->setBrightStyle(Widget::BrightStyle::NORMAL, true);
    p->setBright(false);
    EXPECT_EQ(p->log, (std::vector<std::string>{"pressed+touch", "normal+touch", "pressed", "normal+touch",
                                                "disabled"}));
}

// Emptying a widget of what the game added keeps the renderers it points at (an image's picture,
// a button's states and title, a bar's fill, a check box's marks): under ASan a freed renderer is
// a use-after-free at the next size change or draw.
TEST_F(WidgetTest, RemovingAllChildrenKeepsTheWidgetsOwnRenderers) {
    engine->runScene();
    ui::ImageView* image = ui::ImageView::create();
    ui::Button* button = ui::Button::create();
    button->setTitleText("ok");
    ui::LoadingBar* bar = ui::LoadingBar::create();
    ui::CheckBox* box = ui::CheckBox::create();
    for (Widget* w : std::vector<Widget*>{image, button, bar, box}) {
        engine->runningScene()->addChild(w);
        // The number of renderers differs by widget type, so it is measured and not written down.
        const ssize_t own = w->getChildrenCount();
        Node* added = Node::create();
        added->setName("added");
        // Goes in as an ordinary child beside the renderers, so the removal has to tell the two
        // apart.
        w->addChild(added);
        w->removeAllChildren();
        EXPECT_EQ(w->getChildByName("added"), nullptr) << w->getDescription();
        EXPECT_EQ(w->getChildrenCount(), own) << w->getDescription();
        w->setContentSize(Size(40, 30));  // touches the renderers
        // The variant without cleanup is a separate call and has to spare the renderers as well.
        w->removeAllChildrenWithCleanup(false);
        EXPECT_EQ(w->getChildrenCount(), own) << w->getDescription();
    }
    image->loadTexture("missing.png");
    // Even when the picture is not found, the image keeps a renderer attached to it.
    EXPECT_NE(image->getVirtualRenderer()->getParent(), nullptr);
    EXPECT_EQ(button->getTitleText(), "ok");
    engine->step(2);
}

TEST_F(WidgetTest, AWidgetScaledToNothingTakesNoTap) {
    engine->runScene();
    ui::Layout* holder = ui::Layout::create();
    holder->setContentSize(Size(200, 200));
    holder->setPosition(Vec2(300, 300));
    engine->runningScene()->addChild(holder);
    ui::Button* inner = ui::Button::create();
    inner->ignoreContentAdaptWithSize(false);
    inner->setContentSize(Size(100, 100));
    inner->setPosition(Vec2(50, 50));
    holder->addChild(inner);
    int taps = 0;
    // Adds one for ENDED and zero for the other events, so it counts finished taps.
    inner->addTouchEventListener(
        [&](Ref*, Widget::TouchEventType t) { taps += t == Widget::TouchEventType::ENDED; });
    // Inside the unscaled box; and, without the check, where an identity transform would put it.
    const Vec2 inside(350, 350), asIfUntransformed(60, 60);
    // Unscaled, the button covers 300 to 400 on both axes, so (350,350) hits it. At half height it
    // covers y 300 to 350, so (350,320) still hits. With a scale of zero the transform has no
    // inverse; treating it as identity would put (60,60) inside the 100 x 100 button, which is why
    // that point is tried.
    const struct {
        float holderScaleY, innerScaleX;
        Vec2 point;
        int taps;
    } cases[] = {{1, 1, inside, 1},
                 {0, 1, inside, 0},
                 {0, 1, asIfUntransformed, 0},
                 {1, 0, asIfUntransformed, 0},
                 {0.5f, 1, Vec2(350, 320), 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.holderScaleY << " " << c.innerScaleX);
        // The same two widgets serve all rows, so both scales are set again for each one.
        holder->setScaleY(c.holderScaleY);
        inner->setScaleX(c.innerScaleX);
        taps = 0;
        engine->tap(c.point);
        EXPECT_EQ(taps, c.taps);
    }
}

TEST_F(WidgetTest, CloneCopiesNamesTagsPropertiesAndChildrenButNotCallbacks) {
    Scene* scene = engine->runScene();
    ui::Layout* panel = ui::Layout::create();
    panel->setName("panel");
    panel->setTag(7);
    panel->setContentSize(Size(300, 200));
    panel->setClippingEnabled(true);
    panel->setBackGroundColor(Color3B(10, 20, 30));
    ui::Button* b = ui::Button::create();
    b->setName("btn_buy");
    b->setTag(42);
    b->setTitleText("Buy");
    b->setContentSize(Size(80, 40));
    // Comes after the size here, and the 80 x 40 still holds, as the copy shows below.
    b->ignoreContentAdaptWithSize(false);
    b->setPosition(Vec2(50, 60));
    b->setScale(1.5f);
    // A disabled button checks that the state is copied; it has to be enabled again before the tap
    // at the end.
    b->setEnabled(false);
    b->setCallbackName("onBuy");
    int calls = 0;
    // Both kinds of callback raise the same counter, so the final zero covers the two of them.
    b->addTouchEventListener([&](Ref*, Widget::TouchEventType) { ++calls; });
    b->addClickEventListener([&](Ref*) { ++calls; });
    panel->addChild(b);
    ui::Text* t = ui::Text::create("100", "Arial", 20);
    t->setName("txt_price");
    t->enableOutline(Color4B::BLACK, 2);
    b->addChild(t);
    panel->addChild(Sprite::create());  // not a widget: not cloned

    auto* copy = dynamic_cast<ui::Layout*>(panel->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getName(), "panel");
    EXPECT_EQ(copy->getTag(), 7);
    EXPECT_TRUE(copy->isClippingEnabled());
    EXPECT_EQ(copy->getBackGroundColor(), Color3B(10, 20, 30));
    EXPECT_EQ(copy->getContentSize(), Size(300, 200));
    // Two children were added, the button and the sprite, and the button alone comes over.
    EXPECT_EQ(copy->getChildrenCount(), 1);
    auto* cb = ui::Helper::seekByName<ui::Button*>(copy, "btn_buy");
    ASSERT_NE(cb, nullptr);
    EXPECT_NE(cb, b);
    EXPECT_EQ(cb->getTag(), 42);
    EXPECT_EQ(cb->getTitleText(), "Buy");
    EXPECT_EQ(cb->getPosition(), Vec2(50, 60));
    EXPECT_EQ(cb->getContentSize(), Size(80, 40));
    EXPECT_FLOAT_EQ(cb->getScale(), 1.5f);
    EXPECT_FALSE(cb->isEnabled());
    // Being enabled and accepting touches are separate settings; the copy is disabled but still
    // has touch on.
    EXPECT_TRUE(cb->isTouchEnabled());
    EXPECT_EQ(cb->getCallbackName(), "onBuy");
    // The stored callback is empty on the copy, while the callback name above is plain data and is
    // kept.
    EXPECT_FALSE(cb->getTouchEventListener());
    auto* ct = ui::Helper::seekByName<ui::Text*>(copy, "txt_price");
    ASSERT_NE(ct, nullptr);
    EXPECT_EQ(ct->getParent(), cb);
    EXPECT_EQ(ct->getString(), "100");
    EXPECT_EQ(ct->getOutlineSize(), 2);
    // Only one title renderer on the copy, not a cloned one besides.
    int texts = 0;
    for (Node* c : cb->getChildren()) texts += dynamic_cast<ui::Text*>(c) != nullptr;
    // One is the title renderer and the other txt_price; a title cloned as a child would make
    // three.
    EXPECT_EQ(texts, 2);

    // The copy's button answers touches, without the original's callbacks.
    scene->addChild(copy);
    cb->setEnabled(true);
    engine->tapNode(cb);
    // Zero calls although both callbacks are set on the original.
    EXPECT_EQ(calls, 0);
}

TEST_F(WidgetTest, LookUpIsDepthFirstTypedAndNullOnMiss) {
    ui::Layout* root = ui::Layout::create();
    ui::Layout* a = ui::Layout::create();
    a->setName("a");
    ui::Text* deep = ui::Text::create("deep", "", 10);
    deep->setName("label");
    a->addChild(deep);
    root->addChild(a);
    ui::Button* shallowLater = ui::Button::create();
    // Same name as the text above but another type and later in the tree, so both the order and
    // the type checks have something to trip over.
    shallowLater->setName("label");
    root->addChild(shallowLater);
    ui::Button* item = ui::Button::create();
    item->setName("Button_item_normal");
    root->addChild(item);

    // The first subtree is searched whole before the next sibling.
    EXPECT_EQ(ui::Helper::seekNodeByName(root, "label"), deep);
    EXPECT_EQ(ui::Helper::seekByName<ui::Text*>(root, "label"), deep);
    EXPECT_EQ(ui::Helper::seekByName<ui::Text*>(root, "nothing"), nullptr);
    // Matches on a part of the name, here the end of "Button_item_normal".
    EXPECT_EQ(ui::Helper::seekChildByPartName(root, "_normal"), item);
    EXPECT_EQ(ui::Helper::seekChildByPartName(root, "_selected"), nullptr);
    // A wrong type is a null and a diagnostic.
    ui::LayoutDiagnostics::expect("\"label\" is a Text, not a eng::ui::Button");
    // The type is checked on the first node of that name. The search does not go on to the later
    // button that would fit.
    EXPECT_EQ(ui::Helper::seekByName<ui::Button*>(root, "label"), nullptr);
    // One entry, from the wrong type; the plain misses above added none.
    EXPECT_EQ(ui::LayoutDiagnostics::all().size(), 1u);
}

TEST_F(WidgetTest, TextIsMeasuredByTheFixedMetric) {
    ui::Text* t = ui::Text::create("abcd", "Arial", 20);
    // Four letters of 10 each give 40, and one line is 20 high.
    EXPECT_EQ(t->getContentSize(), Size(40, 20));  // half the size a Latin letter
    t->setString("中文ab");
    // Two characters of 20 and two letters of 10 make 60.
    EXPECT_EQ(t->getContentSize(), Size(60, 20));  // whole size a CJK character
    // Counts characters and not bytes: in UTF-8 this text takes eight bytes.
    EXPECT_EQ(t->getStringLength(), 4);
    t->setString("ab\ncdef");
    // The longest line sets the width, 4 x 10, and two lines make the height 40.
    EXPECT_EQ(t->getContentSize(), Size(40, 40));
    t->setString("abcdefgh");
    t->setTextAreaSize(Size(50, 0));  // wraps after 5 letters
    // Eight letters break into five and three, so the text is two lines high and as wide as the
    // area.
    EXPECT_EQ(t->getAutoRenderSize(), Size(50, 40));
    // Clears the wrapping so that the next size is that of a single line again.
    t->setTextAreaSize(Size());
    t->ignoreContentAdaptWithSize(true);
    t->enableOutline(Color4B::BLACK, 1);
    // 8 x 10 by 20, plus an outline of 1 on each side.
    EXPECT_EQ(t->getContentSize(), Size(82, 22));
    // Invalid UTF-8 bytes count one each and never crash.
    EXPECT_EQ(ui::TextMetric::width(std::string("\xff\xfe", 2), 10), 10.0f);
}

TEST_F(WidgetTest, PercentSizeAndPositionFollowTheParent) {
    ui::Layout* parent = ui::Layout::create();
    parent->setContentSize(Size(400, 200));
    ui::Widget* w = ui::Widget::create();
    parent->addChild(w);
    w->setSizePercent(Vec2(0.5f, 0.25f));
    w->setPositionPercent(Vec2(0.5f, 0.5f));
    // Half of 400 and a quarter of 200.
    EXPECT_EQ(w->getContentSize(), Size(200, 50));
    EXPECT_EQ(w->getPosition(), Vec2(200, 100));
    // The fractions are kept, so a new parent size alone moves and resizes the child: 0.5 x 800 =
    // 400 and 0.25 x 400 = 100.
    parent->setContentSize(Size(800, 400));
    EXPECT_EQ(w->getContentSize(), Size(400, 100));
    EXPECT_EQ(w->getPosition(), Vec2(400, 200));
}

TEST_F(WidgetTest, CheckBoxTogglesAfterTheTouchCallback) {
    engine->runScene();
    ui::CheckBox* c = ui::CheckBox::create();
    c->setContentSize(Size(50, 50));
    c->ignoreContentAdaptWithSize(false);
    c->setPosition(Vec2(100, 100));
    engine->runningScene()->addChild(c);
    std::vector<std::string> log;
    c->addTouchEventListener([&](Ref*, Widget::TouchEventType t) {
        // Reads the state from inside the touch callback, where it must still be the one from
        // before the tap.
        if (t == Widget::TouchEventType::ENDED) log.push_back(c->isSelected() ? "ended:on" : "ended:off");
    });
    c->addEventListener([&](Ref*, ui::CheckBox::EventType t) {
        log.push_back(t == ui::CheckBox::EventType::SELECTED ? "selected" : "unselected");
    });
    engine->tap(Vec2(100, 100));
    engine->tap(Vec2(100, 100));
    // The first tap sees "off" and then selects; the second sees "on" and then unselects.
    EXPECT_EQ(log, (std::vector<std::string>{"ended:off", "selected", "ended:on", "unselected"}));
}

TEST_F(WidgetTest, LoadingBarClampsItsPercent) {
    ui::LoadingBar* bar = ui::LoadingBar::create();
    // The values below 0 and above 100 are the ones that need clamping; both ends of the range are
    // tried as well.
    for (float p : {-5.0f, 0.0f, 42.5f, 100.0f, 250.0f}) {
        bar->setPercent(p);
        EXPECT_GE(bar->getPercent(), 0.0f);
        EXPECT_LE(bar->getPercent(), 100.0f);
    }
    // A value inside the range must come back unchanged, not rounded.
    bar->setPercent(42.5f);
    EXPECT_FLOAT_EQ(bar->getPercent(), 42.5f);
}

TEST_F(WidgetTest, EditBoxAndTextFieldSendTheirEvents) {
    struct Delegate : ui::EditBoxDelegate {
        std::vector<std::string> log;
        void editBoxEditingDidBegin(ui::EditBox*) override { log.push_back("begin"); }
        void editBoxEditingDidEnd(ui::EditBox*) override { log.push_back("end"); }
        void editBoxTextChanged(ui::EditBox*, const std::string& t) override {
            log.push_back("changed:" + t);
        }
        void editBoxReturn(ui::EditBox*) override { log.push_back("return"); }
    } delegate;
    engine->runScene();
    ui::EditBox* box = ui::EditBox::create(Size(200, 40), "bg.png");
    box->setPosition(Vec2(300, 300));
    // The limit counts code points, so a Chinese character takes one place like a letter.
    box->setMaxLength(4);
    // The box gets a pointer to a local object, which is declared before it and lives to the end
    // of the test.
    box->setDelegate(&delegate);
    engine->runningScene()->addChild(box);
    engine->tap(Vec2(300, 300));  // opens the keyboard
    // Uses two of the four places, so "a" and "b" of the next insert fit and "c" is cut.
    box->insertText("名字");
    box->insertText("abc");  // cut to 4 code points
    box->closeKeyboard();
    EXPECT_EQ(std::string(box->getText()), "名字ab");
    // Each change reports the whole text so far, not the piece inserted, and closing sends "end"
    // before "return".
    EXPECT_EQ(delegate.log,
              (std::vector<std::string>{"begin", "changed:名字", "changed:名字ab", "end", "return"}));

    ui::TextField* field = ui::TextField::create("name", "Arial", 20);
    std::vector<ui::TextField::EventType> events;
    field->addEventListener([&](Ref*, ui::TextField::EventType t) { events.push_back(t); });
    // Opened by a direct call, as the field is not on the scene and could not be tapped.
    field->attachWithIME();
    field->insertText("ab");
    field->deleteBackward();
    field->detachWithIME();
    // One of the two letters typed is taken back.
    EXPECT_EQ(field->getString(), "a");
    EXPECT_EQ(events,
              (std::vector<ui::TextField::EventType>{
                  ui::TextField::EventType::ATTACH_WITH_IME, ui::TextField::EventType::INSERT_TEXT,
                  ui::TextField::EventType::DELETE_BACKWARD, ui::TextField::EventType::DETACH_WITH_IME}));

    // Its colours, which a clone keeps.
    field->setTextColor(Color4B(1, 2, 3, 255));
    field->setPlaceHolderColor(Color4B(4, 5, 6, 255));
    // The copy is made after the colours are set, so it has something other than the defaults to
    // carry over.
    auto* copy = dynamic_cast<ui::TextField*>(field->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getTextColor(), Color4B(1, 2, 3, 255));
    EXPECT_EQ(copy->getPlaceHolderColor(), Color4B(4, 5, 6, 255));
}

TEST_F(WidgetTest, ListViewLaysOutItemsAtTheNextVisitAndSelects) {
    engine->runScene();
    ui::ListView* list = ui::ListView::create();
    list->setContentSize(Size(200, 300));
    list->setItemsMargin(10);
    list->setPosition(Vec2(0, 0));
    engine->runningScene()->addChild(list);
    std::vector<ui::Button*> items;
    for (int i = 0; i < 3; ++i) {
        ui::Button* b = ui::Button::create();
        b->ignoreContentAdaptWithSize(false);
        b->setContentSize(Size(200, 100));
        list->pushBackCustomItem(b);
        items.push_back(b);
    }
    EXPECT_EQ(items[1]->getPosition(), Vec2());  // not laid out yet
    engine->step(1);
    // Three items of 100 and two gaps of 10 make 320. Counted down from there, the middles lie at
    // 270, 160 and 50.
    EXPECT_EQ(list->getInnerContainerSize(), Size(200, 320));
    // Top item first, 10 apart; anchors in the middle.
    EXPECT_EQ(items[0]->getPosition(), Vec2(100, 270));
    EXPECT_EQ(items[1]->getPosition(), Vec2(100, 160));
    EXPECT_EQ(items[2]->getPosition(), Vec2(100, 50));
    std::vector<std::string> log;
    list->addEventListener([&](Ref*, ui::ListView::EventType t) {
        // The index is read inside the callback, so it has to be set before the start event is
        // sent.
        log.push_back((t == ui::ListView::EventType::ON_SELECTED_ITEM_START ? "start:" : "end:") +
                      std::to_string(list->getCurSelectedIndex()));
    });
    engine->tapNode(items[1]);
    EXPECT_EQ(log, (std::vector<std::string>{"start:1", "end:1"}));
    // The items move up by one, and the selection stays with its item: index 1 becomes 0.
    list->removeItem(0);
    EXPECT_EQ(list->getCurSelectedIndex(), 0);
    // An index past the end answers null.
    EXPECT_EQ(list->getItem(5), nullptr);
    EXPECT_EQ(list->getIndex(items[2]), 1);
    // An item taken away behind the list's back does not dangle there.
    items[2]->removeFromParent();
    // The removed button may be freed by now, so its pointer in items is not used again. The steps
    // give the list the frames to lay itself out without it.
    engine->step(2);
    EXPECT_EQ(list->getItems().size(), 1u);
    EXPECT_EQ(list->getIndex(items[1]), 0);
}

TEST_F(WidgetTest, PageViewTurnsOnADragAndOnRequest) {
    engine->runScene();
    ui::PageView* pages = ui::PageView::create();
    pages->setContentSize(Size(640, 400));
    engine->runningScene()->addChild(pages);
    for (int i = 0; i < 3; ++i) {
        ui::Layout* p = ui::Layout::create();
        // The pages take touches themselves, so the drag starts on a page and the page view still
        // has to get it.
        p->setTouchEnabled(true);
        pages->addPage(p);
    }
    int turns = 0;
    pages->addEventListener([&](Ref*, ui::PageView::EventType) { ++turns; });
    engine->step(1);
    engine->touchDown(Vec2(400, 200));
    // Four steps of 50 to the left, 200 in all. That is less than half the 640 wide page and still
    // enough to turn it.
    for (int i = 1; i <= 4; ++i) engine->touchMove(Vec2(400 - 50.0f * i, 200));
    engine->touchUp(Vec2(200, 200));
    // The index changes on release, before the page has finished moving.
    EXPECT_EQ(pages->getCurrentPageIndex(), 1);
    // The small extra lets the turn finish despite rounding of the frame times.
    engine->advance(ui::PageView::TURN_TIME + 0.05f);
    EXPECT_EQ(turns, 1);
    // Page i rests at -640 x i.
    EXPECT_FLOAT_EQ(pages->getInnerContainerPosition().x, -640.0f);
    pages->scrollToPage(2);
    engine->advance(ui::PageView::TURN_TIME + 0.05f);
    EXPECT_EQ(turns, 2);
    EXPECT_FLOAT_EQ(pages->getInnerContainerPosition().x, -1280.0f);
    pages->setCurrentPageIndex(0);
    // Setting the index jumps at once, with no time to wait for, and the count below shows that it
    // sends no event.
    EXPECT_FLOAT_EQ(pages->getInnerContainerPosition().x, 0.0f);
    EXPECT_EQ(turns, 2);
}

TEST_F(WidgetTest, ScrollViewJumpsAndScrollsWithinItsBounds) {
    engine->runScene();
    ui::ScrollView* s = ui::ScrollView::create();
    s->setContentSize(Size(200, 300));
    // With 900 inside a window of 300 the container's y runs from -600, the top, to 0, the bottom.
    s->setInnerContainerSize(Size(200, 900));
    engine->runningScene()->addChild(s);
    EXPECT_FLOAT_EQ(s->getInnerContainerPosition().y, -600.0f);  // starts at the top
    s->jumpToBottom();
    EXPECT_FLOAT_EQ(s->getInnerContainerPosition().y, 0.0f);
    s->jumpToPercentVertical(50);
    // Halfway between the two ends.
    EXPECT_FLOAT_EQ(s->getInnerContainerPosition().y, -300.0f);
    std::vector<ui::ScrollView::EventType> events;
    s->addEventListener([&](Ref*, ui::ScrollView::EventType t) { events.push_back(t); });
    // The second argument asks for a speed that changes along the way, so the midpoint is checked
    // as a range and not as an exact value.
    s->scrollToTop(0.5f, true);
    engine->advance(0.25f);
    float mid = s->getInnerContainerPosition().y;
    EXPECT_LT(mid, -300.0f);
    EXPECT_GT(mid, -600.0f);
    // Brings the total to 0.55 seconds, past the 0.5 the scroll takes.
    engine->advance(0.3f);
    EXPECT_FLOAT_EQ(s->getInnerContainerPosition().y, -600.0f);
    EXPECT_FALSE(s->isAutoScrolling());
    // Nothing may follow the end event, so it has to be the last one.
    EXPECT_EQ(events.back(), ui::ScrollView::EventType::AUTOSCROLL_ENDED);
}

}  // namespace
}  // namespace eng
