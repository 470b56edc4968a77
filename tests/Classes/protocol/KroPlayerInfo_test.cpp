#include "Classes/protocol/KroPlayerInfo.h"

#include <gtest/gtest.h>

#include <vector>

#include "Classes/protocol/KroClientInfo.h"
#include "Classes/protocol/KroTime.h"
#include "tests/support/PythonStruct.h"

namespace {

using namespace tw::Kro;

TEST(KroPlayerInfo, GetCoinStaysInsideTheCurrencyTable) {
    KroPlayerInfo info;
    info.gold = (1ull << 32) + 5;
    info.diamond = 7;
    for (int i = 0; i < KroPlayerInfo::kCoinCount; ++i) info.coins[i] = 100 + i;
    struct {
        int currency;
        int32_t value;
    } rows[] = {{0, 5}, {1, 7}, {2, 100}, {6, 104}, {9, 107}, {10, 0}, {11, 0}, {1000, 0}, {-1, 0}};
    for (const auto& row : rows)
        EXPECT_EQ(row.value, info.getCoin(KroCurrency(row.currency))) << row.currency;
}

TEST(KroPlayerInfo, ItemCounts) {
    KroPlayerInfo info;
    info.SetItemCount(KroPlayerItemTypeEquipment, 77, 0, 0);  // nothing to remove
    EXPECT_TRUE(info.items[1].empty());
    info.SetItemCount(KroPlayerItemTypeEquipment, 77, 5, 9);
    info.SetItemCount(KroPlayerItemTypeEquipment, 77, 5, 9);
    ASSERT_EQ(1u, info.items[1].size());
    EXPECT_EQ(5u, info.items[1][0]->count);
    EXPECT_EQ(9u, info.items[1][0]->param);
    EXPECT_EQ(1u, info.items[1][0]->kind);

    info.SetItemCount(KroPlayerItemTypeEquipment, 77, 8, 1);  // count changes, param stays
    EXPECT_EQ(8u, info.GetItemCount(KroPlayerItemTypeEquipment, 77));
    EXPECT_EQ(9u, info.items[1][0]->param);

    info.SetItemCount(KroPlayerItemTypeEquipment, 78, 1, 0);
    info.SetItemCount(KroPlayerItemTypeEquipment, 79, 2, 0);
    tw::Ref<KroPlayerItem> held = info.items[1][0];
    info.SetItemCount(KroPlayerItemTypeEquipment, 77, 0, 0);  // removed, order of the rest kept
    ASSERT_EQ(2u, info.items[1].size());
    EXPECT_EQ(78u, info.items[1][0]->id);
    EXPECT_EQ(79u, info.items[1][1]->id);
    EXPECT_EQ(8u, held->count);  // a holder keeps the record alive
    EXPECT_EQ(1, held->GetRefCount());

    // Only kinds 0-3 have lists.
    info.SetItemCount(KroPlayerItemTypeGold, 1, 5, 0);
    info.SetItemCount(KroPlayerItemType(1000), 1, 5, 0);
    EXPECT_EQ(0u, info.GetItemCount(KroPlayerItemTypeGold, 1));
    EXPECT_EQ(0u, info.GetItemCount(KroPlayerItemType(1000), 1));
    EXPECT_EQ(0u, info.GetItemCount(KroPlayerItemTypeItem, 78));
}

TEST(KroPlayerInfo, ClearResetsTheLoginStateAndKeepsTheRest) {
    KroPlayerInfo info;
    EXPECT_EQ(10, info.sectionTries[0][15][18]);
    EXPECT_EQ(3, info.sectionTries[1][0][0]);
    EXPECT_EQ(3, info.sectionTries[2][7][3]);

    info.playerId = 1;
    info.name = "player";
    info.gold = 99;
    info.coins[7] = 3;
    info.sectionStars[2][15][18] = 3;
    info.sectionTries[0][0][0] = 1;
    info.fieldSlots[31] = 5;
    info.recruitCountdownMs = -4;
    info.skillPointBuyValue = 6;
    info.finishedGuides = {1, 2};
    info.characters.push_back(new KroPlayerCharacter());
    info.items[3].push_back(new KroPlayerItem(3, 1, 1, 0));
    info.mails.push_back(new KroMailInfo());
    info.rollNotices.push_back("notice");
    info.gameLoginValue = 8;
    // Kept across Clear:
    info.chapterBoxes[1][2][0].state = 12;
    info.fieldFormationId = 4;
    info.skillPoints = 20;
    info.countdownBaseMs = 1234;
    info.freeRename = true;
    info.seatMask = 0xF;

    info.Clear();
    EXPECT_EQ(0u, info.playerId);
    EXPECT_TRUE(info.name.IsEmpty());
    EXPECT_EQ(0u, info.gold);
    EXPECT_EQ(0u, info.coins[7]);
    EXPECT_EQ(0, info.sectionStars[2][15][18]);
    EXPECT_EQ(10, info.sectionTries[0][0][0]);
    EXPECT_EQ(0u, info.fieldSlots[31]);
    EXPECT_EQ(0, info.recruitCountdownMs);
    EXPECT_EQ(0, info.skillPointBuyValue);
    EXPECT_TRUE(info.finishedGuides.empty());
    EXPECT_TRUE(info.characters.empty());
    EXPECT_TRUE(info.items[3].empty());
    EXPECT_TRUE(info.mails.empty());
    EXPECT_TRUE(info.rollNotices.empty());
    EXPECT_EQ(0u, info.gameLoginValue);
    EXPECT_EQ(12, info.chapterBoxes[1][2][0].state);
    EXPECT_EQ(4, info.fieldFormationId);
    EXPECT_EQ(20u, info.skillPoints);
    EXPECT_EQ(1234u, info.countdownBaseMs);
    EXPECT_TRUE(info.freeRename);
    EXPECT_EQ(0xF, info.seatMask);
}

TEST(KroPlayerInfo, CharactersAndFieldSlots) {
    KroPlayerInfo info;
    for (uint32_t id : {11u, 12u, 11u}) {
        tw::Ref<KroPlayerCharacter> c(new KroPlayerCharacter());
        c->characterId = id;
        c->level = id * 10;
        info.characters.push_back(c);
    }
    info.characters[2]->level = 999;
    tw::Ref<KroPlayerCharacter> found = info.GetCharacter(11);
    ASSERT_TRUE(found);
    EXPECT_EQ(110u, found->level);  // the first with that id
    EXPECT_EQ(2, found->GetRefCount());
    EXPECT_FALSE(info.GetCharacter(13));

    info.fieldSlots[31] = 12;
    EXPECT_TRUE(info.isInRelationShip(12));
    EXPECT_FALSE(info.isInRelationShip(11));
}

TEST(KroPlayerInfo, FieldSlotsFilled) {
    KroPlayerInfo info;
    for (int i = 0; i < 31; ++i) info.fieldSlots[i] = 100 + i;
    struct {
        uint32_t slotCount;
        bool full;
    } rows[] = {{0, true}, {1, true}, {31, true}, {32, false}, {40, false}};
    for (const auto& row : rows)
        EXPECT_EQ(row.full, info.areFieldSlotsFilled(row.slotCount)) << row.slotCount;
    info.fieldSlots[31] = 7;
    EXPECT_TRUE(info.areFieldSlotsFilled(40));  // only the 32 slots of the cache count
    info.fieldSlots[3] = 0;
    EXPECT_FALSE(info.areFieldSlotsFilled(4));
    EXPECT_TRUE(info.areFieldSlotsFilled(3));
    // No formation table loaded: no row, not full.
    EXPECT_FALSE(info.isFullMagnetic());
}

TEST(KroClientInfo, WritesTheBlockPythonPacks) {
    KroClientInfo ci;
    ci.gameId = 100010028;
    ci.dataVersion = 18;
    ci.clientTag = "xy-tw";
    ci.clientLabel = "IWWJ77";
    ci.channelId = "IWWJ77";
    ci.deviceId = "rqor2686";
    unsigned char buf[128];
    tw::PacketWriter w(buf, sizeof buf);
    ci.Write(w);
    bool ok = false;
    kro_test::ByteList expected = kro_test::PythonBytes(
        "struct.pack('>IIIH5sH6sH6sH8s', 9, 100010028, 18, 5, b'xy-tw', 6, b'IWWJ77', 6, b'IWWJ77', 8, "
        "b'rqor2686')",
        &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(expected, kro_test::ByteList(buf, buf + w.GetPosition()));
    EXPECT_EQ(tw::PacketWriter::kOk, w.Check());
}

TEST(KroTime, SplitsSeconds) {
    struct {
        uint64_t total;
        uint32_t h, m, s;
    } rows[] = {{3725, 1, 2, 5},
                {59, 0, 0, 59},
                {0, 0, 0, 0},
                {3600, 1, 0, 0},
                {(1ull << 32) * 3600 + 7261, 2, 1, 1}};  // the hours are cut to 32 bits
    for (const auto& row : rows) {
        KroTime t;
        t.setSec(row.total);
        EXPECT_EQ(row.h, t.hours) << row.total;
        EXPECT_EQ(row.m, t.minutes) << row.total;
        EXPECT_EQ(row.s, t.seconds) << row.total;
    }
}

}  // namespace
