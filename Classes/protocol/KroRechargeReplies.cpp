/*
 * Reads the replies for recharging, buying energy and skill points, collecting energy, and
 * customer service feedback. Apart from the wares list, each reader first passes its result byte
 * through the shared reply table, which sets the event's code and reads a server text where one is
 * due. Any further fields are read just for byte 0. Energy and skill point purchases put their new
 * values in the player cache instead of the event. The wares list has no result byte, and its
 * layout depends on the channel id the caller passes in.
 */
#include "Classes/protocol/KroRechargeReplies.h"

#include "Classes/protocol/KroAttachmentReader.h"
#include "Classes/protocol/KroReaderHelpers.h"
#include "Classes/protocol/KroReplyResult.h"

namespace tw {
namespace Kro {

namespace {

KroChannelIdHook g_channelIdHook = nullptr;

// Smallest wire sizes, with each string counted as its 2-byte length alone: 17 bytes for a
// message, 14 for a reply, 30 for a ware. They limit the reserves below, so a field added to a
// loop belongs here too. The ware size omits the product id, which some channels do not send.
constexpr uint32_t kFeedbackMinBytes = 1 + 4 + 2 + 8 + 2;
constexpr uint32_t kReplyMinBytes = 4 + 2 + 8;
constexpr uint32_t kWareMinBytes = 4 + 2 + 4 * 4 + 1 + 2 + 2 + 1 + 2;

}  // namespace

void KroSetChannelIdHook(KroChannelIdHook hook) { g_channelIdHook = hook; }

// The hook is asked on each call and its answer is not stored, so a newly set hook applies from
// the next call.
uint32_t KroCurrentChannelId() { return g_channelIdHook ? g_channelIdHook() : kKroDefaultChannelId; }

void ReadFeedbackNotify(tw::PacketReader& reader, KroFeedbackEvent& event) {
    event.resultByte = KroReadReplyResult(KroReplyParser::onFeedbackRes, reader, event);
}

void ReadFeedbackListNotify(tw::PacketReader& reader, KroGetFeedbackList& event) {
    event.resultByte = KroReadReplyResult(KroReplyParser::onGetFeedbackListRes, reader, event);
    if (event.resultByte != 0) return;
    event.pageStart = reader.ReadU16();
    event.messageCount = reader.ReadU16();
    event.messages.clear();
    // The count is kept as sent, so it can exceed the number of messages stored when the body is
    // cut short.
    event.messages.reserve(reader.Bounded(event.messageCount, kFeedbackMinBytes));
    for (uint32_t left = event.messageCount; reader.Next(left);) {
        FeedbackMessage m;
        m.feedbackType = reader.ReadU8();
        m.serial = reader.ReadU32();
        ReadString16(reader, m.text);
        m.time = reader.ReadU64();
        m.replyCount = reader.ReadU16();
        m.replies.reserve(reader.Bounded(m.replyCount, kReplyMinBytes));
        for (uint32_t replies = m.replyCount; reader.Next(replies);) {
            ReplyMessage reply;
            reply.serial = reader.ReadU32();
            ReadString16(reader, reply.text);
            reply.time = reader.ReadU64();
            // This leaves the reply loop alone; the same check after it then drops the whole
            // message, so no message is stored with a half-read reply.
            if (reader.HasError()) break;
            m.replies.push_back(reply);
        }
        if (reader.HasError()) break;
        event.messages.push_back(m);
    }
}

void ReadBuyEnergyRes(tw::PacketReader& reader, KroPlayerInfo& cache, KroBuyEnergyEvent& event) {
    event.resultByte = KroReadReplyResult(KroReplyParser::onBuyEnergyRes, reader, event);
    // A refusal returns before the cache is touched, so the player's former values stay valid.
    if (event.resultByte != 0) return;
    cache.energyBuyTotal = reader.ReadU8();
    cache.energyBuyLeft = reader.ReadU8();
    cache.energyBuyValueA = reader.ReadU16();
    cache.energyBuyValueB = reader.ReadU16();
}

void ReadBuySkillPointRes(tw::PacketReader& reader, KroPlayerInfo& cache, KroBuySkillPointEvent& event) {
    event.resultByte = KroReadReplyResult(KroReplyParser::onBuySkillPointRes, reader, event);
    if (event.resultByte != 0) return;
    cache.skillPointBuyPrice = reader.ReadU16();
    cache.skillPointBuyValue = reader.ReadU16();
}

void ReadGetEnergyRes(tw::PacketReader& reader, KroGetEnergyEvent& event) {
    if (KroReadReplyResult(KroReplyParser::OnGetEnergyRes, reader, event) != 0) return;
    event.rewards.clear();
    // Zero amounts make no reward entry, though the event's own field still holds the 0. Energy
    // 50, diamonds 0 and gold 1000 give two entries.
    auto add = [&event](uint32_t kind, uint32_t amount) {
        if (amount == 0) return;
        KroMailAttachment a;
        a.kind = kind;
        a.count = amount;
        event.rewards.push_back(a);
    };
    event.energyAmount = reader.ReadU32();
    add(KroPlayerItemTypeEnergy, event.energyAmount);
    event.diamondAmount = reader.ReadU32();
    add(KroPlayerItemTypeDiamond, event.diamondAmount);
    event.goldAmount = reader.ReadU32();
    add(KroPlayerItemTypeGold, event.goldAmount);
    // The listed attachments follow the three amounts on the wire, so they must be read last.
    ReadAttachmentEntries(reader, reader.ReadU16(), event.rewards);
}

void ReadWaresListNotify(tw::PacketReader& reader, uint32_t channelId, KroWaresListNotifyEvent& event) {
    // The id must match the server's view of the client: with the wrong layout, the ware after the
    // first would start at the wrong byte. The default channel, 1004, reads no product id.
    const bool withProductId = channelId == 1 || channelId == 2;
    event.wares.clear();
    uint32_t count = reader.ReadU16();
    event.wares.reserve(reader.Bounded(count, kWareMinBytes));
    for (uint32_t left = count; reader.Next(left);) {
        tw::Ref<KroWareInfo> ware(new KroWareInfo());
        ware->wareId = reader.ReadU32();
        ware->wareKind = reader.ReadU16();
        ware->price = reader.ReadU32();
        ware->value1 = reader.ReadU32();
        ware->value2 = reader.ReadU32();
        ware->value3 = reader.ReadU32();
        ware->flag = reader.ReadU8();
        ReadString16(reader, ware->icon);
        ReadString16(reader, ware->description);
        ware->firstMark = reader.ReadU8();
        ReadString16(reader, ware->name);
        if (withProductId) ReadString16(reader, ware->channelProductId);
        // Checked before storing, so a ware cut off midway is dropped and the complete ones before
        // it remain.
        if (reader.HasError()) break;
        event.wares.push_back(ware);
    }
    // With no result byte in this message, success is set by hand.
    event.result = 0;
}

void ReadWaresBuySuccess(tw::PacketReader& reader, KroNetworkServiceEvent::EventType type,
                         KroWaresBuySuccessNotifyEvent& event) {
    // The type selects the table row, and with it the codes for refusals. A type other than the
    // two named falls to the notify row.
    KroReplyParser parser = type == KroNetworkServiceEvent::EventTypeBuyWare ? KroReplyParser::OnBuyWareRes
                            : type == KroNetworkServiceEvent::EventTypeAppstoreRechargeFinish
                                ? KroReplyParser::OnAppstoreRechargeFinishRes
                                : KroReplyParser::OnWaresBuySuccessNotify;
    // Set before the early return, so a refused purchase also reaches listeners under the
    // requested type.
    event.type = type;
    if (KroReadReplyResult(parser, reader, event) != 0) return;
    event.value = reader.ReadU32();
    ReadString16(reader, event.orderId);
    event.amountA = reader.ReadU32();
    event.amountB = reader.ReadU32();
}

void ReadRechargeOrderIdRes(tw::PacketReader& reader, KroGetRechargeOrderIDEvent& event) {
    if (KroReadReplyResult(KroReplyParser::OnGetRechargeOrderIDRes, reader, event) != 0) return;
    ReadString16(reader, event.orderId);
}

}  // namespace Kro
}  // namespace tw
