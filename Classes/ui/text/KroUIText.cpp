/*
 * Fills rich text from colour markup or from an equipment item's attributes, and decorates plain
 * labels with strokes and shadows. Both attribute layouts share forEachAttribute, which chooses
 * the rows and computes their numbers, while each layout supplies a visitor that formats and
 * colours them. Elements are only appended, so whatever the rich text already holds stays in
 * front. initRichText also lays the result out with formatText; the attribute layouts leave that
 * step out.
 */
#include <cstdio>

#include "Classes/app/ItemBase.h"
#include "Classes/app/ItemValue.h"
#include "Classes/data/Tools.h"
#include "Classes/ui/KroUI.h"
#include "Classes/ui/text/RichMarkup.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/RichText.h"
#include "platform/engine/ui/Text.h"

using eng::Color3B;
using eng::Color4B;
using eng::ui::RichElementNewLine;
using eng::ui::RichElementText;
using eng::ui::RichText;
using eng::ui::Text;

namespace {

const char kMarkupFont[] = "hk.TTF";
const char kAttributeFont[] = "Arial";

// Takes 0xRRGGBB and drops the bits above: 0xFCDB97 becomes (252, 219, 151).
Color3B colourOf(uint32_t rgb) {
    return Color3B(static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                   static_cast<uint8_t>(rgb));
}

// How a row of the plain layout shows its numbers.
enum class PlainValue {
    INTEGER,           // "%d"
    PERCENT,           // value / 100 as floating point, "%.0f"
    PERCENT_UNSIGNED,  // base / 100 as an unsigned quotient, "%.0u"; the increase as PERCENT
};

// The plain base format takes the label and then the value, while the other three take a value
// alone. The conversions must fit the row's PlainValue: PERCENT passes doubles, and
// PERCENT_UNSIGNED passes an unsigned base but a double increase. A mismatch is undefined
// behaviour in snprintf.
struct AttributeRow {
    const char* label;
    PlainValue plain;
    const char* plainBase;
    const char* plainIncrease;
    const char* enchantValue;
    const char* enchantIncrease;
};

// The attribute order of an equipment definition's base and per-level arrays.
const AttributeRow kAttributeRows[EquipItem::kAttrCount] = {
    {"生命", PlainValue::INTEGER, "%s+%d ", "+%d ", "%d", "+%d "},
    {"攻击", PlainValue::INTEGER, "%s+%d ", "+%d ", "%d ", "+%d "},
    {"攻击", PlainValue::INTEGER, "%s+%d ", "+%d ", "%d ", "+%d "},
    {"拳术防御", PlainValue::INTEGER, "%s+%d ", "+%d ", "%d ", "+%d "},
    {"腿法防御", PlainValue::INTEGER, "%s+%d ", "+%d ", "%d", "+%d "},
    {"生命恢复", PlainValue::INTEGER, "%s+%d ", "+%d ", "%d", "+%d"},
    {"暴击率", PlainValue::PERCENT, "%s+%.0f%% ", "+%.0f%% ", "%d ", "+%d"},
    {"暴击伤害", PlainValue::PERCENT_UNSIGNED, "%s+%.0u%% ", "+%.0f%% ", "%d", "+%d "},
    {"暴击抗性", PlainValue::INTEGER, "%s+%d ", "+%d ", "%d ", "+%d"},
    {"格挡率", PlainValue::PERCENT, "%s+%.0f%%  ", "+%.0f%%  ", "%d", "+%d"},
    {"初始行动力", PlainValue::INTEGER, "%s+%d ", "+%d ", "%d", "+%d"},
    {"最大行动力", PlainValue::INTEGER, "%s+%d ", "+%d ", "%d", "+%d"},
    {"行动力恢复", PlainValue::INTEGER, "%s+%d ", "+%d ", "%d", "+%d"},
};

// The formats are the table's own literals; game texts follow the C library's rules.
template <class... Args>
std::string format(const char* fmt, Args... args) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    // The first call only measures. The buffer gets one extra byte for the terminator that the
    // second call writes, and the final resize cuts it off again. An error or an empty result
    // gives an empty string. With the format warning switched off here, arguments must be matched
    // to the format by hand.
    const int n = std::snprintf(nullptr, 0, fmt, args...);
    if (n <= 0) return std::string();
    std::string out(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(&out[0], out.size(), fmt, args...);
#pragma GCC diagnostic pop
    out.resize(static_cast<size_t>(n));
    return out;
}

// An equipment item's rows with a base value, with the increase at its upgrade level.
template <class Visit>
void forEachAttribute(ItemValue* item, Visit visit) {
    // Anything but an equipment item yields no rows, and so does a null item.
    if (!item || !item->isEquip()) return;
    auto* equip = dynamic_cast<EquipItem*>(item->getItem());
    if (!equip) return;
    const uint32_t level = equip->m_enchantLevel;
    for (int i = 0; i < EquipItem::kAttrCount; ++i) {
        const int32_t base = static_cast<int32_t>(equip->m_baseAttrs[i]);
        // A zero base hides the row even when the attribute grows with the level.
        if (base == 0) continue;
        // Wraps as the 32-bit product would; a table cannot make this undefined.
        const int32_t increase = static_cast<int32_t>(equip->m_growAttrs[i] * level);
        // With base 100, growth 15 and level 4 the visitor gets 100, 60 and true; at level 0 it
        // gets 100, 0 and false, and no increase is shown.
        const bool showIncrease = level > 0 && equip->m_growAttrs[i] != 0;
        visit(kAttributeRows[i], base, increase, showIncrease);
    }
}

// Numbers the elements from 0 in the order they are added, with text and line breaks sharing one
// counter. A new appender starts again at 0.
class ElementAppender {
  public:
    explicit ElementAppender(RichText* richText) : m_richText(richText) {}
    void text(const std::string& s, const Color3B& colour, const char* font, float size) {
        m_richText->pushBackElement(RichElementText::create(m_tag++, colour, 255, s, font, size));
    }
    void lineBreak() { m_richText->pushBackElement(RichElementNewLine::create(m_tag++, Color3B::WHITE, 0)); }

  private:
    RichText* m_richText;
    int m_tag = 0;
};

}  // namespace

unsigned KroUI::getStringColor(const char* text) { return text ? parseMarkupColour(text) : 0u; }

// The default colour is 0xRRGGBB and is handed to the parser, which returns each element with its
// own tag and colour. Line breaks become separate elements, and layout runs once after all of them
// are in.
void KroUI::initRichText(RichText* richText, const std::string& markup, unsigned fontSize,
                         int defaultColour) {
    if (!richText) return;
    richText->ignoreContentAdaptWithSize(false);
    const float size = static_cast<float>(fontSize);
    for (const RichMarkupElement& e : parseRichMarkup(markup, static_cast<uint32_t>(defaultColour))) {
        if (e.kind == RichMarkupElement::Kind::LINE_BREAK) {
            richText->pushBackElement(RichElementNewLine::create(e.tag, Color3B::WHITE, 0));
        } else {
            richText->pushBackElement(
                RichElementText::create(e.tag, colourOf(e.colour), 255, e.text, kMarkupFont, size));
        }
    }
    richText->formatText();
}

// Writes each attribute as one text holding label and base value, an optional green increase, and
// a line break, which also follows the last row.
void KroUI::getRichElementsByItem(RichText* richText, ItemValue* item) {
    if (!richText) return;
    ElementAppender out(richText);
    const Color3B labelColour(252, 219, 151);
    const Color3B increaseColour(0, 255, 0);
    forEachAttribute(item, [&](const AttributeRow& row, int32_t base, int32_t increase, bool showIncrease) {
        const std::string label = Tools::GBKToUTF(row.label);
        std::string baseText;
        std::string increaseText;
        switch (row.plain) {
            case PlainValue::INTEGER:
                baseText = format(row.plainBase, label.c_str(), base);
                increaseText = format(row.plainIncrease, increase);
                break;
            // Dividing by 100.0 keeps the fraction, and the format then rounds it: 260 is shown as
            // 3.
            case PlainValue::PERCENT:
                baseText = format(row.plainBase, label.c_str(), base / 100.0);
                increaseText = format(row.plainIncrease, increase / 100.0);
                break;
            // The integer division drops the fraction of the base, so 260 is shown as 2, while the
            // increase is still rounded as for PERCENT.
            case PlainValue::PERCENT_UNSIGNED:
                baseText = format(row.plainBase, label.c_str(), static_cast<uint32_t>(base) / 100u);
                increaseText = format(row.plainIncrease, increase / 100.0);
                break;
        }
        out.text(baseText, labelColour, kAttributeFont, 20);
        if (showIncrease) out.text(increaseText, increaseColour, kAttributeFont, 20);
        out.lineBreak();
    });
}

// Unlike the plain layout, the label is a text of its own so that it can have its own colour, and
// percentages appear as the raw table numbers: a base of 260 is written as 260.
void KroUI::getRichElementsByItem2Enchat(RichText* richText, ItemValue* item) {
    if (!richText) return;
    ElementAppender out(richText);
    forEachAttribute(item, [&](const AttributeRow& row, int32_t base, int32_t increase, bool showIncrease) {
        out.text(format("%s:", Tools::GBKToUTF(row.label).c_str()), Color3B(225, 238, 250), kAttributeFont,
                 18);
        out.text(format(row.enchantValue, base), Color3B(211, 0, 4), kAttributeFont, 18);
        if (showIncrease)
            out.text(format(row.enchantIncrease, increase), Color3B(90, 221, 1), kAttributeFont, 18);
        out.lineBreak();
    });
}

// Imitates an outline with four recoloured copies, each shifted by one unit and placed one z-order
// below the text. They are added to the text's parent, so the text must already have one or
// nothing happens.
void KroUI::setTextStroke(Text* text, const Color3B& colour) {
    if (!text || !text->getParent()) return;
    eng::Node* parent = text->getParent();
    const eng::Vec2 position = text->getPosition();
    const int z = text->getLocalZOrder();
    const std::string& name = text->getName();
    struct Side {
        const char* format;
        eng::Vec2 offset;
    };
    const Side sides[] = {{"%sStrokeLeft", eng::Vec2(-1, 0)},
                          {"%sStrokeRight", eng::Vec2(1, 0)},
                          {"%sStrokeTop", eng::Vec2(0, 1)},
                          {"%sStrokeBottom", eng::Vec2(0, -1)}};
    for (const Side& side : sides) {
        // The copy is found again by its name, for example "LabelStrokeLeft" for "Label", so
        // repeated calls do not pile up copies. Texts under one parent need different names, or
        // they would share them.
        const std::string copyName = format(side.format, name.c_str());
        auto* copy = dynamic_cast<Text*>(parent->getChildByName(copyName));
        if (!copy) {
            copy = dynamic_cast<Text*>(text->clone());
            if (!copy) continue;
            copy->setPosition(position + side.offset);
            copy->setName(copyName);
            parent->addChild(copy, z - 1);
        }
        // Done for new and found copies alike, so calling again after the text changes brings the
        // outline's wording and colour up to date.
        copy->setColor(colour);
        copy->setString(text->getString());
    }
}

// Replaces the font the text had with kMarkupFont before the shadow is enabled.
void KroUI::setTextShadow(Text* text, const Color4B& colour, const eng::Size& offset, int blur) {
    if (!text) return;
    text->setFontName(kMarkupFont);
    text->enableShadow(colour, offset, blur);
}

// A name that is not found, or that belongs to a node other than a Text, is passed over silently.
void KroUI::setTextShadowByName(const std::string& name, eng::ui::Widget* root, const Color4B& colour,
                                const eng::Size& offset, int blur) {
    if (auto* text = dynamic_cast<Text*>(eng::ui::Helper::seekNodeByName(root, name))) {
        setTextShadow(text, colour, offset, blur);
    }
}
