/*
 * Turns the bodies of guild replies into event objects. Each reader takes the reply's result first
 * and stops when it is not 0, which leaves the payload fields at their defaults. Otherwise it
 * consumes the fields strictly in wire order, so a read that is moved, dropped or resized shifts
 * everything after it. Repeated entries go through ReadRecords with a smallest entry size, or
 * through a counted loop. The join, create and task list readers also write to the player cache;
 * the others fill only their event.
 */
#include "Classes/protocol/KroGuildReplies.h"

#include "Classes/protocol/KroBattleRecords.h"
#include "Classes/protocol/KroReaderHelpers.h"
#include "Classes/protocol/KroReplyResult.h"
#include "framework/core/Time.h"

namespace tw {
namespace Kro {

namespace {}  // namespace

// A successful reply can still carry guild id 0. The event then reports 0, but the cached id is
// kept: a cache holding 7 stays at 7.
void ReadGuildJoinRes(tw::PacketReader& reader, KroPlayerInfo& cache, KroGuildJoinEvent& event) {
    if (KroReadReplyResult(KroReplyParser::OnGuildJoinRes, reader, event) != 0) return;
    event.guildId = reader.ReadU32();
    if (event.guildId != 0) cache.guildId = event.guildId;
}

void ReadGuildCreateRes(tw::PacketReader& reader, KroPlayerInfo& cache, KroGuildCreateEvent& event) {
    if (KroReadReplyResult(KroReplyParser::OnGuildCreateRes, reader, event) != 0) return;
    event.guildId = reader.ReadU32();
    // Unlike the join reader, this copies the id without testing it, so a 0 would replace the
    // cached one.
    cache.guildId = event.guildId;
}

void ReadGuildListRes(tw::PacketReader& reader, KroGuildListEvent& event) {
    if (KroReadReplyResult(KroReplyParser::OnGuildListRes, reader, event) != 0) return;
    event.number1 = reader.ReadU16();
    event.number2 = reader.ReadU16();
    event.guildCount = reader.ReadU16();
    // The sum is the smallest entry, 25 bytes: the fixed fields plus 2 bytes for each of the two
    // strings when empty. It has to follow the reads below when a field is added or resized.
    ReadRecords(reader, event.guildCount, 4 + 4 + 2 + 2 * 4 + 2 + 1 + 4, event.guilds,
                [&reader](KroGuildInfo& g) {
                    g.guildId = reader.ReadU32();
                    g.iconId = reader.ReadU32();
                    ReadString16(reader, g.name);
                    g.level = reader.ReadU16();
                    g.extra = reader.ReadU16();
                    g.memberCount = reader.ReadU16();
                    g.memberLimit = reader.ReadU16();
                    ReadString16(reader, g.notice);
                    g.joinState = reader.ReadU8();
                    g.param = reader.ReadU32();
                });
}

// The detail is filled first and attached last, so event.detail stays null after a refusal. This
// reply does not carry the inherited joinState, param and activity, which stay 0.
void ReadGuildInfoRes(tw::PacketReader& reader, KroGuildInfoEvent& event, const KroClock& clock) {
    if (KroReadReplyResult(KroReplyParser::OnGuildInfoRes, reader, event) != 0) return;
    tw::Ref<KroGuildDetail> d(new KroGuildDetail());
    d->myRole = reader.ReadU16();
    d->extra = reader.ReadU16();
    d->guildId = reader.ReadU32();
    d->iconId = reader.ReadU32();
    ReadString16(reader, d->name);
    d->level = reader.ReadU16();
    d->memberCount = reader.ReadU16();
    d->memberLimit = reader.ReadU16();
    d->exp = reader.ReadU32();
    d->expMax = reader.ReadU32();
    ReadString16(reader, d->notice);
    // A further string sits between the notice and the tribute counters. Its text is not kept, but
    // it must be read or the counters would be taken from its bytes.
    tw::String dropped;
    ReadString16(reader, dropped);
    // Both counters are 2 bytes on the wire and only the low byte is kept, so 260 would become 4.
    d->tributeUsed = static_cast<uint8_t>(reader.ReadU16());
    d->tributeTotal = static_cast<uint8_t>(reader.ReadU16());
    // The smallest tribute is 11 bytes: three u16, one u32 and 1 byte for an empty reward list.
    ReadRecords(reader, reader.ReadU16(), 2 + 2 + 2 + 4 + 1, d->tributes, [&reader](KroGuildTributes& t) {
        t.tributeId = reader.ReadU16();
        t.param = reader.ReadU16();
        t.price = reader.ReadU16();
        t.points = reader.ReadU32();
        ReadRewardList(reader, t.rewards);
    });
    d->countdownMs = reader.ReadU64();
    // Stamped right after the remaining time is read, so the two values belong together.
    d->countdownBaseMs = Now(clock);
    d->param2 = reader.ReadU32();
    d->mark = reader.ReadU8();
    event.detail = d;
}

void ReadGuildTributeRes(tw::PacketReader& reader, KroGuildTributeEvent& event) {
    if (KroReadReplyResult(KroReplyParser::OnGuildTributeRes, reader, event) != 0) return;
    event.tributeUsed = static_cast<uint8_t>(reader.ReadU16());
    event.tributeTotal = static_cast<uint8_t>(reader.ReadU16());
    ReadRewardList(reader, event.rewards);
}

void ReadGuildTaskListRes(tw::PacketReader& reader, KroPlayerInfo& cache, KroGuildTaskListEvent& event,
                          const KroClock& clock) {
    if (KroReadReplyResult(KroReplyParser::OnGuildTaskListRes, reader, event) != 0) return;
    // Cleared only once the result is 0: a refusal keeps the previous ids, while a success with a
    // count of 0 empties the list.
    cache.guildTaskCharacters.clear();
    for (uint32_t left = reader.ReadU8(); reader.Next(left);) {
        uint32_t id = reader.ReadU32();
        // An id cut off by the end of the data is not stored.
        if (!reader.HasError()) cache.guildTaskCharacters.push_back(id);
    }
    // The smallest task is 63 bytes, summed in the order of the reads below. The closing 2 + 1 + 4
    // covers an empty description, the hero id count and four empty reward lists.
    constexpr uint32_t kTaskMinBytes = 4 + 3 + 2 + 8 + 4 + 8 + 8 + 4 + 2 + 4 + 1 + 8 + 2 + 1 + 4;
    ReadRecords(reader, reader.ReadU8(), kTaskMinBytes, event.tasks, [&reader, &clock](KroGuildTask& t) {
        t.taskId = reader.ReadU32();
        t.state = reader.ReadU8();
        t.grade = reader.ReadU8();
        t.taskType = reader.ReadU8();
        ReadString16(reader, t.title);
        t.duration = reader.ReadU64();
        t.param1 = reader.ReadU32();
        t.timeLeftMs = reader.ReadU64();
        // Each task gets its own stamp, taken next to its timeLeftMs.
        t.countdownBaseMs = Now(clock);
        t.totalTimeMs = reader.ReadU64();
        t.param3 = reader.ReadU32();
        t.heroCountA = reader.ReadU8();
        t.heroCountB = reader.ReadU8();
        t.baseChance = reader.ReadU32();
        t.param2 = reader.ReadU8();
        t.timeCutPerHero = reader.ReadU32();
        t.chancePerHero = reader.ReadU32();
        ReadString16(reader, t.description);
        for (uint32_t left = reader.ReadU8(); reader.Next(left);) {
            uint32_t id = reader.ReadU32();
            if (!reader.HasError()) t.bonusHeroIds.push_back(id);
        }
        // Four reward lists follow one another with nothing on the wire to tell them apart, so
        // only their order decides which one is which.
        ReadRewardList(reader, t.rewards);
        ReadRewardList(reader, t.boxRewards1);
        ReadRewardList(reader, t.boxRewards2);
        ReadRewardList(reader, t.boxRewards3);
    });
}

void ReadGuildTaskActionRes(tw::PacketReader& reader, KroGuildTaskActionEvent& event) {
    if (KroReadReplyResult(KroReplyParser::OnGuildTaskActionRes, reader, event) != 0) return;
    event.actionResult = reader.ReadU8();
    ReadRewardList(reader, event.rewards);
    ReadRewardList(reader, event.extraRewards);
}

void ReadGuildMemberListRes(tw::PacketReader& reader, KroGuildMemberListEvent& event) {
    if (KroReadReplyResult(KroReplyParser::OnGuildMemberListRes, reader, event) != 0) return;
    // Two u32 come before the count; they are skipped to reach it.
    reader.ReadU32();
    reader.ReadU32();
    // The count is sent as a u32 but only its low byte counts: 306 (0x132) gives 50 entries.
    uint32_t count = reader.ReadU32() & 0xFFu;
    ReadRecords(reader, count, 4 + 2 + 4 * 5 + 8 + 2 + 4, event.members, [&reader](KroGuildMenber& m) {
        m.playerId = reader.ReadU32();
        ReadString16(reader, m.name);
        m.headId = reader.ReadU32();
        m.level = reader.ReadU32();
        m.value1 = reader.ReadU32();
        m.contribution = reader.ReadU32();
        m.lastTime = reader.ReadU64();
        m.role = static_cast<uint8_t>(reader.ReadU16());
        m.value2 = reader.ReadU32();
    });
}

void ReadGuildRequestsListRes(tw::PacketReader& reader, KroGuildRequestsListEvent& event) {
    if (KroReadReplyResult(KroReplyParser::OnGuildRequestsListRes, reader, event) != 0) return;
    event.totalCount = reader.ReadU16();
    event.pageStart = reader.ReadU16();
    event.requestCount = reader.ReadU16();
    // Request entries share the member type but have no contribution or role on the wire, so those
    // two stay 0. The smallest entry is 30 bytes.
    ReadRecords(reader, event.requestCount, 4 + 2 + 4 * 4 + 8, event.requests, [&reader](KroGuildMenber& m) {
        m.playerId = reader.ReadU32();
        ReadString16(reader, m.name);
        m.headId = reader.ReadU32();
        m.level = reader.ReadU32();
        m.value1 = reader.ReadU32();
        m.lastTime = reader.ReadU64();
        m.value2 = reader.ReadU32();
    });
}

}  // namespace Kro
}  // namespace tw
