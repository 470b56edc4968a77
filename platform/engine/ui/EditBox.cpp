/*
 * Keeps the text of an input box and tells a delegate how the input proceeds. A tap or
 * openKeyboard starts editing; text changes made from then on pass through changeText, which
 * reports real changes only. Closing ends the input and reports the end, then the return. Outside
 * editing, setText stores the text silently.
 */
#include "platform/engine/ui/EditBox.h"

#include "platform/engine/ui/TextMetric.h"

namespace eng {
namespace ui {

namespace {
// Keeps at most maxLength code points of UTF-8 text; 0 or less means no limit and returns the text
// whole.
std::string limitCodePoints(const std::string& text, int maxLength) {
    if (maxLength <= 0) return text;
    size_t count = 0;
    size_t i = 0;
    while (i < text.size() && count < static_cast<size_t>(maxLength)) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte gives the length of the sequence, and a byte that fits no pattern counts
        // as one. For \"aéb\" with a limit of 2, the index goes from 0 to 1 to 3, so \"aé\" is
        // kept.
        i += c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        ++count;
    }
    // A sequence cut off at the end can push the index past the size, so it is capped.
    return text.substr(0, i < text.size() ? i : text.size());
}
}  // namespace

EditBox* EditBox::create(const Size& size, const std::string& normalImage, TextureResType type) {
    auto* w = new EditBox();
    w->init();
    w->_backgroundImage = normalImage;
    w->_bgType = type;
    w->setContentSize(size);
    w->setTouchEnabled(true);
    w->autorelease();
    return w;
}

// Null counts as empty text, and the length limit applies whether or not the box is being edited.
void EditBox::setText(const char* text) {
    std::string t = limitCodePoints(text ? text : "", _maxLength);
    if (_editing) {
        changeText(t);
    } else {
        _text = t;
    }
}

void EditBox::changeText(const std::string& text) {
    // Equal text is not reported, which also stops a delegate that sets the same text again from
    // looping.
    if (text == _text) return;
    _text = text;
    if (_delegate) _delegate->editBoxTextChanged(this, _text);
}

void EditBox::openKeyboard() {
    if (_editing) return;
    // Set before the delegate is told, so a setText from its handler already counts as input and a
    // second open does nothing.
    _editing = true;
    if (_delegate) _delegate->editBoxEditingDidBegin(this);
}

void EditBox::closeKeyboard() {
    if (!_editing) return;
    // Cleared first, so a close from within a handler returns at once.
    _editing = false;
    retain();
    if (_delegate) _delegate->editBoxEditingDidEnd(this);
    // Tested again because the first handler may have cleared the delegate.
    if (_delegate) _delegate->editBoxReturn(this);
    release();
}

void EditBox::insertText(const std::string& text) {
    if (!_editing) return;
    changeText(limitCodePoints(_text + text, _maxLength));
}

void EditBox::deleteBackward() {
    if (!_editing || _text.empty()) return;
    changeText(limitCodePoints(_text, static_cast<int>(TextMetric::codePointCount(_text)) - 1));
}

void EditBox::releaseUpEvent() {
    retain();
    // The base class handles the tap before the keyboard opens; the box is held because a handler
    // may remove it.
    Widget::releaseUpEvent();
    openKeyboard();
    release();
}

void EditBox::onExit() {
    // The keyboard goes with the box; nobody is told (the owner may be gone too).
    _editing = false;
    Widget::onExit();
}

std::string EditBox::getDescriptionDetails() const {
    // Hides a password behind one star per code point, not per byte.
    if (_inputFlag == InputFlag::PASSWORD)
        return "\"" + std::string(TextMetric::codePointCount(_text), '*') + "\"";
    return "\"" + _text + "\"";
}

Widget* EditBox::createCloneInstance() {
    return EditBox::create(getContentSize(), _backgroundImage, _bgType);
}

// The delegate and the editing state stay with the model, so a clone starts closed and reports to
// nobody.
void EditBox::copySpecialProperties(Widget* model) {
    auto* m = dynamic_cast<EditBox*>(model);
    if (!m) return;
    _text = m->_text;
    _placeHolder = m->_placeHolder;
    _fontName = m->_fontName;
    _backgroundImage = m->_backgroundImage;
    _bgType = m->_bgType;
    _fontSize = m->_fontSize;
    _placeholderFontSize = m->_placeholderFontSize;
    _fontColor = m->_fontColor;
    _placeholderColor = m->_placeholderColor;
    _maxLength = m->_maxLength;
    _inputMode = m->_inputMode;
    _inputFlag = m->_inputFlag;
    _returnType = m->_returnType;
}

}  // namespace ui
}  // namespace eng
