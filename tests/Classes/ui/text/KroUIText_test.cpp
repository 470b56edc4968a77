/*
 * Checks the text helpers of KroUI: colour markup and item attributes turned into rich text
 * elements, and strokes and shadows put on plain labels. The rich text tests fill a RichText,
 * flatten its elements into Shown values and compare the whole list, so a missing, extra or
 * reordered element fails as well. The label tests look at the node tree instead. The last test
 * feeds random bytes through the same markup path and checks only the limits of the result.
 */
#include <random>
#include <string>
#include <vector>

#include "Classes/app/ItemBase.h"
#include "Classes/app/ItemValue.h"
#include "Classes/ui/KroUI.h"
#include "platform/engine/eng.h"
#include "platform/engine/test/EngineTest.h"

namespace {

using eng::Color3B;
using eng::ui::RichElement;
using eng::ui::RichElementText;
using eng::ui::RichText;

class KroUITextTest : public eng::test::EngineTest {};

struct Shown {
    RichElement::Type type;
    int tag;
    std::string text;
    Color3B colour;
    bool operator==(const Shown& o) const {
        return type == o.type && tag == o.tag && text == o.text && colour == o.colour;
    }
};

// Elements that are not text, such as line breaks, are kept with an empty string, so their place,
// tag and colour are compared too.
std::vector<Shown> shown(const RichText* rt) {
    std::vector<Shown> out;
    for (RichElement* e : rt->getElements()) {
        auto* t = dynamic_cast<RichElementText*>(e);
        out.push_back({e->getType(), e->getTag(), t ? t->getText() : std::string(), e->getColor()});
    }
    return out;
}

// Lets gtest print a readable list when a comparison fails. The colour channels are cast to int
// because a byte would be printed as a character.
std::ostream& operator<<(std::ostream& os, const Shown& s) {
    return os << int(s.type) << "/" << s.tag << "/\"" << s.text << "\"/" << int(s.colour.r) << ","
              << int(s.colour.g) << "," << int(s.colour.b);
}

const auto TEXT = RichElement::Type::TEXT;
const auto NEWLINE = RichElement::Type::NEWLINE;

TEST_F(KroUITextTest, InitRichTextAppendsTheMarkupsElementsInTheLabelsFont) {
    RichText* rt = RichText::create();
    rt->setContentSize(eng::Size(300, 100));
    // An element already in the widget has to survive. Its tag 7 has no influence on the new ones,
    // which are numbered from 0.
    rt->pushBackElement(RichElementText::create(7, Color3B::WHITE, 255, "kept", "Arial", 10));
    KroUI::initRichText(rt, "a\n[\\cff8000b\\]", 24, 0x80C0FF);
    EXPECT_FALSE(rt->isIgnoreContentAdaptWithSize());
    EXPECT_EQ(rt->getContentSize().width, 300);
    const Color3B blue(0x80, 0xC0, 0xFF);
    // The newline splits off "a", and the span that follows at once leaves an empty text before
    // it. That empty piece takes tag 2, so "b" gets tag 3.
    EXPECT_EQ(shown(rt), (std::vector<Shown>{{TEXT, 7, "kept", Color3B::WHITE},
                                             {TEXT, 0, "a", blue},
                                             {NEWLINE, 1, "", Color3B::WHITE},
                                             {TEXT, 2, "", blue},
                                             {TEXT, 3, "b", Color3B(0xFF, 0x80, 0)}}));
    auto* b = dynamic_cast<RichElementText*>(rt->getElements().at(4));
    EXPECT_EQ(b->getFontName(), "hk.TTF");
    EXPECT_EQ(b->getFontSize(), 24.0f);
    EXPECT_EQ(b->getOpacity(), 255);
    EXPECT_EQ(rt->getElements().at(2)->getOpacity(), 0);
    EXPECT_EQ(rt->getLineCount(), 2);

    EXPECT_EQ(KroUI::getStringColor("00ff00"), 0x00FF00u);
    // A character that cannot be part of a colour makes the whole string invalid, while an empty
    // string reads as 0.
    EXPECT_EQ(KroUI::getStringColor("12#456"), 0xFFFFFFFFu);
    EXPECT_EQ(KroUI::getStringColor(""), 0u);
}

// Builds an equipment item from rows of attribute index, base value and growth per enchant level.
// The values are stored unsigned, so a negative one such as -5 wraps around on the way in, and the
// tests expect it to be shown as -5 again.
tw::Ref<ItemValue> equipment(uint8_t level, std::vector<std::pair<int, std::pair<int32_t, int32_t>>> rows) {
    tw::Ref<EquipItem> e(new EquipItem());
    e->m_mainType = 1;
    e->m_enchantLevel = level;
    for (const auto& r : rows) {
        e->m_baseAttrs[r.first] = static_cast<uint32_t>(r.second.first);
        e->m_growAttrs[r.first] = static_cast<uint32_t>(r.second.second);
    }
    return ItemValue::create(e.Get());
}

TEST_F(KroUITextTest, PlainAttributeLinesFollowTheTableFormats) {
    RichText* rt = RichText::create();
    // Hit points 1200 (+30 a level), critical chance 1560, critical damage 1550 and 50, block 250.
    auto item = equipment(3, {{0, {1200, 30}}, {6, {1560, 100}}, {7, {1550, 0}}, {9, {250, 0}}});
    KroUI::getRichElementsByItem(rt, item.Get());
    const Color3B label(252, 219, 151);
    const Color3B green(0, 255, 0);
    // The green part is growth times level: 30 x 3 = 90, and 100 x 3 = 300, shown as 3%. Rates are
    // divided by 100, but not all in the same way: 1560 becomes 16% for the critical chance, while
    // 1550 and 250 lose their fraction and become 15% and 2%. A growth of 0 adds no green element,
    // and a line break closes every line.
    EXPECT_EQ(shown(rt), (std::vector<Shown>{{TEXT, 0, "生命+1200 ", label},
                                             {TEXT, 1, "+90 ", green},
                                             {NEWLINE, 2, "", Color3B::WHITE},
                                             {TEXT, 3, "暴击率+16% ", label},
                                             {TEXT, 4, "+3% ", green},
                                             {NEWLINE, 5, "", Color3B::WHITE},
                                             {TEXT, 6, "暴击伤害+15% ", label},
                                             {NEWLINE, 7, "", Color3B::WHITE},
                                             {TEXT, 8, "格挡率+2%  ", label},
                                             {NEWLINE, 9, "", Color3B::WHITE}}));
    auto* first = dynamic_cast<RichElementText*>(rt->getElements().at(0));
    EXPECT_EQ(first->getFontName(), "Arial");
    EXPECT_EQ(first->getFontSize(), 20.0f);

    // A quotient of 0 prints no digits; level 0 shows no increases.
    RichText* low = RichText::create();
    KroUI::getRichElementsByItem(low, equipment(0, {{7, {50, 10}}, {3, {-5, 10}}}).Get());
    // The lines follow the attribute index and not the order of the rows above: index 3 comes
    // before index 7. With level 0 the growth of 10 gives 0 and is left out.
    EXPECT_EQ(shown(low), (std::vector<Shown>{{TEXT, 0, "拳术防御+-5 ", label},
                                              {NEWLINE, 1, "", Color3B::WHITE},
                                              {TEXT, 2, "暴击伤害+% ", label},
                                              {NEWLINE, 3, "", Color3B::WHITE}}));

    // Not equipment, or no item: nothing.
    RichText* none = RichText::create();
    auto notEquip = equipment(1, {{0, {5, 5}}});
    // The object is still an EquipItem; the main type alone decides that it gives no lines.
    notEquip->getItem()->m_mainType = 0;
    KroUI::getRichElementsByItem(none, notEquip.Get());
    KroUI::getRichElementsByItem(none, nullptr);
    KroUI::getRichElementsByItem2Enchat(none, nullptr);
    EXPECT_TRUE(none->getElements().empty());
}

TEST_F(KroUITextTest, EnchantAttributeLinesShowRawNumbers) {
    RichText* rt = RichText::create();
    KroUI::getRichElementsByItem2Enchat(rt, equipment(3, {{0, {1200, 30}}, {6, {1560, 0}}}).Get());
    // Here 1560 stays 1560, with no division and no percent sign. The blank that ends a line moves
    // with its last piece: "1200" has none because "+90 " follows, but "1560 " carries it itself.
    EXPECT_EQ(shown(rt), (std::vector<Shown>{{TEXT, 0, "生命:", Color3B(225, 238, 250)},
                                             {TEXT, 1, "1200", Color3B(211, 0, 4)},
                                             {TEXT, 2, "+90 ", Color3B(90, 221, 1)},
                                             {NEWLINE, 3, "", Color3B::WHITE},
                                             {TEXT, 4, "暴击率:", Color3B(225, 238, 250)},
                                             {TEXT, 5, "1560 ", Color3B(211, 0, 4)},
                                             {NEWLINE, 6, "", Color3B::WHITE}}));
    EXPECT_EQ(dynamic_cast<RichElementText*>(rt->getElements().at(0))->getFontSize(), 18.0f);
}

TEST_F(KroUITextTest, StrokeCopiesAreMadeOnceAndRefreshedAfter) {
    eng::Node* parent = eng::Node::create();
    eng::ui::Text* text = eng::ui::Text::create("hi", "hk.TTF", 20);
    text->setName("title");
    text->setPosition(eng::Vec2(50, 60));
    parent->addChild(text, 4);
    // The first call adds four copies of the text, one point to each side and one layer below it,
    // at z-order 4 - 1 = 3. They are named after the text, which is how the second call finds them
    // again.
    KroUI::setTextStroke(text, Color3B(1, 2, 3));
    text->setString("again");
    text->setPosition(eng::Vec2(0, 0));
    KroUI::setTextStroke(text, Color3B(9, 9, 9));
    // The text and its four copies: the second call added none.
    EXPECT_EQ(parent->getChildrenCount(), 5);
    // The offsets are still taken from (50, 60), where the text stood at the first call, although
    // it has moved to (0, 0) since. The string and the colour are those of the second call.
    const std::vector<std::pair<std::string, eng::Vec2>> sides = {{"titleStrokeLeft", eng::Vec2(49, 60)},
                                                                  {"titleStrokeRight", eng::Vec2(51, 60)},
                                                                  {"titleStrokeTop", eng::Vec2(50, 61)},
                                                                  {"titleStrokeBottom", eng::Vec2(50, 59)}};
    for (const auto& side : sides) {
        auto* copy = dynamic_cast<eng::ui::Text*>(parent->getChildByName(side.first));
        ASSERT_NE(copy, nullptr) << side.first;
        EXPECT_EQ(copy->getPosition(), side.second);
        EXPECT_EQ(copy->getLocalZOrder(), 3);
        EXPECT_EQ(copy->getString(), "again");
        EXPECT_EQ(copy->getColor(), Color3B(9, 9, 9));
    }
    // A text without a parent gets nothing.
    eng::ui::Text* alone = eng::ui::Text::create("x", "hk.TTF", 20);
    KroUI::setTextStroke(alone, Color3B::BLACK);
    EXPECT_EQ(alone->getChildrenCount(), 0);
}

TEST_F(KroUITextTest, ShadowByNameFindsTheTextOrDoesNothing) {
    eng::ui::Layout* root = eng::ui::Layout::create();
    eng::ui::Layout* panel = eng::ui::Layout::create();
    panel->setName("Panel");
    root->addChild(panel);
    eng::ui::Text* label = eng::ui::Text::create("x", "Arial", 20);
    label->setName("lbl_name");
    panel->addChild(label);
    const eng::Color4B colour(10, 20, 30, 200);
    // The label sits one level down, so the search has to go through the panel. The font changes
    // from Arial to hk.TTF along with the shadow.
    KroUI::setTextShadowByName("lbl_name", root, colour, eng::Size(2, -2), 1);
    EXPECT_TRUE(label->isShadowEnabled());
    EXPECT_EQ(label->getFontName(), "hk.TTF");
    EXPECT_EQ(label->getShadowOffset(), eng::Size(2, -2));
    EXPECT_EQ(label->getShadowColor().a, 200);
    // Three ways to find no text: the name belongs to a panel, no node has it, or there is no
    // root. The test passes if none of these calls fails.
    KroUI::setTextShadowByName("Panel", root, colour, eng::Size(2, -2), 1);
    KroUI::setTextShadowByName("missing", root, colour, eng::Size(2, -2), 1);
    KroUI::setTextShadowByName("lbl_name", nullptr, colour, eng::Size(2, -2), 1);
}

}  // namespace

namespace {

// Chat from other players: broken UTF-8 and stray marks are laid out at a fixed width like any text.
TEST_F(KroUITextTest, AnyBytesAreLaidOutAtTheWidgetsWidth) {
    // The list mixes the characters of the markup, a whole three-byte character whose bytes can be
    // drawn apart, two bytes that cannot start a character, and a zero byte. The zero is an
    // element of the array, so sizeof counts it and it is drawn like the others.
    const char pieces[] = {'[', '\\',   'c',    ']',    '\n',   'f',    '0', ' ',
                           'a', '\xe4', '\xb8', '\xad', '\xff', '\x80', '\0'};
    // The fixed seed draws the same strings on every run, so a failing round can be repeated.
    std::mt19937 rng(77);
    for (int round = 0; round < 300; ++round) {
        std::string s(rng() % 60, ' ');
        for (char& ch : s) ch = pieces[rng() % sizeof pieces];
        RichText* rt = RichText::create();
        // About one round in three uses a width of 1, too narrow for ordinary glyphs, so that the
        // line breaking has to end even when nothing fits.
        rt->setContentSize(eng::Size(rng() % 3 == 0 ? 1.0f : 120.0f, 40));
        KroUI::initRichText(rt, s, 20, 0xFFFFFF);
        EXPECT_LE(rt->getContentSize().width, 120.0f);
        EXPECT_GE(rt->getLineCount(), 0);
    }
}

}  // namespace
