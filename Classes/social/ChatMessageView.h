// The message area of the chat window's world, guild and private tabs: one list per channel with
// the newest line on top, the free-line display of the world tab, the input line and its send
// button. Works on the window's layout; not a node of its own.
#pragma once

#include <string>

#include "Classes/app/model/ChatMessages.h"
#include "Classes/social/ChatSender.h"
#include "Classes/ui/base/MessageTipBox.h"
#include "platform/engine/base/Ref.h"
#include "platform/engine/base/Types.h"
#include "platform/engine/ui/ListView.h"

namespace eng {
namespace ui {
class EditBox;
class ImageView;
class Layout;
class Text;
}  // namespace ui
}  // namespace eng
class ChatWindow;
class UpdateListenerEvent;

class ChatMessageView : public eng::Ref {
  public:
    static constexpr int kChannelCount = 3;
    // Lines a channel's list shows at most while the window is open; past them the oldest goes,
    // so a flood of lines costs each frame the same.
    static constexpr size_t kMaxShownLines = 200;
    static constexpr float kItemMargin = 5;
    // Room the line keeps beside its text, and the heights around it.
    static constexpr float kTextInset = 100;
    static constexpr float kTextExtra = 75;
    static constexpr float kRedBonusHeight = 200;
    static constexpr float kRowGap = 5;
    static constexpr uint32_t kMessageColour = 0xBCE3F1;
    static constexpr const char* kNoDiamondsText = "钻石不够，请充值！";
    static constexpr const char* kPayQuery = "今日免费次数已用完，是否花费5钻石发送？";
    static constexpr const char* kFixedBonusText = "定额红包";
    static constexpr const char* kRandomBonusText = "随机红包";

    // Null without a window or when its layout lacks the area.
    static ChatMessageView* create(ChatWindow* window);
    bool init(ChatWindow* window);
    ~ChatMessageView() override;

    void setVisible(bool visible);
    // Builds the lists and starts listening; run once the window stands.
    void onEnter();
    void selectType(int channel);
    void updateFree();
    void initList();
    void pushChatMessage(ChatMessageData* message);
    // The list row of one line (the message rides along as the row's user object).
    eng::ui::Widget* createItem(ChatMessageData* message);
    void sendMessage();
    bool onTipBoxEvent(MessageTipBox* box, MessageTipBox::MessageBoxEvent event);
    void onListViewEvent(eng::Ref* sender, eng::ui::ListView::EventType type);
    void onUpdateListenerEvent(void* target, UpdateListenerEvent& event);
    // The send button's press.
    void onSendPressed();
    // The window is going: a query still standing must not reach its layout any more.
    void detach();

    eng::ui::ListView* getList(int channel) const;
    ChatSender& getSender() { return m_sender; }

  private:
    ChatMessageView() = default;
    int channel() const;

    ChatWindow* m_window = nullptr;  // owns this view
    eng::ui::ListView* m_lists[kChannelCount] = {};
    eng::ui::Layout* m_panel = nullptr;
    eng::ui::Text* m_freeLabel = nullptr;
    eng::Node* m_freeImage = nullptr;  // found once: the lists below the panel grow
    eng::ui::Text* m_freeTimes = nullptr;
    eng::ui::ImageView* m_diamondIcon = nullptr;
    eng::ui::Widget* m_diamondCount = nullptr;
    eng::ui::ImageView* m_chatBackground = nullptr;
    eng::Size m_chatBackgroundSize;
    eng::Size m_privateBackgroundSize;
    eng::ui::EditBox* m_input = nullptr;
    eng::ui::Widget* m_lineTemplate = nullptr;
    ChatSender m_sender;
    std::string m_pendingText;
    bool m_entered = false;
};
