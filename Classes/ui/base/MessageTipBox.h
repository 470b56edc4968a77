// The game's one message dialog: a text, an optional title, and one centred confirm button (a
// tip) or confirm and cancel (a query). The callback hears the pressed button and answers whether
// the box may close. While it stands it sets the guide's suspend flag, so that a modal guide does
// not block it, unless the guide itself waits for its confirm button.
#pragma once

#include <functional>
#include <string>

#include "Classes/ui/base/PopBox.h"

namespace eng {
namespace ui {
class ImageView;
class Text;
}  // namespace ui
}  // namespace eng

class MessageTipBox : public PopBox {
  public:
    enum MessageBoxTipType { MessageBoxTipTypeTip = 1, MessageBoxTipTypeQuery = 2 };
    enum MessageBoxEvent { MessageBoxEventConfirm = 1, MessageBoxEventCancel = 2 };
    using Callback = std::function<bool(MessageTipBox*, MessageBoxEvent)>;

    static constexpr const char* kLayout = "tankuang_new.csb";
    // The text keeps this much room inside the inner frame.
    static constexpr float kTextMargin = 20.0f;

    // Null when the set-up fails.
    static MessageTipBox* create(std::string text, MessageBoxTipType type, Callback callback);
    static MessageTipBox* createQuery(std::string text, Callback callback);
    static MessageTipBox* createTip(std::string text, Callback callback);

    using PopBox::init;
    bool init(std::string text, MessageBoxTipType type, Callback callback);
    void setTitle(const char* title);
    // Caption images of the confirm and the cancel button, each only where the button is in use.
    void setButtonTitle(const std::string& confirmImage, const std::string& cancelImage);
    void onButtonTouchEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type);

    void onPopboxEnterTransitionDidFinish() override;
    void close(bool immediately) override;

    std::string getDescription() const override { return "MessageTipBox"; }
    MessageBoxTipType getType() const { return m_type; }
    const std::string& getText() const { return m_text; }

  protected:
    MessageTipBox() = default;
    ~MessageTipBox() override;

  private:
    void fitText(eng::Node* layout, const std::string& text);
    void showButton(eng::ui::Widget* button);

    eng::ui::ImageView* m_confirmCaption = nullptr;
    eng::ui::ImageView* m_cancelCaption = nullptr;
    eng::ui::Text* m_title = nullptr;
    bool m_savedSuspend = false;
    // Whether this box set the guide's suspend flag (and so clears it when it closes).
    bool m_setSuspend = false;
    Callback m_callback;
    bool m_guideListener = false;
    MessageBoxTipType m_type = MessageBoxTipTypeTip;
    std::string m_text;
};
