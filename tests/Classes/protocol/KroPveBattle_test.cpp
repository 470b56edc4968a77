#include "Classes/protocol/KroPveBattle.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "tests/Classes/protocol/ReplyBody.h"

namespace {

using namespace tw::Kro;
using gs::BodyWriter;
using kro_test::ReaderOf;

TEST(KroPveBattleTest, BeginBattleSetUp) {
    BodyWriter b;
    b.U8(0).U64(0x11).U64(0x12).U64(0x13).U8(0x14).U32(0x15).U32(0x16).U32(0x17).U32(0x18);
    b.U32(1).U32(2).U32(3).U32(4).U32(5).U8(0);  // PK data
    b.U32(0x19).U16(1).U32(0x1A).U32(0x1B).U16(1).U16(2).U16(3).U32(0x1C);
    b.U8(2).U32(0x21).U32(0x22).U32(0x23).U32(0x24).U32(0x25).U32(0x26);
    b.U32(0x31).U16(0x32).Str("ot").U32(0x33);
    b.U8(0).U8(1).U32(0x41).U16(1).U16(2).U16(3).U32(4).U32(5).U8(0).U8(0).U32(6);
    tw::PacketReader r = ReaderOf(b.bytes());
    KroPveBeginBattleEvent e;
    ReadPveBeginBattleRes(r, e);
    ASSERT_TRUE(e.info);
    const KroPveBeginBattleInfo& i = *e.info;
    EXPECT_EQ(i.beginIdA, 0x11u);
    EXPECT_EQ(i.beginIdB, 0x12u);
    EXPECT_EQ(i.randSeed, 0x13u);
    EXPECT_EQ(i.beginFlag, 0x14);
    EXPECT_EQ(i.chanceCard, 0x15u);
    EXPECT_EQ(i.chanceCardParam, 0x16u);
    EXPECT_EQ(i.beginValueA, 0x17u);
    EXPECT_EQ(i.beginValueB, 0x18u);
    ASSERT_TRUE(i.opponentPkData);
    EXPECT_EQ(i.deckSize, 0x19u);
    ASSERT_TRUE(i.cardGroup);
    EXPECT_EQ(i.cardGroup->groupValue, 0x1Au);
    EXPECT_EQ(i.cardGroup->cards.size(), 1u);
    EXPECT_EQ(i.cardTail, 0x1Cu);
    ASSERT_EQ(i.ownHeroes.size(), 2u);
    EXPECT_EQ(i.ownHeroes[1].characterId, 0x24u);
    EXPECT_EQ(i.ownHeroes[1].hp, 0x25u);
    EXPECT_EQ(i.ownHeroes[1].maxHp, 0x26u);
    EXPECT_EQ(i.opponentWord, 0x31u);
    EXPECT_EQ(i.opponentShort, 0x32);
    EXPECT_STREQ(i.opponentText.c_str(), "ot");
    EXPECT_EQ(i.opponentTail, 0x33u);
    ASSERT_EQ(i.enemies.size(), 1u);
    EXPECT_EQ(i.enemies[0]->side, 1);
    EXPECT_EQ(i.enemies[0]->hp, 4u);
    EXPECT_EQ(i.enemies[0]->extraValue, 6u);
    EXPECT_EQ(r.Remaining(), 0u);
}

TEST(KroPveBattleTest, EndBattleAndLineUp) {
    BodyWriter b;
    b.U8(0).U32(0x11).U64(0x12).U16(1).U8(5).U32(0x13).U32(0x14).U32(0x21).U32(0x22).U32(0x23);
    tw::PacketReader r = ReaderOf(b.bytes());
    KroPveEndBattleEvent e;
    ReadPveEndBattleRes(r, e);
    EXPECT_EQ(e.endWord, 0x11u);
    EXPECT_EQ(e.endId, 0x12u);
    ASSERT_TRUE(e.detail);
    ASSERT_EQ(e.detail->rewards.size(), 1u);
    EXPECT_EQ(e.detail->rewards[0].count, 0x14u);
    EXPECT_EQ(e.detail->resultValues[2], 0x23u);
    EXPECT_EQ(r.Remaining(), 0u);

    BodyWriter refused;
    refused.U8(4).Str("no");
    tw::PacketReader rr = ReaderOf(refused.bytes());
    KroPveEndBattleEvent re;
    ReadPveEndBattleRes(rr, re);
    EXPECT_EQ(re.result, 1);
    EXPECT_EQ(re.rawResult, 4);
    EXPECT_STREQ(re.message.c_str(), "no");

    struct Case {
        int n, m;
        uint32_t expected[4];
    };
    const Case cases[] = {
        {3, 2, {1, 2, 3, 12}},  // the last of the second list stays in seat 3
        {4, 0, {1, 2, 3, 4}},
        {6, 0, {1, 2, 3, 4}},  // entries past seat 3 are read and dropped
    };
    for (const Case& cs : cases) {
        BodyWriter l;
        l.U8(0).U8(cs.n);
        for (int i = 0; i < cs.n; ++i) l.U32(i + 1);
        l.U8(cs.m);
        for (int i = 0; i < cs.m; ++i) l.U32(11 + i);
        l.U8(0xEE);
        tw::PacketReader rl = ReaderOf(l.bytes());
        KroGetLineUpEvent le;
        ReadGetLineUpRes(rl, le);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(le.lineUps[k], cs.expected[k]) << cs.n << "/" << cs.m;
        EXPECT_EQ(rl.ReadU8(), 0xEE);
    }
}

TEST(KroPveBattleTest, StarsOfAChapter) {
    auto cache = std::make_unique<KroPlayerInfo>();
    memset(cache->sectionStars, 9, sizeof cache->sectionStars);
    BodyWriter b;
    b.U8(0).U8(1).U16(2).U16(3).U8(1).U8(2).U8(3).U16(0);
    tw::PacketReader r = ReaderOf(b.bytes());
    KroNetworkServiceEvent e(KroNetworkServiceEvent::EventTypeGetStarInChapter);
    ReadGetStarInChapterRes(r, e, *cache);
    EXPECT_EQ(cache->sectionStars[1][0][0], 1);
    EXPECT_EQ(cache->sectionStars[1][0][2], 3);
    for (int s = 3; s < 19; ++s) EXPECT_EQ(cache->sectionStars[1][0][s], 0);
    for (int c = 1; c < 16; ++c)
        for (int s = 0; s < 19; ++s) EXPECT_EQ(cache->sectionStars[1][c][s], 0);
    EXPECT_EQ(cache->sectionStars[0][5][5], 9);
    EXPECT_EQ(cache->sectionStars[2][5][5], 9);

    for (BodyWriter bad : {BodyWriter().U8(0).U8(3).U16(1).U16(1).U8(1), BodyWriter().U8(0).U8(0).U16(17)}) {
        auto before = std::make_unique<KroPlayerInfo>(*cache);
        tw::PacketReader rb = ReaderOf(bad.bytes());
        ReadGetStarInChapterRes(rb, e, *cache);
        EXPECT_EQ(e.result, 0);
        EXPECT_EQ(memcmp(before->sectionStars, cache->sectionStars, sizeof cache->sectionStars), 0);
    }
}

TEST(KroPveBattleTest, ChapterBoxesAndBoughtTries) {
    auto cache = std::make_unique<KroPlayerInfo>();
    BodyWriter b;
    b.U8(0).U16(17);  // one chapter more than the tables hold
    for (int c = 0; c < 17; ++c) {
        b.U16(0).U16(0);
        for (int k = 0; k < 3; ++k) b.U8(c + 1).U8(1).U8(1).U8(5).U32(c).U32(k);
        b.U16(0);
        for (int k = 0; k < 3; ++k) b.U8(c + 2).U8(0).U8(0);
        b.U16(20);  // one section more than the tables hold
        for (int s = 0; s < 20; ++s) b.U8(s + 1).U16(0).U16(0).U32(100 + s);
    }
    b.U8(0xEE);
    tw::PacketReader r = ReaderOf(b.bytes());
    KroNetworkServiceEvent e(KroNetworkServiceEvent::EventTypeGetChapterBox);
    ReadGetChapterBoxRes(r, e, *cache);
    EXPECT_EQ(r.ReadU8(), 0xEE);  // everything read, aligned
    EXPECT_EQ(cache->chapterBoxes[0][15][2].state, 16);
    EXPECT_EQ(cache->chapterBoxes[0][15][2].accepted, 1);
    ASSERT_EQ(cache->chapterBoxes[0][15][2].rewards.size(), 1u);
    EXPECT_EQ(cache->chapterBoxes[0][15][2].rewards[0].count, 2u);
    EXPECT_EQ(cache->chapterBoxes[1][3][0].state, 5);
    EXPECT_EQ(cache->sectionTries[1][2][18], 19);
    EXPECT_EQ(cache->sectionCounts[1][2][18], 118u);

    struct Case {
        uint8_t type;
        bool triesWritten;
    };
    for (Case cs : {Case{0, false}, Case{1, true}, Case{2, true}}) {
        BodyWriter buy;
        buy.U8(0).U8(cs.type).U8(4).U8(5).U8(6).U32(77);
        tw::PacketReader rb = ReaderOf(buy.bytes());
        KroBuyPveCountEvent be;
        cache->sectionTries[cs.type][4][5] = 0;
        ReadBuyPveBattleCountRes(rb, be, *cache);
        EXPECT_EQ(be.buyCount, 77u);
        EXPECT_EQ(cache->sectionCounts[cs.type][4][5], 77u);
        EXPECT_EQ(cache->sectionTries[cs.type][4][5], cs.triesWritten ? 6 : 0);
    }
    BodyWriter outside;
    outside.U8(0).U8(1).U8(200).U8(200).U8(6).U32(77);
    tw::PacketReader ro = ReaderOf(outside.bytes());
    KroBuyPveCountEvent oe;
    ReadBuyPveBattleCountRes(ro, oe, *cache);  // no write outside the tables (ASan watches)
    EXPECT_EQ(oe.chapter, 200);
    for (auto [byte, code] : {std::pair<int, int>{2, -10}, {3, -23}, {7, -1}}) {
        BodyWriter f;
        f.U8(byte).Str("m");
        tw::PacketReader rf = ReaderOf(f.bytes());
        KroBuyPveCountEvent fe;
        ReadBuyPveBattleCountRes(rf, fe, *cache);
        EXPECT_EQ(fe.result, code);
    }
}

TEST(KroPveBattleTest, TrialInformation) {
    BodyWriter b;
    b.U8(0).U16(1).U16(0x11).U16(0x12).Str("a").Str("b").Str("c").U8(0x13).U16(0x14).U16(0x15).U16(0x16);
    b.U16(1).U8(0x17).U32(0x18);
    for (uint32_t i = 0; i < 6; ++i) b.U32(0x20 + i);
    tw::PacketReader r = ReaderOf(b.bytes());
    KroGetTrialEvent e;
    ReadGetTrialInfoRes(r, e);
    ASSERT_TRUE(e.info);
    ASSERT_EQ(e.info->sections.size(), 1u);
    const KroTrialSection& s = *e.info->sections[0];
    EXPECT_EQ(s.sectionId, 0x11);
    EXPECT_EQ(s.trialValue, 0x12);
    EXPECT_STREQ(s.textC.c_str(), "c");
    EXPECT_EQ(s.trialFlag, 0x13);
    EXPECT_EQ(s.countA, 0x14);
    EXPECT_EQ(s.countB, 0x15);
    EXPECT_EQ(s.countC, 0x16);
    ASSERT_EQ(s.rewards.size(), 1u);
    EXPECT_EQ(s.rewards[0].kind, 0x17u);
    EXPECT_EQ(s.trialValues[5], 0x25u);
    EXPECT_EQ(r.Remaining(), 0u);
}

}  // namespace
