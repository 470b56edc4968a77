/*
 * Tests how rich text elements are laid out into lines, how the lines add up to the content size,
 * and when formatting happens. The expected numbers rest on the engine's text measure: a Latin
 * letter is half the font size wide and a Chinese character the full size. Two tests call
 * formatText themselves; the last leaves it to the visit during a frame.
 */
#include <string>

#include "platform/engine/eng.h"
#include "platform/engine/test/EngineTest.h"

namespace eng {
namespace {

class RichTextTest : public test::EngineTest {
  protected:
    ui::RichElementText* text(const std::string& s, float size = 20) {
        return ui::RichElementText::create(0, Color3B::WHITE, 255, s, "Arial", size);
    }
};

TEST_F(RichTextTest, LineBreakStartsANewLineAndTheHeightGrows) {
    ui::RichText* r = ui::RichText::create();
    r->pushBackElement(text("abcd"));
    r->formatText();
    EXPECT_EQ(r->getLineCount(), 1);
    EXPECT_EQ(r->getContentSize(), Size(40, 20));
    r->pushBackElement(ui::RichElementNewLine::create(1));
    r->pushBackElement(text("ef", 30));
    r->formatText();
    EXPECT_EQ(r->getLineCount(), 2);
    // The width is that of the widest line: "abcd" takes 40 and "ef" at size 30 takes 30.
    EXPECT_EQ(r->getContentSize(), Size(40, 50));  // lines of 20 and 30
    r->setVerticalSpace(5);
    r->pushBackElement(ui::RichElementNewLine::create(2));
    r->pushBackElement(ui::RichElementNewLine::create(3));  // an empty line: the last font size high
    r->pushBackElement(text("g"));
    r->formatText();
    EXPECT_EQ(r->getLineCount(), 4);
    // Four lines make three gaps, so the height is 100 + 15 = 115.
    EXPECT_EQ(r->getContentSize().height, 20 + 30 + 30 + 20 + 3 * 5.0f);
    // The first line stands at the top.
    Node* first = r->getChildren().at(0);
    EXPECT_FLOAT_EQ(first->getBoundingBox().getMaxY(), r->getContentSize().height);
}

TEST_F(RichTextTest, WrapsAtItsWidthWhenItKeepsItsSize) {
    ui::RichText* r = ui::RichText::create();
    r->ignoreContentAdaptWithSize(false);
    // With the size kept, the width of 100 is the wrapping limit, and the height of 0 is replaced
    // by what the lines need.
    r->setContentSize(Size(100, 0));
    r->pushBackElement(text("abcdefgh"));    // 80 wide
    r->pushBackElement(text("中文字", 20));  // 60 wide: 2 fit after it on a new line? no: 20 left
    r->formatText();
    EXPECT_EQ(r->getContentSize().width, 100.0f);
    // "abcdefgh中" (100) then "文字" (40).
    EXPECT_EQ(r->getLineCount(), 2);
    EXPECT_EQ(r->getContentSize().height, 40.0f);
    Node* node = Node::create();
    node->setContentSize(Size(50, 50));
    r->pushBackElement(ui::RichElementCustomNode::create(4, Color3B::WHITE, 255, node));
    r->formatText();
    EXPECT_EQ(r->getLineCount(), 2);  // 40 + 50 fits in 100
    // A line is as high as its tallest element, here the node of 50 beside text of 20.
    EXPECT_EQ(r->getContentSize().height, 20.0f + 50.0f);
    r->pushBackElement(ui::RichElementCustomNode::create(5, Color3B::WHITE, 255, Node::create()));
    r->pushBackElement(text("xxxxxxxxxxxx"));  // 120: wraps inside the element
    r->formatText();
    // The second line is filled to 90, so one letter fits there, ten fill the third line and the
    // last one opens the fourth. The node without a size takes no room.
    EXPECT_EQ(r->getLineCount(), 4);
}

TEST_F(RichTextTest, FormatsAtTheNextVisit) {
    Scene* scene = engine->runScene();
    ui::RichText* r = ui::RichText::create();
    scene->addChild(r);
    r->pushBackElement(text("ab"));
    r->pushBackElement(ui::RichElementImage::create(0, Color3B::WHITE, 255, "missing.png"));
    EXPECT_EQ(r->getContentSize(), Size());
    engine->step(1);
    // The image that cannot be found adds nothing; two letters of 10 give the 20.
    EXPECT_EQ(r->getContentSize(), Size(20, 20));
    r->removeElement(0);
    engine->step(1);
    // The missing image is still an element, so one line remains, with no size.
    EXPECT_EQ(r->getLineCount(), 1);
    EXPECT_EQ(r->getContentSize(), Size(0, 0));
}

}  // namespace
}  // namespace eng
