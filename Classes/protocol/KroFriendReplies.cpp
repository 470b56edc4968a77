/*
 * Decodes friend and roulette replies and notifies into events. A reply reader starts with
 * KroReadReplyResult and reads on only for results that carry a body; a notify has no result byte,
 * so its reader sets the result to 0 itself. ReadFriendBaseInfo handles the player record that the
 * friend list, request, search and friend-added bodies share. The two paged lists build up over
 * several calls in a list owned by the caller, and their event is ready only once the reader
 * returns true.
 */
#include "Classes/protocol/KroFriendReplies.h"

#include "Classes/data/TextTables.h"
#include "Classes/data/Tools.h"
#include "Classes/protocol/KroAttachmentReader.h"
#include "Classes/protocol/KroBattleRecords.h"
#include "Classes/protocol/KroPagedList.h"
#include "Classes/protocol/KroReaderHelpers.h"
#include "Classes/protocol/KroReplyResult.h"

namespace tw {
namespace Kro {

namespace {

// Smallest wire size of a base record, 30 bytes: each of the two texts counts as its 2-byte length
// prefix alone.
constexpr uint32_t kFriendBaseMinBytes = 4 + 2 + 4 + 2 + 8 + 4 + 2 + 4;
// 38 bytes, with an empty name (2) and an empty id list (its count byte, 1). Adding a field to the
// record means adding its size here.
constexpr uint32_t kRouletteMinBytes = 4 + 2 + 2 * 3 + 8 + 4 + 1 + 1 + 4 + 1 + 4 + 1 + 2;

}  // namespace

void ReadFriendBaseInfo(tw::PacketReader& reader, KroFriendBaseInfo& info) {
    info.playerId = reader.ReadU32();
    ReadString16(reader, info.name);
    info.head = reader.ReadU32();
    info.level = reader.ReadU16();
    info.lastOnline = reader.ReadU64();
    // The wire field is a u32 and has to be consumed whole to keep later reads aligned; only the
    // low half is kept, so 65537 becomes 1.
    info.figure16 = static_cast<uint16_t>(reader.ReadU32());
    ReadString16(reader, info.guildName);
    info.power = reader.ReadU32();
}

void ReadFriendInfo(tw::PacketReader& reader, KroFriendInfo& info) {
    ReadFriendBaseInfo(reader, info);
    info.boxFlag = reader.ReadU8();
    // Exactly 1 means true; a value such as 2 reads as false.
    info.vsFlag = reader.ReadU8() == 1;
}

bool ReadFriendListPage(tw::PacketReader& reader, KroFriendList& list, KroGetFriendListEvent& event) {
    // Set before the result is known, so a refusal also hands out the list as it stands.
    event.friends = &list;
    uint8_t resultByte = KroReadReplyResult(KroReplyParser::OnGetFriendListRes, reader, event);
    // Result 1 is a refusal that still carries the flag byte; other non-zero results end without
    // it.
    if (resultByte == 1) event.listFlag = reader.ReadU8();
    if (resultByte != 0) return true;
    event.listValue = reader.ReadU32();
    uint32_t total = reader.ReadU16();
    uint32_t offset = reader.ReadU16();
    uint32_t count = reader.ReadU16();
    event.listFlag = reader.ReadU8();
    // A friend entry is the base record plus its two flag bytes, so at least 32 bytes.
    KroPageOutcome outcome =
        KroMergePage(reader, list, total, offset, count, kFriendBaseMinBytes + 2, [](tw::PacketReader& r) {
            tw::Ref<KroFriendInfo> info(new KroFriendInfo());
            ReadFriendInfo(r, *info);
            return info;
        });
    // More pages are due: the entries stay in the list for the next call and this event is not to
    // be raised.
    if (outcome == KroPageOutcome::More) return false;
    // The result byte was 0 here; the outcome of the merge replaces it, so a failure in paging can
    // reach the listener.
    event.result = KroPageResult(outcome);
    return true;
}

bool ReadFriendRequestsPage(tw::PacketReader& reader, KroFriendRequestList& list,
                            KroGetFriendRequestsEvent& event) {
    event.requests = &list;
    if (KroReadReplyResult(KroReplyParser::OnGetFriendRequestsRes, reader, event) != 0) return true;
    // Total, offset and count are u32 in this reply, unlike the u16 ones of the friend list.
    uint32_t total = reader.ReadU32();
    uint32_t offset = reader.ReadU32();
    uint32_t count = reader.ReadU32();
    KroPageOutcome outcome =
        KroMergePage(reader, list, total, offset, count, kFriendBaseMinBytes, [](tw::PacketReader& r) {
            tw::Ref<KroFriendBaseInfo> info(new KroFriendBaseInfo());
            ReadFriendBaseInfo(r, *info);
            return info;
        });
    if (outcome == KroPageOutcome::More) return false;
    event.result = KroPageResult(outcome);
    return true;
}

void ReadSearchFriendsRes(tw::PacketReader& reader, KroSearchFriendsEvent& event) {
    if (KroReadReplyResult(KroReplyParser::OnSearchFriendsRes, reader, event) != 0) return;
    event.searchValue = reader.ReadU32();
    uint32_t count = reader.ReadU16();
    event.results.reserve(reader.Bounded(count, kFriendBaseMinBytes));
    for (uint32_t left = count; reader.Next(left);) {
        tw::Ref<KroSearchFriendInfo> info(new KroSearchFriendInfo());
        ReadFriendBaseInfo(reader, *info);
        // A record cut off midway is not added; complete ones before it remain.
        if (reader.HasError()) break;
        event.results.push_back(info);
    }
}

void ReadAddFriendRes(tw::PacketReader& reader, KroNetworkServiceEvent& event) {
    KroReadReplyResult(KroReplyParser::OnAddFriendRes, reader, event);
}

void ReadDeleteFriendRes(tw::PacketReader& reader, KroNetworkServiceEvent& event) {
    KroReadReplyResult(KroReplyParser::OnDeleteFriendRes, reader, event);
}

void ReadAcceptFriendRes(tw::PacketReader& reader, uint32_t acceptKind, KroNetworkServiceEvent& event) {
    // One reply answers both commands, so the kind the caller remembered picks the type, before
    // the result is read so that refusals get it too.
    event.type = acceptKind != 0 ? KroNetworkServiceEvent::EventTypeDeclineFriend
                                 : KroNetworkServiceEvent::EventTypeAcceptFriend;
    KroReadReplyResult(KroReplyParser::OnAcceptFriendRes, reader, event);
}

void ReadAcceptFriendBonusRes(tw::PacketReader& reader, KroFriendAcceptBonusEvent& event) {
    if (KroReadReplyResult(KroReplyParser::OnAcceptFriendBonusRes, reader, event) != 0) return;
    event.rewards.clear();
    ReadRewardList(reader, event.rewards);
}

void ReadFightWithFriendRes(tw::PacketReader& reader, KroFightWithFriendEvent& event) {
    switch (KroReadReplyResult(KroReplyParser::onFightWithFriendRes, reader, event)) {
        case 0:
            event.info = new KroPvpPlayerInfo();
            ReadFightPlayer(reader, *event.info);
            break;
        case 1:
            // Assigned after KroReadReplyResult has run, so the built-in text is the one that
            // stays. The table holds GBK text, hence the conversion.
            event.message = tw::String(::Tools::GBKToUTF(::g_strFriendMessages[0]).c_str());
            break;
        case 2:
            event.message = tw::String(::Tools::GBKToUTF(::g_strFriendMessages[1]).c_str());
            break;
        case 3:
            event.message = tw::String("OUT OF FIGHTS");
            break;
        default:
            break;
    }
}

void ReadFriendAddedNotify(tw::PacketReader& reader, KroFriendAddedEvent& event) {
    event.addedValue = reader.ReadU32();
    event.info = new KroFriendBaseInfo();
    ReadFriendBaseInfo(reader, *event.info);
    event.result = 0;
}

void ReadFriendDeletedNotify(tw::PacketReader& reader, KroFriendDeletedEvent& event) {
    event.deletedId = reader.ReadU32();
    event.result = 0;
}

void ReadRouletteListRes(tw::PacketReader& reader, KroGetRouletteListEvent& event) {
    if (KroReadReplyResult(KroReplyParser::OnGetRouletteListRes, reader, event) != 0) return;
    // The count is 16 bits: the loop counter is wide enough for any of it.
    uint32_t count = reader.ReadU16();
    event.roulettes.reserve(reader.Bounded(count, kRouletteMinBytes));
    for (uint32_t left = count; reader.Next(left);) {
        KroRouletteData d;
        d.rouletteType = reader.ReadU32();
        ReadString16(reader, d.name);
        d.shortA = reader.ReadU16();
        d.shortB = reader.ReadU16();
        d.freeCount = reader.ReadU16();
        d.countdown = reader.ReadU64();
        d.altCountdown = reader.ReadU32();
        d.byteA = reader.ReadU8();
        d.byteB = reader.ReadU8();
        d.wordA = reader.ReadU32();
        d.byteC = reader.ReadU8();
        d.price = reader.ReadU32();
        // The count byte is read once, in the loop's initializer. The ids must be consumed here
        // because shortD follows them on the wire.
        for (uint32_t ids = reader.ReadU8(); reader.Next(ids);) {
            uint32_t id = reader.ReadU32();
            if (!reader.HasError()) d.ids.push_back(id);
        }
        d.shortD = reader.ReadU16();
        // Covers every read of the record at once, including a cut id list, so no partial roulette
        // is stored.
        if (reader.HasError()) break;
        event.roulettes.push_back(d);
    }
}

void ReadRouletteRes(tw::PacketReader& reader, const KroPlayerInfo& cache, KroRouletteEvent& event) {
    if (KroReadReplyResult(KroReplyParser::OnRouletteRes, reader, event) != 0) return;
    event.playType = reader.ReadU32();
    ReadString16(reader, event.playName);
    event.playShort = reader.ReadU16();
    event.playTime = reader.ReadU64();
    event.playWord = reader.ReadU32();
    event.playTail = reader.ReadU16();
    // With a fresh event this is 0, and newFlags gets one entry per reward at the same index.
    size_t first = event.rewards.size();
    ReadRewardList(reader, event.rewards);
    for (size_t i = first; i < event.rewards.size(); ++i) {
        const KroMailAttachment& a = event.rewards[i];
        // Only hero cards can count as owned. If the cache holds hero 12, a hero card with id 12
        // gets false, while another kind with id 12 gets true. The cache is not changed here, so
        // two cards of the same missing hero are both new.
        bool owned = a.kind == KroPlayerItemTypeHeroCard && cache.GetCharacter(a.id);
        event.newFlags.push_back(!owned);
    }
}

void ReadMapRouletteCountRes(tw::PacketReader& reader, KroGetMapRouletteCountEvent& event) {
    if (KroReadReplyResult(KroReplyParser::OnMapRouletteCountRes, reader, event) != 0) return;
    event.mapCount = reader.ReadU32();
}

// Fills the same event as the reply above, so listeners handle a pushed count and a requested one
// alike.
void ReadMapRouletteCountNotify(tw::PacketReader& reader, KroGetMapRouletteCountEvent& event) {
    event.mapCount = reader.ReadU32();
    event.result = 0;
}

}  // namespace Kro
}  // namespace tw
