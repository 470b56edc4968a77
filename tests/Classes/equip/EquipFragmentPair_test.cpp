// Equipment and its fragment form, found from either side, as copies of the bag's entries.
#include "Classes/equip/EquipFragmentPair.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "Classes/app/model/BagItems.h"
#include "Classes/data/CCharacterDataBase.h"
#include "Classes/data/CCharacterFragmentData.h"
#include "Classes/data/CEquipFragmentData.h"
#include "Classes/data/CEquipItemData.h"
#include "Classes/data/ItemData.h"
#include "tests/Classes/app/AppTestShell.h"
#include "tests/Classes/data/DataFixture.h"

namespace {

using tw::Kro::KroPlayerItem;

// The main type is part of an entry's key in the bag: the same id under another kind is another
// entry.
constexpr uint32_t kItem = 0, kEquip = 1, kEquipFragment = 3;

// Gives each test small equipment, fragment and item tables on disk, loads them and fetches the
// bag singleton.
class EquipPairTest : public datatest::DataTest {
  protected:
    // The base runs first because writeTable comes from it. Every table is written before the
    // first load, and each load is an ASSERT so that a test never runs on missing rows.
    void SetUp() override {
        DataTest::SetUp();
        // Two fragment rows merge into the sword; the boots have none.
        writeTable(R"({"table": "equipfrag", "rows": [
            {"id": 501, "name": "剑碎片", "equipId": 101, "needCount": 5},
            {"id": 502, "name": "剑残片", "equipId": 101, "needCount": 8},
            {"id": 503, "name": "盾碎片", "equipId": 102, "needCount": 3}]})");
        writeTable(R"({"table": "equip", "rows": [
            {"id": 101, "name": "剑", "quality": 2},
            {"id": 102, "name": "盾", "quality": 3},
            {"id": 103, "name": "靴", "quality": 1}]})");
        writeTable(R"({"table": "item", "rows": [{"id": 201, "name": "钥匙", "subType": 3}]})");
        // The hero tables have no rows, since no case here needs a hero, but they are still
        // written and loaded.
        writeTable(R"({"table": "charfrag", "rows": []})");
        writeTable(R"({"table": "char", "rows": []})");
        ASSERT_TRUE(CEquipFragmentData::load("dat/equipfrag.dat"));
        ASSERT_TRUE(CEquipItemData::load("dat/equip.dat"));
        ASSERT_TRUE(ItemData::load("dat/item.dat"));
        ASSERT_TRUE(CCharacterFragmentData::load("dat/charfrag.dat"));
        ASSERT_TRUE(CCharacterDataBase::loadCharacterData("dat/char.dat"));
        bag = BagItems::getInstance();
    }
    // The bag is a singleton, so it is destroyed here to keep counts from reaching the next test.
    // The bag pointer is dead after this.
    void TearDown() override {
        BagItems::destroy();
        DataTest::TearDown();
    }
    void set(uint32_t kind, uint32_t id, uint32_t count) {
        bag->updateItem(KroPlayerItem(kind, id, count, 0));
    }

    // As members, the shell and the bus exist before SetUp and until after TearDown, so they
    // outlast the bag.
    apptest::RecordingShell shell;
    SystemUpdateDispatcher bus;
    BagItems* bag = nullptr;
};

TEST_F(EquipPairTest, FromEquipmentTheHeldFragmentComesFirstThenTheFirstTableRow) {
    set(kEquip, 101, 1);
    ItemValue* sword = bag->getItemById(101, kEquip);
    ASSERT_NE(sword, nullptr);

    // No fragment is held yet, so the first row naming sword 101 wins: 501 with count 0. Its
    // needCount of 5 arrives as the item's piece count.
    EquipFragmentPair fromTable = EquipFragmentPair::find(sword, *bag);
    ASSERT_TRUE(fromTable.fragment);
    EXPECT_EQ(fromTable.fragment->getItemId(), 501u);
    EXPECT_EQ(fromTable.fragment->m_count, 0u);
    EXPECT_EQ(fromTable.fragment->m_item->m_pieceCount, 5u);

    set(kEquipFragment, 502, 4);
    // Now 502 is held and is chosen although 501 stands earlier in the table.
    EquipFragmentPair fromBag = EquipFragmentPair::find(sword, *bag);
    ASSERT_TRUE(fromBag.fragment);
    EXPECT_EQ(fromBag.fragment->getItemId(), 502u);
    EXPECT_EQ(fromBag.fragment->m_count, 4u);
    ASSERT_TRUE(fromBag.equipment);
    EXPECT_EQ(fromBag.equipment->getItemId(), 101u);
    EXPECT_EQ(fromBag.equipment->m_count, 1u);

    // The boots were never put into the bag, yet the lookup has to give an entry, because the pair
    // is expected to hold them.
    EquipFragmentPair boots = EquipFragmentPair::find(bag->getItemById(103, kEquip), *bag);
    ASSERT_TRUE(boots.equipment);
    EXPECT_FALSE(boots.fragment);
}

TEST_F(EquipPairTest, FromAFragmentTheEquipmentItMergesInto) {
    set(kEquipFragment, 503, 2);
    // This way the link runs from the fragment's equipId: 503 names 102. The shield is not held,
    // so the pair's equipment does not depend on the bag having it.
    EquipFragmentPair pair = EquipFragmentPair::find(bag->getItemById(503, kEquipFragment), *bag);
    ASSERT_TRUE(pair.fragment);
    ASSERT_TRUE(pair.equipment);
    EXPECT_EQ(pair.equipment->getItemId(), 102u);
    EXPECT_EQ(pair.equipment->getItemMainType(), 1);
    EXPECT_EQ(pair.fragment->m_count, 2u);

    // An item that is neither equipment nor fragment lands on the equipment side with no partner,
    // and null leaves both sides empty.
    EquipFragmentPair plain = EquipFragmentPair::find(bag->getItemById(201, kItem), *bag);
    ASSERT_TRUE(plain.equipment);
    EXPECT_EQ(plain.equipment->getItemId(), 201u);
    EXPECT_FALSE(plain.fragment);
    EquipFragmentPair none = EquipFragmentPair::find(nullptr, *bag);
    EXPECT_FALSE(none.equipment);
    EXPECT_FALSE(none.fragment);
}

TEST_F(EquipPairTest, ThePairIsACopyThatLeavesTheBagAndTheTableAlone) {
    set(kEquip, 101, 1);
    set(kEquipFragment, 501, 3);
    EquipFragmentPair pair = EquipFragmentPair::find(bag->getItemById(101, kEquip), *bag);
    ASSERT_TRUE(pair.fragment);
    // The changes reach two levels, the entry's count and the item behind it. A copy that shared
    // the item would pass the count check and fail on the piece count.
    pair.fragment->m_count = 99;
    pair.fragment->m_item->m_pieceCount = 1;
    pair.equipment->m_count = 7;
    EXPECT_EQ(bag->getItemCountById(501, kEquipFragment), 3u);
    EXPECT_EQ(bag->getItemById(501, kEquipFragment)->m_item->m_pieceCount, 5u);
    EXPECT_EQ(bag->getItemCountById(101, kEquip), 1u);
    // The fragment table must keep its 5 as well, since later lookups take the piece count from
    // it.
    EXPECT_EQ(CEquipFragmentData::getEquipFragmentData(501)->m_needCount, 5u);
}

}  // namespace
