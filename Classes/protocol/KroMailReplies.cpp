/*
 * Decodes chat, mail and notice messages into events and the player cache. Replies start with a
 * result that is taken before anything else, while pushed messages begin directly with their
 * fields. Where one reply serves several commands, the caller passes the command's range or action
 * and a table picks the event type. The bool readers tell the caller whether the event is to be
 * raised. The mail list arrives in pages that are merged into the cache until the last one or a
 * failure ends it.
 */
#include "Classes/protocol/KroMailReplies.h"

#include "Classes/protocol/KroAttachmentReader.h"
#include "Classes/protocol/KroPagedList.h"
#include "Classes/protocol/KroReaderHelpers.h"
#include "Classes/protocol/KroReplyResult.h"

namespace tw {
namespace Kro {

namespace {

// The smallest mail summary, 22 bytes: id 4, time 4 + 4, then 2 each for title, type, state,
// sender and icon, with both strings empty. Keep it in step with the reads in ReadMailListPage.
constexpr uint32_t kMailSummaryMinBytes = 4 + 4 + 4 + 2 + 2 + 2 + 2 + 2;

}  // namespace

void ReadChatNotify(tw::PacketReader& reader, KroRecvChatNotify& event) {
    event.channel = reader.ReadU8();
    event.time = reader.ReadU64();
    event.senderId = reader.ReadU32();
    ReadString16(reader, event.senderName);
    ReadString16(reader, event.message);
    event.subType = reader.ReadU8();
    event.refId = reader.ReadU64();
    event.senderHeadId = reader.ReadU32();
    event.senderLevel = reader.ReadU16();
    // A push has no result on the wire, so success is set by hand.
    event.result = 0;
}

bool ReadChatRes(tw::PacketReader& reader, uint32_t chatRange, uint32_t* freeCount, KroPlayerInfo& cache,
                 KroNetworkServiceEvent& event) {
    static const KroNetworkServiceEvent::EventType kTypes[] = {KroNetworkServiceEvent::EventTypeChatRange0,
                                                               KroNetworkServiceEvent::EventTypeChatRange1,
                                                               KroNetworkServiceEvent::EventTypeChatRange2};
    if (freeCount) *freeCount = 0;
    // Read before the range is checked, so the result is consumed even when the function returns
    // false.
    uint8_t resultByte = KroReadReplyResult(KroReplyParser::OnChatRes, reader, event);
    // The table has three entries, so ranges 0 to 2 pass and 3 or more has no event. The check
    // also keeps the index below inside the table.
    if (chatRange >= sizeof(kTypes) / sizeof(kTypes[0])) return false;
    event.type = kTypes[chatRange];
    // The count is read only on success. After a refusal *freeCount is 0 while the cache keeps its
    // earlier count.
    if (resultByte == 0) {
        uint32_t count = reader.ReadU32();
        if (freeCount) *freeCount = count;
        cache.chatFreeCount = count;
    }
    return true;
}

void ReadNewMailNotify(tw::PacketReader& reader, KroNewMailNotify& event) { event.value = reader.ReadU32(); }

bool ReadMailListPage(tw::PacketReader& reader, KroPlayerInfo& cache, KroNetworkServiceEvent& event) {
    // Set before the result is read, so a refusal is raised under the right type as well.
    event.type = KroNetworkServiceEvent::EventTypeGetMailList;
    if (KroReadReplyResult(KroReplyParser::OnGetMailListRes, reader, event) != 0) return true;
    // Stored for each page that is accepted by its result, before the merge shows whether the page
    // fits the cached list.
    cache.mailListVersion = reader.ReadU32();
    uint32_t total = reader.ReadU32();
    uint32_t offset = reader.ReadU32();
    uint32_t count = reader.ReadU32();
    // The lambda reads one summary in wire order, where the sender comes after type and state. The
    // merge works directly on cache.mails, so pages already merged stay there between calls.
    KroPageOutcome outcome = KroMergePage(reader, cache.mails, total, offset, count, kMailSummaryMinBytes,
                                          [](tw::PacketReader& r) {
                                              tw::Ref<KroMailInfo> mail(new KroMailInfo());
                                              mail->mailId = r.ReadU32();
                                              mail->time = r.ReadU64();
                                              ReadString16(r, mail->title);
                                              mail->mailType = r.ReadU16();
                                              mail->state = r.ReadU16();
                                              ReadString16(r, mail->sender);
                                              mail->icon = r.ReadU16();
                                              return mail;
                                          });
    // Leaves the event's result alone, since the caller does not raise it until a later page ends
    // the listing.
    if (outcome == KroPageOutcome::More) return false;
    event.result = KroPageResult(outcome);
    return true;
}

// Builds a separate detail object and attaches it to the event only; the cached mail list is not
// touched. The reply has no sender or icon, so those inherited fields keep their defaults. After a
// refusal event.mail stays null.
void ReadReadMailRes(tw::PacketReader& reader, KroReadMailEvent& event) {
    if (KroReadReplyResult(KroReplyParser::OnReadMailRes, reader, event) != 0) return;
    tw::Ref<KroMailDetail> mail(new KroMailDetail());
    mail->mailId = reader.ReadU32();
    mail->refValue = reader.ReadU64();
    mail->time = reader.ReadU64();
    ReadString16(reader, mail->title);
    mail->mailType = reader.ReadU16();
    mail->state = reader.ReadU16();
    ReadString16(reader, mail->content);
    // The u16 count comes directly before the entries, and the three amounts follow the last one,
    // so the attachments must be consumed completely first.
    ReadAttachmentEntries(reader, reader.ReadU16(), mail->attachments);
    mail->amount1 = reader.ReadU32();
    mail->amount2 = reader.ReadU32();
    mail->amount3 = reader.ReadU32();
    event.mail = mail;
}

// Has no payload beyond the result. It is read even for an action outside 0 to 2, but then the
// type is left unchanged and false is returned.
bool ReadMailActionRes(tw::PacketReader& reader, uint32_t action, KroNetworkServiceEvent& event) {
    static const KroNetworkServiceEvent::EventType kTypes[] = {KroNetworkServiceEvent::EventTypeMailAction0,
                                                               KroNetworkServiceEvent::EventTypeMailAction1,
                                                               KroNetworkServiceEvent::EventTypeMailAction2};
    KroReadReplyResult(KroReplyParser::OnMailActionRes, reader, event);
    if (action >= sizeof(kTypes) / sizeof(kTypes[0])) return false;
    event.type = kTypes[action];
    return true;
}

void ReadRollNoticeNotify(tw::PacketReader& reader, KroPlayerInfo& cache) {
    for (uint32_t left = reader.ReadU8(); reader.Next(left);) {
        tw::String text;
        ReadString16(reader, text);
        // A text cut off by the end of the data is dropped and ends the loop; the notices added
        // before it remain. Existing notices are never cleared here.
        if (reader.HasError()) break;
        cache.rollNotices.push_back(text);
    }
}

}  // namespace Kro
}  // namespace tw
