#pragma once

#include <cstdint>

#include "Classes/protocol/KroMailInfo.h"
#include "Classes/protocol/KroNetworkServiceEvent.h"
#include "Classes/protocol/KroPlayerInfo.h"
#include "framework/net/PacketReader.h"

namespace tw {
namespace Kro {

// A pushed chat message; its text is the event's message.
class KroRecvChatNotify : public KroEventT<KroNetworkServiceEvent::EventTypeRecvChat> {
  public:
    uint64_t time = 0;     // milliseconds
    uint32_t channel = 0;  // 0 world, 1 guild, 2 private, 3 contact
    uint32_t senderId = 0;
    tw::String senderName;
    uint8_t subType = 0;  // 1 and 2 mark a shared replay
    uint64_t refId = 0;   // replay or red-bonus id
    uint32_t senderHeadId = 0;
    uint16_t senderLevel = 0;
};

class KroNewMailNotify : public KroEventT<KroNetworkServiceEvent::EventTypeNewMail> {
  public:
    uint32_t value = 0;
};

class KroReadMailEvent : public KroEventT<KroNetworkServiceEvent::EventTypeReadMail> {
  public:
    tw::Ref<KroMailDetail> mail;
};

// Body readers of the chat, mail and notice messages. Each reads the body after the message header
// into the event it is given (and the cache); the caller raises the event.

void ReadChatNotify(tw::PacketReader& reader, KroRecvChatNotify& event);

// CHAT_RES for a chat command of `chatRange`. False: the range has none of the three chat events,
// nothing is raised. On success the free chat count goes to `*freeCount` (the command's field, set to
// 0 first; may be null) and to the cache.
bool ReadChatRes(tw::PacketReader& reader, uint32_t chatRange, uint32_t* freeCount, KroPlayerInfo& cache,
                 KroNetworkServiceEvent& event);

void ReadNewMailNotify(tw::PacketReader& reader, KroNewMailNotify& event);

// One page of GET_MAIL_LIST_RES merged into the cache's mails. True: the listing is complete (last
// page, a refusal, a page that does not continue the cached list, a damaged page) and `event` is to be
// raised; false: more pages follow and nothing is raised.
bool ReadMailListPage(tw::PacketReader& reader, KroPlayerInfo& cache, KroNetworkServiceEvent& event);

void ReadReadMailRes(tw::PacketReader& reader, KroReadMailEvent& event);

// MAIL_ACTION_RES for a mail command of `action`. False: the action has no event.
bool ReadMailActionRes(tw::PacketReader& reader, uint32_t action, KroNetworkServiceEvent& event);

// ROLL_NOTIC_NOTIFY: texts appended to the cache's notices; no event.
void ReadRollNoticeNotify(tw::PacketReader& reader, KroPlayerInfo& cache);

}  // namespace Kro
}  // namespace tw
