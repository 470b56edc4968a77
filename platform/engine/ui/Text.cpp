/*
 * Keeps the strings and styles of three text widgets and turns them into content sizes. A new
 * string is stored first; then, while _ignoreSize is set, the measured size goes through
 * applySize, which leaves the size asked for with setContentSize untouched. Text and TextBMFont
 * measure through TextMetric, while TextAtlas multiplies a cell size by the string's length. The
 * copySpecialProperties methods assign the fields directly, because Widget::copyProperties applies
 * the size once after them.
 */
#include "platform/engine/ui/Text.h"

#include "platform/engine/ui/TextMetric.h"

namespace eng {
namespace ui {

Text::Text() { _ignoreSize = true; }

Text* Text::create() {
    auto* t = new Text();
    t->init();
    t->autorelease();
    return t;
}

// The string goes in last, so its size is measured with the final font size.
Text* Text::create(const std::string& text, const std::string& fontName, float fontSize) {
    Text* t = create();
    t->setFontName(fontName);
    t->setFontSize(fontSize);
    t->setString(text);
    return t;
}

// With a fixed size nothing is measured: the content size stays as it is, whatever the text.
void Text::textChanged() {
    if (_ignoreSize) applySize(getAutoRenderSize());
}

void Text::setString(const std::string& text) {
    _text = text;
    textChanged();
}

ssize_t Text::getStringLength() const { return static_cast<ssize_t>(TextMetric::codePointCount(_text)); }

void Text::setFontSize(float size) {
    _fontSize = size;
    textChanged();
}

void Text::setTextAreaSize(const Size& size) {
    _textAreaSize = size;
    if (size.width > 0 || size.height > 0) {
        // Must be cleared before setContentSize, which would otherwise apply the measured size
        // instead of the area.
        _ignoreSize = false;
        Widget::setContentSize(size);
    }
    textChanged();
}

Size Text::getAutoRenderSize() const {
    // The text area's width wins; without one, a natural-size text gets 0 (no wrapping) and a
    // fixed-size text wraps at its content width.
    float limit = _textAreaSize.width > 0 ? _textAreaSize.width : (_ignoreSize ? 0.0f : _contentSize.width);
    Size s = TextMetric::measure(_text, _fontSize, limit);
    // The outline adds its thickness on both sides: "abcd" at font size 20 measures 40 x 20, and
    // 44 x 24 with an outline of 2. An empty text stays at zero.
    if (_outlineSize > 0 && !_text.empty()) {
        s.width += 2.0f * static_cast<float>(_outlineSize);
        s.height += 2.0f * static_cast<float>(_outlineSize);
    }
    return s;
}

void Text::enableShadow(const Color4B& color, const Size& offset, int blur) {
    (void)blur;
    // The shadow has no part in getAutoRenderSize, so nothing is measured again here, unlike for
    // the outline.
    _shadow = true;
    _shadowColor = color;
    _shadowOffset = offset;
}

void Text::enableOutline(const Color4B& color, int size) {
    _outlineColor = color;
    // A negative size becomes 0, which isOutlineEnabled reads as no outline.
    _outlineSize = size < 0 ? 0 : size;
    textChanged();
}

void Text::disableEffect() {
    _shadow = false;
    _outlineSize = 0;
    textChanged();
}

std::string Text::getDescriptionDetails() const { return "\"" + _text + "\""; }

Widget* Text::createCloneInstance() { return Text::create(); }

void Text::copySpecialProperties(Widget* model) {
    auto* t = dynamic_cast<Text*>(model);
    // A model of another type leaves the fields at their defaults.
    if (!t) return;
    _fontName = t->_fontName;
    _fontSize = t->_fontSize;
    _textColor = t->_textColor;
    _textAreaSize = t->_textAreaSize;
    _hAlignment = t->_hAlignment;
    _vAlignment = t->_vAlignment;
    _shadow = t->_shadow;
    _shadowColor = t->_shadowColor;
    _shadowOffset = t->_shadowOffset;
    _outlineSize = t->_outlineSize;
    _outlineColor = t->_outlineColor;
    _text = t->_text;
}

// TextBMFont ------------------------------------------------------------------------------------

TextBMFont* TextBMFont::create() {
    auto* t = new TextBMFont();
    t->init();
    t->autorelease();
    return t;
}

TextBMFont* TextBMFont::create(const std::string& text, const std::string& fntFile) {
    TextBMFont* t = create();
    t->setFntFile(fntFile);
    t->setString(text);
    return t;
}

void TextBMFont::setString(const std::string& text) {
    _text = text;
    if (_ignoreSize) applySize(getVirtualRendererSize());
}

// LINE_HEIGHT serves as the font size and there is no width limit, so only "\n" starts a line:
// "AB\nC" gives 32 x 64.
Size TextBMFont::getVirtualRendererSize() const { return TextMetric::measure(_text, LINE_HEIGHT); }

void TextBMFont::copySpecialProperties(Widget* model) {
    auto* t = dynamic_cast<TextBMFont*>(model);
    if (!t) return;
    _fntFile = t->_fntFile;
    _text = t->_text;
}

// TextAtlas -------------------------------------------------------------------------------------

TextAtlas* TextAtlas::create() {
    auto* t = new TextAtlas();
    t->init();
    t->autorelease();
    return t;
}

TextAtlas* TextAtlas::create(const std::string& text, const std::string& charMapFile, int itemWidth,
                             int itemHeight, const std::string& startCharMap) {
    TextAtlas* t = create();
    t->setProperty(text, charMapFile, itemWidth, itemHeight, startCharMap);
    return t;
}

void TextAtlas::setProperty(const std::string& text, const std::string& charMapFile, int itemWidth,
                            int itemHeight, const std::string& startCharMap) {
    _charMapFile = charMapFile;
    _itemWidth = itemWidth;
    _itemHeight = itemHeight;
    _startChar = startCharMap;
    // Comes after the cell size is stored, since the measuring in setString multiplies by it.
    setString(text);
}

void TextAtlas::setString(const std::string& text) {
    _text = text;
    if (_ignoreSize) applySize(getVirtualRendererSize());
}

Size TextAtlas::getVirtualRendererSize() const {
    if (_text.empty()) return Size::ZERO;
    // One cell per byte in a single row: "125" with cells of 10 x 16 gives 30 x 16.
    return Size(static_cast<float>(_itemWidth) * static_cast<float>(_text.size()),
                static_cast<float>(_itemHeight));
}

void TextAtlas::copySpecialProperties(Widget* model) {
    auto* t = dynamic_cast<TextAtlas*>(model);
    if (!t) return;
    _text = t->_text;
    _charMapFile = t->_charMapFile;
    _startChar = t->_startChar;
    _itemWidth = t->_itemWidth;
    _itemHeight = t->_itemHeight;
}

}  // namespace ui
}  // namespace eng
