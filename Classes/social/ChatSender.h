// The rules every chat line and customer-feedback message passes before it leaves: the guild
// channel needs a guild, an empty text is refused, one accepted send per 10 seconds, sensitive words
// become "*". And the rule of paid world lines: once the day's free lines are used up, a line
// costs 5 diamonds after the player agreed once in this process. No engine types.
#pragma once

#include <cstdint>
#include <string>

#include "Classes/app/model/ChatMessages.h"

class ChatSender {
  public:
    enum class Verdict { Accepted, NoGuild, Empty, TooFast };
    // What the send button does before a line goes through the rules.
    enum class Payment { Free, NotEnoughDiamonds, AskToPay };

    // Two accepted sends must be more than this apart.
    static constexpr int64_t kMinIntervalMs = 10000;
    static constexpr uint32_t kLineDiamonds = 5;
    // The customer-feedback request's fixed number.
    static constexpr uint32_t kFeedbackNumber = 100010028;
    static constexpr int kToastTenths = 15;

    static constexpr const char* kNoGuildText = "亲！你还没加入公会哦！";
    static constexpr const char* kTooFastText = "亲！你说话太快了！";
    static constexpr const char* kEmptyText = "亲！发送内容不能为空！";

    // The rules alone: `lastSend` is the time of the last accepted send (0 for none), `now` the
    // wall clock, both in milliseconds.
    static Verdict judge(const std::string& text, uint32_t channel, uint32_t guildId, int64_t now,
                         int64_t lastSend, bool ignoreInterval);
    static Payment payment(int32_t freeCount, bool paidConfirmed, uint32_t diamonds);

    // Applies the rules with the player's guild and the wall clock; an accepted text is filtered
    // and sent (channel 3 as customer feedback with the category, the others as chat). Refusals
    // show their toast when `showTips` is set. True when a request left.
    bool send(const std::string& text, ChatMessageData::ChatChannel channel, bool showTips,
              bool ignoreInterval);
    // Customer feedback of a category (1 to 4) through the same rules.
    bool sendContact(const std::string& text, int category, bool showTips, bool ignoreInterval);

    // The last accepted text, after filtering.
    const std::string& getLastText() const { return m_lastText; }
    void setCategory(int category) { m_category = category; }
    int getCategory() const { return m_category; }
    int64_t getLastSendTime() const { return m_lastSend; }

    // The player agreed to pay for a line: later lines of the process go without asking.
    static bool isPaidSendingConfirmed();
    static void confirmPaidSending();
    static void resetPaidSendingForTests();

  private:
    std::string m_lastText;
    int m_category = 0;
    int64_t m_lastSend = 0;
};
