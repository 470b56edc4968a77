// The shop popup through the shell: its goods from the server's answer, buying a whole offer, the
// refresh query, the hidden shop's open time and the bulk sale of the bag's sell-only items.
#include "Classes/shop/StoreView.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "Classes/protocol/KroShopReplies.h"
#include "Classes/shop/FastSellPopBox.h"
#include "Classes/shop/ItemBuyPopBox.h"
#include "framework/core/Time.h"
#include "platform/engine/ui/Helper.h"
#include "tests/Classes/shop/ShopScreenTest.h"

namespace shoptest {
namespace {

using eng::ui::Helper;
using Ev = tw::Kro::KroNetworkServiceEvent;

// Builds one good as the server lists it. The price is for a single piece: 3 pieces at 10 show as
// 30 on the cell.
tw::Ref<tw::Kro::ShopItem> offer(uint32_t slot, uint32_t kind, uint32_t id, uint16_t count, uint32_t currency,
                                 uint32_t price) {
    tw::Ref<tw::Kro::ShopItem> o(new tw::Kro::ShopItem());
    o->slot = slot;
    o->kind = kind;
    o->itemId = id;
    o->count = count;
    o->priceCurrency = currency;
    o->price = price;
    return o;
}

class StoreViewTest : public ShopScreenTest {
  protected:
    // The view flag decides which shop is opened. A failed jump is reported, but the function
    // still returns, so callers check the pointer.
    StoreView* open(PlayerDatas::ViewFlag view) {
        EXPECT_TRUE(app->jumpView(view, false, false));
        return standing<StoreView>();
    }
    // Three goods, the second one unknown to the tables; refresh for 20 diamonds at 21:00.
    void sendGoods(uint32_t shopId) {
        tw::Kro::KroGetShopInfoEvent e;
        e.shop = new tw::Kro::ShopInfo();
        e.shop->shopId = shopId;
        // The time is in seconds of the day: 21 * 3600 = 75600, shown as 21:00.
        e.shop->value4 = 21 * 3600;
        e.shop->refreshCurrency = 1;
        e.shop->refreshPrice = 20;
        // Slots 7, 8 and 9. The middle good has an id the tables lack, so two cells remain: 3 * 10
        // = 30 for slot 7 and 2 * 50 = 100 for slot 9.
        e.shop->items = {offer(7, 0, 201, 3, 0, 10), offer(8, 0, 9999, 1, 0, 1), offer(9, 0, 205, 2, 1, 50)};
        answer(e);
    }
    // The index counts cells, not server slots. The dropped good leaves no gap, so after sendGoods
    // cell 1 is slot 9. Null when there is no such item or its child is not a StoreItemView.
    StoreItemView* cell(StoreView* view, long index) {
        eng::ui::Widget* item = view->getGrid()->getItem(index);
        return item ? dynamic_cast<StoreItemView*>(item->getChildByTag(StoreView::kCellTag)) : nullptr;
    }
    // The event carries only its type. Which shop and slot were bought is taken from the command
    // it answers, so that command has to be passed along.
    void answerPurchase(tw::Kro::KroGameServerBuyShopItemCommand* bought) {
        Ev e(Ev::EventTypeBuyShopItem);
        answer(e, bought);
    }
};

TEST_F(StoreViewTest, TheMainShopShowsTheKnownGoodsAndBuysAWholeOffer) {
    StoreView* view = open(PlayerDatas::ViewShop);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getName(), "杂货铺");
    EXPECT_EQ(view->getRechargeSystemName(), "杂货铺");
    auto* list = last<tw::Kro::KroGameServerGetShopInfoCommand>();
    ASSERT_NE(list, nullptr);
    // The server's number for a shop is not its StoreType: the main shop is kind 0 but is asked
    // for as 1, and the hidden shop is kind 6 but asked for as 3.
    EXPECT_EQ(list->storeType, 1u);
    EXPECT_EQ(popup<FastSellPopBox>(), nullptr) << "no sell-only items, no bulk sale";

    sendGoods(1);
    ASSERT_EQ(view->getGrid()->getItems().size(), 2u) << "the unknown good is left out";
    // The label is looked up by path because Image_time_down has a Label_8 too.
    EXPECT_EQ(textOf("Image_next_flash/Label_8", view), "今日21:00");
    EXPECT_EQ(text(view, "BitmapLabel_19"), "20");
    EXPECT_EQ(text(cell(view, 0), "Label_name"), "小经验丹×3");
    EXPECT_EQ(text(cell(view, 0), "BitmapLabel_20"), "30");
    EXPECT_EQ(text(cell(view, 1), "Label_name"), "强化石×2");
    EXPECT_EQ(text(cell(view, 1), "BitmapLabel_20"), "100");
    EXPECT_EQ(text(view, "Label_12"), "最后一天~全场１折起！~");

    ASSERT_TRUE(tapNode(cell(view, 1)));
    ItemBuyPopBox* buy = standing<ItemBuyPopBox>();
    ASSERT_NE(buy, nullptr);
    EXPECT_EQ(text(buy, "Label_name"), "强化石");
    // The buy popup is set to the whole offer: 2 pieces at 50 each cost 100.
    EXPECT_EQ(text(buy, "Label_buy_count"), "2");
    EXPECT_EQ(text(buy, "BitmapLabel_cost"), "100");
    EXPECT_EQ(text(buy, "Label_desc_1"), "强化石：用于成长。");
    ASSERT_TRUE(tapNode(find("Button_equip", buy)));
    auto* bought = last<tw::Kro::KroGameServerBuyShopItemCommand>();
    ASSERT_NE(bought, nullptr);
    EXPECT_EQ(bought->storeType, 1u);
    // The purchase names the server's slot 9, not cell index 1. Sending the index would name a
    // slot that is not in the list.
    EXPECT_EQ(bought->slot, 9u);
    EXPECT_EQ(bought->count, 2u);

    // A refused purchase keeps the buy popup; the answer closes it and sells the cell out.
    answerPurchase(bought);
    EXPECT_TRUE(runUntil([&] { return popup<ItemBuyPopBox>() == nullptr; }, 120));
    // Selling out marks the cell, turns its touch off and brings the count in its name to ×0. The
    // other cell must stay as it was.
    EXPECT_TRUE(isShown("Image_out", cell(view, 1)));
    EXPECT_FALSE(cell(view, 1)->isTouchEnabled());
    EXPECT_EQ(text(cell(view, 1), "Label_name"), "强化石×0");
    EXPECT_FALSE(isShown("Image_out", cell(view, 0)));
    EXPECT_TRUE(cell(view, 0)->isTouchEnabled());
}

TEST_F(StoreViewTest, AnotherShopsPurchaseSellsNothingOutHere) {
    StoreView* view = open(PlayerDatas::ViewShop);
    ASSERT_NE(view, nullptr);
    sendGoods(1);
    // The slot and count are those of the first cell here, so only the shop, 4 instead of 1, tells
    // this purchase from one of this shop.
    tw::Ref<tw::Kro::KroGameServerBuyShopItemCommand> other(
        new tw::Kro::KroGameServerBuyShopItemCommand(4, 7, 3));
    answerPurchase(other.Get());
    EXPECT_FALSE(isShown("Image_out", cell(view, 0)));
    EXPECT_TRUE(cell(view, 0)->isTouchEnabled());
}

TEST_F(StoreViewTest, RefreshingAsksOnlyOnceGoodsAreThere) {
    StoreView* view = open(PlayerDatas::ViewShop);
    ASSERT_NE(view, nullptr);
    noAnswer();
    // No list has come yet, so there is no refresh price to ask about and the command leaves
    // without a query.
    ASSERT_TRUE(tap("Button_shuaxin"));
    EXPECT_EQ(count<tw::Kro::KroGameServerFlushShopCommand>(), 1) << "before the first list: at once";
    noAnswer();
    EXPECT_EQ(messageBox(), nullptr);
    sendGoods(1);
    ASSERT_TRUE(tap("Button_shuaxin"));
    EXPECT_TRUE(runUntil([&] { return messageBox() != nullptr; }, 60));
    // The 20 and the diamonds come from the list's refreshPrice and refreshCurrency.
    EXPECT_EQ(messageText(), "显示一批新货物需要消耗20钻石是否继续？");
    // Still the one command from before the list: the second refresh waits for the OK button.
    EXPECT_EQ(count<tw::Kro::KroGameServerFlushShopCommand>(), 1);
    ASSERT_TRUE(press("Button_ok"));
    ASSERT_EQ(count<tw::Kro::KroGameServerFlushShopCommand>(), 2);
    EXPECT_EQ(last<tw::Kro::KroGameServerFlushShopCommand>()->storeType, 1u);
}

TEST_F(StoreViewTest, EveryKindOpensUnderItsOwnName) {
    // ownBalance tells whether the shop shows the Image_upmoney panel. Kinds 4 and 7 share a name,
    // and only kind 0 gives its own name as the recharge system; the others use a common one.
    const struct {
        unsigned kind;
        const char* name;
        bool ownBalance;
    } cases[] = {{0, "杂货铺", false},   {1, "爬榜商店", true}, {2, "即时PK商店", true},
                 {3, "远征商店", true},  {4, "公会商店", true}, {5, "走私贩", false},
                 {6, "黑市商店", false}, {7, "公会商店", true}};
    for (const auto& c : cases) {
        // Created directly, without the shell, so the RefPtr keeps the view for its round of the
        // loop.
        eng::RefPtr<StoreView> view(StoreView::create(static_cast<StoreView::StoreType>(c.kind)));
        ASSERT_NE(view.get(), nullptr) << c.kind;
        EXPECT_EQ(view->getName(), c.name) << c.kind;
        EXPECT_EQ(view->getRechargeSystemName(), c.kind == 0 ? "杂货铺" : "商店系统") << c.kind;
        EXPECT_EQ(find("Image_upmoney", view.get())->isVisible(), c.ownBalance) << c.kind;
    }
    // 8 is the first number past the known kinds, and create refuses it with null.
    EXPECT_EQ(StoreView::create(static_cast<StoreView::StoreType>(8)), nullptr);
}

TEST_F(StoreViewTest, TheHiddenShopClosesItselfOnceItsTimeRunsOut) {
    // The countdown follows this clock, so the time left moves only through Advance. It is made
    // before the popup opens, since receivedAtMs and the first shown time both depend on it.
    tw::ManualClock clock;
    tw::Kro::ShopShowInfo dark;
    // The same number the popup sends as storeType when it asks for the hidden shop's list.
    dark.shopKind = 3;
    dark.open = true;
    // Milliseconds left at the moment of receivedAtMs. The time shown is countdown minus the time
    // since then, cut to whole seconds: 2500 shows as 00:00:02.
    dark.countdown = 2500;
    dark.receivedAtMs = static_cast<uint64_t>(clock.WallMillis());
    player->m_shopShowInfos = {dark};
    int closedNotices = 0;
    // The listener holds a reference to the local counter, so it has to be removed before the test
    // returns; `this` is the key for that removal.
    SystemUpdateDispatcher::getInstance()->addListener(this, kUpdateShopRefreshTime,
                                                       [&](void*, UpdateListenerEvent&) { ++closedNotices; });

    StoreView* view = open(PlayerDatas::ViewDarkShop);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getName(), "黑市商店");
    EXPECT_EQ(last<tw::Kro::KroGameServerGetShopInfoCommand>()->storeType, 3u);
    EXPECT_TRUE(isShown("Image_time_down", view));
    // The hidden shop shows its remaining open time in place of the next refresh.
    EXPECT_FALSE(isShown("Image_next_flash", view));
    EXPECT_EQ(textOf("Image_time_down/Label_8", view), "00:00:02");

    // A visibility notice replaces the list: the popup finds its shop again by id.
    dark.countdown = 61000;
    dark.receivedAtMs = static_cast<uint64_t>(clock.WallMillis());
    // The entry moves from index 0 to index 1 behind a default one, so a remembered position or
    // pointer would now read the wrong data.
    player->m_shopShowInfos = {tw::Kro::ShopShowInfo(), dark};
    clock.Advance(3000);
    engine->step(2);
    // 61000 - 3000 = 58000 ms left.
    EXPECT_EQ(textOf("Image_time_down/Label_8", view), "00:00:58");
    // 3000 ms is past the first countdown of 2500, so a popup still holding the old figures would
    // have closed by now.
    EXPECT_EQ(popup<StoreView>(), view);

    // Together with the first 3000 this makes 61000, the whole new countdown, so nothing is left.
    clock.Advance(58000);
    engine->step(2);
    EXPECT_TRUE(runUntil([&] { return popup<StoreView>() == nullptr; }, 120));
    engine->step(5);
    // Further steps after the closing must not repeat the notice.
    EXPECT_EQ(closedNotices, 1);
    // The popup marks its own entry as closed in the player model, again at the new index 1.
    EXPECT_FALSE(player->m_shopShowInfos[1].open);
    SystemUpdateDispatcher::getInstance()->removeListenerByTarget(this);
}

TEST_F(StoreViewTest, TheBulkSaleSellsEveryEntryOneAnswerAtATime) {
    BagItems* bag = BagItems::getInstance();
    std::vector<tw::Ref<ItemValue>> kept;
    // Two items with the main and sub type that the bulk sale picks up. Both are in the bag before
    // the shop opens, as the sale popup comes up along with it.
    for (uint32_t id : {901u, 902u}) {
        tw::Ref<ItemBase> base(new ItemBase());
        base->m_id = id;
        base->m_mainType = 0;
        base->m_subType = 2;
        base->m_name = "杂物" + std::to_string(id);
        base->m_sellPrice = 5;
        tw::Ref<ItemValue> v = ItemValue::create(base.Get());
        v->m_count = id - 899;  // 2 and 3
        bag->addItem(v.Get());
        kept.push_back(v);
    }
    ASSERT_NE(open(PlayerDatas::ViewShop), nullptr);
    FastSellPopBox* sale = standing<FastSellPopBox>();
    ASSERT_NE(sale, nullptr);
    noAnswer();
    // 2 * 5 for item 901 and 3 * 5 for item 902.
    EXPECT_EQ(text(sale, "BitmapLabel_8"), "25");
    EXPECT_EQ(sale->getPending().size(), 2u);

    ASSERT_TRUE(tapNode(find("Button_9", sale)));
    // The waiting layer takes a second tap; a press that still came sends nothing before the answer.
    sale->onButtonTouchEvent(find("Button_9", sale), eng::ui::Widget::TouchEventType::ENDED);
    // With the second press let through, the count would be 2 before any answer.
    ASSERT_EQ(count<tw::Kro::KroGameServerUseItemCommand>(), 1) << "the second press waits for the answer";
    auto* first = last<tw::Kro::KroGameServerUseItemCommand>();
    EXPECT_EQ(first->usage, tw::Kro::KroGameServerUseItemCommand::UsageSell);
    // The item added last is sold first, and its whole stack of 3 goes in one command.
    EXPECT_EQ(first->itemId, 902u);
    EXPECT_EQ(first->count, 3u);

    Ev used(Ev::EventTypeUseItem);
    // The answer to one sale sends the next, so the commands run as a chain: 902, its answer, 901,
    // its answer, then the popup closes.
    answer(used, first);
    ASSERT_EQ(count<tw::Kro::KroGameServerUseItemCommand>(), 2);
    EXPECT_EQ(last<tw::Kro::KroGameServerUseItemCommand>()->itemId, 901u);
    EXPECT_EQ(popup<FastSellPopBox>(), sale) << "rows stay while the sales run";
    answer(used, last<tw::Kro::KroGameServerUseItemCommand>());
    EXPECT_TRUE(runUntil([&] { return popup<FastSellPopBox>() == nullptr; }, 120));
    // The last answer starts no further sale.
    EXPECT_EQ(count<tw::Kro::KroGameServerUseItemCommand>(), 2);
}

// Prices past 2^32: a cell's price (a 16-bit count times a 32-bit price), the buy popup's cost and
// the bulk sale's total are shown whole, as the C library prints the 64-bit product.
TEST_F(StoreViewTest, LargePricesAndTotalsAreShownWhole) {
    // The parameters are 64 bits wide, so 32-bit arguments are widened before they are multiplied.
    // 32 characters hold the longest 64-bit number, 20 digits, with its end mark.
    auto printed = [](uint64_t a, uint64_t b) {
        char text[32];
        std::snprintf(text, sizeof text, "%llu", static_cast<unsigned long long>(a * b));
        return std::string(text);
    };
    BagItems* bag = BagItems::getInstance();
    tw::Ref<ItemBase> base(new ItemBase());
    base->m_id = 903;
    base->m_mainType = 0;
    base->m_subType = 2;
    base->m_name = "杂物903";
    base->m_sellPrice = 4000000000u;
    tw::Ref<ItemValue> junk = ItemValue::create(base.Get());
    // 3000000000 * 4000000000 = 12 * 10^18. That is above the largest signed 64-bit number, about
    // 9.2 * 10^18, but below 2^64, so the total must stay unsigned all the way to the label.
    junk->m_count = 3000000000u;
    bag->addItem(junk.Get());
    StoreView* view = open(PlayerDatas::ViewShop);
    ASSERT_NE(view, nullptr);
    FastSellPopBox* sale = standing<FastSellPopBox>();
    ASSERT_NE(sale, nullptr);
    EXPECT_EQ(text(sale, "BitmapLabel_8"), printed(3000000000u, 4000000000u));
    EXPECT_EQ(sale->getTotal(), 12000000000000000000ull);
    // The sale popup came up with the shop; it is closed and given time to go before the shop's
    // cell is tapped.
    sale->close(false);
    engine->step(30);

    tw::Kro::KroGetShopInfoEvent e;
    e.shop = new tw::Kro::ShopInfo();
    e.shop->shopId = 1;
    // The largest 16-bit count: 65535 * 4000000000 = 262140000000000, which a 32-bit product would
    // cut short.
    e.shop->items = {offer(7, 0, 201, 65535, 0, 4000000000u)};
    answer(e);
    ASSERT_EQ(view->getGrid()->getItems().size(), 1u);
    EXPECT_EQ(text(cell(view, 0), "BitmapLabel_20"), printed(65535, 4000000000u));
    ASSERT_TRUE(tapNode(cell(view, 0)));
    ItemBuyPopBox* buy = standing<ItemBuyPopBox>();
    ASSERT_NE(buy, nullptr);
    // The popup multiplies count and price for itself, so it is checked apart from the cell.
    EXPECT_EQ(text(buy, "BitmapLabel_cost"), printed(65535, 4000000000u));
}

}  // namespace
}  // namespace shoptest
