// The statistics service's purchase listener on the event bus, over a small bag.
#include <gtest/gtest.h>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/bus/UpdateListenerEvent.h"
#include "Classes/app/model/BagItems.h"
#include "Classes/app/services/StatisticsService.h"
#include "Classes/data/ItemData.h"
#include "Classes/protocol/KroGameServerCommands.h"
#include "Classes/protocol/KroNetworkServiceEvent.h"
#include "tests/Classes/data/DataFixture.h"

namespace {

using tw::Kro::KroNetworkServiceEvent;

// Leaves init() and the bus listener to the real service and overrides just the last step, so a
// test sees which arguments the listener worked out of an event, in call order.
class RecordingStatistics : public StatisticsService {
  public:
    struct Buy {
        ItemValue* item;
        unsigned count, third;
    };
    std::vector<Buy> buys;
    void buy(ItemValue* item, unsigned count, unsigned third) override {
        buys.push_back({item, count, third});
    }
};

// The item table is written and loaded before the bag is first asked for, and no test adds an item
// by hand: 202 is found in the bag with just these steps done.
class Purchase : public datatest::DataTest {
  protected:
    void SetUp() override {
        DataTest::SetUp();
        writeTable(
            R"({"table": "item", "rows": [{"id": 201, "name": "经验丹"}, {"id": 202, "name": "宝箱"}]})");
        ASSERT_TRUE(ItemData::load("dat/item.dat"));
        bag = BagItems::getInstance();
    }
    void TearDown() override {
        // The bag is a singleton, so it is dropped here or the next test would start with this
        // one's.
        BagItems::destroy();
        DataTest::TearDown();
    }
    void purchase(uint32_t kind, uint32_t id, uint32_t count, bool withCommand = true) {
        KroNetworkServiceEvent ev(KroNetworkServiceEvent::EventTypeBuyShopItem);
        if (withCommand) {
            auto* cmd = new tw::Kro::KroGameServerBuyShopItemCommand(1, 4, count);
            cmd->item.kind = kind;
            cmd->item.id = id;
            ev.payload = cmd;
        }
        // The network event lives on this stack frame and is passed by address, so a listener must
        // be done with it when dispatchListener() returns.
        UpdateTypeNetworkEventHandValue e(KroNetworkServiceEvent::EventTypeBuyShopItem, &ev);
        bus.dispatchListener(e);
    }

    SystemUpdateDispatcher bus;
    BagItems* bag = nullptr;
};

TEST_F(Purchase, ReportsTheBoughtItemOfTheBag) {
    RecordingStatistics stats;
    ASSERT_TRUE(stats.init());
    purchase(tw::Kro::KroPlayerItemTypeItem, 202, 3);
    purchase(tw::Kro::KroPlayerItemTypeItem, 999, 1);       // not in the bag: a null item
    purchase(tw::Kro::KroPlayerItemTypeEquipment, 202, 2);  // the kind counts
    purchase(0, 0, 0, false);                               // no command: nothing
    // Four purchases give three calls: an unknown id or kind is still reported, with a null item,
    // while an event without its command is dropped.
    ASSERT_EQ(stats.buys.size(), 3u);
    ASSERT_NE(stats.buys[0].item, nullptr);
    EXPECT_EQ(stats.buys[0].item, bag->getItemById(202, tw::Kro::KroPlayerItemTypeItem));
    EXPECT_EQ(stats.buys[0].count, 3u);
    EXPECT_EQ(stats.buys[0].third, 0u);
    EXPECT_EQ(stats.buys[1].item, nullptr);
    EXPECT_EQ(stats.buys[2].item, nullptr);
    EXPECT_EQ(stats.buys[2].count, 2u);
}

TEST_F(Purchase, AServiceThatGoesLeavesTheBus) {
    // Compared with a starting count, so listeners already on the bus do not matter.
    int before = bus.getListenerCount();
    {
        RecordingStatistics stats;
        ASSERT_TRUE(stats.init());
        EXPECT_EQ(bus.getListenerCount(), before + 1);
    }
    EXPECT_EQ(bus.getListenerCount(), before);
    // The recorder is destroyed by now; a listener left behind would be called on a dead object.
    purchase(tw::Kro::KroPlayerItemTypeItem, 201, 1);  // nobody is called
}

}  // namespace
