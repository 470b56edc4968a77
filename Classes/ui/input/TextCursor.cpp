/*
 * Mirrors a text field in a rich text that ends in a blinking cursor. The field's events reach
 * onTextFieldEvent, which tells the listener and then has onTextUpdate rebuild the whole rich text
 * from the field's string; placeText lays it out and scrolls to the cursor. The field stays the
 * owner of the text, and the rich text is only a picture of it. Nothing is drawn until the first
 * event or the first call that redraws.
 */
#include "Classes/ui/input/TextCursor.h"

#include <algorithm>

#include "platform/engine/actions/ActionComposite.h"
#include "platform/engine/actions/ActionInterval.h"
#include "platform/engine/ui/RichText.h"
#include "platform/engine/ui/ScrollView.h"
#include "platform/engine/ui/Text.h"

const eng::Color3B TextCursor::CURSOR_COLOR(39, 161, 255);

namespace {
// One blink takes 0.15 + 0.2 + 0.15 + 0.2 = 0.7 seconds.
const float kFadeSeconds = 0.15f;
const float kRestSeconds = 0.2f;
}  // namespace

TextCursor* TextCursor::create(eng::ui::TextField* field, bool severalLines) {
    auto* c = new TextCursor();
    if (!c->init(field, severalLines)) {
        delete c;
        return nullptr;
    }
    c->autorelease();
    return c;
}

bool TextCursor::init(eng::ui::TextField* field, bool severalLines) {
    if (!field) return false;
    m_field = field;
    m_severalLines = severalLines;
    m_scrollView = eng::ui::ScrollView::create();
    m_scrollView->setDirection(severalLines ? eng::ui::ScrollView::Direction::VERTICAL
                                            : eng::ui::ScrollView::Direction::HORIZONTAL);
    m_scrollView->setSizeType(eng::ui::Widget::SizeType::PERCENT);
    m_scrollView->setSizePercent(eng::Vec2(1.0f, 1.0f));
    m_scrollView->setContentSize(field->getContentSize());
    // The scroll view covers the whole field, so it must not take the touches meant for the field.
    // Scrolling is done by placeText alone.
    m_scrollView->setTouchEnabled(false);
    field->addChild(m_scrollView);
    // Copied once, so a placeholder set on the field later is not picked up here.
    m_placeHolder = field->getPlaceHolder();
    // The handler captures this without holding it, which is why the destructor takes it off the
    // field again. Others who want these events register through addListener.
    field->addEventListener(
        [this](eng::Ref* sender, eng::ui::TextField::EventType type) { onTextFieldEvent(sender, type); });
    return true;
}

TextCursor::~TextCursor() {
    // The field can outlive this object and would otherwise call into freed memory. m_field is
    // null when init refused a null field.
    if (m_field) m_field->addEventListener(nullptr);
}

void TextCursor::onTextFieldEvent(eng::Ref* sender, eng::ui::TextField::EventType type) {
    // Runs before the redraw, so a listener that changes the field's string, for example to
    // shorten it, sees its change drawn at once.
    if (m_listener) m_listener(sender, type);
    switch (type) {
        case eng::ui::TextField::EventType::ATTACH_WITH_IME:
        case eng::ui::TextField::EventType::INSERT_TEXT:
        case eng::ui::TextField::EventType::DELETE_BACKWARD:
            onTextUpdate(true);
            break;
        case eng::ui::TextField::EventType::DETACH_WITH_IME:
            onTextUpdate(false);
            break;
    }
}

// Draws nothing itself: the cursor appears or goes when the field reports the attach or detach
// event.
void TextCursor::setFocus(bool focus) {
    if (focus) {
        m_field->attachWithIME();
    } else {
        m_field->detachWithIME();
    }
}

void TextCursor::openIME() { setFocus(true); }
void TextCursor::closeIME() { setFocus(false); }

void TextCursor::setText(const std::string& text) {
    m_field->setString(text);
    // Redraws directly instead of waiting for an event, and shows the cursor even when the field
    // has no focus.
    onTextUpdate(true);
}

void TextCursor::reSetCursor() {
    m_field->setString("");
    // With the string empty this draws the placeholder, if there is one, and hides the cursor.
    onTextUpdate(false);
}

// The text is only read, never filled in. It is drawn behind the cursor without entering the
// field's string, so the next redraw drops it.
void TextCursor::getPlaceHold(std::string& text) {
    onTextUpdate(true);
    m_richText->pushBackElement(
        eng::ui::RichElementText::create(0, eng::Color3B(m_field->getTextColor()), m_field->getTextColor().a,
                                         text, m_field->getFontName(), m_field->getFontSize()));
    // onTextUpdate has already placed the text, but the added element changes its size, so the
    // layout runs again.
    placeText();
}

void TextCursor::onTextUpdate(bool showCursor) {
    // The scroll view holds the old rich text, so this may free it; the pointer must be replaced
    // before anything else uses it.
    if (m_richText) m_richText->removeFromParent();
    m_richText = eng::ui::RichText::create();
    // Several lines wrap at the field's width; one line takes the width of its text.
    m_richText->ignoreContentAdaptWithSize(!m_severalLines);
    m_richText->setContentSize(m_field->getContentSize());

    std::string text = m_field->getString();
    // Masks only the drawn copy; the field keeps the real string.
    if (m_field->isPasswordEnabled()) text.assign(text.size(), '*');
    const eng::Color4B& colour = m_field->getTextColor();
    const float fontSize = m_field->getFontSize();
    if (!text.empty()) {
        m_richText->pushBackElement(eng::ui::RichElementText::create(0, eng::Color3B(colour), colour.a, text,
                                                                     m_field->getFontName(), fontSize));
    }
    auto* cursor = eng::ui::Text::create("|", CURSOR_FONT, fontSize);
    cursor->setTextColor(eng::Color4B(CURSOR_COLOR, 255));
    cursor->setName("TextCursor");
    if (showCursor) {
        cursor->runAction(eng::RepeatForever::create(eng::Sequence::create(
            eng::FadeOut::create(kFadeSeconds), eng::DelayTime::create(kRestSeconds),
            eng::FadeIn::create(kFadeSeconds), eng::DelayTime::create(kRestSeconds), nullptr)));
    } else {
        // A hidden cursor is still added below, so getCursor returns a node after every redraw.
        cursor->setVisible(false);
    }
    m_cursor = cursor;
    // Goes between text and placeholder: in an empty field the cursor stands in front of the
    // placeholder.
    m_richText->pushBackElement(eng::ui::RichElementCustomNode::create(0, CURSOR_COLOR, 255, cursor));
    if (text.empty() && !m_placeHolder.empty()) {
        const eng::Color4B& ph = m_field->getPlaceHolderColor();
        m_richText->pushBackElement(eng::ui::RichElementText::create(0, eng::Color3B(ph), ph.a, m_placeHolder,
                                                                     m_field->getFontName(), fontSize));
    }
    m_scrollView->addChild(m_richText);
    placeText();
}

void TextCursor::placeText() {
    // Must come first, because the content size read below is only right after the layout.
    m_richText->formatText();
    const eng::Size view = m_scrollView->getContentSize();
    const eng::Size text = m_richText->getContentSize();
    if (!m_severalLines) {
        // The text's end (the cursor) stays in sight: the overflow goes off the left edge.
        const float width = std::max(view.width, text.width);
        m_scrollView->setInnerContainerSize(eng::Size(width, view.height));
        m_richText->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        m_richText->setPosition(eng::Vec2(text.width / 2, view.height / 2));
        // With a view of 200 and a text of 260 the container moves to -60 and shows the last 200.
        // A text of 120 gives 0 and starts at the left edge, its centre at 60.
        m_scrollView->setInnerContainerPosition(eng::Vec2(std::min(0.0f, view.width - text.width), 0.0f));
    } else {
        // The last line (the cursor's) stays in sight at the bottom of the view.
        const float height = std::max(view.height, text.height);
        m_scrollView->setInnerContainerSize(eng::Size(view.width, height));
        m_richText->setAnchorPoint(eng::Vec2(0.0f, 1.0f));
        // Hung by its top edge: a text 160 high in a view of 100 makes a container of 160, and
        // offset 0 shows its lowest 100. A text 40 high hangs from the top of the view.
        m_richText->setPosition(eng::Vec2(0.0f, height));
        m_scrollView->setInnerContainerPosition(eng::Vec2(0.0f, 0.0f));
    }
}
