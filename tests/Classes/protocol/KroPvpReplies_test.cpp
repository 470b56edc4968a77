/*
 * Feeds hand-built byte bodies to the Kro PvP readers and checks the decoded fields, the refusal
 * codes and how far each reader advances. The builder functions write a body in the order its
 * reader consumes it, and mostly distinct values make a swapped or shifted field show up. A sync
 * body begins with a whole confirm body, so ConfirmBody and ExpectConfirm serve both kinds. Action
 * bodies are likewise shared by the reply, the push and the slot tests. Where a test looks at
 * Remaining(), it proves the length consumed as well as the values.
 */
#include "Classes/protocol/KroPvpReplies.h"

#include <gtest/gtest.h>

#include "tests/Classes/protocol/ReplyBody.h"

namespace {

using namespace tw::Kro;
using gs::BodyWriter;
using kro_test::ReaderOf;

// Needs more than 32 bits, so a receive time cut to its low word would come out as 0x1234 and fail
// the comparison.
constexpr uint64_t kNow = 0x0000018A00001234ull;

// Produces 72 bytes. The count bytes 6 and 4 must match the entries written after them, otherwise
// the closing value 40, which ExpectConfirm looks for in extraValue, is read from the wrong place.
BodyWriter FullFighter(uint32_t id) {
    BodyWriter b;
    b.U32(id).U16(1).U16(2).U16(3).U8(6);
    // Each entry takes 8 bytes; for k = 2 it holds 12, 0 and 22.
    for (uint32_t k = 0; k < 6; ++k) b.U32(10 + k).U16(0).U16(20 + k);
    b.U8(4).U16(31).U16(32).U16(33).U16(34).U32(40);
    return b;
}

BodyWriter ConfirmBody() {
    BodyWriter b;
    b.U64(0x0102030405060708ull)
        .U64(0x1112131415161718ull)
        .U32(0x21)
        .U16(0x22)
        .Str("Rival")
        .U32(0x23)
        .U16(0x24);
    // The four figures rise by one from 0x31, which lets ExpectConfirm compare figures[i] with
    // 0x31 + i.
    b.U32(0x31).U32(0x32).U32(0x33).U32(0x34);
    // Five header words come first, then the count byte 1 for a single formation entry, whose
    // characterId is 0x41.
    b.U32(1).U32(2).U32(3).U32(4).U32(5).U8(1).U8(9).U32(0x41).U32(1).U32(2).U32(3);  // PK data
    // Sits directly behind the variable-length PK data, so figureTail is right only if that block
    // was consumed to its exact end.
    b.U32(0x35);
    // The two fighters differ only in their id, so the sides 0 and 1 expected later have to come
    // from their position in the body.
    b.U8(1).Raw(FullFighter(0x51)).U8(1).Raw(FullFighter(0x52));
    // The deck must stay last: its count byte and three ids make up the final 13 bytes, and the
    // test with the altered deck count finds the count by that distance.
    b.U8(3).U32(0x61).U32(0x62).U32(0x63);
    return b;
}

// A failed ASSERT in here returns from this helper only; the calling test carries on with its own
// checks.
void ExpectConfirm(const KroPvpConfirmInfo& c) {
    EXPECT_EQ(c.battleId, 0x0102030405060708ull);
    EXPECT_EQ(c.randSeed, 0x1112131415161718ull);
    EXPECT_EQ(c.remainingCards, 0x21u);
    EXPECT_EQ(c.turnTime, 0x22);
    EXPECT_EQ(c.receivedAtMs, kNow);
    EXPECT_STREQ(c.opponentName.c_str(), "Rival");
    EXPECT_EQ(c.opponentHead, 0x23u);
    EXPECT_EQ(c.opponentLevel, 0x24);
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(c.figures[i], 0x31 + i);
    ASSERT_TRUE(c.opponentPkData);
    EXPECT_EQ(c.opponentPkData->header[4], 5u);
    ASSERT_EQ(c.opponentPkData->formation.size(), 1u);
    EXPECT_EQ(c.opponentPkData->formation[0].characterId, 0x41u);
    EXPECT_EQ(c.figureTail, 0x35u);
    ASSERT_EQ(c.team.size(), 2u);
    EXPECT_EQ(c.team[0]->heroId, 0x51u);
    EXPECT_EQ(c.team[0]->side, 0);
    EXPECT_EQ(c.team[1]->heroId, 0x52u);
    EXPECT_EQ(c.team[1]->side, 1);
    // 40 is the last word of a fighter, so this also covers the lengths of both lists before it.
    EXPECT_EQ(c.team[1]->extraValue, 40u);
    EXPECT_EQ(c.deck, (std::vector<uint32_t>{0x61, 0x62, 0x63}));
}

// The code depends on the reader and not just on the byte: byte 1 gives -24 for give up but 0 for
// next turn. All rows use the same event type, so the differences come from the reader called.
TEST(KroPvpRepliesTest, ResultBytes) {
    struct Case {
        const char* name;
        void (*read)(tw::PacketReader&, KroNetworkServiceEvent&);
        uint8_t result;
        int32_t code;
        bool text;
    };
    const Case cases[] = {
        {"standard 0", ReadPvpStandardResult, 0, 0, false},
        {"standard 4", ReadPvpStandardResult, 4, -1, true},
        {"give up 0", ReadPvpGiveUpRes, 0, 0, false},
        {"give up 1", ReadPvpGiveUpRes, 1, -24, false},
        {"give up 2", ReadPvpGiveUpRes, 2, -1, true},
        {"next turn 1", ReadPvpNextTurnRes, 1, 0, false},
        {"next turn 2", ReadPvpNextTurnRes, 2, -1, true},
    };
    for (const Case& cs : cases) {
        BodyWriter b;
        // The text is written even for rows that expect none; an empty message then shows that the
        // reader left it alone.
        b.U8(cs.result).Str("why");
        tw::PacketReader r = ReaderOf(b.bytes());
        KroNetworkServiceEvent e(KroNetworkServiceEvent::EventTypePvpGiveUp);
        cs.read(r, e);
        EXPECT_EQ(e.result, cs.code) << cs.name;
        EXPECT_STREQ(e.message.c_str(), cs.text ? "why" : "") << cs.name;
    }
}

TEST(KroPvpRepliesTest, SelfInfoFieldsAndRefusal) {
    BodyWriter b;
    // No expectation looks at 0xDEAD, but it fills four bytes between score and statsA, and
    // statsA[0] would be wrong if the reader did not step over it.
    b.U8(0).U32(0x11).U32(0x12).U32(0xDEAD).U32(0x21).U32(0x22).U32(0x23).U32(0x31).U32(0x32).U32(0x33);
    b.U16(0x41).U8(0x42).U64(0x4344454647484950ull);
    // The card count comes before groupValue, and each card is 10 bytes: a u32 id and three u16
    // values. The second id, 0x53, is found only with that stride.
    b.U16(2).U32(0x51).U32(0x52).U16(1).U16(2).U16(3).U32(0x53).U16(4).U16(5).U16(6);
    b.U8(2).U32(0x61).U32(0x62);
    tw::PacketReader r = ReaderOf(b.bytes());
    KroPvpGetSelfInfoEvent e;
    ReadPvpGetSelfInfoRes(r, e);
    EXPECT_EQ(e.result, 0);
    ASSERT_TRUE(e.info);
    const KroPvpInfo& i = *e.info;
    EXPECT_EQ(i.rank, 0x11u);
    EXPECT_EQ(i.score, 0x12u);
    EXPECT_EQ(i.statsA[0], 0x21u);
    EXPECT_EQ(i.statsA[2], 0x23u);
    EXPECT_EQ(i.statsB[0], 0x31u);
    EXPECT_EQ(i.statsB[2], 0x33u);
    EXPECT_EQ(i.value16, 0x41);
    EXPECT_EQ(i.value8, 0x42);
    EXPECT_EQ(i.date, 0x4344454647484950ull);
    ASSERT_TRUE(i.cardGroup);
    EXPECT_EQ(i.cardGroup->groupValue, 0x51u);
    ASSERT_EQ(i.cardGroup->cards.size(), 2u);
    EXPECT_EQ(i.cardGroup->cards[1].cardId, 0x53u);
    EXPECT_EQ(i.idList, (std::vector<uint32_t>{0x61, 0x62}));
    EXPECT_EQ(r.Remaining(), 0u);
    EXPECT_FALSE(r.HasError());

    BodyWriter refused;
    // A refusal byte of 3 is expected as result 255, not -1, with the text kept and no info object
    // created.
    refused.U8(3).Str("busy");
    tw::PacketReader r2 = ReaderOf(refused.bytes());
    KroPvpGetSelfInfoEvent e2;
    ReadPvpGetSelfInfoRes(r2, e2);
    EXPECT_EQ(e2.result, 255);
    EXPECT_STREQ(e2.message.c_str(), "busy");
    EXPECT_FALSE(e2.info);
}

TEST(KroPvpRepliesTest, ConfirmAndSyncBodies) {
    BodyWriter b = ConfirmBody();
    tw::PacketReader r = ReaderOf(b.bytes());
    tw::Ref<KroPvpConfirmInfo> c(new KroPvpConfirmInfo());
    ReadPvpConfirmBody(r, *c, kNow);
    ExpectConfirm(*c);
    EXPECT_EQ(r.Remaining(), 0u);

    // Sync: confirm body, then both sides; side 0 has two first-list characters and one assist.
    BodyWriter s = ConfirmBody();
    s.U16(0x71).U8(1).U32(0x72);
    // Side 0 starts with its action power and the first list's count. A character is its id,
    // another u32, the acted byte and a buff count; this one carries a single 11-byte buff.
    s.U32(0x81).U8(2).U32(0x101).U32(1001).U8(1).U8(1).U16(0x1FE).U8(3).U32(0x91).U32(0x92);
    s.U32(0x102).U32(1002).U8(2).U8(0);
    // The second list has its own count and the same character layout. The byte 2 that closes the
    // side is actorCursor, so it comes after both lists.
    s.U8(1).U32(0x103).U32(1003).U8(0).U8(0).U8(2);
    // An empty side still takes 7 bytes: the power, two zero counts and the cursor.
    s.U32(0x82).U8(0).U8(0).U8(0);
    s.U8(0x99);
    tw::PacketReader rs = ReaderOf(s.bytes());
    tw::Ref<KroPvpSynInfo> sync(new KroPvpSynInfo());
    ReadPvpSynInfoBody(rs, *sync, kNow);
    ExpectConfirm(*sync);
    EXPECT_EQ(sync->randCount, 0x71);
    EXPECT_EQ(sync->currentSide, 1);
    EXPECT_EQ(sync->roundValue, 0x72u);
    EXPECT_EQ(sync->syncFlag, 0x99);
    const KroPvpSynTeam& t0 = sync->teams[0];
    EXPECT_EQ(t0.actionPower, 0x81u);
    EXPECT_EQ(t0.actorCursor, 2);
    // Both lists end up in one vector, 2 + 1 = 3 characters in wire order, and listIndex tells
    // which list each came from.
    ASSERT_EQ(t0.characters.size(), 3u);
    EXPECT_EQ(t0.characters[0]->characterId, 0x101u);
    EXPECT_TRUE(t0.characters[0]->acted);
    EXPECT_FALSE(t0.characters[1]->acted);  // only the byte 1 means acted
    EXPECT_EQ(t0.characters[2]->listIndex, 1);
    EXPECT_EQ(t0.characters[1]->listIndex, 0);
    ASSERT_EQ(t0.characters[0]->buffs.size(), 1u);
    EXPECT_EQ(t0.characters[0]->buffs[0]->effectType, 0xFE);  // the low byte of the u16
    EXPECT_EQ(t0.characters[0]->buffs[0]->valueKind, 3);
    EXPECT_EQ(t0.characters[0]->buffs[0]->value, 0x91u);
    EXPECT_EQ(t0.characters[0]->buffs[0]->param, 0x92u);
    EXPECT_EQ(sync->teams[1].actionPower, 0x82u);
    EXPECT_TRUE(sync->teams[1].characters.empty());
    EXPECT_EQ(rs.Remaining(), 0u);
    EXPECT_FALSE(rs.HasError());
}

TEST(KroPvpRepliesTest, ConfirmWithALyingDeckCountStopsAtTheEnd) {
    BodyWriter b = ConfirmBody();
    std::vector<uint8_t> bytes = b.bytes();
    ASSERT_GT(bytes.size(), 13u);
    // Three u32 ids fill the last 12 bytes, which puts their count at size - 13.
    bytes[bytes.size() - 13] = 255;  // the deck count
    tw::PacketReader r(bytes.data(), static_cast<uint32_t>(bytes.size()));
    tw::Ref<KroPvpConfirmInfo> c(new KroPvpConfirmInfo());
    ReadPvpConfirmBody(r, *c, kNow);
    EXPECT_TRUE(r.HasError());
    // Only three whole ids are present. The bound of 4 also permits a reader that stores the value
    // of the failed fourth read before it stops.
    EXPECT_LE(c->deck.size(), 4u);
    EXPECT_EQ(c->deck[0], 0x61u);
}

// The two counts shape side 0 only; side 1 always has one first-list pair and an empty second
// list. Pair k of the first list is (0x200 + k, 0x300 + k), so slot 3 filled from that list holds
// 0x203.
BodyWriter ActionBody(int firstCount0, int secondCount0) {
    BodyWriter b;
    b.U8(0x11).U32(0x12).U16(0x13).U32(0x14);
    b.U32(0x100).U8(firstCount0);
    for (int k = 0; k < firstCount0; ++k) b.U32(0x200 + k).U32(0x300 + k);
    b.U8(secondCount0);
    // A second count of 2 is written with no pair behind it, because the reader takes a pair only
    // for the count 1.
    if (secondCount0 == 1) b.U32(0x2FF).U32(0x3FF);
    b.U32(0x101).U8(1).U32(0x210).U32(0x310).U8(0);
    // These cards follow both sides, so they decode correctly only if each side's pairs were
    // consumed in full.
    b.U8(2).U32(0x401).U32(0x402);
    return b;
}

TEST(KroPvpRepliesTest, ActionSides) {
    struct Case {
        int first, second;
        uint32_t slot3Id;  // what slot 3 of side 0 holds afterwards
        uint32_t slot1Id;
    };
    // In {2, 1} the second-list pair is expected in slot 3, not in the next free slot 2. In {2, 0}
    // nothing reaches slot 3 and it stays 0.
    const Case cases[] = {
        {2, 0, 0, 0x201},     {2, 1, 0x2FF, 0x201}, {4, 1, 0x2FF, 0x201},  // the second list replaces slot 3
        {4, 2, 0x203, 0x201},  // a second count other than 1 reads nothing
        {6, 0, 0x203, 0x201},  // pairs past the four slots are read and dropped
    };
    for (const Case& cs : cases) {
        BodyWriter b = ActionBody(cs.first, cs.second);
        tw::PacketReader r = ReaderOf(b.bytes());
        tw::Ref<KroPvpActionInfo> a(new KroPvpActionInfo());
        ReadPvpAction(r, *a, kNow);
        SCOPED_TRACE(testing::Message() << cs.first << "/" << cs.second);
        EXPECT_EQ(a->actionKind, 0x11);
        EXPECT_EQ(a->remainingCards, 0x12u);
        EXPECT_EQ(a->actionValue, 0x13);
        EXPECT_EQ(a->actionWord, 0x14u);
        EXPECT_EQ(a->receivedAtMs, kNow);
        EXPECT_EQ(a->sides[0].actionPower, 0x100u);
        EXPECT_EQ(a->sides[0].slotIds[1], cs.slot1Id);
        EXPECT_EQ(a->sides[0].slotIds[3], cs.slot3Id);
        EXPECT_EQ(a->sides[1].actionPower, 0x101u);
        EXPECT_EQ(a->sides[1].slotIds[0], 0x210u);
        EXPECT_EQ(a->sides[1].slotValues[0], 0x310u);
        EXPECT_EQ(a->appendedCards, (std::vector<uint32_t>{0x401, 0x402}));
        EXPECT_EQ(r.Remaining(), 0u);
        EXPECT_FALSE(r.HasError());
    }
}

TEST(KroPvpRepliesTest, ActionReplyAndPush) {
    BodyWriter ok;
    ok.U8(0).Raw(ActionBody(1, 0));
    tw::PacketReader r = ReaderOf(ok.bytes());
    KroPvpActionEvent e;
    ReadPvpActionRes(r, e, kNow);
    EXPECT_EQ(e.result, 0);
    ASSERT_TRUE(e.info);
    EXPECT_EQ(e.info->actionWord, 0x14u);

    BodyWriter one;
    // Byte 1 is passed on as result 1 without info, and the text behind it does not become the
    // message.
    one.U8(1).Str("x");
    tw::PacketReader r1 = ReaderOf(one.bytes());
    KroPvpActionEvent e1;
    ReadPvpActionRes(r1, e1, kNow);
    EXPECT_EQ(e1.result, 1);
    EXPECT_FALSE(e1.info);
    EXPECT_STREQ(e1.message.c_str(), "");

    BodyWriter push;
    // With owner byte 0 the push goes on with a u32 and then a complete action body, the same
    // layout that follows the result byte in a reply.
    push.U64(0xABCDEF0102ull).U8(0).U32(0x1234).Raw(ActionBody(1, 0));
    tw::PacketReader rp = ReaderOf(push.bytes());
    tw::Ref<KroPvpActionInfo> a(new KroPvpActionInfo());
    ReadPvpActionNotifyBody(rp, *a, kNow);
    EXPECT_EQ(a->battleId, 0xABCDEF0102ull);
    EXPECT_EQ(a->stripSteps, 0x34);  // the low byte of the u32
    EXPECT_EQ(a->actionWord, 0x14u);
    EXPECT_EQ(rp.Remaining(), 0u);

    BodyWriter owner;
    // Owner byte 1 ends the reading after 9 of the 13 bytes, so stripSteps keeps its 0 instead of
    // becoming 0x77.
    owner.U64(5).U8(1).U32(0x77);
    tw::PacketReader ro = ReaderOf(owner.bytes());
    tw::Ref<KroPvpActionInfo> o(new KroPvpActionInfo());
    ReadPvpActionNotifyBody(ro, *o, kNow);
    EXPECT_EQ(o->ownerFlag, 1);
    EXPECT_EQ(o->stripSteps, 0);
    EXPECT_EQ(ro.Remaining(), 4u);  // nothing more is read
}

TEST(KroPvpRepliesTest, StartNextTurnAndEnd) {
    BodyWriter s;
    s.U64(0x99).U8(3);
    tw::PacketReader rs = ReaderOf(s.bytes());
    KroPvpStartEvent se;
    ReadPvpStartBody(rs, se);
    EXPECT_EQ(se.battleId, 0x99u);
    EXPECT_EQ(se.startFlag, 3);

    BodyWriter n;
    n.U64(0x0A).U8(1).U32(0x0B).U16(0x0C);
    tw::PacketReader rn = ReaderOf(n.bytes());
    tw::Ref<KroPvpNextTurnInfo> ni(new KroPvpNextTurnInfo());
    ReadPvpNextTurnBody(rn, *ni);
    EXPECT_EQ(ni->battleId, 0x0Au);
    EXPECT_EQ(ni->nextSide, 1);
    EXPECT_EQ(ni->remainingCards, 0x0Bu);
    EXPECT_EQ(ni->turnTime, 0x0C);

    // Side 0: 2 + 1 pairs; side 1: 3 + 3 pairs, of which the last two are read and dropped.
    BodyWriter e;
    e.U64(0x77).U8(4).U32(0x1234).Str("gg");
    // In an end body the second list continues where the first stopped, so (3, 13) goes to slot 2;
    // an action body would put its second pair in slot 3.
    e.U8(2).U32(1).U32(11).U32(2).U32(12).U8(1).U32(3).U32(13);
    e.U8(3).U32(21).U32(31).U32(22).U32(32).U32(23).U32(33);
    // Three slots are already taken, so (24, 34) fills slot 3 and the other two pairs must still
    // be consumed.
    e.U8(3).U32(24).U32(34).U32(25).U32(35).U32(26).U32(36);
    // A marker behind the body: reading it back afterwards proves that the dropped pairs were
    // stepped over.
    e.U8(0xEE);
    tw::PacketReader re = ReaderOf(e.bytes());
    tw::Ref<KroPvpEndInfo> ei(new KroPvpEndInfo());
    ReadPvpEndBody(re, *ei);
    EXPECT_EQ(ei->battleId, 0x77u);
    EXPECT_EQ(ei->outcome, 4);
    EXPECT_EQ(ei->newScore, 0x1234u);
    EXPECT_STREQ(ei->endText.c_str(), "gg");
    EXPECT_EQ(ei->sides[0].slotIds[2], 3u);
    EXPECT_EQ(ei->sides[0].slotValues[2], 13u);
    EXPECT_EQ(ei->sides[0].slotIds[3], 0u);
    EXPECT_EQ(ei->sides[1].slotIds[3], 24u);
    EXPECT_EQ(ei->sides[1].slotValues[3], 34u);
    EXPECT_EQ(re.ReadU8(), 0xEE);  // later fields stay aligned
}

}  // namespace
