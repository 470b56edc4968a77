/*
 * Feeds hand-written big-endian reply bodies to the equipment, forge, exchange and upgrade readers
 * and checks what each leaves behind. A reader takes its bytes from a PacketReader and fills an
 * event; some also write the shared KroPlayerInfo cache, and some take the request command to fill
 * in what the reply does not carry. The checks on unread bytes show how far a reader goes after a
 * failure code.
 */
#include "Classes/protocol/KroEquipReplies.h"

#include <gtest/gtest.h>

#include "Classes/protocol/KroExchangeReplies.h"

namespace tw {
namespace Kro {
namespace {

// The reader is given the vector's own storage, so callers keep the vector in a named local for as
// long as they read.
tw::PacketReader Reader(const std::vector<uint8_t>& b) {
    return tw::PacketReader(b.data(), static_cast<uint32_t>(b.size()));
}

// result 0, version 9, hero 77, slot, upgrade 0x0102, grade 0x0304, exp 0x05060708
std::vector<uint8_t> Upgrade(uint8_t slot) {
    // Offsets: result at 0, version at 1 to 4, hero id at 5 to 8, slot at 9, upgrade at 10, grade
    // at 12, exp at 14; 18 bytes in all.
    return {0, 0, 0, 0, 9, 0, 0, 0, 77, slot, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08};
}

TEST(KroEquipReplies, UpgradeWritesOnlyItsSlotAndStaysInsideTheSix) {
    KroPlayerInfo cache;
    tw::Ref<KroPlayerCharacter> hero(new KroPlayerCharacter());
    hero->characterId = 77;
    // The reply has no equipId, so the 5 still found in slot 2 afterwards shows that the entry is
    // updated in place, not replaced.
    for (auto& e : hero->equipment) e.equipId = 5;
    cache.characters.push_back(hero);

    std::vector<uint8_t> b = Upgrade(2);
    tw::PacketReader r = Reader(b);
    KroNetworkServiceEvent e(KroNetworkServiceEvent::EventTypeUpgradeEquip);
    tw::Ref<KroPlayerCharacter> updated;
    ReadUpgradeEquipRes(r, cache, e, &updated);
    EXPECT_EQ(0, e.result);
    EXPECT_EQ(9u, cache.charListVersion);
    ASSERT_TRUE(updated);
    EXPECT_NE(hero.Get(), updated.Get());
    EXPECT_EQ(0x0102u, hero->equipment[2].upgradeValue);
    EXPECT_EQ(0x0304u, hero->equipment[2].enchantGrade);
    EXPECT_EQ(0x05060708u, hero->equipment[2].enchantExp);
    EXPECT_EQ(5u, hero->equipment[2].equipId);
    EXPECT_EQ(0x0102u, updated->equipment[2].upgradeValue);
    for (int i = 0; i < 6; ++i) {
        if (i == 2) continue;
        EXPECT_EQ(0u, hero->equipment[i].upgradeValue) << i;
    }

    // 6 is the first index past the six slots and 255 the largest a byte can hold. The updated Ref
    // still holds the hero from the call before, so finding it empty shows that the reader clears
    // it.
    for (uint8_t slot : {uint8_t(6), uint8_t(255)}) {
        KroPlayerCharacter before = *hero;
        std::vector<uint8_t> bad = Upgrade(slot);
        tw::PacketReader rb = Reader(bad);
        KroNetworkServiceEvent eb(KroNetworkServiceEvent::EventTypeUpgradeEquip);
        ReadUpgradeEquipRes(rb, cache, eb, &updated);
        EXPECT_FALSE(updated);
        EXPECT_EQ(0, eb.result);
        for (int i = 0; i < 6; ++i) EXPECT_EQ(before.equipment[i].enchantExp, hero->equipment[i].enchantExp);
    }

    // A hero not cached: the version still moves, no update.
    std::vector<uint8_t> other = Upgrade(1);
    other[8] = 78;
    other[4] = 10;
    tw::PacketReader ro = Reader(other);
    KroNetworkServiceEvent eo(KroNetworkServiceEvent::EventTypeUpgradeEquip);
    ReadUpgradeEquipRes(ro, cache, eo, &updated);
    EXPECT_FALSE(updated);
    EXPECT_EQ(10u, cache.charListVersion);
}

TEST(KroEquipReplies, ForgeMapsDifferOnByteFour) {
    // Status 4, then a string with a u16 length of 1. The character reader maps 4 to -13 and
    // stops, leaving 3 bytes; the equipment reader returns -1 and takes the string as its message.
    const std::vector<uint8_t> four = {4, 0, 1, 'x'};
    tw::PacketReader rc = Reader(four);
    KroNetworkServiceEvent c(KroNetworkServiceEvent::EventTypeForgeChar);
    ReadForgeCharRes(rc, c);
    EXPECT_EQ(-13, c.result);
    EXPECT_EQ(3u, rc.Remaining());
    tw::PacketReader re = Reader(four);
    KroNetworkServiceEvent eq(KroNetworkServiceEvent::EventTypeForgeEquip);
    ReadForgeEquipRes(re, eq);
    EXPECT_EQ(-1, eq.result);
    EXPECT_STREQ("x", (const char*)eq.message);
}

TEST(KroExchangeReplies, GoldExchangeAndGrowthReplies) {
    KroPlayerInfo cache;
    const std::vector<uint8_t> gold = {0, 5, 3, 0x01, 0x02, 0x03, 0x04};
    tw::PacketReader rg = Reader(gold);
    KroNetworkServiceEvent g;
    ReadGoldExchangeRes(rg, cache, g);
    EXPECT_EQ(KroNetworkServiceEvent::EventTypeGoldExchange, g.type);
    EXPECT_EQ(0, g.result);
    EXPECT_EQ(5u, cache.goldBuyTotal);
    EXPECT_EQ(3u, cache.goldBuyLeft);
    EXPECT_EQ(0x0102u, cache.goldBuyValueA);
    EXPECT_EQ(0x0304u, cache.goldBuyValueB);
    // Status 2 must leave the cache alone: reading on would turn the total from 5 into 9.
    const std::vector<uint8_t> poor = {2, 9, 9};
    tw::PacketReader rp = Reader(poor);
    KroNetworkServiceEvent p;
    ReadGoldExchangeRes(rp, cache, p);
    EXPECT_EQ(-10, p.result);
    EXPECT_EQ(5u, cache.goldBuyTotal);

    // Status 0, a one-byte count of 2, then nine bytes a reward: u8 kind, u32 id, u32 count.
    const std::vector<uint8_t> code = {0, 2, 4, 0, 0, 0, 1, 0, 0, 0, 2, 6, 0, 0, 0, 0, 0, 0, 0, 50};
    tw::PacketReader rc = Reader(code);
    KroCodeExchangeEvent c;
    ReadCodeExchangeRes(rc, c);
    ASSERT_EQ(2u, c.rewards.size());
    EXPECT_EQ(4u, c.rewards[0].kind);
    EXPECT_EQ(1u, c.rewards[0].id);
    EXPECT_EQ(2u, c.rewards[0].count);
    EXPECT_EQ(50u, c.rewards[1].count);

    tw::Ref<KroGameServerCharacterUpgradeGradeCommand> cmd(
        new KroGameServerCharacterUpgradeGradeCommand(321));
    // Here the count takes two bytes. The items are again u8, u32, u32 with no param on the wire,
    // so that field stays 0; the character id 321 comes from the command.
    const std::vector<uint8_t> grade = {0, 0, 2, 1, 0, 0, 0, 7, 0, 0, 0, 8, 3, 0, 0, 0, 9, 0, 0, 0, 10};
    tw::PacketReader rgr = Reader(grade);
    KroCharacterUpgradeGradeEvent ge;
    ReadCharacterUpgradeGradeRes(rgr, cmd.Get(), ge);
    EXPECT_EQ(321u, ge.characterId);
    ASSERT_EQ(2u, ge.items.size());
    EXPECT_EQ(3u, ge.items[1]->kind);
    EXPECT_EQ(9u, ge.items[1]->id);
    EXPECT_EQ(10u, ge.items[1]->count);
    EXPECT_EQ(0u, ge.items[1]->param);

    const std::vector<uint8_t> star = {2};
    tw::PacketReader rs = Reader(star);
    KroCharacterUpgradeStarEvent se;
    ReadCharacterUpgradeStarRes(rs, nullptr, se);
    EXPECT_EQ(-11, se.result);
    EXPECT_EQ(0u, se.characterId);

    tw::Ref<KroGameServerUpdatePlayerDataCommand> data(new KroGameServerUpdatePlayerDataCommand());
    // The one-byte reply carries neither field, so both come from the command, even when the
    // update fails.
    data->fieldKind = 2;
    data->text = "name";
    const std::vector<uint8_t> one = {1};
    tw::PacketReader rd = Reader(one);
    KroPlayerUpdateDataEvent de;
    ReadPlayerUpdateDataRes(rd, data.Get(), de);
    EXPECT_EQ(-10, de.result);
    EXPECT_EQ(2u, de.dataKind);
    EXPECT_STREQ("name", (const char*)de.dataText);

    // The body holds a readable message, yet the reader stops after the status byte: 4 of 5 bytes
    // remain.
    const std::vector<uint8_t> guide = {5, 0, 2, 'h', 'i'};
    tw::PacketReader rn = Reader(guide);
    KroNetworkServiceEvent ne;
    ReadUpdateNewhandGuideRes(rn, ne);
    EXPECT_EQ(-1, ne.result);
    EXPECT_STREQ("", (const char*)ne.message);
    EXPECT_EQ(4u, rn.Remaining());
}

}  // namespace
}  // namespace Kro
}  // namespace tw
