// Items and the bag on small tables: definitions from rows, the held list's move rules, the
// item-update and rebuild events and what they announce.
#include "Classes/app/model/BagItems.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/app/model/ItemValue.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/app/net/KroNetworkUitls.h"
#include "Classes/data/CCharacterDataBase.h"
#include "Classes/data/CCharacterFragmentData.h"
#include "Classes/data/CEquipFragmentData.h"
#include "Classes/data/CEquipItemData.h"
#include "Classes/data/ItemData.h"
#include "Classes/protocol/KroPlayerUpdateEvents.h"
#include "Classes/protocol/KroShopRecords.h"
#include "tests/Classes/app/AppTestShell.h"
#include "tests/Classes/data/DataFixture.h"

namespace {

using tw::Kro::KroPlayerItem;

// Fixture for the bag tests. Each test gets freshly written tables and a new bag singleton, so
// counts and list order from one test can't reach the next. The bag starts with nine definitions,
// none of them held: two equipment fragments, three pieces of equipment, three items and one hero
// fragment.
class Bag : public datatest::DataTest {
  protected:
    void SetUp() override {
        DataTest::SetUp();
        // Ids are unique only within a kind: 101 and 102 name both a fragment and a piece of
        // equipment, so a lookup needs the kind as well as the id. Equipment 103 has no fragment
        // row, which the whole-equipment checks rely on.
        writeTable(R"({"table": "equipfrag", "rows": [
            {"id": 101, "name": "碎片101", "equipId": 101, "needCount": 5, "sellPrice": 3},
            {"id": 102, "name": "碎片102", "equipId": 102, "needCount": 1}]})");
        writeTable(R"({"table": "equip", "rows": [
            {"id": 101, "name": "剑", "quality": 2, "needLevel": 12, "icon": "e101.png", "baseAttrs": [1,2,3,4,5,6,7,8,9,10,11,12,13]},
            {"id": 102, "name": "盾", "quality": 3},
            {"id": 103, "name": "靴", "quality": 1}]})");
        writeTable(R"({"table": "item", "rows": [
            {"id": 201, "name": "经验丹", "quality": 1, "subType": 0, "icon": "i201"},
            {"id": 202, "name": "宝箱", "quality": 2, "subType": 8},
            {"id": 203, "name": "钥匙", "quality": 2, "subType": 3}]})");
        writeTable(R"({"table": "charfrag", "rows": [
            {"id": 301, "name": "魂石", "heroId": 301, "pieceCount": 10, "desc": "前半;后半", "values": [7, 8, 9, -1]}]})");
        // Both heroes wear equipment 101 but differ in defByte (1 and 0), so the worn-heroes check
        // can show that 302 is left out. This table adds no bag entries of its own.
        writeTable(R"({"table": "char", "rows": [
            {"id": 301, "name": "阿强", "desc": "街头斗士;第二段", "defByte": 1,
             "grades": [{"equips": [101, 0, 0, 0, 0, 0]}, {"equips": [102, 0, 0, 0, 0, 0]}, {"equips": [101, 101, 0, 0, 0, 0]}]},
            {"id": 302, "name": "路人", "defByte": 0, "grades": [{"equips": [101, 0, 0, 0, 0, 0]}]}]})");
        ASSERT_TRUE(CEquipFragmentData::load("dat/equipfrag.dat"));
        ASSERT_TRUE(CEquipItemData::load("dat/equip.dat"));
        ASSERT_TRUE(ItemData::load("dat/item.dat"));
        ASSERT_TRUE(CCharacterFragmentData::load("dat/charfrag.dat"));
        ASSERT_TRUE(CCharacterDataBase::loadCharacterData("dat/char.dat"));
        // The bag comes after the five loads because the tests expect its nine entries to be there
        // without a further call. Taking it earlier would risk a bag built from empty tables.
        bag = BagItems::getInstance();
    }
    void TearDown() override {
        // The pointer in bag dangles from here on; the next test's SetUp fetches a new instance.
        BagItems::destroy();
        DataTest::TearDown();
    }

    // Sets an absolute count, not a difference: 7 followed by 3 leaves 3. The kind comes first
    // here, while getItemById and getItemCountById take the id first, so the two are easy to swap.
    void set(uint32_t kind, uint32_t id, uint32_t count) {
        bag->updateItem(KroPlayerItem(kind, id, count, 0));
    }
    // The held list as "kind/id(count)".
    std::vector<std::string> held() const {
        std::vector<std::string> out;
        for (const auto& v : bag->getHeld())
            out.push_back(std::to_string(v->getItemMainType()) + "/" + std::to_string(v->getItemId()) + "(" +
                          std::to_string(v->m_count) + ")");
        return out;
    }

    // The shell and the bus are members, so they are constructed before SetUp creates the bag and
    // destroyed after TearDown has removed it. The bag can therefore reach both for its whole
    // life.
    apptest::RecordingShell shell;
    SystemUpdateDispatcher bus;
    BagItems* bag = nullptr;
};

TEST_F(Bag, DefinitionsFromRows) {
    EXPECT_EQ(bag->getHeld().size(), 0u);
    EXPECT_EQ(bag->getNotHeld().size(), 9u);
    // Table order: equipment fragments, equipment, items, hero fragments.
    EXPECT_EQ(bag->getNotHeld()[0]->getItemMainType(), 3);
    EXPECT_EQ(bag->getNotHeld()[2]->getItemMainType(), 1);
    EXPECT_EQ(bag->getNotHeld()[5]->getItemMainType(), 0);
    EXPECT_EQ(bag->getNotHeld()[8]->getItemMainType(), 2);

    // Kind 1 picks the equipment; the same id with kind 3 would be the fragment.
    ItemValue* sword = bag->getItemById(101, 1);
    ASSERT_NE(sword, nullptr);
    auto* e = dynamic_cast<EquipItem*>(sword->getItem());
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->m_key, 1);
    EXPECT_EQ(e->m_bEnchantable, 1);
    EXPECT_EQ(e->m_levelNeed, 12u);
    // Index 12 is the last of the thirteen attributes in the row, so a copy that stops short shows
    // up here.
    EXPECT_EQ(e->m_baseAttrs[12], 13u);
    EXPECT_EQ(e->m_iconName, "e101.png");
    // Worn by the playable hero at grades 0 and 2 (once per grade record), not by the other one.
    ASSERT_EQ(e->m_wornHeroes.size(), 2u);
    EXPECT_EQ(e->m_wornHeroes[0]->m_heroId, 301u);
    EXPECT_EQ(e->m_wornHeroes[0]->m_gradeIndex, 0u);
    // The record at grade 2 lists 101 in two slots but adds one entry. Grade 1 wears 102 instead,
    // so the indexes go from 0 to 2.
    EXPECT_EQ(e->m_wornHeroes[1]->m_gradeIndex, 2u);
    // A clone copies the class, the 28 words and the worn heroes.
    tw::Ref<ItemValue> copy = sword->clone();
    auto* ce = dynamic_cast<EquipItem*>(copy->getItem());
    ASSERT_NE(ce, nullptr);
    // The clone owns a separate definition object, so the pointers must differ although the
    // contents agree.
    EXPECT_NE(ce, e);
    EXPECT_EQ(ce->m_baseAttrs[12], 13u);
    EXPECT_EQ(ce->m_wornHeroes.size(), 2u);
    EXPECT_EQ(copy->m_extra, 0u);

    ItemValue* frag = bag->getCharFragmentFromBag(301);
    ASSERT_NE(frag, nullptr);
    // The row's text is cut at the semicolon: the first half becomes m_desc, the second m_desc2.
    EXPECT_EQ(frag->getItem()->m_desc, "前半");
    EXPECT_EQ(frag->getItem()->m_desc2, "后半");
    EXPECT_EQ(frag->getItem()->m_targetId, 301u);
    EXPECT_EQ(frag->getItem()->m_pieceCount, 10u);
    // The row holds -1, which reads back as the largest 32-bit value because the field is
    // unsigned.
    EXPECT_EQ(frag->getItem()->m_sources[3], 0xFFFFFFFFu);
    EXPECT_EQ(bag->getEquipFragmentFromBag(101)->getKey(), 2);

    EXPECT_TRUE(bag->getItemById(201, 0)->isAddCharacterExp());
    EXPECT_TRUE(bag->getItemById(202, 0)->isOnlyUse());
    EXPECT_FALSE(bag->getItemById(203, 0)->isOnlyUse());
    // A lookup with no match gives null, whereas the count query on the next line answers 0, so
    // callers that only need a number can skip the null check.
    EXPECT_EQ(bag->getItemById(201, 5), nullptr);
    EXPECT_EQ(bag->getItemCountById(999, 0), 0u);

    // Equipment that comes whole: its fragment row needs one piece, or it has none.
    EXPECT_FALSE(bag->isEquipNoneFargment(bag->getItemById(101, 1)));
    EXPECT_TRUE(bag->isEquipNoneFargment(bag->getItemById(102, 1)));
    EXPECT_TRUE(bag->isEquipNoneFargment(bag->getItemById(103, 1)));
    // An item that isn't equipment answers false, even though it has no fragment row either.
    EXPECT_FALSE(bag->isEquipNoneFargment(bag->getItemById(201, 0)));

    // With 10 as the second argument, a first argument of 0 gives 200 and 4 gives 1000, but 5
    // gives 0, so callers must be ready for a zero maximum.
    EXPECT_EQ(ItemValue::getEnchatMaxExp(4, 10), 1000u);
    EXPECT_EQ(ItemValue::getEnchatMaxExp(0, 10), 200u);
    EXPECT_EQ(ItemValue::getEnchatMaxExp(5, 10), 0u);
    // A value without a definition must still answer: -1 for its type and key, and false for the
    // rest. Comparing it with a real entry is false in both directions, so neither is placed
    // before the other.
    ItemValue none;
    EXPECT_EQ(none.getItemMainType(), -1);
    EXPECT_EQ(none.getKey(), -1);
    EXPECT_FALSE(none.isCanCompose());
    EXPECT_FALSE(none.compare(sword));
    EXPECT_FALSE(sword->compare(&none));
}

TEST_F(Bag, KindsKeepTheirRankAndNewEntriesOnlyMoveForward) {
    set(1, 101, 1);
    set(0, 201, 1);  // appended, then past the equipment
    EXPECT_EQ(held(), (std::vector<std::string>{"0/201(1)", "1/101(1)"}));
    set(2, 301, 5);  // a hero fragment passes no entry of another kind
    set(3, 101, 3);  // an equipment fragment goes before hero fragments only
    // The display rank isn't the numeric kind: items (0), equipment (1), equipment fragments (3),
    // then hero fragments (2). 3/101 is appended last, passes 2/301 and stops behind 1/101.
    EXPECT_EQ(held(), (std::vector<std::string>{"0/201(1)", "1/101(1)", "3/101(3)", "2/301(5)"}));
    set(0, 203, 1);  // higher quality passes the lower one
    set(0, 202, 1);  // equal rank, quality and count: it still moves in front (extras are all 0)
    // 203 has quality 2 and passes 201 with quality 1. 202 then ties with 203 at quality 2 and
    // count 1 and still ends up in front, so among equals the latest update comes first.
    EXPECT_EQ(held(), (std::vector<std::string>{"0/202(1)", "0/203(1)", "0/201(1)", "1/101(1)", "3/101(3)",
                                                "2/301(5)"}));
}

TEST_F(Bag, CountsThatFallNeverMoveBackward) {
    set(0, 203, 5);
    set(0, 202, 7);
    // Quality is equal, so the count decides: 7 passes 5.
    EXPECT_EQ(held(), (std::vector<std::string>{"0/202(7)", "0/203(5)"}));
    set(0, 202, 3);  // now below its neighbour, but it stays
    EXPECT_EQ(held(), (std::vector<std::string>{"0/202(3)", "0/203(5)"}));
    set(0, 203, 5);  // the same count again: kept, and moved forward
    // An update with an unchanged count still triggers the move: 5 now beats the 3 in front of it.
    EXPECT_EQ(held(), (std::vector<std::string>{"0/203(5)", "0/202(3)"}));
    set(0, 202, 0);  // to the not-held list
    EXPECT_EQ(held(), (std::vector<std::string>{"0/203(5)"}));
    // The entry isn't deleted at 0; it changes lists, and lookup by id still finds it there.
    EXPECT_EQ(bag->getItemById(202, 0)->m_count, 0u);
    EXPECT_EQ(bag->getNotHeld().back()->getItemId(), 202u);
    set(0, 201, 0);  // not held and 0: nothing happens
    EXPECT_EQ(bag->getHeld().size(), 1u);
    // Nine definitions less the one still held. The second zero update must not add a duplicate.
    EXPECT_EQ(bag->getNotHeld().size(), 8u);
    EXPECT_EQ(bag->getItemByIndex(0)->getItemId(), 203u);
    // The index counts held entries only, and values outside that list, negative ones included,
    // give null.
    EXPECT_EQ(bag->getItemByIndex(1), nullptr);
    EXPECT_EQ(bag->getItemByIndex(-1), nullptr);
}

TEST_F(Bag, UnknownRecordsAreReportedAndIgnored) {
    set(0, 999, 3);
    set(5, 1, 3);  // currencies have no bag entry
    // One toast per unknown record, in the order they came. The message puts the id before the
    // kind, the reverse of the arguments to set.
    EXPECT_EQ(shell.calls, (std::vector<std::string>{"toast:getItemById[id=999, maintype=0] is null:15",
                                                     "toast:getItemById[id=1, maintype=5] is null:15"}));
    EXPECT_TRUE(bag->getHeld().empty());
}

TEST_F(Bag, ItemUpdateEventAnnouncesEachChangeThenTheBag) {
    apptest::BusRecorder rec(bus, {kUpdateCharChanged, kUpdateBagChanged, kUpdateRedDot});
    tw::Kro::KroItemUpdateEvent ev;
    ev.rewards.push_back({0, 201, 1});
    // The four records cover the four bag kinds. Equipment and equipment fragments are announced
    // as 10001 with kind 2, the hero fragment with kind 1, and the plain item gets no 10001 at
    // all.
    ev.items = {KroPlayerItem(1, 101, 2, 0), KroPlayerItem(2, 301, 4, 0), KroPlayerItem(0, 201, 1, 0),
                KroPlayerItem(3, 101, 5, 0)};
    // The wrapper is given the address of ev, so ev has to stay alive until the dispatch returns.
    UpdateTypeNetworkEventHandValue wrapped(ev.type, &ev);
    bus.dispatchListener(wrapped);
    EXPECT_EQ(shell.calls, (std::vector<std::string>{"award:奖励::1"}));
    // The bag change (10005) and the red dot (10024) follow once for the whole batch, not once per
    // record.
    EXPECT_EQ(rec.events,
              (std::vector<std::string>{"10001:2:101", "10001:1:301", "10001:2:101", "10005", "10024"}));
    // The batch delivered 5 fragments and the row asks for 5, so exactly enough already counts.
    EXPECT_TRUE(bag->checkEquipCompose(101));
    EXPECT_EQ(bag->getItemCountById(301, 2), 4u);
    // Announced once more at the next timed update, then quiet.
    rec.events.clear();
    bag->update(0.1f);
    bag->update(0.1f);
    EXPECT_EQ(rec.events, (std::vector<std::string>{"10005"}));
    // Without rewards no popup.
    shell.calls.clear();
    tw::Kro::KroItemUpdateEvent quiet;
    quiet.items = {KroPlayerItem(0, 203, 1, 0)};
    UpdateTypeNetworkEventHandValue w2(quiet.type, &quiet);
    bus.dispatchListener(w2);
    EXPECT_TRUE(shell.calls.empty());
}

TEST_F(Bag, RebuildTakesThePlayerCacheLists) {
    set(0, 202, 9);
    set(1, 103, 1);
    apptest::BusRecorder rec(bus, {kUpdateCharChanged, kUpdateBagChanged, kUpdateRedDot});
    // The lists are indexed by kind. They must be filled before the dispatch, since the rebuild
    // event carries no items itself.
    shell.info.items[0].push_back(new KroPlayerItem(0, 201, 2, 0));
    shell.info.items[1].push_back(new KroPlayerItem(1, 101, 1, 0));
    shell.info.items[2].push_back(new KroPlayerItem(2, 301, 3, 0));
    bus.dispatchListener(kUpdateRebuildBag);
    EXPECT_EQ(held(), (std::vector<std::string>{"0/201(2)", "1/101(1)", "2/301(3)"}));
    // 202 and 103 were held but are absent from the cache, so the rebuild resets them to 0 instead
    // of merging old and new counts.
    EXPECT_EQ(bag->getItemById(202, 0)->m_count, 0u);
    EXPECT_EQ(bag->getItemById(103, 1)->m_count, 0u);
    // Three held and six not held: entries move between the lists without being lost or doubled.
    EXPECT_EQ(bag->getHeld().size() + bag->getNotHeld().size(), 9u);
    // Unlike an item update, a rebuild announces the bag first and sends a single 10001 with
    // zeros, naming no particular entry.
    EXPECT_EQ(rec.events, (std::vector<std::string>{"10005", "10001:0:0", "10024"}));
    EXPECT_TRUE(bag->isDirty());
}

TEST_F(Bag, FiltersKeepDisplayOrder) {
    set(1, 101, 1);
    set(0, 201, 1);
    set(0, 202, 1);
    std::vector<tw::Ref<ItemValue>> out;
    bag->fliterItems(out, [](ItemValue* v) { return v->getItemMainType() == 0; });
    ASSERT_EQ(out.size(), 2u);
    // 202 was added after 201 but stands before it in the held list because of its higher quality,
    // and the filter keeps that order.
    EXPECT_EQ(out[0]->getItemId(), 202u);
    // The single-entry form returns the first match, or null when the predicate accepts nothing.
    EXPECT_EQ(bag->fliterItem([](ItemValue* v) { return v->isEquip(); })->getItemId(), 101u);
    EXPECT_EQ(bag->fliterItem([](ItemValue*) { return false; }), nullptr);
}

TEST_F(Bag, ItemBaseBuilderCoversEveryKind) {
    tw::Ref<ItemBase> gold = KroNetworkUitls::createItemBase(7, tw::Kro::KroPlayerItemTypeGold);
    ASSERT_TRUE(gold);
    EXPECT_EQ(gold->m_name, "金币");
    EXPECT_EQ(gold->m_desc, "通用货币，可以买很多东西");
    EXPECT_EQ(gold->m_mainType, 5);
    // The id passed in was 7, but the gold definition carries 0: for this kind the type alone
    // decides the result.
    EXPECT_EQ(gold->m_id, 0u);
    EXPECT_EQ(KroNetworkUitls::createItemBase(1, tw::Kro::KroPlayerItemTypeTeamBadge)->m_name, "团队徽章");
    // A type outside the handled ones gives null, just as an id without a row does, so callers
    // have to test the result.
    EXPECT_FALSE(KroNetworkUitls::createItemBase(7, static_cast<tw::Kro::KroPlayerItemType>(14)));
    EXPECT_FALSE(KroNetworkUitls::createItemBase(999, tw::Kro::KroPlayerItemTypeHeroCard));
    tw::Ref<ItemBase> hero = KroNetworkUitls::createItemBase(301, tw::Kro::KroPlayerItemTypeHeroCard);
    ASSERT_TRUE(hero);
    EXPECT_EQ(hero->m_mainType, 4);
    EXPECT_EQ(hero->m_id, 301u);
    EXPECT_EQ(hero->m_name, "阿强");
    // Only the part before the semicolon is taken from the hero's text.
    EXPECT_EQ(hero->m_desc, "街头斗士");
    EXPECT_FALSE(KroNetworkUitls::createItemBase(999, tw::Kro::KroPlayerItemTypeItem));
    EXPECT_EQ(KroNetworkUitls::createItemBase(102, tw::Kro::KroPlayerItemTypeEquipmentFragment)->m_pieceCount,
              1u);
    // A new object every call.
    EXPECT_NE(KroNetworkUitls::createItemBase(1, tw::Kro::KroPlayerItemTypeGold),
              KroNetworkUitls::createItemBase(1, tw::Kro::KroPlayerItemTypeGold));

    tw::Ref<tw::Kro::ShopItem> slot(new tw::Kro::ShopItem());
    slot->slot = 4, slot->kind = 1, slot->itemId = 777, slot->count = 3, slot->priceCurrency = 1,
    slot->price = 50;
    EXPECT_FALSE(KroNetworkUitls::createStoreItemValue(slot));  // no definition, no ware
    slot->itemId = 102;
    tw::Ref<StoreItemValue> ware = KroNetworkUitls::createStoreItemValue(slot);
    ASSERT_TRUE(ware);
    EXPECT_EQ(ware->m_slotIndex, 4u);
    EXPECT_EQ(ware->m_count, 3u);
    // The price is carried over as it stands: 50 with a count of 3 is not multiplied or divided.
    EXPECT_EQ(ware->m_unitPrice, 50u);
    EXPECT_EQ(ware->m_currency, 1u);
    EXPECT_TRUE(ware->isEquip());

    tw::Ref<KroPlayerItem> owned(new KroPlayerItem(0, 203, 6, 44));
    tw::Ref<ItemValue> v = KroNetworkUitls::createItemValue(owned);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->m_count, 6u);
    // The record's fourth value, 0 in the other tests, ends up in m_extra.
    EXPECT_EQ(v->m_extra, 44u);
    tw::Ref<ItemValue> reward = KroNetworkUitls::createItemValue(tw::Kro::KroMailAttachment{6, 0, 250});
    ASSERT_TRUE(reward);
    EXPECT_EQ(reward->m_count, 250u);
    EXPECT_TRUE(reward->isGameCurrency());
    // Kind 9 does get a definition, yet it isn't counted as game currency, while kind 6 is.
    EXPECT_FALSE(KroNetworkUitls::createItemValue(tw::Kro::KroMailAttachment{9, 0, 1})->isGameCurrency());
    EXPECT_FALSE(ItemValue::createByType(0, 999));
    EXPECT_EQ(ItemValue::createByType(2, 301)->getItemId(), 301u);
}

// The network handler's item hook (nothing calls it yet): a count set in place, an entry at 0
// out of the held ones; an item the bag has no entry for gets a definition, but the bag's insert
// keeps nothing, so the lists stay as they were.
TEST_F(Bag, HandlerItemUpdateHook) {
    KroNetworkHandler handler(nullptr);
    set(1, 101, 2);
    set(0, 201, 4);
    auto deliver = [&handler](std::vector<KroPlayerItem> items) {
        tw::Kro::KroItemUpdateEvent e;
        e.items = std::move(items);
        handler.onResItemUpdate(e);
    };
    deliver({KroPlayerItem(1, 101, 5, 0)});
    EXPECT_EQ(bag->getItemById(101, 1)->m_count, 5u);
    EXPECT_EQ(bag->getHeldCount(), 2u);

    // The first record takes an entry out of the held list, and the second must still be applied
    // afterwards, so removal may not disturb the rest of the batch.
    deliver({KroPlayerItem(0, 201, 0, 0), KroPlayerItem(1, 101, 6, 0)});
    EXPECT_EQ(held(), std::vector<std::string>{"1/101(6)"});
    EXPECT_EQ(bag->getItemById(201, 0)->m_count, 0u);
    EXPECT_EQ(bag->getNotHeld().size(), 8u);

    // A currency, a hero card, an item without a row and an unhandled kind: none of them has a bag
    // entry.
    deliver({KroPlayerItem(5, 0, 100, 0), KroPlayerItem(4, 301, 1, 0), KroPlayerItem(0, 999, 3, 0),
             KroPlayerItem(14, 1, 1, 0)});
    EXPECT_EQ(held(), std::vector<std::string>{"1/101(6)"});
    EXPECT_EQ(bag->getNotHeld().size(), 8u);
    // The hook stays silent about these records, whereas updateItem raises a toast for an unknown
    // one.
    EXPECT_TRUE(shell.calls.empty());

    // Only the item-update event is read.
    tw::Kro::KroNetworkServiceEvent other(tw::Kro::KroNetworkServiceEvent::EventTypeItemChanged);
    // This event has another type and no item list, so the hook has to check the type before it
    // reads any items.
    handler.onResItemUpdate(other);
    EXPECT_EQ(held(), std::vector<std::string>{"1/101(6)"});
}

}  // namespace
