// The chat store: bounded lists per channel and the red-dot flags.
#include "Classes/app/model/ChatMessages.h"

#include <gtest/gtest.h>

namespace {

// Callers pass .Get() of a temporary to addMessage, so the list needs its own reference for the
// later reads to be valid.
tw::Ref<ChatMessageData> message(uint32_t channel, const char* text, uint32_t sub = 0) {
    tw::Ref<ChatMessageData> m(new ChatMessageData());
    m->m_channel = channel;
    m->m_text = text;
    m->m_subType = sub;
    return m;
}

class Chat : public ::testing::Test {
  protected:
    // The store is a singleton; dropping it before and after each test keeps lists and flags from
    // leaking between them.
    void SetUp() override { ChatMessages::destroy(); }
    void TearDown() override { ChatMessages::destroy(); }
};

TEST_F(Chat, ListsAreBoundedPerChannel) {
    ChatMessages* chat = ChatMessages::getInstance();
    EXPECT_EQ(ChatMessages::getInstance(), chat);
    EXPECT_TRUE(chat->init());
    chat->addMessage(message(1, "guild").Get());
    chat->addMessage(message(2, "private").Get());
    // Texts "0" to "30" go to channel 0, which holds 30, so "0" is dropped.
    for (int i = 0; i < 31; ++i) chat->addMessage(message(0, std::to_string(i).c_str()).Get());
    ASSERT_EQ(chat->m_world.size(), 30u);
    EXPECT_STREQ(chat->m_world.front()->m_text.c_str(), "1");  // the 31st pushed out the first
    EXPECT_STREQ(chat->m_world.back()->m_text.c_str(), "30");
    EXPECT_EQ(chat->m_guild.size(), 1u);
    EXPECT_EQ(chat->m_private.size(), 1u);
    chat->addMessage(message(3, "contact").Get());  // never stored
    chat->addMessage(nullptr);
    EXPECT_EQ(chat->getMessages(3), nullptr);
    // The pointer comes from the list itself and is not used after the removal, which may free the
    // message.
    ChatMessageData* g = chat->m_guild[0].Get();
    chat->removeMsg(g);
    EXPECT_TRUE(chat->m_guild.empty());
}

TEST_F(Chat, NewFlagsAndReplays) {
    ChatMessages* chat = ChatMessages::getInstance();
    chat->setNewMsg(true, 2);
    EXPECT_FALSE(chat->isNew());  // private alone does not count
    chat->setNewMsg(true, 3);
    EXPECT_TRUE(chat->isNew());
    // Flag 2 stays set from above, so the false below also shows that 4 changed nothing.
    chat->setNewMsg(false, 3);
    chat->setNewMsg(true, 4);  // ignored
    EXPECT_FALSE(chat->isNew());
    chat->setNewMsg(true, 1);
    EXPECT_TRUE(chat->isNew());
    // A replay needs channel 0 or 1 together with subtype 1 or 2.
    EXPECT_TRUE(message(0, "r", 1)->isReplay());
    EXPECT_TRUE(message(1, "r", 2)->isReplay());
    EXPECT_FALSE(message(2, "r", 1)->isReplay());
    EXPECT_FALSE(message(0, "r", 3)->isReplay());
    EXPECT_EQ(MainMenuTiping::getInstance(), nullptr);
    {
        // Constructing the object sets the instance and destroying it clears it; the inner scope
        // ends the last reference.
        tw::Ref<MainMenuTiping> tips(new MainMenuTiping());
        EXPECT_EQ(MainMenuTiping::getInstance(), tips.Get());
        EXPECT_FALSE(tips->hasTip(1));
        EXPECT_FALSE(tips->hasTip(7));
    }
    EXPECT_EQ(MainMenuTiping::getInstance(), nullptr);
}

}  // namespace
