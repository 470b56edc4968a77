/*
 * Feeds hand-built bodies to the readers of the guild adventure, ranking, auction and red bonus
 * messages and checks which event field each value reaches. The values mostly rise in steps of
 * one, so two swapped fields give a visible mismatch, and zero remaining shows that a reader
 * stopped exactly at the end. One table-driven test then covers refusals and truncated lists for
 * the six replies, whose first value is a status. The last test calls the KroNetworkService
 * handlers with a recorder attached and compares the events raised, in order.
 */
#include "Classes/protocol/KroGuildAdventureReplies.h"

#include <gtest/gtest.h>

#include <functional>

#include "Classes/protocol/KroNetworkService.h"
#include "tests/Classes/protocol/ReplyBody.h"
#include "tests/Classes/protocol/ServiceFixture.h"

namespace tw {
namespace Kro {
namespace {

using gs::BodyWriter;
using kro_test::ReaderOf;

const char* C(const tw::StringT<char>& s) { return s.c_str(); }

TEST(KroGuildAdventureReplies, AdventurePushHasNoResultByte) {
    BodyWriter b;
    // The leading 3 is the fight count. Had the reader taken a status first, the later values
    // would move by one field and this push would look like a refusal.
    b.U8(3).U64(0x0000000400000005ull).U32(6).U8(7).U8(2);
    b.U32(8).U8(9).U8(1);
    b.U32(10).U8(11).U8(12);
    tw::PacketReader r = ReaderOf(b.bytes());
    KroGuildPveInfoNotify e;
    ReadGuildPveInfoNotify(r, e);
    EXPECT_FALSE(r.HasError());
    EXPECT_EQ(0u, r.Remaining());
    EXPECT_EQ(0, e.result);
    EXPECT_EQ(3u, e.fightCount);
    EXPECT_EQ(0x0000000400000005ull, e.timeLeftMs);
    EXPECT_EQ(6u, e.fightCost);
    EXPECT_EQ(7u, e.param);
    ASSERT_EQ(2u, e.chapters.size());
    EXPECT_EQ(8u, e.chapters[0]->chapterId);
    EXPECT_EQ(9u, e.chapters[0]->progress);
    EXPECT_EQ(1u, e.chapters[0]->state);
    EXPECT_EQ(10u, e.chapters[1]->chapterId);
    EXPECT_EQ(11u, e.chapters[1]->progress);
    EXPECT_EQ(12u, e.chapters[1]->state);
}

TEST(KroGuildAdventureReplies, ChapterFirstClearRankingFieldPositions) {
    BodyWriter b;
    b.U8(0).U8(1).U16(2);
    b.U32(3).U32(4).Str("first").U32(5).U32(6).U64(0x0000000700000008ull).U8(9);
    // The second entry proves that the first one ends at the right place: one byte too many or too
    // few there would shift 10 and everything after it.
    b.U32(10).U32(11).Str("second").U32(12).U32(13).U64(14).U8(15);
    tw::PacketReader r = ReaderOf(b.bytes());
    KroGuildChapterTopListEvent e;
    ReadGuildChapterTopListRes(r, e);
    EXPECT_EQ(0u, r.Remaining());
    EXPECT_EQ(0, e.result);
    EXPECT_EQ(1u, e.header);
    ASSERT_EQ(2u, e.guilds.size());
    const KroGuildPveTopInfo& g = *e.guilds[0];
    EXPECT_EQ(3u, g.guildId);
    EXPECT_EQ(4u, g.iconId);
    EXPECT_STREQ("first", C(g.guildName));
    EXPECT_EQ(5u, g.guildLevel);
    EXPECT_EQ(6u, g.value);
    EXPECT_EQ(0x0000000700000008ull, g.clearTime);
    EXPECT_EQ(9u, g.progressPercent);
    EXPECT_STREQ("second", C(e.guilds[1]->guildName));
    EXPECT_EQ(14u, e.guilds[1]->clearTime);
    EXPECT_EQ(15u, e.guilds[1]->progressPercent);
}

// A damage entry with no side-0 fighters and two side-1 fighters; the next entry follows right after.
TEST(KroGuildAdventureReplies, DamageRankingEntriesAndTheirFighterRuns) {
    BodyWriter b;
    b.U8(0).U8(4).U8(2);
    b.U32(5).Str("hitter").U32(6).U16(7).U32(8).Str("guild").U32(9).U32(10);
    // A count of 0 for side 0 is followed at once by the count 2 for side 1 and its two fighters,
    // four values each.
    b.U8(0).U8(2).U32(11).U16(12).U16(13).U16(14).U32(15).U16(16).U16(17).U16(18);
    b.U32(19).Str("next").U32(20).U16(21).U32(22).Str("").U32(23).U32(24);
    // Here side 0 has one fighter, so its run stands between the two counts. Reading both counts
    // first would take the start of 25 for the count of side 1.
    b.U8(1).U32(25).U16(26).U16(27).U16(28).U8(0);
    tw::PacketReader r = ReaderOf(b.bytes());
    KroGuildChapterHurtTopListEvent e;
    ReadGuildChapterHurtTopListRes(r, e);
    EXPECT_FALSE(r.HasError());
    EXPECT_EQ(0u, r.Remaining());
    EXPECT_EQ(4u, e.hurtType);
    ASSERT_EQ(2u, e.players.size());
    const KroPvpPlayerInfo& p = *e.players[0];
    EXPECT_EQ(5u, p.playerId);
    EXPECT_STREQ("hitter", C(p.name));
    EXPECT_EQ(6u, p.head);
    EXPECT_EQ(7u, p.level);
    EXPECT_EQ(8u, p.figure1);
    EXPECT_STREQ("guild", C(p.guildName));
    EXPECT_EQ(9u, p.figure2);
    EXPECT_EQ(10u, p.figure3);
    // These four are not in a ranking entry, so they must keep 0 instead of taking a neighbouring
    // value.
    EXPECT_EQ(0u, p.targetId);
    EXPECT_EQ(0u, p.rank);
    EXPECT_EQ(0u, p.extra1);
    EXPECT_EQ(0u, p.extra2);
    ASSERT_EQ(2u, p.team.size());
    // The side comes from the run the fighter was in; it is not a value in the body.
    EXPECT_EQ(1u, p.team[0]->side);
    EXPECT_EQ(1u, p.team[1]->side);
    EXPECT_EQ(11u, p.team[0]->heroId);
    EXPECT_EQ(12u, p.team[0]->level);
    EXPECT_EQ(13u, p.team[0]->grade);
    EXPECT_EQ(14u, p.team[0]->star);
    EXPECT_EQ(15u, p.team[1]->heroId);
    EXPECT_EQ(18u, p.team[1]->star);
    const KroPvpPlayerInfo& q = *e.players[1];
    EXPECT_EQ(19u, q.playerId);
    EXPECT_STREQ("next", C(q.name));
    EXPECT_EQ(24u, q.figure3);
    ASSERT_EQ(1u, q.team.size());
    EXPECT_EQ(0u, q.team[0]->side);
    EXPECT_EQ(25u, q.team[0]->heroId);
    EXPECT_EQ(28u, q.team[0]->star);
}

// An auction item begins with its lot, a record with the player's name; what a form lacks stays 0.
TEST(KroGuildAdventureReplies, AuctionItemsAndRecordsCarryTheItemInDifferentPlaces) {
    BodyWriter lots;
    lots.U8(0).U16(2);
    lots.U8(1).U32(2).U8(3).U8(4).U8(5).U64(0x0000000600000007ull).U16(2);
    lots.U32(8).U8(9).U32(10).U32(11).U32(12).U8(13);
    lots.U32(14).U8(15).U32(16).U32(17).U32(18).U8(19);
    // The second group announces no items; it must still be kept, with an empty item list.
    lots.U8(20).U32(21).U8(22).U8(23).U8(1).U64(24).U16(0);
    tw::PacketReader r = ReaderOf(lots.bytes());
    KroGuildAuctionInfoEvent e;
    // The clock is passed in, so the local base of the countdown is a fixed 777. The body carries
    // just the time left, which needs such a base before it can be counted down.
    ReadGuildAuctionInfoRes(r, e, [] { return int64_t(777); });
    EXPECT_EQ(0u, r.Remaining());
    ASSERT_EQ(2u, e.groups.size());
    const KroAuctionInfo& g = *e.groups[0];
    EXPECT_EQ(1u, g.section);
    EXPECT_EQ(2u, g.param);
    EXPECT_EQ(3u, g.flagA);
    EXPECT_EQ(4u, g.flagB);
    EXPECT_EQ(5u, g.mode);
    EXPECT_EQ(0x0000000600000007ull, g.timeLeftMs);
    EXPECT_EQ(777u, g.countdownBaseMs);
    ASSERT_EQ(2u, g.items.size());
    const KroAuctionItem& it = g.items[0];
    EXPECT_EQ(8u, it.lotId);
    EXPECT_EQ(9u, it.kind);
    EXPECT_EQ(10u, it.id);
    EXPECT_EQ(11u, it.count);
    EXPECT_EQ(12u, it.price);
    EXPECT_EQ(13u, it.state);
    EXPECT_EQ(0u, it.recordType);
    EXPECT_STREQ("", C(it.playerName));
    EXPECT_EQ(0u, it.time);
    EXPECT_EQ(14u, g.items[1].lotId);
    EXPECT_EQ(19u, g.items[1].state);
    EXPECT_EQ(20u, e.groups[1]->section);
    EXPECT_EQ(1u, e.groups[1]->mode);
    EXPECT_TRUE(e.groups[1]->items.empty());

    BodyWriter recs;
    recs.U8(0).U16(2);
    // A record has name, kind, id and count first, then its type, price and time. The price stands
    // after the record type here, but directly after the count in a lot.
    recs.Str("buyer").U8(1).U32(2).U32(3).U8(4).U32(5).U64(0x0000000600000007ull);
    recs.Str("").U8(8).U32(9).U32(10).U8(11).U32(12).U64(13);
    tw::PacketReader r2 = ReaderOf(recs.bytes());
    KroGuildAuctionRecordsEvent e2;
    ReadGuildAuctionRecordsRes(r2, e2);
    EXPECT_EQ(0u, r2.Remaining());
    ASSERT_EQ(2u, e2.records.size());
    const KroAuctionItem& rec = e2.records[0];
    EXPECT_STREQ("buyer", C(rec.playerName));
    EXPECT_EQ(1u, rec.kind);
    EXPECT_EQ(2u, rec.id);
    EXPECT_EQ(3u, rec.count);
    EXPECT_EQ(4u, rec.recordType);
    EXPECT_EQ(5u, rec.price);
    EXPECT_EQ(0x0000000600000007ull, rec.time);
    EXPECT_EQ(0u, rec.lotId);
    EXPECT_EQ(0u, rec.state);
    EXPECT_STREQ("", C(e2.records[1].playerName));  // not the previous record's name
    EXPECT_EQ(8u, e2.records[1].kind);
    EXPECT_EQ(13u, e2.records[1].time);
}

// A ranking entry carries activity and no join state, the reverse of a guild-list entry.
TEST(KroGuildAdventureReplies, GuildRankingCarriesActivity) {
    BodyWriter b;
    b.U8(0).U8(1).U64(0x0000000200000003ull).U8(1);
    b.U32(4).U32(5).Str("guild").U16(6).U16(7).U16(8).Str("notice").U32(9).U32(10);
    tw::PacketReader r = ReaderOf(b.bytes());
    KroGuildToplistEvent e;
    ReadGuildToplistRes(r, e);
    EXPECT_EQ(0u, r.Remaining());
    EXPECT_EQ(1u, e.topType);
    EXPECT_EQ(0x0000000200000003ull, e.listTime);
    ASSERT_EQ(1u, e.guilds.size());
    const KroGuildInfo& g = *e.guilds[0];
    EXPECT_EQ(4u, g.guildId);
    EXPECT_EQ(5u, g.iconId);
    EXPECT_STREQ("guild", C(g.name));
    EXPECT_EQ(6u, g.level);
    EXPECT_EQ(7u, g.memberCount);
    EXPECT_EQ(8u, g.memberLimit);
    EXPECT_STREQ("notice", C(g.notice));
    EXPECT_EQ(9u, g.param);
    EXPECT_EQ(10u, g.activity);
    EXPECT_EQ(0u, g.joinState);
    EXPECT_EQ(0u, g.extra);
}

TEST(KroGuildAdventureReplies, RedBonusFieldPositions) {
    BodyWriter b;
    // The 6 is the opened count and the 2 after it is the number of entries that follow. They are
    // separate values: the list has two entries although the opened count says six.
    b.U8(0).U32(1).Str("sender").U16(2).U32(3).U8(4).U32(5).U16(6).U16(2);
    b.Str("a").U32(7).U32(8).U8(9);
    b.Str("b").U32(10).U32(11).U8(12);
    tw::PacketReader r = ReaderOf(b.bytes());
    KroGuildOpenRedBonusEvent e;
    ReadOpenRedBonusRes(r, e);
    EXPECT_EQ(0u, r.Remaining());
    // A success creates this object and a refusal leaves it unset, so it is checked before it is
    // dereferenced.
    ASSERT_TRUE(e.info);
    const KroRedBonusInfo& i = *e.info;
    EXPECT_EQ(1u, i.param);
    EXPECT_STREQ("sender", C(i.senderName));
    EXPECT_EQ(2u, i.bonusKind);
    EXPECT_EQ(3u, i.totalAmount);
    EXPECT_EQ(4u, i.state);
    EXPECT_EQ(5u, i.amount);
    EXPECT_EQ(6u, i.openedCount);
    ASSERT_EQ(2u, i.bonusers.size());
    EXPECT_STREQ("a", C(i.bonusers[0].name));
    EXPECT_EQ(7u, i.bonusers[0].amount);
    EXPECT_EQ(8u, i.bonusers[0].param);
    EXPECT_EQ(9u, i.bonusers[0].flag);
    EXPECT_STREQ("b", C(i.bonusers[1].name));
    EXPECT_EQ(12u, i.bonusers[1].flag);
}

// Each reply: a refusal is -1 with the server's text and nothing more is read; a count far beyond
// the body keeps the complete entries and stops at the error flag.
TEST(KroGuildAdventureReplies, RefusalsAndLyingCounts) {
    // read runs one reader on an event of its own and folds the outcome into a number: 99 for a
    // non-zero result, otherwise the number of entries kept. The second parameter is ignored by
    // all six.
    struct Case {
        const char* name;
        std::function<size_t(tw::PacketReader&, KroNetworkServiceEvent&)> read;
        BodyWriter lying;  // result 0, a huge count, one complete entry, then a cut one
    };
    auto make = [](std::function<void(BodyWriter&)> f) {
        BodyWriter b;
        f(b);
        return b;
    };
    std::vector<Case> cases = {
        {"chapter ranking",
         [](tw::PacketReader& r, KroNetworkServiceEvent&) {
             KroGuildChapterTopListEvent e;
             ReadGuildChapterTopListRes(r, e);
             return e.result == 0 ? e.guilds.size() : size_t(99);
         },
         make([](BodyWriter& b) {
             // After one complete guild there is just the id 7 of the second, far short of the
             // announced 65535.
             b.U8(0).U8(1).U16(0xFFFF).U32(1).U32(2).Str("g").U32(3).U32(4).U64(5).U8(6).U32(7);
         })},
        {"damage ranking",
         [](tw::PacketReader& r, KroNetworkServiceEvent&) {
             KroGuildChapterHurtTopListEvent e;
             ReadGuildChapterHurtTopListRes(r, e);
             return e.result == 0 ? e.players.size() : size_t(99);
         },
         make([](BodyWriter& b) {
             b.U8(0).U8(1).U8(200).U32(1).Str("p").U32(2).U16(3).U32(4).Str("").U32(5).U32(6).U8(0).U8(0);
             // The cut falls inside the nested fighter run: the fixed values of the second player
             // are all present, but side 1 announces 255 fighters and supplies part of one. The
             // whole player must be dropped, or the test would see 2 entries.
             b.U32(7).Str("cut").U32(8).U16(9).U32(10).Str("").U32(11).U32(12).U8(0).U8(255).U32(1);
         })},
        {"auction lots",
         [](tw::PacketReader& r, KroNetworkServiceEvent&) {
             KroGuildAuctionInfoEvent e;
             ReadGuildAuctionInfoRes(r, e, [] { return int64_t(1); });
             return e.result == 0 ? e.groups.size() : size_t(99);
         },
         make([](BodyWriter& b) {
             b.U8(0).U16(0xFFFF).U8(1).U32(2).U8(3).U8(4).U8(5).U64(6).U16(0);
             // Likewise the second group is complete up to its item count and breaks in the first
             // lot, so it must not be listed. The first group has no items and counts as complete.
             b.U8(1).U32(2).U8(3).U8(4).U8(5).U64(6).U16(0xFFFF).U32(1);
         })},
        {"auction records",
         [](tw::PacketReader& r, KroNetworkServiceEvent&) {
             KroGuildAuctionRecordsEvent e;
             ReadGuildAuctionRecordsRes(r, e);
             return e.result == 0 ? e.records.size() : size_t(99);
         },
         make([](BodyWriter& b) {
             b.U8(0).U16(0xFFFF).Str("x").U8(1).U32(2).U32(3).U8(4).U32(5).U64(6).Str("y").U8(1);
         })},
        {"guild ranking",
         [](tw::PacketReader& r, KroNetworkServiceEvent&) {
             KroGuildToplistEvent e;
             ReadGuildToplistRes(r, e);
             return e.result == 0 ? e.guilds.size() : size_t(99);
         },
         make([](BodyWriter& b) {
             b.U8(0).U8(1).U64(2).U8(255).U32(1).U32(2).Str("g").U16(3).U16(4).U16(5).Str("n").U32(6).U32(7);
             b.U32(1).U32(2);
         })},
        {"red bonus",
         [](tw::PacketReader& r, KroNetworkServiceEvent&) {
             KroGuildOpenRedBonusEvent e;
             ReadOpenRedBonusRes(r, e);
             // 98 tells a missing info object apart from a list of the wrong size and from a
             // refusal.
             return e.result == 0 ? (e.info ? e.info->bonusers.size() : size_t(98)) : size_t(99);
         },
         make([](BodyWriter& b) {
             b.U8(0).U32(1).Str("s").U16(2).U32(3).U8(4).U32(5).U16(6).U16(0xFFFF).Str("a").U32(7).U32(8).U8(
                 9);
             b.Str("b").U32(7);
         })},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        BodyWriter refusal;
        // Status 3, the text and one extra value that the readers must leave alone. The text holds
        // printf conversions, so it would not survive being used as a format string.
        refusal.U8(3).Str("%s%n").U8(0xEE);
        tw::PacketReader r = ReaderOf(refusal.bytes());
        KroNetworkServiceEvent unused;
        // The refusal: 99 marks result -1; the text and the remaining byte are checked through a copy.
        EXPECT_EQ(99u, c.read(r, unused));
        // The extra value is still unread, so the reader stopped right after the text.
        EXPECT_EQ(1u, r.Remaining());

        tw::PacketReader lying = ReaderOf(c.lying.bytes());
        // One entry with result 0: the break does not turn the reply into a refusal, and the
        // truncation shows in the reader's error flag instead.
        EXPECT_EQ(1u, c.read(lying, unused));
        EXPECT_TRUE(lying.HasError());
    }

    // The text itself, once: stored as data.
    BodyWriter refusal;
    refusal.U8(1).Str("%s%n");
    tw::PacketReader r = ReaderOf(refusal.bytes());
    KroGuildOpenRedBonusEvent e;
    ReadOpenRedBonusRes(r, e);
    // Status 1 gives -1 just as status 3 did above, so the server's own number is not kept in
    // result.
    EXPECT_EQ(-1, e.result);
    EXPECT_STREQ("%s%n", C(e.message));
    EXPECT_FALSE(e.info);
}

// Through the dispatch table: each code raises its event once, the push without a request.
TEST(KroGuildAdventureService, EachCodeRaisesItsEventOnce) {
    // Declared before the service so that it is destroyed after it; the service is given its
    // address.
    kro_test::Recorder recorder;
    KroNetworkService service;
    service.SetProtocolHandler(&recorder);
    BodyWriter push;
    // The first value is 1, which would be a refusal in a reply but is the fight count here, so
    // result stays 0. The final 0 announces no chapters.
    push.U8(1).U64(2).U32(3).U8(4).U8(0);
    tw::PacketReader r = ReaderOf(push.bytes());
    service.OnGuildPveInfoNotify(0, 0, r);
    BodyWriter refused;
    refused.U8(1).Str("no");
    using Reply =
        void (KroNetworkService::*)(uint16_t, uint16_t, tw::PacketReader&, tw::Ref<KroGameServerCommand>);
    // The handlers are called directly, with zero codes and a null request. Their order has to
    // match types below from its second element on: replies[i] raises types[i + 1].
    const Reply replies[] = {
        &KroNetworkService::OnGuildChapterTopListRes, &KroNetworkService::OnGuildChapterHurtTopListRes,
        &KroNetworkService::OnGuildAuctionInfoRes,    &KroNetworkService::OnGuildAuctionRecordsRes,
        &KroNetworkService::OnGuildToplistRes,        &KroNetworkService::OnOpenRedBonus};
    for (Reply reply : replies) {
        // Reading moves the reader forward, so each handler gets a fresh one over the same
        // refusal.
        tw::PacketReader rr = ReaderOf(refused.bytes());
        (service.*reply)(0, 0, rr, nullptr);
    }
    using E = KroNetworkServiceEvent;
    const int types[] = {E::EventTypeGuildPveInfoNotify,      E::EventTypeGuildChapterTopList,
                         E::EventTypeGuildChapterHurtTopList, E::EventTypeGuildAuctionInfo,
                         E::EventTypeGuildAuctionRecords,     E::EventTypeGuildTopList,
                         E::EventTypeGuildOpenRedBonus};
    // Seven calls must give exactly seven events; a handler that raised none or two would fail
    // here, before the loop indexes the list.
    ASSERT_EQ(7u, recorder.events.size());
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(types[i], recorder.events[i].type) << i;
        EXPECT_EQ(i == 0 ? 0 : -1, recorder.events[i].result) << i;
        EXPECT_EQ(i == 0 ? "" : "no", recorder.events[i].message) << i;
    }
}

}  // namespace
}  // namespace Kro
}  // namespace tw
