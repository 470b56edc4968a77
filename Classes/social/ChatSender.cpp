/*
 * Decides whether a text may leave, filters it and hands it to the network as chat or as customer
 * feedback. The rules and the payment decision are pure functions of their arguments; send()
 * supplies guild, clock and last send time. Consent to pay is shared by all senders, while the
 * waiting time belongs to one sender.
 */
#include "Classes/social/ChatSender.h"

#include "Classes/app/model/PlayerDatas.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/app/services/ShieldedService.h"
#include "Classes/app/shell/AppShell.h"
#include "Classes/data/Tools.h"

namespace {

// Lives in memory only, so the question returns after a restart.
bool s_paidSendingConfirmed = false;

}  // namespace

// The first broken rule wins, so an empty text without a guild reports the missing guild. With a
// last send at 50000, a try at 60000 is too fast and one at 60001 passes.
ChatSender::Verdict ChatSender::judge(const std::string& text, uint32_t channel, uint32_t guildId,
                                      int64_t now, int64_t lastSend, bool ignoreInterval) {
    if (channel == ChatMessageData::ChannelGuild && guildId == 0) return Verdict::NoGuild;
    if (text.empty()) return Verdict::Empty;
    // A clock that went back counts as too fast; the subtraction cannot overflow for real clocks.
    const bool intervalPassed = now - lastSend > kMinIntervalMs;
    if (!intervalPassed && !ignoreInterval) return Verdict::TooFast;
    return Verdict::Accepted;
}

// Consent is tested before the diamonds, so once it is given the balance is not checked here.
ChatSender::Payment ChatSender::payment(int32_t freeCount, bool paidConfirmed, uint32_t diamonds) {
    if (freeCount != 0 || paidConfirmed) return Payment::Free;
    if (diamonds < kLineDiamonds) return Payment::NotEnoughDiamonds;
    return Payment::AskToPay;
}

bool ChatSender::send(const std::string& text, ChatMessageData::ChatChannel channel, bool showTips,
                      bool ignoreInterval) {
    PlayerDatas* player = PlayerDatas::getInstance();
    const uint32_t guildId = player ? player->m_guildId : 0;
    const int64_t now = Tools::getCurrentTime();
    const Verdict verdict = judge(text, channel, guildId, now, m_lastSend, ignoreInterval);
    switch (verdict) {
        case Verdict::NoGuild:
            // Said whatever the show-tips flag: the player pressed send on a tab without a guild.
            AppShell::get()->showMessage(kNoGuildText, kToastTenths);
            return false;
        case Verdict::Empty:
            if (showTips) AppShell::get()->showMessage(kEmptyText, kToastTenths);
            return false;
        case Verdict::TooFast:
            if (showTips) AppShell::get()->showMessage(kTooFastText, kToastTenths);
            return false;
        case Verdict::Accepted:
            break;
    }
    // Only an accepted text moves this time, so refused presses do not lengthen the wait.
    m_lastSend = now;
    m_lastText = ShieldedService::filter(text.c_str());
    KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    if (!handler) return false;
    if (channel == ChatMessageData::ChannelContact) {
        handler->onReqSendMessage(static_cast<uint8_t>(m_category), m_lastText, kFeedbackNumber);
    } else {
        handler->onReqChat(channel, 0, m_lastText, 0, 0, static_cast<ChatMessageData::ChatSubType>(0));
    }
    return true;
}

bool ChatSender::sendContact(const std::string& text, int category, bool showTips, bool ignoreInterval) {
    // Stored first, because send() takes the feedback category from the member.
    m_category = category;
    return send(text, ChatMessageData::ChannelContact, showTips, ignoreInterval);
}

bool ChatSender::isPaidSendingConfirmed() { return s_paidSendingConfirmed; }

void ChatSender::confirmPaidSending() { s_paidSendingConfirmed = true; }

void ChatSender::resetPaidSendingForTests() { s_paidSendingConfirmed = false; }
