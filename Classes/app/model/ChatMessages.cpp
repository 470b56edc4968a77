/*
 * Keeps the recent chat messages in one list per stored channel, in a singleton built on first use
 * and let go by destroy. A message finds its list through its own m_channel, so adding and
 * removing take the same route. The new-message flags are separate state: storing a message does
 * not raise one, setNewMsg does.
 */
#include "Classes/app/model/ChatMessages.h"

#include <algorithm>

namespace {
tw::Ref<ChatMessages> g_chatMessages;
}

bool ChatMessageData::isReplay() const {
    return (m_channel == ChannelWorld || m_channel == ChannelGuild) &&
           (m_subType == SubTypeReplay1 || m_subType == SubTypeReplay2);
}

ChatMessages* ChatMessages::getInstance() {
    // After destroy the next call builds a fresh, empty instance.
    if (!g_chatMessages) g_chatMessages = new ChatMessages();
    return g_chatMessages.Get();
}

void ChatMessages::destroy() { g_chatMessages = nullptr; }

bool ChatMessages::init() {
    m_freeCount = 0;
    return true;
}

std::vector<tw::Ref<ChatMessageData>>* ChatMessages::listOf(uint32_t channel) {
    switch (channel) {
        case ChatMessageData::ChannelWorld:
            return &m_world;
        case ChatMessageData::ChannelGuild:
            return &m_guild;
        case ChatMessageData::ChannelPrivate:
            return &m_private;
        default:
            return nullptr;
    }
}

const std::vector<tw::Ref<ChatMessageData>>* ChatMessages::getMessages(uint32_t channel) const {
    return const_cast<ChatMessages*>(this)->listOf(channel);
}

void ChatMessages::addMessage(ChatMessageData* message) {
    if (!message) return;
    std::vector<tw::Ref<ChatMessageData>>* list = listOf(message->m_channel);
    if (!list) return;
    list->push_back(message);
    // Each call adds one message, so dropping one is enough: the 31st makes 31, and erasing the
    // front brings the list back to 30.
    if (list->size() > kMaxMessages) list->erase(list->begin());
}

void ChatMessages::removeMsg(ChatMessageData* message) {
    if (!message) return;
    // Only the list of the current m_channel is searched, so that field must not change while the
    // message is stored.
    std::vector<tw::Ref<ChatMessageData>>* list = listOf(message->m_channel);
    if (!list) return;
    auto it = std::find(list->begin(), list->end(), message);
    if (it != list->end()) list->erase(it);
}

bool ChatMessages::isNew() const {
    return m_newFlags[ChatMessageData::ChannelWorld] || m_newFlags[ChatMessageData::ChannelGuild] ||
           m_newFlags[ChatMessageData::ChannelContact];
}

void ChatMessages::setNewMsg(bool value, uint32_t channel) {
    if (channel < 4) m_newFlags[channel] = value;
}

MainMenuTiping* MainMenuTiping::s_instance = nullptr;

MainMenuTiping::MainMenuTiping() { s_instance = this; }
MainMenuTiping::~MainMenuTiping() {
    // A later instance may have taken the slot; only the present holder empties it.
    if (s_instance == this) s_instance = nullptr;
}
MainMenuTiping* MainMenuTiping::getInstance() { return s_instance; }
// Types start at 1 and the array at 0, so type 3 reads m_tips[2]; the range test runs first and
// keeps other indexes out.
bool MainMenuTiping::hasTip(int type) const { return type >= 1 && type <= 3 && m_tips[type - 1]; }
