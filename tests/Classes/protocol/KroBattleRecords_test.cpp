/*
 * Feeds hand-built message bodies to the battle record readers and checks what comes out. A
 * BodyWriter lays down the bytes, ReaderOf makes a PacketReader over them, a Read function fills a
 * record or list, and the test compares the fields. Position or remaining bytes are often checked
 * as well, because one byte too few or too many would shift each later field. Bodies whose counts
 * exceed their content check that reading stops at the error flag. The tests share no state.
 */
#include "Classes/protocol/KroBattleRecords.h"

#include <gtest/gtest.h>

#include "tests/Classes/protocol/ReplyBody.h"

namespace {

using namespace tw::Kro;
using gs::BodyWriter;
using kro_test::ReaderOf;

// Each field gets its own value, so a swap of two fields shows.
BodyWriter FullFighter(uint32_t id, uint8_t equipCountByte = 6, uint8_t skillCountByte = 4) {
    BodyWriter b;
    // Six equipment entries and four skills are written whatever the count bytes say: 11 bytes up
    // to and including the equipment count, 6 * 8 = 48, the skill count, 4 * 2 = 8, and 4 at the
    // end give 72. 0xEEEE fills a field the reader must drop.
    b.U32(id).U16(0x0102).U16(0x0203).U16(0x0304).U8(equipCountByte);
    for (uint32_t k = 0; k < 6; ++k) b.U32(0x1000 + k).U16(0xEEEE).U16(0x2000 + k);
    b.U8(skillCountByte);
    for (uint32_t k = 0; k < 4; ++k) b.U16(0x3000 + k);
    b.U32(0x0A0B0C0D);
    return b;
}

void ExpectFullFields(const KroPvpDefCharacter& c, uint32_t id) {
    EXPECT_EQ(c.heroId, id);
    EXPECT_EQ(c.level, 0x0102u);
    EXPECT_EQ(c.grade, 0x0203u);
    EXPECT_EQ(c.star, 0x0304u);
    for (uint32_t k = 0; k < 6; ++k) {
        EXPECT_EQ(c.equipIds[k], 0x1000 + k);
        EXPECT_EQ(c.equipLevels[k], 0x2000 + k);
    }
    for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(c.skillLevels[k], 0x3000 + k);
    EXPECT_EQ(c.extraValue, 0x0A0B0C0Du);
    // This form carries no hit points, so both stay 0.
    EXPECT_EQ(c.hp, 0u);
    EXPECT_EQ(c.maxHp, 0u);
}

TEST(KroBattleRecordsTest, FullFighterIs72BytesWhateverItsCountBytesSay) {
    // Zero, the number of equipment slots, more than the slots, and the largest byte: a reader
    // that followed the count would stop short or run on, and the 0x5A behind the fighter would be
    // misread.
    for (uint8_t countByte : {0, 6, 9, 255}) {
        BodyWriter b = FullFighter(0x11223344, countByte, countByte);
        ASSERT_EQ(b.bytes().size(), 72u);
        b.U8(0x5A);  // the next field stays aligned
        tw::PacketReader r = ReaderOf(b.bytes());
        tw::Ref<KroPvpDefCharacter> c(new KroPvpDefCharacter());
        ReadPvpPlayerInfo(r, *c);
        ExpectFullFields(*c, 0x11223344);
        EXPECT_EQ(r.GetPosition(), 72u);
        EXPECT_EQ(r.ReadU8(), 0x5A);
        EXPECT_FALSE(r.HasError());
    }
}

TEST(KroBattleRecordsTest, WireFormLengthsAndFields) {
    struct Case {
        KroFighterForm form;
        BodyWriter body;
        uint32_t length;
        bool hasHp;
    };
    // The generic body is 24 fixed bytes (18 up to the hit points, two count bytes, 4 for the
    // extra value), two equipment entries of 8 and three skills of 2, 46 in all. 0xFFFF marks the
    // two bytes in each equipment entry that no field takes.
    BodyWriter generic;
    generic.U32(7)
        .U16(8)
        .U16(9)
        .U16(10)
        .U32(11)
        .U32(12)
        .U8(2)
        .U32(13)
        .U16(0xFFFF)
        .U16(14)
        .U32(15)
        .U16(0xFFFF)
        .U16(16);
    generic.U8(3).U16(17).U16(18).U16(19).U32(20);
    BodyWriter shortForm;
    shortForm.U32(7).U16(8).U16(9).U16(10).U32(11).U32(12);
    BodyWriter inlineForm;
    inlineForm.U32(7).U16(8).U16(9).U16(10);
    const Case cases[] = {
        {KroFighterForm::Generic, generic, 24 + 16 + 6, true},
        {KroFighterForm::Short, shortForm, 18, true},
        {KroFighterForm::Inline, inlineForm, 10, false},
    };
    for (const Case& cs : cases) {
        ASSERT_EQ(cs.body.bytes().size(), cs.length);
        tw::PacketReader r = ReaderOf(cs.body.bytes());
        tw::Ref<KroPvpDefCharacter> c(new KroPvpDefCharacter());
        ReadFighter(r, *c, cs.form);
        EXPECT_EQ(r.GetPosition(), cs.length);
        EXPECT_FALSE(r.HasError());
        EXPECT_EQ(c->heroId, 7u);
        EXPECT_EQ(c->level, 8u);
        EXPECT_EQ(c->grade, 9u);
        EXPECT_EQ(c->star, 10u);
        EXPECT_EQ(c->hp, cs.hasHp ? 11u : 0u);
        EXPECT_EQ(c->maxHp, cs.hasHp ? 12u : 0u);
        if (cs.form == KroFighterForm::Generic) {
            EXPECT_EQ(c->equipIds[0], 13u);
            EXPECT_EQ(c->equipLevels[0], 14u);
            EXPECT_EQ(c->equipIds[1], 15u);
            EXPECT_EQ(c->equipLevels[1], 16u);
            // Two of the six equipment slots and three of the four skills were sent; the rest keep
            // 0.
            EXPECT_EQ(c->equipIds[2], 0u);
            EXPECT_EQ(c->skillLevels[0], 17u);
            EXPECT_EQ(c->skillLevels[2], 19u);
            EXPECT_EQ(c->skillLevels[3], 0u);
            EXPECT_EQ(c->extraValue, 20u);
        } else {
            EXPECT_EQ(c->extraValue, 0u);
            EXPECT_EQ(c->skillLevels[0], 0u);
            EXPECT_EQ(c->equipIds[0], 0u);
            EXPECT_EQ(c->equipLevels[0], 0u);
        }
    }
}

TEST(KroBattleRecordsTest, GenericFormReadsAndDropsEquipmentAndSkillsPastTheRecord) {
    BodyWriter b;
    b.U32(1).U16(2).U16(3).U16(4).U32(5).U32(6).U8(8);
    // Eight equipment entries and six skills for six and four slots. The surplus, ids 106 and 107
    // and skills 304 and 305, must still be read: left in the body, it would be taken for the
    // fields after it, and extraValue would not be 0xCAFE.
    for (uint32_t k = 0; k < 8; ++k) b.U32(100 + k).U16(0).U16(200 + k);
    b.U8(6);
    for (uint32_t k = 0; k < 6; ++k) b.U16(300 + k);
    b.U32(0xCAFE);
    tw::PacketReader r = ReaderOf(b.bytes());
    tw::Ref<KroPvpDefCharacter> c(new KroPvpDefCharacter());
    ReadPveGenericEnemy(r, *c);
    EXPECT_FALSE(r.HasError());
    EXPECT_EQ(r.Remaining(), 0u);
    EXPECT_EQ(c->equipIds[5], 105u);
    EXPECT_EQ(c->equipLevels[5], 205u);
    EXPECT_EQ(c->skillLevels[3], 303u);
    EXPECT_EQ(c->extraValue, 0xCAFEu);
}

TEST(KroBattleRecordsTest, FighterListJoinsBothSidesInWireOrder) {
    struct Case {
        int a, b;
    };
    for (Case cs : {Case{0, 3}, Case{2, 1}, Case{0, 0}, Case{3, 0}}) {
        BodyWriter body;
        body.U8(cs.a);
        for (int i = 0; i < cs.a; ++i) body.U32(10 + i).U16(1).U16(2).U16(3).U32(4).U32(5);
        body.U8(cs.b);
        for (int i = 0; i < cs.b; ++i) body.U32(20 + i).U16(1).U16(2).U16(3).U32(4).U32(5);
        tw::PacketReader r = ReaderOf(body.bytes());
        KroPvpDefCharacterList team;
        team.push_back(tw::Ref<KroPvpDefCharacter>(new KroPvpDefCharacter()));  // cleared first
        ReadFighterList(r, team, KroFighterForm::Short);
        ASSERT_EQ(team.size(), size_t(cs.a + cs.b));
        for (int i = 0; i < cs.a + cs.b; ++i) {
            // With {2, 1} the team is ids 10 and 11 on side 0, then 20 on side 1. The side comes
            // from which of the two lists held the fighter, not from a byte in its entry.
            bool first = i < cs.a;
            EXPECT_EQ(team[i]->side, first ? 0 : 1);
            EXPECT_EQ(team[i]->heroId, first ? 10u + i : 20u + (i - cs.a));
        }
        EXPECT_EQ(r.Remaining(), 0u);
    }
}

TEST(KroBattleRecordsTest, LyingCountsStopAtTheErrorFlag) {
    // A count of 255 with one entry behind it: the loops stop once the body is used up.
    BodyWriter fighters;
    fighters.U8(255).U32(1).U16(2).U16(3).U16(4).U32(5).U32(6);
    tw::PacketReader r1 = ReaderOf(fighters.bytes());
    KroPvpDefCharacterList team;
    ReadFighterList(r1, team, KroFighterForm::Short);
    EXPECT_TRUE(r1.HasError());
    // Two rather than one, as the entry being read when the body ran out may have been added
    // before the flag was tested.
    EXPECT_LE(team.size(), 2u);

    BodyWriter cards;
    cards.U16(0xFFFF).U32(9).U32(1).U16(2).U16(3).U16(4);
    tw::PacketReader r2 = ReaderOf(cards.bytes());
    tw::Ref<KroBattleCardGroup> g;
    ReadBattleCardGroup(r2, g);
    ASSERT_TRUE(g);
    EXPECT_TRUE(r2.HasError());
    EXPECT_LE(g->cards.size(), 2u);
    EXPECT_LT(g->cards.capacity(), 16u);  // reserved by what the body can hold, not by the count

    BodyWriter rewards;
    rewards.U8(200).U8(1).U32(2).U32(3);
    tw::PacketReader r3 = ReaderOf(rewards.bytes());
    std::vector<KroMailAttachment> list;
    ReadRewardList(r3, list);
    EXPECT_TRUE(r3.HasError());
    EXPECT_LE(list.size(), 2u);
}

TEST(KroBattleRecordsTest, FightPlayerFields) {
    BodyWriter b;
    b.U64(0x0102030405060708ull)
        .U32(0x11)
        .Str("Ann")
        .U16(0x22)
        .U16(0x33)
        .Str("Guild")
        .U32(0x44)
        .U32(0x55)
        .U32(0x66);
    // The team closes the body in the short form: one fighter on the first side, then a count of 0
    // for the second, which has to be read too.
    b.U8(1).U32(0x77).U16(1).U16(2).U16(3).U32(4).U32(5).U8(0);
    tw::PacketReader r = ReaderOf(b.bytes());
    tw::Ref<KroPvpPlayerInfo> p(new KroPvpPlayerInfo());
    ReadFightPlayer(r, *p);
    EXPECT_EQ(p->targetId, 0x0102030405060708ull);
    EXPECT_EQ(p->playerId, 0x11u);
    EXPECT_STREQ(p->name.c_str(), "Ann");
    EXPECT_EQ(p->head, 0x22u);
    EXPECT_EQ(p->level, 0x33);
    EXPECT_STREQ(p->guildName.c_str(), "Guild");
    EXPECT_EQ(p->extra1, 0x44u);
    EXPECT_EQ(p->figure2, 0x55u);
    EXPECT_EQ(p->extra2, 0x66u);
    // The three numbers after the guild name go to extra1, figure2 and extra2; figure1 is not in
    // this body and keeps 0.
    EXPECT_EQ(p->figure1, 0u);
    ASSERT_EQ(p->team.size(), 1u);
    EXPECT_EQ(p->team[0]->heroId, 0x77u);
    EXPECT_EQ(p->team[0]->maxHp, 5u);
    EXPECT_EQ(r.Remaining(), 0u);
    EXPECT_FALSE(r.HasError());
}

TEST(KroBattleRecordsTest, PkDataBlockAndQueries) {
    BodyWriter b;
    // Five header words and a count, then 17 bytes for each entry: position, id and three values.
    // Positions 7 and 3 are neither in order nor equal to the indexes, so a lookup by index would
    // fail.
    b.U32(1).U32(2).U32(3).U32(4).U32(5).U8(2);
    b.U8(7).U32(100).U32(11).U32(12).U32(13);
    b.U8(3).U32(200).U32(21).U32(22).U32(23);
    tw::PacketReader r = ReaderOf(b.bytes());
    tw::Ref<KroPlayerPkData> pk;
    ReadPkDataBlock(r, pk);
    ASSERT_TRUE(pk);
    for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(pk->header[i], i + 1);
    ASSERT_EQ(pk->formation.size(), 2u);
    EXPECT_EQ(pk->formation[1].position, 3);
    EXPECT_EQ(pk->formation[1].values[0], 21u);
    EXPECT_EQ(pk->formation[1].values[2], 23u);
    ASSERT_NE(pk->getCharById(200), nullptr);
    EXPECT_EQ(pk->getCharById(200)->position, 3);
    ASSERT_NE(pk->getCharByPos(7), nullptr);
    EXPECT_EQ(pk->getCharByPos(7)->characterId, 100u);
    EXPECT_TRUE(pk->isInRelationShip(100));
    EXPECT_FALSE(pk->isInRelationShip(300));
    EXPECT_EQ(pk->getCharByPos(9), nullptr);

    // Looking up 0 in an empty record must find nothing rather than a zero-filled entry.
    tw::Ref<KroPlayerPkData> empty(new KroPlayerPkData());
    EXPECT_EQ(empty->getCharById(0), nullptr);
    EXPECT_EQ(empty->getCharByPos(0), nullptr);
    EXPECT_FALSE(empty->isInRelationShip(0));

    // A second block makes a fresh record; the first stays with whoever holds it.
    tw::Ref<KroPlayerPkData> kept = pk;
    BodyWriter none;
    none.U32(0).U32(0).U32(0).U32(0).U32(0).U8(0);
    tw::PacketReader r2 = ReaderOf(none.bytes());
    ReadPkDataBlock(r2, pk);
    // Reading into the old record would have emptied kept as well, as both Refs pointed at it.
    EXPECT_NE(pk.Get(), kept.Get());
    EXPECT_EQ(kept->formation.size(), 2u);
}

TEST(KroBattleRecordsTest, CardGroupAndRewardLists) {
    BodyWriter b;
    b.U16(2).U32(0xABCD).U32(1).U16(2).U16(3).U16(4).U32(5).U16(6).U16(7).U16(8);
    tw::PacketReader r = ReaderOf(b.bytes());
    tw::Ref<KroBattleCardGroup> g;
    ReadBattleCardGroup(r, g);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->groupValue, 0xABCDu);
    ASSERT_EQ(g->cards.size(), 2u);
    EXPECT_EQ(g->cards[1].cardId, 5u);
    EXPECT_EQ(g->cards[1].values[0], 6);
    EXPECT_EQ(g->cards[1].values[2], 8);
    EXPECT_EQ(r.Remaining(), 0u);

    struct Case {
        KroRewardCount width;
        uint32_t entryBytes;
    };
    for (Case cs : {Case{KroRewardCount::U32, 9}, Case{KroRewardCount::U16, 7}}) {
        BodyWriter rb;
        rb.U8(2).U8(5).U32(0x1111);
        // The 32-bit counts do not fit in 16 bits, so reading them at the wrong width would show.
        // An entry is 1 + 4 + 4 = 9 bytes or 1 + 4 + 2 = 7, giving bodies of 19 and 15.
        cs.width == KroRewardCount::U32 ? rb.U32(0x22222) : rb.U16(0x2222);
        rb.U8(6).U32(0x3333);
        cs.width == KroRewardCount::U32 ? rb.U32(0x44444) : rb.U16(0x4444);
        ASSERT_EQ(rb.bytes().size(), 1 + 2 * cs.entryBytes);
        tw::PacketReader rr = ReaderOf(rb.bytes());
        std::vector<KroMailAttachment> list(3);  // cleared first
        ReadRewardList(rr, list, cs.width);
        ASSERT_EQ(list.size(), 2u);
        EXPECT_EQ(list[0].kind, 5u);
        EXPECT_EQ(list[0].id, 0x1111u);
        EXPECT_EQ(list[0].count, cs.width == KroRewardCount::U32 ? 0x22222u : 0x2222u);
        EXPECT_EQ(list[1].kind, 6u);
        EXPECT_EQ(list[1].count, cs.width == KroRewardCount::U32 ? 0x44444u : 0x4444u);
        EXPECT_FALSE(rr.HasError());
    }
}

}  // namespace
