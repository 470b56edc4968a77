/*
 * Tests two ways of entering text on a live engine with a running scene. TextCursor redraws a
 * TextField's content as rich text with a cursor element inside a scroll view, and TextEditBox
 * wraps an edit box and passes its events on to callbacks. Text is typed into the engine widgets
 * themselves, so the tests also cover the listeners that carry a change from the widget to the
 * helper. What the user would see is read back as a list of strings, which makes the order of
 * text, cursor and placeholder easy to compare.
 */
#include <gtest/gtest.h>

#include "Classes/ui/input/TextCursor.h"
#include "Classes/ui/input/TextEditBox.h"
#include "platform/engine/base/RefPtr.h"
#include "platform/engine/resources/ResourceManifest.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/test/ScreenTest.h"
#include "platform/engine/ui/RichText.h"
#include "platform/engine/ui/ScrollView.h"
#include "platform/engine/ui/Text.h"

namespace {

using eng::Size;
using eng::Vec2;
using eng::ui::RichElement;

// Registers the one picture the edit box test needs. Its size, 300 by 40, is what that test later
// expects the box to take on.
class TextInputTest : public eng::test::ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        engine->manifest().addImage("edit.png", Size(300, 40));
        engine->runScene();
    }
    // Makes a field of a fixed size and puts it into the running scene, so SetUp must have started
    // one.
    eng::ui::TextField* field(const Size& size, const std::string& placeholder = "") {
        auto* f = eng::ui::TextField::create(placeholder, "hk.TTF", 20);
        f->setContentSize(size);
        f->setPosition(Vec2(320, 568));
        engine->runningScene()->addChild(f);
        return f;
    }
    // What the rich text shows, element by element: texts as they are, the cursor as "|".
    static std::vector<std::string> shown(const TextCursor* c) {
        std::vector<std::string> out;
        // Elements are listed in drawing order. A custom node is taken to be a Text, as the cursor
        // is; an element of another kind would simply be left out.
        for (RichElement* e : c->getRichText()->getElements()) {
            if (auto* t = dynamic_cast<eng::ui::RichElementText*>(e)) out.push_back(t->getText());
            if (auto* n = dynamic_cast<eng::ui::RichElementCustomNode*>(e))
                out.push_back(dynamic_cast<eng::ui::Text*>(n->getCustomNode())->getString());
        }
        return out;
    }
    using V = std::vector<std::string>;
};

TEST_F(TextInputTest, APasswordShowsStarsBeforeTheCursor) {
    eng::ui::TextField* f = field(Size(300, 40));
    f->setPasswordEnabled(true);
    eng::RefPtr<TextCursor> c = TextCursor::create(f, false);
    c->openIME();
    f->insertText("secret");
    EXPECT_EQ(shown(c.get()), (V{"******", "|"}));
    auto* cursor = dynamic_cast<eng::ui::Text*>(c->getCursor());
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(cursor->getTextColor(), eng::Color4B(39, 161, 255, 255));
    EXPECT_EQ(cursor->getFontName(), "Arial");
    EXPECT_TRUE(cursor->isVisible());
    // The blink is timed: 0.1 seconds in, the cursor has begun to fade, and at 0.6 seconds in
    // total it is fully opaque again. A different blink period would need new times here.
    engine->advance(0.1f);
    EXPECT_LT(cursor->getOpacity(), 255);  // blinking
    engine->advance(0.5f);
    EXPECT_EQ(cursor->getOpacity(), 255);
    c->closeIME();
    EXPECT_FALSE(c->getCursor()->isVisible());
}

TEST_F(TextInputTest, AnEmptyFieldShowsTheCursorThenThePlaceholder) {
    eng::ui::TextField* f = field(Size(300, 40), "your name");
    f->setPlaceHolderColor(eng::Color4B(9, 9, 9, 255));
    eng::RefPtr<TextCursor> c = TextCursor::create(f, false);
    std::vector<eng::ui::TextField::EventType> heard;
    // Taking the focus and inserting text raise two events between them; the listener has to be
    // added before both to hear them.
    c->addListener([&](eng::Ref*, eng::ui::TextField::EventType t) { heard.push_back(t); });
    c->setFocus(true);
    EXPECT_EQ(shown(c.get()), (V{"|", "your name"}));
    auto* ph = dynamic_cast<eng::ui::RichElementText*>(c->getRichText()->getElements().back());
    // The placeholder takes the field's colour, but a rich text element holds no alpha in it.
    EXPECT_EQ(ph->getColor(), eng::Color3B(9, 9, 9));
    f->insertText("ab");
    EXPECT_EQ(shown(c.get()), (V{"ab", "|"}));
    EXPECT_EQ(heard.size(), 2u);

    std::string more = " more";
    // The given string is drawn behind the cursor, and the typed text stays in front of it.
    c->getPlaceHold(more);
    EXPECT_EQ(shown(c.get()), (V{"ab", "|", " more"}));
    // The reset empties the field and brings the placeholder back. The cursor stays in the element
    // list, so shown still reports it, but it is invisible.
    c->reSetCursor();
    EXPECT_EQ(f->getString(), "");
    EXPECT_EQ(shown(c.get()), (V{"|", "your name"}));
    EXPECT_FALSE(c->getCursor()->isVisible());
}

TEST_F(TextInputTest, TheCursorEndStaysInSight) {
    eng::ui::TextField* f = field(Size(100, 40));
    eng::RefPtr<TextCursor> c = TextCursor::create(f, false);
    c->setText(std::string(30, 'x'));  // 300 wide at size 20, then the cursor
    eng::ui::ScrollView* view = c->getScrollView();
    const float width = c->getRichText()->getContentSize().width;
    EXPECT_GT(width, 300.0f);
    EXPECT_FLOAT_EQ(view->getInnerContainerSize().width, width);
    // The content is moved left until its right end meets the view's: a width of 310, for example,
    // would give 100 - 310 = -210.
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().x, 100.0f - width);

    eng::ui::TextField* g = field(Size(100, 40));
    eng::RefPtr<TextCursor> lines = TextCursor::create(g, true);
    lines->setText(std::string(30, 'x'));  // wraps at 100: several lines of 20
    // Each x is 10 wide, so ten fit on a line and thirty fill three lines exactly; the cursor then
    // needs a fourth.
    EXPECT_GT(lines->getRichText()->getLineCount(), 3);
    EXPECT_FLOAT_EQ(lines->getScrollView()->getInnerContainerSize().height,
                    lines->getRichText()->getContentSize().height);
    EXPECT_FLOAT_EQ(lines->getScrollView()->getInnerContainerPosition().y, 0.0f);  // the last line shows
    EXPECT_EQ(TextCursor::create(nullptr, false), nullptr);
}

TEST_F(TextInputTest, TheEditBoxReportsItsFourEvents) {
    auto* parent = eng::ui::Widget::create();
    parent->setContentSize(Size(300, 100));
    parent->setAnchorPoint(Vec2::ZERO);
    engine->runningScene()->addChild(parent);
    TextEditBox* box = TextEditBox::create(parent, "edit.png", "", "");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getEditBox()->getContentSize(), Size(300, 40));
    // The box hangs from the parent's top left corner: its anchor is its own top edge and its y is
    // the parent's height, 100.
    EXPECT_EQ(box->getEditBox()->getAnchorPoint(), Vec2(0.0f, 1.0f));
    EXPECT_EQ(box->getEditBox()->getPosition(), Vec2(0.0f, 100.0f));
    EXPECT_EQ(box->getLabel()->getPosition(), Vec2(0.0f, 100.0f));

    // One log collects the callbacks, so their order is checked along with their content.
    std::vector<std::string> log;
    box->setEditBoxTextBeginFunc([&](eng::ui::EditBox*) { log.push_back("begin"); });
    box->setEditBoxTextChangedFunc([&](eng::ui::EditBox*, std::string t) { log.push_back("changed " + t); });
    box->setEditBoxTextReturnFunc([&](eng::ui::EditBox*) { log.push_back("return"); });
    box->getEditBox()->openKeyboard();
    box->getEditBox()->insertText("hi");
    box->getEditBox()->closeKeyboard();  // no end callback set: nothing for it
    EXPECT_EQ(log, (V{"begin", "changed hi", "return"}));
    EXPECT_EQ(box->getText(), "hi");

    EXPECT_EQ(TextEditBox::create(nullptr, "edit.png", "", ""), nullptr);
    // A picture absent from the manifest makes creation fail, just as a missing parent does.
    EXPECT_EQ(TextEditBox::create(parent, "missing.png", "", ""), nullptr);
}

}  // namespace
