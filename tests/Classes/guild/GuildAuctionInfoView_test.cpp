/*
 * Drives the auction screen with answers built in the tests: openHouse shows the view, answer
 * wraps parcels in an info event, delivers it and steps the engine, and the checks then read
 * labels, the selection and the number of requests sent. The fixture first puts the player in a
 * guild and gives him a balance, which caps the prices he can offer. A parcel records the clock at
 * the moment it is built, so a test that depends on expiry must install its ManualClock before
 * building one. The last test goes on from the auction to the record list opened from it.
 */
#include "Classes/guild/GuildAuctionInfoView.h"

#include <vector>

#include "Classes/data/CEquipItemData.h"
#include "Classes/guild/GuildRecordListView.h"
#include "Classes/protocol/KroMessageCodes.h"
#include "Classes/protocol/KroPlayerInfo.h"
#include "Classes/ui/base/CommonUIS.h"
#include "Classes/ui/icons/ItemIconWidget.h"
#include "framework/core/Time.h"
#include "platform/engine/armature/Armature.h"
#include "platform/engine/armature/ArmatureAnimation.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/ListView.h"
#include "tests/Classes/guild/GuildScreenTest.h"

namespace {

using tw::Kro::KroNetworkServiceEvent;

class GuildAuctionInfoViewTest : public guildtest::GuildScreenTest {
  protected:
    void SetUp() override {
        GuildScreenTest::SetUp();
        // The tables have to be loaded before item data is looked up, as the detail test does for
        // equipment 103.
        GameSourceDatas::loadSourceDatas();
        GuildNet::setGuildId(80);
        // 45 is chosen against the prices below: from 30 it leaves room for one full step of 10
        // but not two, and 60 is out of reach.
        setDkp(45);
    }
    void setDkp(int32_t dkp) {  // The record keeps the currencies from 2 on.
        handler->getKroPlayerInfo()->coins[tw::Kro::KroCurrencyGuildPoints - 2] = static_cast<uint32_t>(dkp);
    }
    // Every entry shares id 201, so the key alone tells two of them apart. A test that needs
    // equipment overwrites kind and id on the returned item.
    static tw::Kro::KroAuctionItem item(uint32_t key, uint32_t price, uint8_t bid = 0) {
        tw::Kro::KroAuctionItem i;
        i.lotId = key;
        i.kind = 0;
        i.id = 201;
        i.count = 1;
        i.price = price;
        i.state = bid;
        return i;
    }
    // The time left is stored with the clock reading it was measured from: with leftMs 1000 the
    // parcel ends once the clock has moved 1000 ms past this call. Mode 0 serves the parcels that
    // are bid on; the allotment test passes 1.
    static tw::Ref<tw::Kro::KroAuctionInfo> parcel(std::vector<tw::Kro::KroAuctionItem> items, int64_t leftMs,
                                                   uint32_t mode = 0) {
        tw::Ref<tw::Kro::KroAuctionInfo> p(new tw::Kro::KroAuctionInfo());
        p->items = std::move(items);
        p->mode = mode;
        p->timeLeftMs = static_cast<uint64_t>(leftMs);
        p->countdownBaseMs = static_cast<uint64_t>(tw::GetCurrentTimeMillis());
        return p;
    }
    // Each call stands for a complete answer: an item left out of it is gone from the house, which
    // the refresh test relies on.
    void answer(std::vector<tw::Ref<tw::Kro::KroAuctionInfo>> parcels) {
        tw::Kro::KroGuildAuctionInfoEvent event;
        event.groups = std::move(parcels);
        deliver(event);
        engine->step(20);
    }
    // A null from create is handed back without being shown, so that the caller's ASSERT_NE
    // reports it. After the single frame the view has already sent its first info request.
    GuildAuctionInfoView* openHouse() {
        GuildAuctionInfoView* v = GuildAuctionInfoView::create();
        if (v) app->showPopBox(v, false);
        engine->step(1);
        return v;
    }
    std::string price(GuildAuctionInfoView* v) { return textOf("Panel_normal/BitmapLabel_5", v); }
};

TEST_F(GuildAuctionInfoViewTest, PriceStepsStayBetweenTheCurrentPriceAndTheBalance) {
    tw::ManualClock clock;
    GuildAuctionInfoView* v = openHouse();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(sent(tw::Kro::CODE_GUILD_AUCTION_INFO_REQ), 1);
    answer({parcel({item(501, 30), item(502, 5), item(503, 60)}, 600000)});
    EXPECT_EQ(v->selectedKey(), 501u) << "the first item is selected";
    EXPECT_EQ(price(v), "30");
    // Traced from 30 with a balance of 45: down stays at 30, the item's own price; up gives 40;
    // another up would be 50, past the balance, so 40 stays; down returns to 30; the maximum is
    // the whole 45, though that is no full step from 30.
    const struct {
        const char* button;
        const char* shows;
    } steps[] = {{"Button_47", "30"},
                 {"Button_48", "40"},
                 {"Button_48", "40"},
                 {"Button_47", "30"},
                 {"Button_max", "45"}};
    // The price carries over from one tap to the next, so the rows of the table only hold in this
    // order.
    for (const auto& s : steps) {
        ASSERT_TRUE(tap(std::string("GuildAuctionInfoView/") + s.button));
        EXPECT_EQ(price(v), s.shows) << s.button;
    }
    // This one bid is the baseline for the end of the test, where the count must still be 1 after
    // a tap at a price of 60.
    ASSERT_TRUE(tap("GuildAuctionInfoView/Button_50"));
    EXPECT_EQ(sent(tw::Kro::CODE_GUILD_AUCTION_BID_REQ), 1);

    // A price of 5 never steps below itself (and never wraps round).
    v->showDetail(502);
    // The price is an unsigned 32-bit field, where 5 - 10 would come out as 4294967291 instead of
    // a negative number.
    ASSERT_TRUE(tap("GuildAuctionInfoView/Button_47"));
    EXPECT_EQ(price(v), "5");
    // Above the balance: the price buttons do nothing.
    v->showDetail(503);
    // The results of these taps are left unchecked, since the buttons may refuse the touch; the
    // unchanged price and bid count decide.
    tapResult("GuildAuctionInfoView/Button_48");
    tapResult("GuildAuctionInfoView/Button_50");
    EXPECT_EQ(price(v), "60");
    EXPECT_EQ(sent(tw::Kro::CODE_GUILD_AUCTION_BID_REQ), 1);
}

TEST_F(GuildAuctionInfoViewTest, ARefreshFindsTheSelectedItemByItsKey) {
    GuildAuctionInfoView* v = openHouse();
    ASSERT_NE(v, nullptr);
    answer({parcel({item(501, 30)}, 600000), parcel({item(601, 10), item(602, 20)}, 600000)});
    // 602 is second in the second parcel. The next answer puts it first in the first parcel and
    // leaves the second with one item, so a selection kept by position would point at nothing.
    v->showDetail(602);
    EXPECT_EQ(price(v), "20");
    // The parcels come back in another order, with new prices.
    answer({parcel({item(602, 25), item(601, 10)}, 600000), parcel({item(501, 30)}, 600000)});
    EXPECT_EQ(v->selectedKey(), 602u);
    EXPECT_EQ(price(v), "25") << "the new answer's entry";
    // 25 + 10 = 35 shows that the step starts from the new price; from the old 20 it would give
    // 30.
    ASSERT_TRUE(tap("GuildAuctionInfoView/Button_48"));
    EXPECT_EQ(price(v), "35");
    // Gone from the answer: the selection is cleared and the buttons act no more.
    answer({parcel({item(501, 30)}, 600000)});
    EXPECT_EQ(v->selectedKey(), 501u) << "nothing was left selected: the first item is";
    // An unknown key does not fall back to the first item as an answer does: the selection becomes
    // 0 and the detail is hidden.
    v->showDetail(999);
    EXPECT_EQ(v->selectedKey(), 0u);
    EXPECT_FALSE(isShown("Image_4", v));
}

// The selection marker plays over the selected item's icon, follows it through the rebuilt rows of
// a bid and of a new answer, and goes with the selection.
TEST_F(GuildAuctionInfoViewTest, TheMarkerPlaysOverTheSelectedItemsIcon) {
    // The icons take their size from the shared templates, loaded as the game enters the world.
    ASSERT_NE(CommonUIS::getInstance(), nullptr);
    CommonUIS::getInstance()->loadRes();
    GuildAuctionInfoView* v = openHouse();
    ASSERT_NE(v, nullptr);
    // The marker is without a parent before the first selection and again after the last one is
    // cleared, yet this pointer is used throughout, so the view has to keep it alive outside the
    // node tree.
    eng::Armature* marker = v->getMarker();
    ASSERT_NE(marker, nullptr) << "its armature comes from the package";
    EXPECT_EQ(marker->getParent(), nullptr) << "nothing selected yet";
    answer({parcel({item(501, 30)}, 600000), parcel({item(601, 10), item(602, 20)}, 600000)});
    // The icon of an item, by the row of its parcel and its place there.
    auto icon = [&](const char* row, size_t at) -> eng::ui::Widget* {
        auto* icons = dynamic_cast<eng::ui::ListView*>(find(std::string(row) + "/ListView_icon", v));
        // Gives null for a missing row or a place past its end, which the check below turns into a
        // readable failure.
        return icons && at < icons->getItems().size() ? icons->getItems().at(at) : nullptr;
    };
    auto over = [&](eng::ui::Widget* i) -> ::testing::AssertionResult {
        if (!i) return ::testing::AssertionFailure() << "no such icon";
        // The parent comes first because positions are relative to it: equal coordinates in two
        // different rows would prove nothing.
        if (marker->getParent() != i->getParent())
            return ::testing::AssertionFailure() << "not beside the icon";
        if (marker->getPosition() != i->getPosition())
            return ::testing::AssertionFailure() << "not on the icon";
        // The local z-order ranks only siblings, so 10000 lifts the marker over the icons because
        // it shares their parent.
        if (marker->getLocalZOrder() != 10000 || !marker->getAnimation()->isPlaying())
            return ::testing::AssertionFailure() << "not playing above the icons";
        return ::testing::AssertionSuccess();
    };
    EXPECT_TRUE(over(icon("section_0", 0))) << "the first item, selected by itself";
    // Selecting by a tap, not by showDetail, covers the icon's own touch handling as well.
    ASSERT_TRUE(tapNode(icon("section_1", 1)));
    EXPECT_EQ(v->selectedKey(), 602u);
    EXPECT_TRUE(over(icon("section_1", 1)));
    // A bid rebuilds every row's icons; the marker moves onto the new one.
    eng::ui::Widget* before = icon("section_1", 1);
    KroNetworkServiceEvent bid(KroNetworkServiceEvent::EventTypeGuildAuctionBid);
    deliver(bid);
    engine->step(1);
    // Shows that the icons really were rebuilt; otherwise the marker check would also pass on
    // untouched rows. The old pointer is only compared, never followed, as its icon may be gone.
    EXPECT_NE(icon("section_1", 1), before);
    EXPECT_TRUE(over(icon("section_1", 1)));
    // A new answer in another order: the rows come again, the marker with its item.
    answer({parcel({item(602, 25), item(601, 10)}, 600000), parcel({item(501, 30)}, 600000)});
    EXPECT_TRUE(over(icon("section_0", 0)));
    v->showDetail(999);
    EXPECT_EQ(marker->getParent(), nullptr);
}

TEST_F(GuildAuctionInfoViewTest, TheDetailShowsTheItemsIconLevelHeldCountAndLines) {
    GuildAuctionInfoView* v = openHouse();
    ASSERT_NE(v, nullptr);
    tw::Kro::KroAuctionItem piece = item(702, 10);
    piece.kind = tw::Kro::KroPlayerItemTypeEquipment;
    piece.id = 103;
    answer({parcel({item(701, 10), piece}, 600000)});
    const CEquipItemData* equip = CEquipItemData::getEquipItemData(103);
    ASSERT_NE(equip, nullptr);
    // The plain item comes back after the equipment on purpose: the third case checks that the
    // level is hidden again and the attribute lines are removed.
    const struct {
        uint32_t key;
        bool level;
        bool lines;  // attribute lines (equipment) instead of the description text
    } cases[] = {{701, false, false}, {702, true, true}, {701, false, false}};
    for (const auto& c : cases) {
        v->showDetail(c.key);
        EXPECT_EQ(isShown("Image_4/Label_need_lv", v), c.level) << c.key;
        if (c.level) {
            EXPECT_EQ(textOf("Image_4/Label_need_lv", v), std::to_string(equip->m_needLevel));
        }
        eng::Node* desc = eng::ui::Helper::seekNodeByName(v, "Label_desc_2");
        ASSERT_NE(desc, nullptr);
        EXPECT_EQ(desc->getChildren().size(), c.lines ? 1u : 0u) << c.key;
        eng::Node* holder = eng::ui::Helper::seekNodeByName(v, "Image_28");
        ASSERT_NE(holder, nullptr);
        // Counted by type, because the holder may have other children. A view that added an icon
        // for each item shown, instead of updating the one it has, would exceed 1.
        int icons = 0;
        for (eng::Node* child : holder->getChildren())
            icons += dynamic_cast<BagItemIconWidget*>(child) != nullptr;
        EXPECT_EQ(icons, 1) << "one large icon, updated: " << c.key;
        EXPECT_EQ(textOf("Image_4/BitmapLabel_23", v), "0") << "none held";
    }
}

TEST_F(GuildAuctionInfoViewTest, AnExpiredParcelAsksOnce) {
    tw::ManualClock clock;
    GuildAuctionInfoView* v = openHouse();
    ASSERT_NE(v, nullptr);
    // One parcel ends after a second while the other has ten minutes left, so a further request in
    // this test comes from the first.
    answer({parcel({item(501, 30)}, 1000), parcel({item(601, 10)}, 600000)});
    const int asked = sent(tw::Kro::CODE_GUILD_AUCTION_INFO_REQ);
    clock.Advance(1000);
    engine->step(1);
    EXPECT_EQ(sent(tw::Kro::CODE_GUILD_AUCTION_INFO_REQ), asked + 1);
    // The clock stands still and no answer arrives, so the parcel stays expired over these frames;
    // asking whenever one is found expired would add a request per frame.
    engine->step(10);
    EXPECT_EQ(sent(tw::Kro::CODE_GUILD_AUCTION_INFO_REQ), asked + 1) << "not every frame after";
}

TEST_F(GuildAuctionInfoViewTest, AnEmptyHouseClosesAndAnAllotmentTakesTheItemOff) {
    GuildAuctionInfoView* v = openHouse();
    ASSERT_NE(v, nullptr);
    // Mode 1 together with section 1 makes this a parcel to allot: the allotment button shows in
    // place of the bidding panel.
    tw::Ref<tw::Kro::KroAuctionInfo> allotted = parcel({item(701, 0)}, 600000, 1);
    allotted->section = 1;
    answer({allotted, parcel({item(501, 30)}, 600000)});
    ASSERT_EQ(v->getList()->getItems().size(), 2u);
    EXPECT_TRUE(isShown("Button_feipei", v)) << "the player may allot";
    EXPECT_FALSE(isShown("Panel_normal", v));
    // The event names no item, so the view has to apply it to the one selected, here 701.
    KroNetworkServiceEvent done(KroNetworkServiceEvent::EventTypeGuildAuctionAllot);
    const int asked = sent(tw::Kro::CODE_GUILD_AUCTION_INFO_REQ);
    deliver(done);
    engine->step(2);
    EXPECT_EQ(v->getList()->getItems().size(), 1u) << "the parcel's last item went, and its row";
    EXPECT_EQ(sent(tw::Kro::CODE_GUILD_AUCTION_INFO_REQ), asked + 1);
    // Keeps the popup alive past its closing, so that closed can still be asked about it.
    eng::RefPtr<PopBox> held(v);
    tw::Kro::KroGuildAuctionInfoEvent empty;
    deliver(empty);
    EXPECT_EQ(toast().text, GuildAuctionInfoView::kEmpty);
    EXPECT_TRUE(closed(held.get()));
}

// The records opened from the house: every answer rebuilds the list from the hidden row, also the
// second one, when the list already holds rows carrying the row's name.
TEST_F(GuildAuctionInfoViewTest, EachRecordsAnswerRebuildsTheList) {
    GuildAuctionInfoView* house = openHouse();
    ASSERT_NE(house, nullptr);
    answer({parcel({item(501, 30)}, 600000)});
    ASSERT_TRUE(tap("GuildAuctionInfoView/Button_tankuang"));
    engine->step(30);
    auto* records = popup<GuildRecordListView>();
    ASSERT_NE(records, nullptr);
    EXPECT_EQ(sent(tw::Kro::CODE_GUILD_AUCTION_RECORDS_REQ), 1);
    // Fetched once and used for all three answers: a rebuild must replace the rows and keep the
    // list itself.
    auto* list = find<eng::ui::ListView*>("ListView_liebiao", records);
    ASSERT_NE(list, nullptr);
    // Type 0 is shown as allotted and 1 as won. The lambda needs no capture because item is
    // static.
    auto record = [](const char* who, uint8_t how) {
        tw::Kro::KroAuctionItem r = item(1, 0);
        r.playerName = who;
        r.recordType = how;
        r.time = 1700000000000ull;
        return r;
    };
    // The answers have 2, 3 and 1 rows. Growing and then shrinking exposes leftovers: appending
    // would give 5 rows after the second answer.
    const std::vector<std::vector<tw::Kro::KroAuctionItem>> answers = {
        {record("甲", 0), record("乙", 1)},
        {record("丙", 1), record("丁", 0), record("戊", 1)},
        {record("己", 0)},
    };
    for (const auto& rows : answers) {
        tw::Kro::KroGuildAuctionRecordsEvent event;
        event.records = rows;
        deliver(event);
        engine->step(2);
        // Stops the test before the loop takes rows by the answer's indexes from a list that may
        // be shorter.
        ASSERT_EQ(list->getItems().size(), rows.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            eng::ui::Widget* row = list->getItems().at(i);
            EXPECT_EQ(textOf("Label_name", row), rows[i].playerName.c_str());
            EXPECT_EQ(textOf("Label_duizhang", row),
                      rows[i].recordType == 0 ? GuildRecordListView::kAllotted : GuildRecordListView::kWon);
        }
    }
}

}  // namespace
