// Draws a layout text field's text (or its placeholder) with a blinking cursor after it, in a
// scroll view inside the field that keeps the cursor in sight: sideways for one line, vertically
// for several.
#pragma once

#include <functional>
#include <string>

#include "platform/engine/base/Ref.h"
#include "platform/engine/base/RefPtr.h"
#include "platform/engine/ui/TextField.h"

namespace eng {
class Node;
namespace ui {
class RichText;
class ScrollView;
}  // namespace ui
}  // namespace eng

class TextCursor : public eng::Ref {
  public:
    using Listener = std::function<void(eng::Ref*, eng::ui::TextField::EventType)>;
    static const eng::Color3B CURSOR_COLOR;
    static constexpr const char* CURSOR_FONT = "Arial";

    // Autoreleased; null without a field. severalLines: false one line scrolling sideways.
    static TextCursor* create(eng::ui::TextField* field, bool severalLines);
    bool init(eng::ui::TextField* field, bool severalLines);

    void onTextFieldEvent(eng::Ref* sender, eng::ui::TextField::EventType type);
    void addListener(const Listener& listener) { m_listener = listener; }
    void setFocus(bool focus);
    void openIME();
    void closeIME();
    void setText(const std::string& text);
    void reSetCursor();
    // Redraws with the cursor, then shows the text after it in the field's look.
    void getPlaceHold(std::string& text);

    eng::ui::RichText* getRichText() const { return m_richText; }
    eng::ui::ScrollView* getScrollView() const { return m_scrollView; }
    // The cursor's node in the rich text, or null.
    eng::Node* getCursor() const { return m_cursor; }

  protected:
    TextCursor() = default;
    ~TextCursor() override;
    void onTextUpdate(bool showCursor);

  private:
    void placeText();

    eng::RefPtr<eng::ui::TextField> m_field;
    Listener m_listener;
    bool m_severalLines = false;
    eng::ui::ScrollView* m_scrollView = nullptr;  // held by the field
    eng::ui::RichText* m_richText = nullptr;      // held by the scroll view
    eng::Node* m_cursor = nullptr;                // held by its rich-text element
    std::string m_placeHolder;
};
