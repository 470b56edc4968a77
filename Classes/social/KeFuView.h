// The contact-us tab of the chat window: four categories, a text and its submit button through the
// sending rules on channel 3, and the list of the player's earlier messages with customer
// service's first answer. Works on the window's layout; not a node of its own.
#pragma once

#include <string>
#include <vector>

#include "Classes/protocol/KroRechargeReplies.h"
#include "Classes/social/ChatSender.h"
#include "platform/engine/base/Ref.h"
#include "platform/engine/base/RefPtr.h"
#include "platform/engine/ui/Widget.h"

namespace eng {
namespace ui {
class EditBox;
class ListView;
}  // namespace ui
}  // namespace eng
class ChatWindow;
class CheckBoxArray;
class UpdateListenerEvent;

class KeFuView : public eng::Ref {
  public:
    static constexpr uint8_t kPageSize = 20;
    static constexpr size_t kMaxItems = 50;
    static constexpr float kAnswerWidth = 450;
    static constexpr const char* kThanksText = "谢谢您对我们的反馈，我们会尽快处理！";
    // Box and caption of each category, in category order (the number sent is the index + 1).
    static const char* const kCheckBoxes[4];
    static const char* const kCaptions[4];

    // Null without a window or when its layout lacks the page.
    static KeFuView* create(ChatWindow* window);
    bool init(ChatWindow* window);
    ~KeFuView() override;

    void setVisible(bool visible);
    // Asks for the list once per window.
    void reqFeedBackList();
    void onTouchListenerEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    void onSendMessageSuc(void* target, UpdateListenerEvent& event);
    void onGetChatList(void* target, UpdateListenerEvent& event);
    // The list item of one message; its category's caption, "" outside 1 to 4.
    eng::ui::Widget* setItemLayout(const tw::Kro::FeedbackMessage& message);

    CheckBoxArray* getCategories() const { return m_categories.get(); }
    eng::ui::ListView* getList() const { return m_list; }
    ChatSender& getSender() { return m_sender; }
    uint16_t getOffset() const { return m_offset; }

  private:
    KeFuView() = default;

    ChatWindow* m_window = nullptr;  // owns this view
    eng::ui::Widget* m_panel = nullptr;
    eng::ui::EditBox* m_input = nullptr;
    eng::RefPtr<CheckBoxArray> m_categories;
    eng::ui::ListView* m_list = nullptr;
    eng::RefPtr<eng::ui::Widget> m_template;
    std::vector<tw::Kro::FeedbackMessage> m_messages;
    uint16_t m_offset = 0;
    uint16_t m_total = 0;
    std::string m_pendingText;
    // The category of the submission on its way: the answer's item shows what was sent, whatever
    // the player chose since.
    int m_sentCategory = 0;
    ChatSender m_sender;
};
