/*
 * Checks which chat and feedback lines may leave, and what ChatSender does with a line it accepts
 * or refuses. The rules are tested first through the static judge and payment, with tables of
 * cases and no player, clock or network. The later tests send through a real ChatSender: a
 * replaced shell records the toasts, an observer on the network handler collects the commands, and
 * a clock moved by hand decides the interval. A sender keeps its own last text and send time, so
 * each of these tests makes a new one and the order of its sends matters.
 */
#include "Classes/social/ChatSender.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Classes/app/model/PlayerDatas.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/app/services/ShieldedService.h"
#include "Classes/app/shell/AppShell.h"
#include "Classes/protocol/KroGameServerCommands.h"
#include "Classes/protocol/KroGameServerCompositeCommands.h"
#include "Classes/protocol/KroMessageCodes.h"
#include "framework/core/Time.h"

namespace {

using Verdict = ChatSender::Verdict;
using Payment = ChatSender::Payment;
// Milliseconds. A new sender's last send time is 0, so at this start the interval is long over and
// the first line passes.
constexpr int64_t kStart = 1700000000000LL;

// The empty guild line at 1 ms breaks three rules at once and must give NoGuild, so the guild is
// checked ahead of the text and the interval. The interval has to be exceeded: 10,000 ms is still
// too fast and 10,001 passes. Ignoring it does not lift the other rules.
TEST(ChatSenderRules, TheRulesInTheirOrder) {
    const struct {
        const char* what;
        std::string text;
        uint32_t channel, guild;
        // Negative when the clock was set back. That is less than the interval, so the line is
        // refused.
        int64_t sinceLast;  // now - last accepted send
        bool ignoreInterval;
        Verdict verdict;
    } cases[] = {
        {"world line after 10,001 ms", "hi", 0, 0, 10001, false, Verdict::Accepted},
        {"world line at exactly 10,000 ms", "hi", 0, 0, 10000, false, Verdict::TooFast},
        {"world line at 1 ms", "hi", 0, 0, 1, false, Verdict::TooFast},
        {"a clock that went back", "hi", 0, 0, -5000, false, Verdict::TooFast},
        {"too fast, interval ignored", "hi", 0, 0, 10, true, Verdict::Accepted},
        {"empty text", "", 0, 0, 20000, false, Verdict::Empty},
        {"empty text, interval ignored", "", 0, 0, 10, true, Verdict::Empty},
        {"guild line without a guild", "hi", 1, 0, 20000, false, Verdict::NoGuild},
        {"guild line without a guild comes before empty", "", 1, 0, 1, false, Verdict::NoGuild},
        {"guild line with a guild", "hi", 1, 77, 20000, false, Verdict::Accepted},
        {"private line without a guild", "hi", 2, 0, 20000, false, Verdict::Accepted},
        {"feedback without a guild", "hi", 3, 0, 20000, false, Verdict::Accepted},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // kStart is the time of the last accepted send, and now is that plus sinceLast: 10001
        // gives an elapsed time of 10,001 ms.
        EXPECT_EQ(
            ChatSender::judge(c.text, c.channel, c.guild, kStart + c.sinceLast, kStart, c.ignoreInterval),
            c.verdict);
    }
}

// A paid line costs 5 diamonds: with 4 the answer is NotEnoughDiamonds, with 5 the player is
// asked. An earlier agreement is looked at before the diamonds, so 0 diamonds pass once confirmed
// is set.
TEST(ChatSenderRules, PaidLinesAskOnceTheFreeOnesAreGone) {
    const struct {
        int32_t freeCount;
        bool confirmed;
        uint32_t diamonds;
        Payment payment;
    } cases[] = {
        {3, false, 0, Payment::Free},
        {-1, false, 0, Payment::Free},  // only 0 means used up
        {0, false, 4, Payment::NotEnoughDiamonds},
        {0, false, 5, Payment::AskToPay},
        {0, false, 0, Payment::NotEnoughDiamonds},
        {0, true, 0, Payment::Free},  // agreed once: no diamond check either
        {0, true, 500, Payment::Free},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "free " << c.freeCount << " confirmed " << c.confirmed << " diamonds " << c.diamonds);
        EXPECT_EQ(ChatSender::payment(c.freeCount, c.confirmed, c.diamonds), c.payment);
    }
}

// The sender against the player model, the word filter, the network handler and a toast recorder.
class ChatSenderTest : public testing::Test {
  protected:
    // Keeps the messages instead of showing them, so no screen is needed. Text and duration of one
    // toast share the same index.
    class Shell : public AppShell {
      public:
        void showMessage(const std::string& text, int duration) override {
            toasts.push_back(text);
            durations.push_back(duration);
        }
        std::vector<std::string> toasts;
        std::vector<int> durations;
    };
    void SetUp() override {
        m_previous = AppShell::set(&shell);
        // A PlayerDatas is made only if none exists, and m_player owns just that one. An instance
        // from elsewhere is left alive, which is why the guild is reset on the next line.
        if (!PlayerDatas::getInstance()) m_player.reset(new PlayerDatas());
        PlayerDatas::getInstance()->m_guildId = 0;
        m_handler.reset(new KroNetworkHandler(nullptr));
        // Each command is kept together with its flag for the waiting layer, under the same index
        // in sent and waits.
        m_handler->setCommandObserver(
            [this](const tw::Ref<tw::Kro::KroGameServerCommand>& c, bool wait, float) {
                sent.push_back(c);
                waits.push_back(wait);
            });
        ShieldedService::setWordList("badword");
    }
    // The handler goes first, as its observer writes into this fixture. The former shell is put
    // back last, because the fixture's own shell dies with it.
    void TearDown() override {
        ShieldedService::clear();
        m_handler.reset();
        m_player.reset();
        AppShell::set(m_previous);
    }
    // The request code is checked before the cast, so a command of another kind gives null. The
    // index itself is not checked: callers first assert the size of sent.
    const tw::Kro::KroGameServerChatCommand* chat(size_t i) const {
        return sent[i]->GetRequestCode() == tw::Kro::CHAT_REQ
                   ? static_cast<const tw::Kro::KroGameServerChatCommand*>(sent[i].Get())
                   : nullptr;
    }

    tw::ManualClock clock{kStart};
    Shell shell;
    std::vector<tw::Ref<tw::Kro::KroGameServerCommand>> sent;
    std::vector<bool> waits;

  private:
    AppShell* m_previous = nullptr;
    std::unique_ptr<PlayerDatas> m_player;
    std::unique_ptr<KroNetworkHandler> m_handler;
};

TEST_F(ChatSenderTest, AnAcceptedLineLeavesFilteredAndStartsTheInterval) {
    ChatSender sender;
    // The third argument asks for a toast on refusal, the fourth lets the line skip the interval.
    // This line passes without skipping, as nothing was sent before it.
    ASSERT_TRUE(sender.send("say badword now", ChatMessageData::ChannelWorld, true, false));
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_NE(chat(0), nullptr);
    // The whole word becomes one star, not one star for each letter.
    EXPECT_STREQ(chat(0)->text.c_str(), "say * now");
    EXPECT_EQ(chat(0)->channel, 0u);
    EXPECT_EQ(chat(0)->subType, 0u);
    EXPECT_EQ(chat(0)->attachedId, 0u);
    EXPECT_FALSE(waits[0]) << "chat leaves without the waiting layer";
    // The filtered text is remembered, not the one typed.
    EXPECT_EQ(sender.getLastText(), "say * now");

    // 10,000 ms later: refused with its toast, the last text kept; 1 ms more passes.
    clock.Advance(ChatSender::kMinIntervalMs);
    // Exactly 10,000 ms have passed, and the interval has to be exceeded.
    EXPECT_FALSE(sender.send("again", ChatMessageData::ChannelWorld, true, false));
    EXPECT_EQ(shell.toasts, std::vector<std::string>{ChatSender::kTooFastText});
    EXPECT_EQ(shell.durations, std::vector<int>{15});
    EXPECT_EQ(sender.getLastText(), "say * now");
    clock.Advance(1);
    EXPECT_TRUE(sender.send("again", ChatMessageData::ChannelPrivate, true, false));
    ASSERT_EQ(sent.size(), 2u);
    // Had the refusal restarted the interval, this line, only 1 ms later, would have been refused
    // as well.
    EXPECT_EQ(chat(1)->channel, 2u);
    // A refusal did not restart the interval; the accepted one did.
    EXPECT_EQ(sender.getLastSendTime(), kStart + ChatSender::kMinIntervalMs + 1);
}

TEST_F(ChatSenderTest, RefusalsSendNothingAndSayWhyOnlyWhenAsked) {
    ChatSender sender;
    // The interval is skipped here, so the empty text is the only reason to refuse, and without
    // the toast flag it stays silent.
    EXPECT_FALSE(sender.send("", ChatMessageData::ChannelWorld, false, true));
    EXPECT_TRUE(shell.toasts.empty());
    EXPECT_FALSE(sender.send("", ChatMessageData::ChannelWorld, true, true));
    EXPECT_FALSE(sender.send("hi", ChatMessageData::ChannelGuild, false, false));
    EXPECT_EQ(shell.toasts, (std::vector<std::string>{ChatSender::kEmptyText, ChatSender::kNoGuildText}));
    EXPECT_TRUE(sent.empty());
    // Refusals leave the send time at 0, so the guild line below passes with the clock unmoved.
    EXPECT_EQ(sender.getLastSendTime(), 0);

    // The guild is read from the player model at each send, so the same sender passes as soon as
    // it is set.
    PlayerDatas::getInstance()->m_guildId = 77;
    EXPECT_TRUE(sender.send("hi", ChatMessageData::ChannelGuild, true, false));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(chat(0)->channel, 1u);
}

TEST_F(ChatSenderTest, FeedbackGoesWithItsCategoryTheFixedNumberAndTheWaitingLayer) {
    ChatSender sender;
    // Feedback runs through the same word filter as chat but leaves as a command of its own, with
    // category 2 in it.
    ASSERT_TRUE(sender.sendContact("the shop badword is broken", 2, true, false));
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0]->GetRequestCode(), tw::Kro::ADD_FEEDBACK_REQ);
    // The cast rests on the request code asserted just above.
    const auto* feedback = static_cast<const tw::Kro::KroGameServerFeedbackCommand*>(sent[0].Get());
    EXPECT_EQ(static_cast<uint32_t>(feedback->category), 2u);
    EXPECT_STREQ(feedback->text.c_str(), "the shop * is broken");
    EXPECT_EQ(feedback->value, ChatSender::kFeedbackNumber);
    EXPECT_TRUE(waits[0]);
    // The feedback page's sender counts its own interval: another sender is not held back.
    ChatSender chatArea;
    EXPECT_TRUE(chatArea.send("hello", ChatMessageData::ChannelWorld, true, false));
    // The clock has not moved since the first feedback, so this sender is still inside its own
    // interval, and the one toast recorded is from this refusal.
    EXPECT_FALSE(sender.sendContact("more", 1, true, false));
    EXPECT_EQ(shell.toasts, std::vector<std::string>{ChatSender::kTooFastText});
}

}  // namespace
