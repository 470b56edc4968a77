/*
 * Declares a text input whose keyboard is driven by method calls, and the delegate that hears
 * about it. The editing flag decides how calls act: insertText and deleteBackward do nothing while
 * it is off, and setText reports a change only while it is on. Font, colour, placeholder and
 * keyboard settings are plain stored values that clones copy.
 */
#pragma once

#include <string>

#include "platform/engine/ui/Widget.h"

namespace eng {
namespace ui {

class EditBox;

// Told about an edit box's input, in this order: began, changed (each change), ended, return.
class EditBoxDelegate {
  public:
    virtual ~EditBoxDelegate() = default;
    // The handlers with an empty body are optional to override; only editBoxReturn must be
    // supplied.
    virtual void editBoxEditingDidBegin(EditBox* editBox) { (void)editBox; }
    virtual void editBoxEditingDidEnd(EditBox* editBox) { (void)editBox; }
    virtual void editBoxTextChanged(EditBox* editBox, const std::string& text) {
        (void)editBox;
        (void)text;
    }
    // Comes right after the end report, when isEditing is already false.
    virtual void editBoxReturn(EditBox* editBox) = 0;
};

// A text input that opens the system keyboard on a tap. Headless: openKeyboard begins the input,
// insertText / deleteBackward / setText while open play the keyboard, closeKeyboard ends it (then
// the return is reported). The delegate is not retained.
class EditBox : public Widget {
  public:
    enum class InputMode { ANY, EMAIL_ADDRESS, NUMERIC, PHONE_NUMBER, URL, DECIMAL, SINGLE_LINE };
    enum class InputFlag {
        PASSWORD,
        SENSITIVE,
        INITIAL_CAPS_WORD,
        INITIAL_CAPS_SENTENCE,
        INITIAL_CAPS_ALL_CHARACTERS
    };
    enum class KeyboardReturnType { DEFAULT, DONE, SEND, SEARCH, GO };

    // Stores the image name and type, sets the given size and turns touch on, without which a tap
    // could not open the keyboard.
    static EditBox* create(const Size& size, const std::string& normalImage,
                           TextureResType type = TextureResType::LOCAL);

    // Null is taken as empty text. Text over the limit is cut.
    void setText(const char* text);
    // The pointer is into the stored string, so copy the text if it must outlast the next change.
    const char* getText() const { return _text.c_str(); }
    // Null clears it, as it does for the font name.
    void setPlaceHolder(const char* text) { _placeHolder = text ? text : ""; }
    const char* getPlaceHolder() const { return _placeHolder.c_str(); }
    void setFontSize(int size) { _fontSize = size; }
    int getFontSize() const { return _fontSize; }
    void setFontColor(const Color3B& color) { _fontColor = color; }
    const Color3B& getFontColor() const { return _fontColor; }
    void setPlaceholderFontColor(const Color3B& color) { _placeholderColor = color; }
    void setFontName(const char* name) { _fontName = name ? name : ""; }
    const char* getFontName() const { return _fontName.c_str(); }
    void setPlaceholderFontSize(int size) { _placeholderFontSize = size; }
    // Code points; 0 or less for no limit.
    void setMaxLength(int length) { _maxLength = length; }
    int getMaxLength() const { return _maxLength; }
    void setInputMode(InputMode mode) { _inputMode = mode; }
    InputMode getInputMode() const { return _inputMode; }
    // PASSWORD also makes getDescriptionDetails print stars in place of the text.
    void setInputFlag(InputFlag flag) { _inputFlag = flag; }
    InputFlag getInputFlag() const { return _inputFlag; }
    void setReturnType(KeyboardReturnType type) { _returnType = type; }
    KeyboardReturnType getReturnType() const { return _returnType; }
    // The box keeps a bare pointer, so set null here before the delegate is destroyed. A null
    // delegate is allowed and simply hears nothing.
    void setDelegate(EditBoxDelegate* delegate) { _delegate = delegate; }
    EditBoxDelegate* getDelegate() const { return _delegate; }
    const std::string& getBackgroundImage() const { return _backgroundImage; }

    // Does nothing when already open, so the begin report comes once per input.
    void openKeyboard();
    // Does nothing when already closed. Otherwise it reports the end and then the return.
    void closeKeyboard();
    bool isEditing() const { return _editing; }
    void insertText(const std::string& text);
    void deleteBackward();

    // Ends editing without any report, so a delegate cannot count on an end for each begin.
    void onExit() override;
    std::string getDescription() const override { return "EditBox"; }
    std::string getDescriptionDetails() const override;

  protected:
    EditBox() = default;
    void releaseUpEvent() override;
    // Passes size, image and type to create; the remaining settings follow in
    // copySpecialProperties.
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    // The one place that reports a text change; writing the text field directly skips the
    // delegate.
    void changeText(const std::string& text);

    // UTF-8, so its size in bytes can exceed its number of code points.
    std::string _text;
    std::string _placeHolder;
    std::string _fontName;
    std::string _backgroundImage;
    TextureResType _bgType = TextureResType::LOCAL;
    int _fontSize = 20;
    int _placeholderFontSize = 20;
    Color3B _fontColor;
    Color3B _placeholderColor = Color3B::GRAY;
    // No limit by default.
    int _maxLength = 0;
    InputMode _inputMode = InputMode::SINGLE_LINE;
    InputFlag _inputFlag = InputFlag::INITIAL_CAPS_ALL_CHARACTERS;
    KeyboardReturnType _returnType = KeyboardReturnType::DEFAULT;
    EditBoxDelegate* _delegate = nullptr;
    // Set by openKeyboard, and cleared by closeKeyboard and onExit.
    bool _editing = false;
};

}  // namespace ui
}  // namespace eng
