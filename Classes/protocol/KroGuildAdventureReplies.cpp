/*
 * Turns guild messages into event objects, reading fields in wire order. A reply function first
 * has the shared helper read the result and returns on a non-zero one, so the body is parsed for
 * successful replies alone; the pushed notice has no such step. Lists are a count followed by
 * entries, read through ReadRecords for records held by Ref or ReadValues for plain ones, and both
 * are given the smallest size an entry can have.
 */
#include "Classes/protocol/KroGuildAdventureReplies.h"

#include "Classes/protocol/KroReaderHelpers.h"
#include "Classes/protocol/KroReplyResult.h"
#include "framework/core/Time.h"

namespace tw {
namespace Kro {

namespace {

// The same for value records; each entry starts from a fresh value.
template <class T, class Read>
void ReadValues(tw::PacketReader& reader, uint32_t count, uint32_t minBytes, std::vector<T>& out, Read read) {
    // Reserves through Bounded, which gets the smallest entry size, and not by the raw count,
    // since that number comes straight from the packet.
    out.reserve(out.size() + reader.Bounded(count, minBytes));
    for (uint32_t left = count; reader.Next(left);) {
        T value;
        read(value);
        // Checked before the push, so an entry cut off half-way is dropped while the complete ones
        // before it stay.
        if (reader.HasError()) break;
        out.push_back(value);
    }
}

// Smallest wire sizes of the entries (strings empty, runs empty).
constexpr uint32_t kChapterBytes = 4 + 1 + 1;
// 27 bytes with an empty name, whose 2 is the length prefix. A field added to the matching reader
// has to be added here as well.
constexpr uint32_t kPveTopBytes = 4 + 4 + 2 + 4 + 4 + 8 + 1;
// The fields up to figure3 make 26; the last two bytes belong to an empty fighter list.
constexpr uint32_t kHurtEntryBytes = 4 + 2 + 4 + 2 + 4 + 2 + 4 + 4 + 1 + 1;
// The closing 2 is the item count; the items have their own minimum of 18 bytes each.
constexpr uint32_t kAuctionGroupBytes = 1 + 4 + 1 + 1 + 1 + 8 + 2;
constexpr uint32_t kAuctionItemBytes = 4 + 1 + 4 + 4 + 4 + 1;
constexpr uint32_t kAuctionRecordBytes = 2 + 1 + 4 + 4 + 1 + 4 + 8;
constexpr uint32_t kToplistGuildBytes = 4 + 4 + 2 + 2 + 2 + 2 + 2 + 4 + 4;
constexpr uint32_t kBonuserBytes = 2 + 4 + 4 + 1;

}  // namespace

void ReadHurtListEntry(tw::PacketReader& reader, KroPvpPlayerInfo& p) {
    p.playerId = reader.ReadU32();
    ReadString16(reader, p.name);
    p.head = reader.ReadU32();
    p.level = reader.ReadU16();
    p.figure1 = reader.ReadU32();
    ReadString16(reader, p.guildName);
    p.figure2 = reader.ReadU32();
    p.figure3 = reader.ReadU32();
    ReadFighterList(reader, p.team, KroFighterForm::Inline);
}

void ReadHurtList(tw::PacketReader& reader, std::vector<tw::Ref<KroPvpPlayerInfo>>& out) {
    uint32_t count = reader.ReadU8();
    ReadRecords(reader, count, kHurtEntryBytes, out,
                [&reader](KroPvpPlayerInfo& p) { ReadHurtListEntry(reader, p); });
}

void ReadGuildPveInfoNotify(tw::PacketReader& reader, KroGuildPveInfoNotify& event) {
    // This message carries no result to read, so the event gets 0, the value a successful reply
    // has.
    event.result = 0;
    event.fightCount = reader.ReadU8();
    event.timeLeftMs = reader.ReadU64();
    event.fightCost = reader.ReadU32();
    event.param = reader.ReadU8();
    uint32_t count = reader.ReadU8();
    ReadRecords(reader, count, kChapterBytes, event.chapters, [&reader](KroGuildChapter& c) {
        c.chapterId = reader.ReadU32();
        c.progress = reader.ReadU8();
        c.state = reader.ReadU8();
    });
}

void ReadGuildChapterTopListRes(tw::PacketReader& reader, KroGuildChapterTopListEvent& event) {
    if (KroReadReplyResult(KroReplyParser::OnGuildChapterTopListRes, reader, event) != 0) return;
    event.header = reader.ReadU8();
    uint32_t count = reader.ReadU16();
    ReadRecords(reader, count, kPveTopBytes, event.guilds, [&reader](KroGuildPveTopInfo& g) {
        g.guildId = reader.ReadU32();
        g.iconId = reader.ReadU32();
        ReadString16(reader, g.guildName);
        g.guildLevel = reader.ReadU32();
        g.value = reader.ReadU32();
        g.clearTime = reader.ReadU64();
        g.progressPercent = reader.ReadU8();
    });
}

void ReadGuildChapterHurtTopListRes(tw::PacketReader& reader, KroGuildChapterHurtTopListEvent& event) {
    if (KroReadReplyResult(KroReplyParser::OnGuildChapterHurtTopListRes, reader, event) != 0) return;
    event.hurtType = reader.ReadU8();
    ReadHurtList(reader, event.players);
}

void ReadGuildAuctionInfoRes(tw::PacketReader& reader, KroGuildAuctionInfoEvent& event,
                             const KroClock& clock) {
    if (KroReadReplyResult(KroReplyParser::OnGuildAuctionInfoRes, reader, event) != 0) return;
    // Read once ahead of the list, so all groups count down from the same moment.
    uint64_t now = Now(clock);
    uint32_t count = reader.ReadU16();
    ReadRecords(reader, count, kAuctionGroupBytes, event.groups, [&reader, now](KroAuctionInfo& g) {
        g.section = reader.ReadU8();
        g.param = reader.ReadU32();
        g.flagA = reader.ReadU8();
        g.flagB = reader.ReadU8();
        g.mode = reader.ReadU8();
        g.timeLeftMs = reader.ReadU64();
        // The time left is relative, so it needs this base: 5000 ms left at base 100000 runs out
        // at 105000.
        g.countdownBaseMs = now;
        uint32_t items = reader.ReadU16();
        // The items sit inside the group, so they have to be used up before the next group's
        // section byte can be read.
        ReadValues(reader, items, kAuctionItemBytes, g.items, [&reader](KroAuctionItem& it) {
            it.lotId = reader.ReadU32();
            it.kind = reader.ReadU8();
            it.id = reader.ReadU32();
            it.count = reader.ReadU32();
            it.price = reader.ReadU32();
            it.state = reader.ReadU8();
        });
    });
}

void ReadGuildAuctionRecordsRes(tw::PacketReader& reader, KroGuildAuctionRecordsEvent& event) {
    // Comes before the result test, so a failed reply leaves an empty list and not the old one.
    // ReadValues appends, so without this a reused event would keep its earlier records in front
    // of the new ones.
    event.records.clear();
    if (KroReadReplyResult(KroReplyParser::OnGuildAuctionRecordsRes, reader, event) != 0) return;
    uint32_t count = reader.ReadU16();
    // Uses the lot type for history entries: lotId and state aren't in this layout and keep their
    // initial values, while playerName, recordType and time are filled.
    ReadValues(reader, count, kAuctionRecordBytes, event.records, [&reader](KroAuctionItem& it) {
        ReadString16(reader, it.playerName);
        it.kind = reader.ReadU8();
        it.id = reader.ReadU32();
        it.count = reader.ReadU32();
        it.recordType = reader.ReadU8();
        it.price = reader.ReadU32();
        it.time = reader.ReadU64();
    });
}

void ReadGuildToplistRes(tw::PacketReader& reader, KroGuildToplistEvent& event) {
    if (KroReadReplyResult(KroReplyParser::OnGuildToplistRes, reader, event) != 0) return;
    event.topType = reader.ReadU8();
    event.listTime = reader.ReadU64();
    uint32_t count = reader.ReadU8();
    ReadRecords(reader, count, kToplistGuildBytes, event.guilds, [&reader](KroGuildInfo& g) {
        g.guildId = reader.ReadU32();
        g.iconId = reader.ReadU32();
        ReadString16(reader, g.name);
        g.level = reader.ReadU16();
        g.memberCount = reader.ReadU16();
        g.memberLimit = reader.ReadU16();
        ReadString16(reader, g.notice);
        g.param = reader.ReadU32();
        g.activity = reader.ReadU32();
    });
}

void ReadOpenRedBonusRes(tw::PacketReader& reader, KroGuildOpenRedBonusEvent& event) {
    if (KroReadReplyResult(KroReplyParser::OnOpenRedBonus, reader, event) != 0) return;
    // Built aside and given to the event last, so a reply with a failed result puts no new record
    // in event.info.
    tw::Ref<KroRedBonusInfo> info(new KroRedBonusInfo());
    info->param = reader.ReadU32();
    ReadString16(reader, info->senderName);
    info->bonusKind = reader.ReadU16();
    info->totalAmount = reader.ReadU32();
    info->state = reader.ReadU8();
    info->amount = reader.ReadU32();
    info->openedCount = reader.ReadU16();
    uint32_t count = reader.ReadU16();
    ReadValues(reader, count, kBonuserBytes, info->bonusers, [&reader](KroBonuserInfo& b) {
        ReadString16(reader, b.name);
        b.amount = reader.ReadU32();
        b.param = reader.ReadU32();
        b.flag = reader.ReadU8();
    });
    event.info = info;
}

}  // namespace Kro
}  // namespace tw
