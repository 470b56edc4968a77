// The chat messages received or sent since entering the game, per channel, with the new-message
// flags behind the chat red dots and the count of free world messages.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/core/Object.h"
#include "framework/core/Ref.h"
#include "framework/core/StringT.h"

class ChatMessageData : public tw::BaseRefObject {
  public:
    enum ChatChannel : uint32_t {
        ChannelWorld = 0,
        ChannelGuild = 1,
        ChannelPrivate = 2,
        ChannelContact = 3
    };
    // 1 and 2 mark a shared replay; other values stand as the server sends them.
    enum ChatSubType : uint32_t { SubTypeReplay1 = 1, SubTypeReplay2 = 2 };

    ChatMessageData() = default;
    ~ChatMessageData() override {}

    // A shared replay in the world or guild channel.
    bool isReplay() const;

    tw::String m_senderName;
    tw::String m_text;
    uint64_t m_time = 0;  // milliseconds
    uint32_t m_senderId = 0;
    uint64_t m_linkId = 0;  // the shared replay's id, else 0
    uint32_t m_headId = 0;
    uint32_t m_level = 0;
    uint32_t m_channel = 0;
    uint32_t m_subType = 0;
};

// Engine thread only; a singleton made on first use.
class ChatMessages : public tw::BaseRefObject {
  public:
    static constexpr size_t kMaxMessages = 30;  // per stored channel

    static ChatMessages* getInstance();
    static void destroy();

    bool init();
    // Appends to the list of the message's channel (world, guild, private; others are ignored),
    // dropping the oldest when the list then holds more than 30.
    void addMessage(ChatMessageData* message);
    void removeMsg(ChatMessageData* message);
    // A new message waits in the world, guild or contact-us channel (private does not count).
    bool isNew() const;
    void setNewMsg(bool value, uint32_t channel);
    bool getNewMsg(uint32_t channel) const { return channel < 4 && m_newFlags[channel]; }
    bool isInChatView() const { return m_bInChatView; }
    void setInChatView(bool value) { m_bInChatView = value; }

    // The stored list of a channel (world, guild, private), or null.
    const std::vector<tw::Ref<ChatMessageData>>* getMessages(uint32_t channel) const;

    std::vector<tw::Ref<ChatMessageData>> m_world;
    std::vector<tw::Ref<ChatMessageData>> m_guild;
    std::vector<tw::Ref<ChatMessageData>> m_private;
    bool m_newFlags[4] = {};
    int32_t m_freeCount = 0;  // free world messages left
    bool m_bInChatView = false;

  private:
    ChatMessages() = default;
    ~ChatMessages() override {}
    std::vector<tw::Ref<ChatMessageData>>* listOf(uint32_t channel);
};

// Three tip flags of the main menu; nothing in the game creates it or sets them.
class MainMenuTiping : public tw::BaseRefObject {
  public:
    enum TipType { TipType1 = 1, TipType2 = 2, TipType3 = 3 };
    MainMenuTiping();
    ~MainMenuTiping() override;
    static MainMenuTiping* getInstance();
    bool hasTip(int type) const;
    void checkTip(int /*type*/) {}

    bool m_tips[3] = {};

  private:
    static MainMenuTiping* s_instance;
};
