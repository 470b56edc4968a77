#pragma once

#include <string>

#include "platform/engine/ui/Widget.h"

namespace eng {
namespace ui {

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

// A line (or, with a text area, a block) of text measured by TextMetric. By default it takes its
// measured size; with ignoreContentAdaptWithSize(false) the content size is the text area, and the
// text wraps at its width.
class Text : public Widget {
  public:
    static Text* create();
    static Text* create(const std::string& text, const std::string& fontName, float fontSize);

    virtual void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    // Code points, not bytes.
    ssize_t getStringLength() const;
    void setFontSize(float size);
    float getFontSize() const { return _fontSize; }
    void setFontName(const std::string& name) { _fontName = name; }
    const std::string& getFontName() const { return _fontName; }
    void setTextColor(const Color4B& color) { _textColor = color; }
    const Color4B& getTextColor() const { return _textColor; }
    void setTextAreaSize(const Size& size);
    const Size& getTextAreaSize() const { return _textAreaSize; }
    void setTextHorizontalAlignment(TextHAlignment a) { _hAlignment = a; }
    TextHAlignment getTextHorizontalAlignment() const { return _hAlignment; }
    void setTextVerticalAlignment(TextVAlignment a) { _vAlignment = a; }
    TextVAlignment getTextVerticalAlignment() const { return _vAlignment; }
    // The measured size of the text (wrapped at the text area's width when it has one).
    Size getAutoRenderSize() const;

    void enableShadow(const Color4B& color = Color4B::BLACK, const Size& offset = Size(2, -2), int blur = 0);
    void enableOutline(const Color4B& color, int size = 1);
    void disableEffect();
    bool isShadowEnabled() const { return _shadow; }
    bool isOutlineEnabled() const { return _outlineSize > 0; }
    int getOutlineSize() const { return _outlineSize; }
    const Color4B& getShadowColor() const { return _shadowColor; }
    const Size& getShadowOffset() const { return _shadowOffset; }
    const Color4B& getOutlineColor() const { return _outlineColor; }

    std::string getDescription() const override { return "Text"; }
    std::string getDescriptionDetails() const override;

  protected:
    Text();
    Size getVirtualRendererSize() const override { return getAutoRenderSize(); }
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void textChanged();

    std::string _text;
    std::string _fontName;
    float _fontSize = 20.0f;
    Color4B _textColor = Color4B::WHITE;
    Size _textAreaSize;
    TextHAlignment _hAlignment = TextHAlignment::LEFT;
    TextVAlignment _vAlignment = TextVAlignment::TOP;
    bool _shadow = false;
    Color4B _shadowColor = Color4B::BLACK;
    Size _shadowOffset;
    int _outlineSize = 0;
    Color4B _outlineColor = Color4B::BLACK;
};

// Text in a bitmap font: measured like a Text of font size 32 (the fonts of the game are that
// high); the font file must be in the resource manifest, or the text is kept without a font.
class TextBMFont : public Widget {
  public:
    static const int LINE_HEIGHT = 32;
    static TextBMFont* create();
    static TextBMFont* create(const std::string& text, const std::string& fntFile);

    void setFntFile(const std::string& fntFile) { _fntFile = fntFile; }
    const std::string& getFntFile() const { return _fntFile; }
    void setString(const std::string& text);
    const std::string& getString() const { return _text; }

    std::string getDescription() const override { return "TextBMFont"; }
    std::string getDescriptionDetails() const override { return "\"" + _text + "\""; }

  protected:
    TextBMFont() { _ignoreSize = true; }
    Size getVirtualRendererSize() const override;
    Widget* createCloneInstance() override { return TextBMFont::create(); }
    void copySpecialProperties(Widget* model) override;

    std::string _fntFile;
    std::string _text;
};

// Digits (or other characters) from a character map image: each character is one cell of
// itemWidth x itemHeight.
class TextAtlas : public Widget {
  public:
    static TextAtlas* create();
    static TextAtlas* create(const std::string& text, const std::string& charMapFile, int itemWidth,
                             int itemHeight, const std::string& startCharMap);

    void setProperty(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                     const std::string& startCharMap);
    void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    ssize_t getStringLength() const { return static_cast<ssize_t>(_text.size()); }
    const std::string& getCharMapFile() const { return _charMapFile; }

    std::string getDescription() const override { return "TextAtlas"; }
    std::string getDescriptionDetails() const override { return "\"" + _text + "\""; }

  protected:
    TextAtlas() { _ignoreSize = true; }
    Size getVirtualRendererSize() const override;
    Widget* createCloneInstance() override { return TextAtlas::create(); }
    void copySpecialProperties(Widget* model) override;

    std::string _text;
    std::string _charMapFile;
    std::string _startChar;
    int _itemWidth = 0;
    int _itemHeight = 0;
};

}  // namespace ui
}  // namespace eng
