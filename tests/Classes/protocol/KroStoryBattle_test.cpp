/*
 * Checks the story battle readers: beginning, querying, ending and mopping up a section, the
 * pushed star update, and trophy rewards. Bodies are built field by field with BodyWriter, so the
 * order of the chained calls is the wire order the reader must follow. The star and trophy readers
 * also take a KroPlayerInfo, which they update in place, so those tests check the cache as well as
 * the event. Refusals are checked apart from successes because the same result byte maps to a
 * different code in different replies.
 */
#include "Classes/protocol/KroStoryBattle.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "tests/Classes/protocol/ReplyBody.h"

namespace {

using namespace tw::Kro;
using gs::BodyWriter;
using kro_test::ReaderOf;

// Builds one battle: three strings, a value, the index of a card group, then an enemy count of 1
// and that enemy. Attributes run from 0x100 to 0x100 + 13 = 0x10D, so checking the first and last
// shows that the reader took 14 of them in order.
BodyWriter BattleEntry(const std::string& background, uint8_t groupIndex) {
    BodyWriter b;
    b.Str(background).Str("talk").Str("t3").U32(0x44).U8(groupIndex).U8(1);
    b.U32(0x51).U16(0x52).U16(0x53).U16(0x54);
    for (uint32_t i = 0; i < 14; ++i) b.U32(0x100 + i);
    return b;
}

TEST(KroStoryBattleTest, BeginStorySetUp) {
    BodyWriter b;
    b.U8(0).U64(0x0102030405060708ull).U64(0x1112131415161718ull).U8(0x21).Str("a").Str("b");
    // Two card groups. The second ends with a zero u16 and then 0x33, which must come back as its
    // groupValue.
    b.U8(2).U16(1).U32(0x31).U32(0x32).U16(1).U16(2).U16(3).U16(0).U32(0x33);
    // With two groups, indexes 1 and 0 are valid and 7 is not. The trailing 0x99 is read correctly
    // only if all three battles consumed their full width, including the two whose background is
    // refused.
    b.U8(3).Raw(BattleEntry("bg_forest", 1)).Raw(BattleEntry("../../etc/x", 0)).Raw(BattleEntry("a/b", 7));
    b.U32(0x99);
    tw::PacketReader r = ReaderOf(b.bytes());
    KroPVEBeginStoryEvent e;
    ReadPVEBeginStoryRes(r, e);
    EXPECT_EQ(e.result, 0);
    ASSERT_TRUE(e.detail);
    const KroStorySectionDetail& d = *e.detail;
    EXPECT_EQ(d.battleKey, 0x0102030405060708ull);
    EXPECT_EQ(d.seed, 0x1112131415161718ull);
    EXPECT_EQ(d.flag, 0x21);
    EXPECT_STREQ(d.text1.c_str(), "a");
    EXPECT_STREQ(d.text2.c_str(), "b");
    ASSERT_EQ(d.cardGroups.size(), 2u);
    EXPECT_EQ(d.cardGroups[1]->groupValue, 0x33u);
    ASSERT_EQ(d.battles.size(), 3u);
    const KroBattle& b0 = *d.battles[0];
    EXPECT_STREQ(b0.background.c_str(), "bg_forest");
    EXPECT_STREQ(b0.dialog.c_str(), "talk");
    EXPECT_STREQ(b0.text3.c_str(), "t3");
    EXPECT_EQ(b0.value, 0x44u);
    // Compares pointers, not contents: the battle must refer to the group object held in
    // cardGroups, not to a copy of it.
    EXPECT_EQ(b0.group.Get(), d.cardGroups[1].Get());  // group index 1: the second group
    ASSERT_EQ(b0.enemies.size(), 1u);
    EXPECT_EQ(b0.enemies[0]->id, 0x51u);
    EXPECT_EQ(b0.enemies[0]->value3, 0x54);
    EXPECT_EQ(b0.enemies[0]->attributes[0], 0x100u);
    EXPECT_EQ(b0.enemies[0]->attributes[13], 0x10Du);
    // Background names with path parts are refused; the rest of the battle still reads.
    EXPECT_TRUE(d.battles[1]->background.IsEmpty());
    EXPECT_TRUE(d.battles[2]->background.IsEmpty());
    EXPECT_STREQ(d.battles[2]->dialog.c_str(), "talk");
    EXPECT_FALSE(d.battles[2]->group);  // an index naming no group
    EXPECT_EQ(d.value, 0x99u);
    EXPECT_EQ(r.Remaining(), 0u);
}

TEST(KroStoryBattleTest, RefusalCodes) {
    // One row per result byte, with the code expected from each of the three replies. Byte 1, for
    // example, gives -17 when beginning, -16 when querying and -19 when mopping up. The text flag
    // applies to the begin reply alone; mopping up keeps the message in every row.
    struct Case {
        uint8_t result;
        int32_t begin, query, mopUp;
        bool text;
    };
    const Case cases[] = {
        {1, -17, -16, -19, false}, {2, -15, -2, -20, false}, {3, -8, -2, -21, false},
        {4, -16, -2, -22, false},  {5, -2, -2, -17, true},   {6, -26, -2, -2, false},
        {9, -2, -2, -2, true},
    };
    for (const Case& cs : cases) {
        BodyWriter b;
        b.U8(cs.result).Str("m");
        tw::PacketReader r1 = ReaderOf(b.bytes());
        KroPVEBeginStoryEvent be;
        ReadPVEBeginStoryRes(r1, be);
        // The cast makes a failure print the byte as a number, since a uint8_t would be streamed
        // as a character.
        EXPECT_EQ(be.result, cs.begin) << int(cs.result);
        EXPECT_STREQ(be.message.c_str(), cs.text ? "m" : "") << int(cs.result);
        EXPECT_FALSE(be.detail);
        // Reading consumes the body, so each reply gets a fresh reader over the same bytes.
        tw::PacketReader r2 = ReaderOf(b.bytes());
        KroPVEQueryStoryEvent qe;
        ReadPVEQueryStoryRes(r2, qe);
        EXPECT_EQ(qe.result, cs.query) << int(cs.result);
        tw::PacketReader r3 = ReaderOf(b.bytes());
        KroPVEMopUpEvent me;
        ReadPVEMopUpRes(r3, me);
        EXPECT_EQ(me.result, cs.mopUp) << int(cs.result);
        EXPECT_STREQ(me.message.c_str(), "m");
    }
}

TEST(KroStoryBattleTest, QueryEndAndMopUpBodies) {
    BodyWriter q;
    q.U8(0).U32(1).U32(2).U16(3).U32(4).U8(5).Str("x").Str("y").Str("z").U16(6).U32(7);
    // One enemy (8, then 9, 10, 11) and one reward, each behind a u16 count. A reward here is only
    // a kind byte and a value, unlike the mop-up reward below, which carries two u32 values after
    // its byte.
    q.U16(1).U32(8).U16(9).U16(10).U16(11).U16(1).U8(12).U32(13);
    tw::PacketReader rq = ReaderOf(q.bytes());
    KroPVEQueryStoryEvent qe;
    ReadPVEQueryStoryRes(rq, qe);
    ASSERT_TRUE(qe.section);
    EXPECT_EQ(qe.section->value4, 4u);
    EXPECT_EQ(qe.section->flag, 5);
    EXPECT_STREQ(qe.section->text3.c_str(), "z");
    EXPECT_EQ(qe.section->value5, 6);
    EXPECT_EQ(qe.section->value6, 7u);
    ASSERT_EQ(qe.section->enemies.size(), 1u);
    EXPECT_EQ(qe.section->enemies[0].value3, 11);
    ASSERT_EQ(qe.section->rewards.size(), 1u);
    EXPECT_EQ(qe.section->rewards[0].kind, 12u);
    EXPECT_EQ(qe.section->rewards[0].value, 13u);
    EXPECT_EQ(rq.Remaining(), 0u);

    BodyWriter end;
    // The 0xFFFF sits between rewardB and heroExp; heroExp reading 0x13 shows that those two bytes
    // are stepped over. The zero before 0x77 is the count of the empty list.
    end.U8(0).U8(3).U16(0x11).U16(0x12).U16(0xFFFF).U16(0x13).U16(0).U8(0x77);
    tw::PacketReader re = ReaderOf(end.bytes());
    KroPVEEndStoryEvent ee;
    ReadPVEEndStoryRes(re, ee);
    ASSERT_TRUE(ee.detail);
    EXPECT_EQ(ee.detail->stars, 3);
    EXPECT_EQ(ee.detail->rewardA, 0x11);
    EXPECT_EQ(ee.detail->rewardB, 0x12);
    EXPECT_EQ(ee.detail->heroExp, 0x13);
    EXPECT_EQ(ee.detail->extra, 0x77);  // read after an empty list
    EXPECT_EQ(ee.rawResult, 0);

    BodyWriter refused;
    refused.U8(4).Str("lost");
    tw::PacketReader rr = ReaderOf(refused.bytes());
    KroPVEEndStoryEvent re2;
    ReadPVEEndStoryRes(rr, re2);
    // An ended battle keeps the server's byte in rawResult and reports a separate result, here 4
    // and 1, so callers can tell refusals apart by rawResult.
    EXPECT_EQ(re2.rawResult, 4);
    EXPECT_EQ(re2.result, 1);
    EXPECT_STREQ(re2.message.c_str(), "lost");

    BodyWriter mop;
    // Round one is 1, 2 and a single reward of (0, 3, 4); round two is exp 5, gold 6 and a zero
    // reward count.
    mop.U8(0).U8(2).U32(1).U32(2).U16(1).U8(0).U32(3).U32(4).U32(5).U32(6).U16(0);
    tw::PacketReader rm = ReaderOf(mop.bytes());
    KroPVEMopUpEvent me;
    ReadPVEMopUpRes(rm, me);
    ASSERT_EQ(me.rounds.size(), 2u);
    EXPECT_EQ(me.rounds[0].rewards.size(), 1u);
    EXPECT_EQ(me.rounds[1].exp, 5u);
    EXPECT_EQ(me.rounds[1].gold, 6u);
    EXPECT_EQ(rm.Remaining(), 0u);
}

BodyWriter StarPush(uint8_t type, uint8_t chapter, uint8_t section, uint8_t stars, uint8_t tries) {
    BodyWriter b;
    b.U8(type).U8(chapter).U8(section).U8(stars).U8(tries).U32(0x1234).U16(0);
    // Three chest pairs of state and accepted byte: (1, 1), (2, 0) and (3, 7). The last has a
    // nonzero accepted byte other than 1, to show that it does not count as accepted.
    b.U8(1).U8(1).U8(2).U8(0).U8(3).U8(7);
    return b;
}

TEST(KroStoryBattleTest, StarPushGrowsStarsAndStaysInsideTheTables) {
    auto cache = std::make_unique<KroPlayerInfo>();
    // The tables are indexed by type, chapter and section. These seeds give the pushes below an
    // older, higher value to leave in place.
    cache->sectionStars[1][2][3] = 3;
    cache->sectionTries[0][2][3] = 9;
    KroNetworkServiceEvent e(KroNetworkServiceEvent::EventTypePveSectionStar);
    BodyWriter b = StarPush(1, 2, 3, 2, 5);
    tw::PacketReader r = ReaderOf(b.bytes());
    ReadPveSectionStarNotify(r, e, *cache);
    EXPECT_EQ(cache->sectionStars[1][2][3], 3);  // a lower count never replaces a higher one
    EXPECT_EQ(cache->sectionCounts[1][2][3], 0x1234u);
    EXPECT_EQ(cache->sectionTries[1][2][3], 5);
    EXPECT_EQ(cache->chapterBoxes[1][2][0].state, 1);
    EXPECT_EQ(cache->chapterBoxes[1][2][0].accepted, 1);
    EXPECT_EQ(cache->chapterBoxes[1][2][2].accepted, 0);  // only the byte 1 means accepted

    BodyWriter t0 = StarPush(0, 2, 3, 1, 5);
    tw::PacketReader r0 = ReaderOf(t0.bytes());
    ReadPveSectionStarNotify(r0, e, *cache);
    EXPECT_EQ(cache->sectionTries[0][2][3], 9);  // type 0 keeps its tries
    EXPECT_EQ(cache->sectionStars[0][2][3], 1);

    // Chapter 16, section 19, type 3: read to the end, nothing written outside the tables.
    for (BodyWriter bad : {StarPush(0, 16, 0, 3, 1), StarPush(0, 0, 19, 3, 1), StarPush(3, 0, 0, 3, 1)}) {
        auto before = std::make_unique<KroPlayerInfo>(*cache);
        tw::PacketReader rb = ReaderOf(bad.bytes());
        ReadPveSectionStarNotify(rb, e, *cache);
        EXPECT_EQ(rb.Remaining(), 0u);
        // Whole tables are compared because an overlong section index can land in a later
        // chapter's row, still inside the array, where checking a single cell would miss it.
        EXPECT_EQ(memcmp(before->sectionStars, cache->sectionStars, sizeof cache->sectionStars), 0);
        EXPECT_EQ(memcmp(before->sectionCounts, cache->sectionCounts, sizeof cache->sectionCounts), 0);
    }
}

TEST(KroStoryBattleTest, TrophyRewards) {
    auto cache = std::make_unique<KroPlayerInfo>();
    BodyWriter b;
    // Type 1, chapter 4, box 2, then three u16 amounts and an item count. Zero amounts produce no
    // reward, so only the second amount, 10, appears, as kind 6.
    b.U8(0).U8(1).U32(4).U8(2).U16(0).U16(10).U16(0).U16(0);
    tw::PacketReader r = ReaderOf(b.bytes());
    KroPVEAcceptTrophyEvent e;
    ReadPVEAcceptTrophyRes(r, e, *cache);
    EXPECT_EQ(cache->chapterBoxes[1][4][2].accepted, 1);
    ASSERT_EQ(e.rewards.size(), 1u);
    EXPECT_EQ(e.rewards[0].kind, 6u);
    EXPECT_EQ(e.rewards[0].id, 0u);
    EXPECT_EQ(e.rewards[0].count, 10u);

    BodyWriter outside;
    // Chapter 0xFFFFFFFF and box 9 name no box, yet the rewards must still be read. Amounts 1, 0
    // and 2 give two rewards, the third amount as kind 7, and the listed item (0, 5, 6) makes
    // three.
    outside.U8(0).U8(0).U32(0xFFFFFFFF).U8(9).U16(1).U16(0).U16(2).U16(1).U8(0).U32(5).U32(6);
    tw::PacketReader ro = ReaderOf(outside.bytes());
    KroPVEAcceptTrophyEvent eo;
    ReadPVEAcceptTrophyRes(ro, eo, *cache);
    ASSERT_EQ(eo.rewards.size(), 3u);
    EXPECT_EQ(eo.rewards[1].kind, 7u);
    EXPECT_EQ(eo.rewards[2].count, 6u);
    EXPECT_EQ(ro.Remaining(), 0u);
}

}  // namespace
