/*
 * Checks the tour replies and the two replies that describe another player. Tests write a body
 * with BodyWriter, decode it through ReaderOf and one reader function, then compare the event.
 * Success fills a payload such as info, player or magnetic, while the refusals tested leave it
 * null and differ in whether their text is kept. Zero remaining bytes confirm that a body was
 * consumed to its end.
 */
#include <gtest/gtest.h>

#include "Classes/protocol/KroOtherPlayer.h"
#include "Classes/protocol/KroTour.h"
#include "tests/Classes/protocol/ReplyBody.h"

namespace {

using namespace tw::Kro;
using gs::BodyWriter;
using kro_test::ReaderOf;

TEST(KroTourTest, TourStatePush) {
    BodyWriter b;
    // The fillers 0xAAAAAAAA, 0xBB and 0xCCCCCCCC are not compared. They surround currentSection
    // and resetsLeft, so a read at the wrong offset would pick up one of their bytes.
    b.U32(0xAAAAAAAA).U8(3).U8(0xBB).U32(0xCCCCCCCC).U8(2).U32(0xDD).U32(0xEE);
    b.U8(5).U8(10).U8(11).U8(12).U8(13).U8(14);
    b.U8(1).U32(0x21).U32(0x22).U32(0x23);
    tw::PacketReader r = ReaderOf(b.bytes());
    KroGetTourInfoNotifyEvent e;
    ReadTourInfoNotify(r, e);
    ASSERT_TRUE(e.info);
    EXPECT_EQ(e.info->currentSection, 3);
    EXPECT_EQ(e.info->resetsLeft, 2);
    ASSERT_EQ(e.info->sections.size(), 5u);
    for (uint32_t i = 0; i < 5; ++i) {
        // The wire holds just a state byte per section; the index comes from the position in the
        // list.
        EXPECT_EQ(e.info->sections[i]->index, i);
        EXPECT_EQ(e.info->sections[i]->state, 10 + i);
    }
    ASSERT_EQ(e.info->ownHeroes.size(), 1u);
    EXPECT_EQ(e.info->ownHeroes[0]->characterId, 0x21u);
    EXPECT_EQ(e.info->ownHeroes[0]->hp, 0x22u);
    EXPECT_EQ(e.info->ownHeroes[0]->maxHp, 0x23u);
    EXPECT_EQ(r.Remaining(), 0u);
}

TEST(KroTourTest, ChanceCardsBoxesAndDefender) {
    BodyWriter c;
    c.U8(0).U8(1).U32(0x77).U8(3).U8(4).U8(5).U8(6);
    tw::PacketReader rc = ReaderOf(c.bytes());
    KroGetTourChanceCardInfoEvent ce;
    ReadGetTourChanceCardInfoRes(rc, ce);
    ASSERT_TRUE(ce.info);
    EXPECT_EQ(ce.info->drawFlag, 1);
    EXPECT_EQ(ce.info->drawValue, 0x77u);
    EXPECT_EQ(ce.info->cards, (std::vector<uint8_t>{4, 5, 6}));

    BodyWriter poor;
    poor.U8(1).Str("x");
    tw::PacketReader rp = ReaderOf(poor.bytes());
    KroGetTourChanceCardInfoEvent pe;
    ReadGetTourChanceCardInfoRes(rp, pe);
    // This refusal has its own code, so the text "x" in the body is not copied to the message.
    EXPECT_EQ(pe.result, -10);
    EXPECT_FALSE(pe.info);
    EXPECT_STREQ(pe.message.c_str(), "");

    BodyWriter box;
    // Result 0, a reward count of 0, then a tail byte that is present even when there are no
    // rewards.
    box.U8(0).U8(0).U8(0x42);
    tw::PacketReader rb = ReaderOf(box.bytes());
    KroTourOpenBoxEvent be;
    ReadTourOpenBoxRes(rb, be);
    EXPECT_TRUE(be.rewards.empty());
    EXPECT_EQ(be.boxTail, 0x42);

    BodyWriter d;
    d.U8(0).U64(9).U32(8).Str("D").U16(7).U16(6).Str("").U32(5).U32(4).U32(3);
    // Two team counts, 0 for side 0 and 1 for side 1, so the only hero belongs to side 1. It
    // carries hp 100 and a further 200, which the profile heroes below do not have.
    d.U8(0).U8(1).U32(0x31).U16(1).U16(2).U16(3).U32(100).U32(200);
    tw::PacketReader rd = ReaderOf(d.bytes());
    KroGetTourEnemyInfoEvent de;
    ReadGetTourEnemyInfoRes(rd, de);
    ASSERT_TRUE(de.info);
    EXPECT_EQ(de.info->targetId, 9u);
    ASSERT_EQ(de.info->team.size(), 1u);
    EXPECT_EQ(de.info->team[0]->hp, 100u);
    EXPECT_EQ(de.info->team[0]->side, 1);
    EXPECT_EQ(rd.Remaining(), 0u);
}

TEST(KroOtherPlayerTest, ProfileAndField) {
    BodyWriter b;
    b.U8(0).U32(0x11).Str("Bob").U16(0x12).U16(0x13).Str("Gu").U32(0x14).U32(0x15).U32(0x16).U32(0x17);
    b.U8(0).U8(2).U32(0x21).U16(1).U16(2).U16(3).U32(0x22).U16(4).U16(5).U16(6);
    tw::PacketReader r = ReaderOf(b.bytes());
    KroGetOtherPlayerInfoEvent e;
    ReadGetOtherPlayerInfoRes(r, e);
    ASSERT_TRUE(e.player);
    const KroPvpPlayerInfo& p = *e.player;
    // This reply carries no target id, so the field keeps zero; the player's own id goes to
    // playerId instead.
    EXPECT_EQ(p.targetId, 0u);
    EXPECT_EQ(p.playerId, 0x11u);
    EXPECT_STREQ(p.name.c_str(), "Bob");
    EXPECT_EQ(p.head, 0x12u);
    EXPECT_EQ(p.level, 0x13);
    EXPECT_STREQ(p.guildName.c_str(), "Gu");
    EXPECT_EQ(p.extra1, 0x14u);
    EXPECT_EQ(p.rank, 0x15u);
    EXPECT_EQ(p.figure1, 0x16u);
    EXPECT_EQ(p.figure2, 0x17u);
    ASSERT_EQ(p.team.size(), 2u);
    EXPECT_EQ(p.team[0]->side, 1);
    EXPECT_EQ(p.team[1]->side, 1);
    // A hero here is just an id and three u16 values, so skill levels stay at zero.
    EXPECT_EQ(p.team[1]->skillLevels[0], 0u);
    EXPECT_EQ(r.Remaining(), 0u);

    BodyWriter f;
    f.U8(0).U32(0x31).Str("F").U16(0x32).U32(0x33).U32(0x34).U32(0x35);
    // Five header values, then a count of 2. The two entries that follow both claim position 4.
    f.U32(1).U32(2).U32(3).U32(4).U32(5).U8(2);
    f.U8(4).U32(0x41).U32(0).U32(0).U32(0).U8(4).U32(0x42).U32(0).U32(0).U32(0);
    tw::PacketReader rf = ReaderOf(f.bytes());
    KroGetOtherPlayerMagneticInfoEvent fe;
    ReadGetOtherPlayerMagneticInfoRes(rf, fe);
    ASSERT_TRUE(fe.magnetic);
    const KroOtherPlayerMagneticData& m = *fe.magnetic;
    EXPECT_EQ(m.playerId, 0x31u);
    EXPECT_STREQ(m.name.c_str(), "F");
    EXPECT_EQ(m.level, 0x32);
    EXPECT_EQ(m.headId, 0x33u);
    EXPECT_EQ(m.fieldValue, 0x34u);
    EXPECT_EQ(m.formationId, 0x35u);
    EXPECT_EQ(m.header[2], 3u);
    ASSERT_EQ(m.formation.size(), 2u);  // a repeated position keeps both entries
    // With 0x41 and 0x42 both at position 4, the lookup returns the one that came first.
    EXPECT_EQ(m.getCharByPos(4)->characterId, 0x41u);
    EXPECT_EQ(rf.Remaining(), 0u);

    BodyWriter refused;
    refused.U8(1).Str("hidden");
    tw::PacketReader rr = ReaderOf(refused.bytes());
    KroGetOtherPlayerMagneticInfoEvent re;
    ReadGetOtherPlayerMagneticInfoRes(rr, re);
    EXPECT_EQ(re.result, -1);
    // Unlike the chance card refusal above, this one keeps the server's text.
    EXPECT_STREQ(re.message.c_str(), "hidden");
    EXPECT_FALSE(re.magnetic);
}

}  // namespace
