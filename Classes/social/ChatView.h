// The chat window: four tabs (world, guild, private: the shared message area; contact us: the
// customer-feedback page), opened for view 8. Clears the world and guild lines of the chat store
// when it opens and asks the server for the lines it keeps.
#pragma once

#include <string>

#include "Classes/social/ChatWindow.h"
#include "Classes/ui/base/PopBox.h"
#include "platform/engine/base/RefPtr.h"

class ChangeButton;
class ChatMessageView;
class KeFuView;

class ChatView : public PopBox, public ChatWindow {
  public:
    static constexpr const char* kLayout = "liaotianjiemian.csb";
    static constexpr int kTabCount = 4;
    static constexpr const char* kNoGuildQuery = "您不属于任何社团，点击【确定】前往加入或创建社团。";
    // The tab buttons, index = channel.
    static const char* const kTabNames[kTabCount];

    static ChatView* create();
    bool init() override;
    void onPopboxEnterTransitionDidFinish() override;

    // Nothing for the channel on show or one outside 0 to 3.
    void selectType(int channel);
    void reloadRedspot();
    // The channel to send on: anything outside 0 to 2 is the world.
    int getChatChannel() const override;
    int getCurrentChannel() const { return m_channel; }
    void onTouchButtonEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type);

    eng::ui::Widget* getRoot() const override { return m_root; }
    ChatMessageView* getMessageView() const { return m_messageView.get(); }
    KeFuView* getKeFuView() const { return m_kefuView.get(); }
    std::string getDescription() const override { return "ChatView"; }

  protected:
    ChatView() = default;
    ~ChatView() override;
    using PopBox::init;

  private:
    eng::ui::Widget* m_root = nullptr;
    // Each held by its widget as the user object.
    ChangeButton* m_tabs[kTabCount] = {};
    eng::RefPtr<ChatMessageView> m_messageView;
    eng::RefPtr<KeFuView> m_kefuView;
    int m_channel = -1;
};
