#pragma once

#include <cstdint>
#include <vector>

#include "Classes/protocol/KroNetworkServiceEvent.h"
#include "Classes/protocol/KroPlayerInfo.h"
#include "Classes/protocol/KroPlayerItem.h"
#include "framework/core/Object.h"
#include "framework/core/Ref.h"
#include "framework/core/StringT.h"
#include "framework/net/PacketReader.h"

namespace tw {
namespace Kro {

struct ReplyMessage {
    uint32_t serial = 0;
    tw::String text;
    uint64_t time = 0;  // milliseconds
};

// One message of the player to customer service.
struct FeedbackMessage {
    uint8_t feedbackType = 0;
    uint32_t serial = 0;
    tw::String text;
    uint64_t time = 0;        // milliseconds
    uint16_t replyCount = 0;  // as sent
    std::vector<ReplyMessage> replies;
};

// One recharge ware.
class KroWareInfo : public tw::BaseRefObject {
  public:
    uint32_t wareId = 0;
    uint16_t wareKind = 0;
    uint32_t price = 0;  // hundredths of the currency unit
    uint32_t value1 = 0;
    uint32_t value2 = 0;
    uint32_t value3 = 0;
    uint8_t flag = 0;
    tw::String name;
    tw::String icon;
    tw::String description;
    tw::String channelProductId;  // sent for channels 1 and 2 only
    uint8_t firstMark = 0;
};

class KroFeedbackEvent : public KroEventT<KroNetworkServiceEvent::EventTypeFeedback> {
  public:
    explicit KroFeedbackEvent(uint8_t byte = 0) : resultByte(byte) {}
    uint8_t resultByte;
};

class KroGetFeedbackList : public KroEventT<KroNetworkServiceEvent::EventTypeGetFeedbackList> {
  public:
    uint8_t resultByte = 0;
    uint16_t pageStart = 0;
    uint16_t messageCount = 0;
    std::vector<FeedbackMessage> messages;
};

class KroBuyEnergyEvent : public KroEventT<KroNetworkServiceEvent::EventTypeBuyEnergy> {
  public:
    uint8_t resultByte = 0;
};

class KroBuySkillPointEvent : public KroEventT<KroNetworkServiceEvent::EventTypeBuySkillPoint> {
  public:
    uint8_t resultByte = 0;
};

class KroGetEnergyEvent : public KroEventT<KroNetworkServiceEvent::EventTypeGetEnergy> {
  public:
    uint32_t goldAmount = 0;
    uint32_t diamondAmount = 0;
    uint32_t energyAmount = 0;
    std::vector<KroMailAttachment> rewards;
};

class KroWaresListNotifyEvent : public KroEventT<KroNetworkServiceEvent::EventTypeWaresListNotify> {
  public:
    std::vector<tw::Ref<KroWareInfo>> wares;
};

class KroGetRechargeOrderIDEvent : public KroEventT<KroNetworkServiceEvent::EventTypeGetRechargeOrderID> {
  public:
    tw::String orderId;
};

// Raised with 138 and, its type overwritten, with 136 (ware bought) and 135 (store recharge done).
class KroWaresBuySuccessNotifyEvent : public KroEventT<KroNetworkServiceEvent::EventTypeWaresBuySuccess> {
  public:
    uint32_t value = 0;
    tw::String orderId;
    uint32_t amountA = 0;
    uint32_t amountB = 0;
};

// The distribution channel's id, which decides the wares layout. The channel service owns it; until
// it installs its hook the one concrete channel's id applies.
constexpr uint32_t kKroDefaultChannelId = 1004;
using KroChannelIdHook = uint32_t (*)();
void KroSetChannelIdHook(KroChannelIdHook hook);  // null: back to the default
uint32_t KroCurrentChannelId();

void ReadFeedbackNotify(tw::PacketReader& reader, KroFeedbackEvent& event);
void ReadFeedbackListNotify(tw::PacketReader& reader, KroGetFeedbackList& event);
void ReadBuyEnergyRes(tw::PacketReader& reader, KroPlayerInfo& cache, KroBuyEnergyEvent& event);
void ReadBuySkillPointRes(tw::PacketReader& reader, KroPlayerInfo& cache, KroBuySkillPointEvent& event);
void ReadGetEnergyRes(tw::PacketReader& reader, KroGetEnergyEvent& event);
// WARES_LIST_NOTIFY for a client of `channelId` (channels 1 and 2 send a product id per ware).
void ReadWaresListNotify(tw::PacketReader& reader, uint32_t channelId, KroWaresListNotifyEvent& event);
// The three purchase messages share one body; `type` is 136, 138 or 135.
void ReadWaresBuySuccess(tw::PacketReader& reader, KroNetworkServiceEvent::EventType type,
                         KroWaresBuySuccessNotifyEvent& event);
void ReadRechargeOrderIdRes(tw::PacketReader& reader, KroGetRechargeOrderIDEvent& event);

}  // namespace Kro
}  // namespace tw
