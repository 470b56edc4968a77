// Buying gold and energy through the shell: the figures from the player record, the VIP gate of
// the day's purchases, the gold history and the energy received.
#include "Classes/shop/PurchasePopBox.h"

#include <gtest/gtest.h>

#include "Classes/protocol/KroRechargeReplies.h"
#include "Classes/shop/EconomyPopups.h"
#include "tests/Classes/shop/ShopScreenTest.h"

namespace shoptest {
namespace {

using Ev = tw::Kro::KroNetworkServiceEvent;

// Drives the gold and energy purchase popups through the app as a player would. Each test sets
// counters and prices in the player record behind info, opens a popup, reads its labels and, for a
// purchase, taps the button and checks which command was sent. The test then plays the server: it
// changes the record first and only then sends the refresh event or the answer that makes the
// popup show the new figures.
class PurchaseTest : public ShopScreenTest {
  protected:
    // The base SetUp has to run first, since it is what points info at the handler's player
    // record. One purchase of each kind counts as already used, so the labels read "2/3" and
    // "1/2", not full counts.
    void SetUp() override {
        ShopScreenTest::SetUp();
        info->goldBuyTotal = 3;
        info->goldBuyLeft = 2;
        info->goldBuyValueA = 5000;  // gold per exchange
        info->goldBuyValueB = 20;    // its diamonds
        info->energyBuyTotal = 2;
        info->energyBuyLeft = 1;
        info->energyBuyValueA = 60;
        info->energyBuyValueB = 50;
    }
    // Null means no popup was on the scene at the last check. A popup still entering when the wait
    // runs out is returned all the same.
    PurchaseGoldsPopBox* openGold() {
        app->queryBuyGold(false);
        return standing<PurchaseGoldsPopBox>();
    }
    // Carries no figures itself: the caller writes the new values to info before calling it.
    void playerRefreshed() {
        SystemUpdateDispatcher::getInstance()->dispatchListener(Ev::EventTypePlayerInfoNotify);
        engine->step(1);
    }
};

TEST_F(PurchaseTest, ThreeExchangesLeaveThreeHistoryRowsNewestLast) {
    PurchaseGoldsPopBox* box = openGold();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(text(box, "Label_17_0"), "20");
    EXPECT_EQ(text(box, "Label_17"), "5000");
    EXPECT_EQ(text(box, "Label_percent"), "2/3");
    ASSERT_TRUE(tapNode(find("Button_ok", box)));
    EXPECT_EQ(count<tw::Kro::KroGameServerGoldExchangeCommand>(), 1);
    // The button is tapped only once; all three answers carry that same command as payload. The
    // refresh comes before each answer, so each history row is expected to hold the price in force
    // at that moment.
    for (uint16_t gold : {5000, 6000, 7000}) {
        info->goldBuyValueA = gold;
        playerRefreshed();
        Ev exchanged(Ev::EventTypeGoldExchange);
        answer(exchanged, last<tw::Kro::KroGameServerGoldExchangeCommand>());
    }
    ASSERT_EQ(box->getHistory()->getItems().size(), 3u);
    EXPECT_EQ(text(box->getHistory()->getItem(0), "Label_27"), "5000");
    EXPECT_EQ(text(box->getHistory()->getItem(2), "Label_27"), "7000");
    // goldBuyValueB is never changed in the loop, so the last row still costs 20 diamonds.
    EXPECT_EQ(text(box->getHistory()->getItem(2), "Label_35"), "20");
    EXPECT_EQ(popup<PurchaseGoldsPopBox>(), box) << "the popup stays for the next purchase";
}

TEST_F(PurchaseTest, WithNoPurchaseLeftBelowTheTopLevelItAsksForVip) {
    // 14 and 15 sit on either side of the top level: below it the popup offers a VIP upgrade, at
    // it only a toast appears.
    const struct {
        unsigned vip;
        bool query;
    } cases[] = {{14, true}, {0, true}, {15, false}};
    for (const auto& c : cases) {
        info->goldBuyLeft = 0;
        player->m_vipLevel = c.vip;
        PurchaseGoldsPopBox* box = openGold();
        ASSERT_NE(box, nullptr) << c.vip;
        ASSERT_TRUE(tapNode(find("Button_ok", box))) << c.vip;
        engine->step(1);
        // The recorded commands add up over the rounds, so zero here also covers the earlier ones.
        EXPECT_EQ(count<tw::Kro::KroGameServerGoldExchangeCommand>(), 0) << c.vip;
        if (c.query) {
            EXPECT_TRUE(runUntil([&] { return messageBox() != nullptr; }, 60)) << c.vip;
            EXPECT_EQ(messageText(), "VIP等级不够，是否提升VIP等级！") << c.vip;
            ASSERT_TRUE(press("Button_cancel"));
            // Gives the message box time to leave; one left over would fail the null check of the
            // level 15 round.
            engine->step(20);
        } else {
            EXPECT_EQ(messageBox(), nullptr);
            const Toast t = toast();
            EXPECT_EQ(t.text, "今日购买次数已达上限！");
            EXPECT_EQ(t.duration, 15u);
        }
        // Closed before the next round, so that openGold finds the new popup and not this one.
        box->close(true);
        engine->step(2);
    }
}

TEST_F(PurchaseTest, BoughtEnergyShowsWhatWasReceived) {
    app->queryBuyEnergy();
    PurchaseEnergyPopBox* box = standing<PurchaseEnergyPopBox>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(text(box, "Label_17_0"), "50");
    EXPECT_EQ(text(box, "Label_17"), "60");
    EXPECT_EQ(text(box, "Label_percent"), "1/2");
    EXPECT_EQ(text(box, "Label_huanqu"), "用少量钻石换取大量体力");
    ASSERT_TRUE(tapNode(find("Button_ok", box)));
    ASSERT_EQ(count<tw::Kro::KroGameServerBuyEnergyCommand>(), 1);
    // The record is changed before the answer arrives, as the count must read "0/2" afterwards,
    // while the amount received still comes out as 60.
    info->energyBuyLeft = 0;
    tw::Kro::KroBuyEnergyEvent bought;
    answer(bought, last<tw::Kro::KroGameServerBuyEnergyCommand>());
    EnergyGotPopBox* got = popup<EnergyGotPopBox>();
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->getAmount(), 60);
    EXPECT_EQ(text(got, "Label_name"), "体力x60");
    EXPECT_EQ(text(box, "Label_percent"), "0/2");
}

TEST_F(PurchaseTest, TheHiddenShopsNews) {
    // The argument is the shop id, 2 or 3, not the shop kind. The popup is never put on a scene,
    // so the RefPtr is what holds it during the test.
    eng::RefPtr<BlakMarketOpen> smuggler(BlakMarketOpen::create(2));
    ASSERT_NE(smuggler.get(), nullptr);
    EXPECT_EQ(text(smuggler.get(), "Label_7"), "走私贩出现啦~赶紧去看看！");
    eng::RefPtr<BlakMarketOpen> dark(BlakMarketOpen::create(3));
    ASSERT_NE(dark.get(), nullptr);
    EXPECT_EQ(text(dark.get(), "Label_7"), "黑市商人出现啦~赶紧去看看！") << "the layout's own text";
}

}  // namespace
}  // namespace shoptest
