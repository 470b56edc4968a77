/*
 * Decodes the bodies of the sign-in and mission messages into event objects. The Res readers first
 * take the reply's result through KroReadReplyResult, and on a nonzero result they return with the
 * remaining event fields untouched; the Notify readers have no such step and set the result to 0
 * themselves. List loops check the reader for an error before they append, so an entry cut short
 * is dropped while those read before it stay in the event.
 */
#include "Classes/protocol/KroMissionReplies.h"

#include "Classes/protocol/KroAttachmentReader.h"
#include "Classes/protocol/KroBattleRecords.h"
#include "Classes/protocol/KroReaderHelpers.h"
#include "Classes/protocol/KroReplyResult.h"

namespace tw {
namespace Kro {

namespace {

// A reward list: u8 n, then n entries.
void ReadRewards(tw::PacketReader& reader, std::vector<KroMailAttachment>& out) {
    ReadRewardList(reader, out);
}

// Splits a decimal year-month number: 202405 / 100 gives year 2024, and 202405 % 100 gives month
// 5. It is a template because the two sign-in events that use it are unrelated types with the same
// three fields.
template <class E>
void ReadCalendarMonth(tw::PacketReader& reader, E& event) {
    uint32_t v = reader.ReadU32();
    event.year = static_cast<uint16_t>(v / 100);
    event.month = static_cast<uint8_t>(v % 100);
    event.signedCount = reader.ReadU8();
}

}  // namespace

void ReadSignInInfoRes(tw::PacketReader& reader, KroGetSignInInfoList& event) {
    if (KroReadReplyResult(KroReplyParser::OnGetSignInInfoRes, reader, event) != 0) return;
    ReadCalendarMonth(reader, event);
    for (uint32_t left = reader.ReadU8(); reader.Next(left);) {
        tw::Ref<KroGetSignInInfoOneDay> day(new KroGetSignInInfoOneDay());
        // This field takes two bytes in the body, though one is kept; reading a single byte would
        // shift the fields after it.
        day->vipLevel = static_cast<uint8_t>(reader.ReadU16());
        day->dayState = reader.ReadU8();
        day->dayFlag = reader.ReadU8();
        ReadRewards(reader, day->rewards);
        if (reader.HasError()) break;
        event.days.push_back(day);
    }
}

void ReadSignInNotify(tw::PacketReader& reader, KroSignInEvent& event) {
    ReadCalendarMonth(reader, event);
    ReadRewards(reader, event.rewards);
    event.result = 0;
}

void ReadSignInAwardRes(tw::PacketReader& reader, KroSignInAwardEvent& event) {
    if (KroReadReplyResult(KroReplyParser::OnSignInAward, reader, event) != 0) return;
    event.awardValue1 = reader.ReadU8();
    event.dayState = reader.ReadU8();
    event.dayFlag = reader.ReadU8();
    ReadRewards(reader, event.rewards);
}

void ReadMissionListRes(tw::PacketReader& reader, KroGetMissionList& event) {
    if (KroReadReplyResult(KroReplyParser::OnGetMissionListRes, reader, event) != 0) return;
    event.listKind = reader.ReadU8();
    uint32_t count = reader.ReadU16();
    // The fewest bytes an entry can take, in reading order, with two bytes for each empty string
    // and one for an empty reward list: 27 in all. Adding a field to the loop means adding its
    // size here.
    constexpr uint32_t kMissionMinBytes = 4 + 1 + 1 + 2 + 2 + 2 + 2 + 4 + 4 + 4 + 1;
    event.missions.reserve(reader.Bounded(count, kMissionMinBytes));
    for (uint32_t left = count; reader.Next(left);) {
        tw::Ref<KroMissionDetail> m(new KroMissionDetail());
        m->id = reader.ReadU32();
        m->kind = reader.ReadU8();
        m->icon = reader.ReadU8();
        m->showMode = reader.ReadU16();
        ReadString16(reader, m->title);
        ReadString16(reader, m->content);
        m->value1 = reader.ReadU16();
        m->value2 = reader.ReadU32();
        m->target = reader.ReadU32();
        m->progress = reader.ReadU32();
        ReadRewards(reader, m->rewards);
        // Worked out here, not sent: progress 5 of target 5 is done, 4 of 5 is not, and a target
        // of 0 is done at once.
        m->done = m->target <= m->progress;
        if (reader.HasError()) break;
        event.missions.push_back(m);
    }
}

void ReadMissionDetailRes(tw::PacketReader& reader, KroGetMissionDetail& event) {
    KroReadReplyResult(KroReplyParser::OnGetMissionDetailRes, reader, event);
}

void ReadMissionCompleteNotify(tw::PacketReader& reader, KroMissionCompleteEvent& event) {
    uint32_t count = reader.ReadU16();
    // An entry is one byte of kind and four of id, so the reservation is bounded by 5 bytes
    // apiece.
    event.missions.reserve(reader.Bounded(count, 1 + 4));
    for (uint32_t left = count; reader.Next(left);) {
        tw::Ref<KroMissionInfo> m(new KroMissionInfo());
        m->missionKind = reader.ReadU8();
        m->missionId = reader.ReadU32();
        if (reader.HasError()) break;
        event.missions.push_back(m);
    }
    event.result = 0;
}

void ReadMissionReceiveRewardRes(tw::PacketReader& reader, KroMissionReceiveRewardEvent& event) {
    if (KroReadReplyResult(KroReplyParser::OnGetMissionReceiveRewardRes, reader, event) != 0) return;
    event.missionId = reader.ReadU32();
    ReadString16(reader, event.text);
    ReadRewards(reader, event.rewards);
}

}  // namespace Kro
}  // namespace tw
