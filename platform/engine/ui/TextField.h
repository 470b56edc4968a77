/*
 * Declares an input widget that stores its text, placeholder and style, and announces the steps of
 * an edit through one callback. The style setters only store their values, and neither a new
 * string nor a new font size changes the content size. A tap, or a direct call, attaches the
 * field, and the attached state lasts until detachWithIME.
 */
#pragma once

#include <functional>
#include <string>

#include "platform/engine/ui/Text.h"

namespace eng {
namespace ui {

// A one-line text input. A tap attaches it to the (headless) keyboard; text arrives through
// insertText / deleteBackward, as the keyboard would send it, and detachWithIME ends the input.
class TextField : public Widget {
  public:
    // The attach and detach events come only when the state really changes, INSERT_TEXT only when
    // the string did.
    enum class EventType { ATTACH_WITH_IME, DETACH_WITH_IME, INSERT_TEXT, DELETE_BACKWARD };
    using ccTextFieldCallback = std::function<void(Ref*, EventType)>;

    // Also turns touch on, without which no tap would reach the field and attach it.
    static TextField* create();
    static TextField* create(const std::string& placeholder, const std::string& fontName, float fontSize);

    // Cuts the text to the length limit if one is in force, and sends no event.
    void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    void setPlaceHolder(const std::string& text) { _placeHolder = text; }
    const std::string& getPlaceHolder() const { return _placeHolder; }
    void setFontSize(float size) { _fontSize = size; }
    float getFontSize() const { return _fontSize; }
    void setFontName(const std::string& name) { _fontName = name; }
    const std::string& getFontName() const { return _fontName; }
    void setTextColor(const Color4B& color) { _textColor = color; }
    const Color4B& getTextColor() const { return _textColor; }
    void setPlaceHolderColor(const Color4B& color) { _placeHolderColor = color; }
    const Color4B& getPlaceHolderColor() const { return _placeHolderColor; }
    // Code points; 0 or disabled for no limit.
    void setMaxLengthEnabled(bool enabled) { _maxLengthEnabled = enabled; }
    bool isMaxLengthEnabled() const { return _maxLengthEnabled; }
    // Applies from the next setString or insertText; the text already held is not shortened.
    void setMaxLength(int length) { _maxLength = length; }
    int getMaxLength() const { return _maxLength; }
    // Masks the text in getDescriptionDetails with one "*" per code point; getString still returns
    // the real text.
    void setPasswordEnabled(bool enabled) { _passwordEnabled = enabled; }
    bool isPasswordEnabled() const { return _passwordEnabled; }
    void setTextAreaSize(const Size& size) { Widget::setContentSize(size); }
    // Replaces the callback set before, as only one is kept.
    void addEventListener(const ccTextFieldCallback& callback) { _eventCallback = callback; }

    void attachWithIME();
    void detachWithIME();
    bool isAttachedWithIME() const { return _attached; }
    // Keyboard input: appended up to the length limit.
    void insertText(const std::string& text);
    // Takes off a whole code point, so a three-byte character goes in one call; an empty text
    // sends no event.
    void deleteBackward();

    std::string getDescription() const override { return "TextField"; }
    std::string getDescriptionDetails() const override;

  protected:
    TextField();
    // Reached only when the touch ends with the highlight still on, so a finger that slid off the
    // field does not attach it.
    void releaseUpEvent() override;
    Widget* createCloneInstance() override { return TextField::create(); }
    void copySpecialProperties(Widget* model) override;
    void send(EventType type);

    std::string _text;
    std::string _placeHolder;
    std::string _fontName;
    float _fontSize = 20.0f;
    Color4B _textColor = Color4B::WHITE;
    Color4B _placeHolderColor = Color4B(127, 127, 127, 255);
    bool _maxLengthEnabled = false;
    int _maxLength = 0;
    bool _passwordEnabled = false;
    bool _attached = false;
    ccTextFieldCallback _eventCallback;
};

}  // namespace ui
}  // namespace eng
