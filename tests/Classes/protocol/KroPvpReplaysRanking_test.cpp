#include <gtest/gtest.h>

#include "Classes/protocol/KroPvpRanking.h"
#include "Classes/protocol/KroPvpReplays.h"
#include "tests/Classes/protocol/ReplyBody.h"

namespace {

using namespace tw::Kro;
using gs::BodyWriter;
using kro_test::ReaderOf;

BodyWriter ListEntry(uint32_t n, bool live) {
    BodyWriter b;
    b.U64(0x1000 + n).U64(0x2000 + n).U32(0x30 + n).U32(0x40 + n);
    if (live) b.U32(0x50 + n);
    b.Str("op").U32(0x60 + n).U16(0x70 + n).U8(n % 3);
    return b;
}

TEST(KroPvpReplaysTest, LiveAndRankedListsShareOneRecord) {
    for (KroReplayKind kind : {KroReplayKind::Live, KroReplayKind::Ranked}) {
        bool live = kind == KroReplayKind::Live;
        BodyWriter b;
        b.U8(0).U32(0xFFFFFFFF);
        if (!live) b.U32(0xEEEEEEEE);
        b.U32(2).Raw(ListEntry(1, live)).Raw(ListEntry(2, live));
        ASSERT_EQ(b.bytes().size(), 1u + (live ? 8 : 12) + 2 * (live ? 39 : 35));
        tw::PacketReader r = ReaderOf(b.bytes());
        KroPvpListReplaysEvent e;
        ReadPvpListReplaysRes(r, e, kind);
        EXPECT_EQ(e.result, 0);
        ASSERT_EQ(e.replays.size(), 2u);
        const KroPvpReplayListInfo& i = *e.replays[1];
        EXPECT_EQ(i.replayId, 0x1002u);
        EXPECT_EQ(i.time, 0x2002u);
        EXPECT_EQ(i.rankChange, 0x32u);
        EXPECT_EQ(i.opponentValue, 0x42u);
        EXPECT_EQ(i.liveValue, live ? 0x52u : 0u);
        EXPECT_STREQ(i.opponentName.c_str(), "op");
        EXPECT_EQ(i.opponentHead, 0x62u);
        EXPECT_EQ(i.opponentLevel, 0x72);
        EXPECT_EQ(i.outcome, 2);
        EXPECT_EQ(r.Remaining(), 0u);
    }
}

TEST(KroPvpReplaysTest, EmptyListRefusalAndLyingCount) {
    BodyWriter empty;
    empty.U8(0).U32(0).U32(0);
    tw::PacketReader r = ReaderOf(empty.bytes());
    KroPvpListReplaysEvent e;
    ReadPvpListReplaysRes(r, e, KroReplayKind::Live);
    EXPECT_EQ(e.result, 0);
    EXPECT_TRUE(e.replays.empty());

    BodyWriter refused;
    refused.U8(2).Str("no");
    tw::PacketReader r2 = ReaderOf(refused.bytes());
    KroPvpGetReplayEvent g;
    ReadPvpGetReplayRes(r2, g);
    EXPECT_EQ(g.result, -1);
    EXPECT_STREQ(g.message.c_str(), "no");
    EXPECT_FALSE(g.data);

    BodyWriter lying;
    lying.U8(0).U32(0).U32(0xFFFFFFFF).Raw(ListEntry(1, true));
    tw::PacketReader r3 = ReaderOf(lying.bytes());
    KroPvpListReplaysEvent l;
    ReadPvpListReplaysRes(r3, l, KroReplayKind::Live);
    EXPECT_TRUE(r3.HasError());
    EXPECT_LE(l.replays.size(), 2u);
    EXPECT_LT(l.replays.capacity(), 16u);
}

TEST(KroPvpReplaysTest, ReplayInformationAlwaysHasTwoSides) {
    for (KroReplayKind kind : {KroReplayKind::Live, KroReplayKind::Ranked}) {
        bool live = kind == KroReplayKind::Live;
        BodyWriter b;
        b.U8(0);
        if (!live) b.U32(0xABABABAB);
        b.U64(0x11).U64(0x12).U8(0x13);
        b.U32(0x21);
        if (live) b.U32(0x22);
        b.Str("A").U32(0x23).U16(0x24).U8(1).U32(0x25).U16(1).U16(2).U16(3).U8(1).U32(0x26).U16(4).U16(5).U16(
            6);
        b.U32(0x31);
        if (live) b.U32(0x32);
        b.Str("B").U32(0x33).U16(0x34).U8(0).U8(0);
        tw::PacketReader r = ReaderOf(b.bytes());
        KroPvpReplayInfoEvent e;
        ReadPvpGetReplayInfoRes(r, e, kind);
        ASSERT_TRUE(e.info);
        EXPECT_EQ(e.info->replayId, 0x11u);
        EXPECT_EQ(e.info->time, 0x12u);
        EXPECT_EQ(e.info->infoFlag, 0x13);
        ASSERT_EQ(e.info->players.size(), 2u);
        const KroPvpReplayInfo& a = *e.info->players[0];
        EXPECT_EQ(a.playerId, 0x21u);
        EXPECT_EQ(a.playerValue, live ? 0x22u : 0u);
        EXPECT_STREQ(a.name.c_str(), "A");
        EXPECT_EQ(a.head, 0x23u);
        EXPECT_EQ(a.level, 0x24);
        ASSERT_EQ(a.team.size(), 2u);
        EXPECT_EQ(a.team[1]->heroId, 0x26u);
        EXPECT_EQ(a.team[1]->side, 1);
        EXPECT_EQ(a.team[1]->star, 6u);
        EXPECT_EQ(e.info->players[1]->playerId, 0x31u);
        EXPECT_EQ(r.Remaining(), 0u);
    }
    // A short body still gives two (empty) sides.
    BodyWriter s;
    s.U8(0).U64(1);
    tw::PacketReader r = ReaderOf(s.bytes());
    KroPvpReplayInfoEvent e;
    ReadPvpGetReplayInfoRes(r, e, KroReplayKind::Live);
    ASSERT_TRUE(e.info);
    EXPECT_EQ(e.info->players.size(), 2u);
    EXPECT_TRUE(e.info->players[1]->team.empty());
}

BodyWriter DownloadSide(uint32_t id) {
    BodyWriter b;
    b.U32(id).U32(id + 1).Str("S").U32(id + 2).U16(id + 3);
    b.U32(1).U32(2).U32(3).U32(4).U32(5).U8(0);  // PK data
    b.U8(0).U8(0);
    return b;
}

TEST(KroPvpReplaysTest, DownloadWithAndWithoutCards) {
    for (uint32_t cards : {0u, 3u}) {
        BodyWriter b;
        b.U8(0).U64(0x99).U32(0x98).U32(0).U32(0).U32(0).U64(0x11).U64(0x12).U64(0x13);
        b.Raw(DownloadSide(0x100)).Raw(DownloadSide(0x200));
        b.U32(cards);
        for (uint32_t i = 0; i < cards; ++i) b.U32(0x300 + i);
        b.U32(2).U8(1).U8(2).U32(0x401).U8(3).U8(4).U32(0x402);
        tw::PacketReader r = ReaderOf(b.bytes());
        KroPvpGetReplayEvent e;
        ReadPvpGetReplayRes(r, e);
        EXPECT_EQ(e.replayId, 0x99u);
        EXPECT_EQ(e.replayValue, 0x98u);
        ASSERT_TRUE(e.data);
        EXPECT_EQ(e.data->replayId, 0x11u);
        EXPECT_EQ(e.data->time, 0x12u);
        EXPECT_EQ(e.data->randSeed, 0x13u);
        ASSERT_EQ(e.data->players.size(), 2u);
        EXPECT_EQ(e.data->players[1]->playerValue, 0x201u);
        ASSERT_TRUE(e.data->players[1]->pkData);
        EXPECT_EQ(e.data->players[1]->pkData->header[0], 1u);
        EXPECT_EQ(e.data->deck.size(), cards);
        ASSERT_EQ(e.data->turns.size(), 2u);
        EXPECT_EQ(e.data->turns[1]->turnByteA, 3);
        EXPECT_EQ(e.data->turns[1]->turnByteB, 4);
        EXPECT_EQ(e.data->turns[1]->turnWord, 0x402u);
        EXPECT_EQ(r.Remaining(), 0u);
        EXPECT_FALSE(r.HasError());
    }
}

TEST(KroPvpRankingTest, ArenaInformation) {
    BodyWriter b;
    b.U8(0).U32(0x11).U32(90).U32(0x13).U32(0x14).U8(0x15).U32(0x16).U16(0x17).U16(0x18).U8(0x19).U32(0x1A);
    b.U8(1).U32(0x21).Str("Opp").U16(0x22).U16(0x23).U32(0x24).U32(0x25).Str("G").U32(0x26);
    b.U16(0).U32(0x31);
    b.U8(2).U32(0x41).U32(0x42);
    tw::PacketReader r = ReaderOf(b.bytes());
    KroPvpRankingGetInfoEvent e;
    ReadPvpRankingGetInfoRes(r, e, 777);
    ASSERT_TRUE(e.info);
    const KroPvpRankingInfo& i = *e.info;
    EXPECT_EQ(i.rank, 0x11u);
    EXPECT_FLOAT_EQ(i.coolDown, 90.0f);
    EXPECT_EQ(i.receivedAtMs, 777u);
    EXPECT_EQ(i.chances, 0x13u);
    EXPECT_EQ(i.chancesMax, 0x14u);
    EXPECT_EQ(i.valueA, 0x15);
    EXPECT_EQ(i.valueB, 0x16u);
    EXPECT_EQ(i.valueC, 0x17);
    EXPECT_EQ(i.valueD, 0x18);
    EXPECT_EQ(i.valueE, 0x19);
    EXPECT_EQ(i.shownValue, 0x1Au);
    ASSERT_EQ(i.opponents.size(), 1u);
    const KroPvpPlayerInfo& o = *i.opponents[0];
    EXPECT_EQ(o.playerId, 0x21u);
    EXPECT_STREQ(o.name.c_str(), "Opp");
    EXPECT_EQ(o.head, 0x22u);
    EXPECT_EQ(o.level, 0x23);
    EXPECT_EQ(o.figure1, 0x24u);
    EXPECT_EQ(o.rank, 0x25u);
    EXPECT_STREQ(o.guildName.c_str(), "G");
    EXPECT_EQ(o.figure2, 0x26u);
    EXPECT_TRUE(o.team.empty());
    ASSERT_TRUE(i.cardGroup);
    EXPECT_EQ(i.cardGroup->groupValue, 0x31u);
    EXPECT_EQ(i.defenceIds, (std::vector<uint32_t>{0x41, 0x42}));
    EXPECT_EQ(r.Remaining(), 0u);
}

TEST(KroPvpRankingTest, RankListTakesTheRankFromThePosition) {
    BodyWriter b;
    b.U8(0).U32(500).U32(3);
    for (uint32_t n = 0; n < 3; ++n) {
        b.U32(0x10 + n).Str("P").U32(0x20 + n).U16(0x30 + n).U32(0x40 + n).Str("").U32(0x50 + n);
        b.U8(n == 1 ? 1 : 0);
        if (n == 1) b.U32(0x60).U16(1).U16(2).U16(3);
        b.U8(0);
    }
    tw::PacketReader r = ReaderOf(b.bytes());
    KroGetPvpRankingGetRankListEvent e;
    ReadPvpRankingGetRankListRes(r, e);
    ASSERT_EQ(e.players.size(), 3u);
    for (uint32_t n = 0; n < 3; ++n) {
        EXPECT_EQ(e.players[n]->rank, n);
        EXPECT_EQ(e.players[n]->playerId, 0x10 + n);
        EXPECT_EQ(e.players[n]->head, 0x20 + n);
        EXPECT_EQ(e.players[n]->level, 0x30 + n);
        EXPECT_EQ(e.players[n]->figure1, 0x40 + n);
        EXPECT_EQ(e.players[n]->figure2, 0x50 + n);
    }
    ASSERT_EQ(e.players[1]->team.size(), 1u);
    EXPECT_EQ(e.players[1]->team[0]->heroId, 0x60u);
    EXPECT_EQ(r.Remaining(), 0u);
}

TEST(KroPvpRankingTest, ResultBytesOfBuyResetRefreshAndThePush) {
    struct Case {
        uint8_t result;
        int32_t buyCode;
        uint32_t chances;
        int32_t resetCode;
    };
    for (Case cs : {Case{0, 0, 0x77, 0}, Case{1, 0, 0, 0}, Case{2, -1, 0, -1}}) {
        BodyWriter b;
        b.U8(cs.result);
        cs.result == 0 ? b.U32(0x77) : b.Str("t");
        tw::PacketReader r = ReaderOf(b.bytes());
        KroPvpRankingBuyChanceEvent e;
        ReadPvpRankingBuyChanceRes(r, e);
        EXPECT_EQ(e.result, cs.buyCode);
        EXPECT_EQ(e.chances, cs.chances);
        EXPECT_STREQ(e.message.c_str(), cs.result >= 2 ? "t" : "");

        BodyWriter c;
        c.U8(cs.result).Str("t");
        tw::PacketReader rc = ReaderOf(c.bytes());
        KroPvpRankingResetCDEvent ce;
        ReadPvpRankingResetCDRes(rc, ce);
        EXPECT_EQ(ce.result, cs.resetCode);
    }
    BodyWriter n;
    n.U32(42);
    tw::PacketReader rn = ReaderOf(n.bytes());
    KroPvpRankingChangedNotifyEvent ne;
    ReadPvpRankingChangedNotify(rn, ne);
    EXPECT_EQ(ne.newRank, 42u);
}

}  // namespace
