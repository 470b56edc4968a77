/*
 * Edits a string and reports the steps to a single callback. A tap ends in releaseUpEvent, which
 * attaches the field once the touch and click callbacks have run. insertText and deleteBackward
 * change the string and then send their event, without asking whether the field is attached.
 * insertText goes through setString, so the length limit holds for typed text too.
 */
#include "platform/engine/ui/TextField.h"

#include "platform/engine/ui/TextMetric.h"

namespace eng {
namespace ui {

namespace {
// The first n code points of the text.
std::string firstCodePoints(const std::string& text, size_t n) {
    size_t count = 0;
    size_t i = 0;
    while (i < text.size() && count < n) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte's top bits give the sequence length; a byte that cannot lead a sequence
        // counts as one.
        size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        i += len;
        ++count;
    }
    // A sequence cut short by the end of the text can carry i past it, hence the clamp.
    return text.substr(0, i < text.size() ? i : text.size());
}
}  // namespace

TextField::TextField() = default;

TextField* TextField::create() {
    auto* w = new TextField();
    w->init();
    w->setTouchEnabled(true);
    w->autorelease();
    return w;
}

TextField* TextField::create(const std::string& placeholder, const std::string& fontName, float fontSize) {
    TextField* w = create();
    w->setPlaceHolder(placeholder);
    w->setFontName(fontName);
    w->setFontSize(fontSize);
    return w;
}

void TextField::setString(const std::string& text) {
    if (_maxLengthEnabled && _maxLength > 0) {
        _text = firstCodePoints(text, static_cast<size_t>(_maxLength));
    } else {
        _text = text;
    }
}

void TextField::send(EventType type) {
    // A copy, so the callback may replace _eventCallback while it runs.
    ccTextFieldCallback cb = _eventCallback;
    if (cb) cb(this, type);
}

void TextField::attachWithIME() {
    if (_attached) return;
    // Set before the event, so a callback that asks isAttachedWithIME gets the new state.
    _attached = true;
    send(EventType::ATTACH_WITH_IME);
}

void TextField::detachWithIME() {
    if (!_attached) return;
    _attached = false;
    send(EventType::DETACH_WITH_IME);
}

void TextField::insertText(const std::string& text) {
    std::string before = _text;
    setString(_text + text);
    // With a limit of 3, "ab" plus "cd" becomes "abc" and sends one event; "abc" plus "d" stays
    // "abc" and sends none.
    if (_text != before) send(EventType::INSERT_TEXT);
}

void TextField::deleteBackward() {
    if (_text.empty()) return;
    std::vector<unsigned> cps = TextMetric::codePoints(_text);
    _text = firstCodePoints(_text, cps.size() - 1);
    send(EventType::DELETE_BACKWARD);
}

void TextField::releaseUpEvent() {
    // The callbacks run by the base class may remove the field, which must live until
    // attachWithIME is done.
    retain();
    Widget::releaseUpEvent();
    attachWithIME();
    release();
}

std::string TextField::getDescriptionDetails() const {
    return "\"" + (_passwordEnabled ? std::string(TextMetric::codePointCount(_text), '*') : _text) + "\"";
}

// The attached state and the callback are not copied: a clone starts detached and without a
// listener.
void TextField::copySpecialProperties(Widget* model) {
    auto* m = dynamic_cast<TextField*>(model);
    if (!m) return;
    _placeHolder = m->_placeHolder;
    _fontName = m->_fontName;
    _fontSize = m->_fontSize;
    _textColor = m->_textColor;
    _placeHolderColor = m->_placeHolderColor;
    _maxLengthEnabled = m->_maxLengthEnabled;
    _maxLength = m->_maxLength;
    _passwordEnabled = m->_passwordEnabled;
    _text = m->_text;
}

}  // namespace ui
}  // namespace eng
