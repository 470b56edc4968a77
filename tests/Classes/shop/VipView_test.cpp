// The VIP popup through the shell: one popup at a time on its recharge tab, the header figures at
// the bottom and the top level, the privileges' pages, and the recharge road from a ware's button
// to the channel's pay call and back.
#include "Classes/shop/VipView.h"

#include <gtest/gtest.h>

#include "Classes/app/services/KroChannelSdk.h"
#include "Classes/app/services/KroChannelService.h"
#include "Classes/protocol/KroRechargeReplies.h"
#include "Classes/shop/FirstChargeTipsView.h"
#include "Classes/shop/VipIntroView.h"
#include "Classes/shop/VipRechargeView.h"
#include "platform/engine/ui/Button.h"
#include "tests/Classes/shop/ShopScreenTest.h"

namespace shoptest {
namespace {

using Ev = tw::Kro::KroNetworkServiceEvent;

// Stands in for the channel's pay call and keeps each call as one line, the arguments in their
// order with a space between, so a test can compare the whole call at once.
class PaySdk : public KroChannelSdk {
  public:
    void pay(int serverId, int playerId, int waresId, int money, const std::string& wareName,
             const std::string& orderId, const std::string& extra) override {
        calls.push_back(std::to_string(serverId) + " " + std::to_string(playerId) + " " +
                        std::to_string(waresId) + " " + std::to_string(money) + " " + wareName + " " +
                        orderId + " " + extra);
    }
    std::vector<std::string> calls;
};

// Builds one ware of the recharge list. The price is in hundredths of what the row shows: 1200
// reads as 12. A first of 1 asks for the first-recharge mark, which a ware of kind 2 does not
// show.
tw::Ref<tw::Kro::KroWareInfo> ware(uint32_t id, uint32_t price, const char* name, const char* icon,
                                   uint8_t first, uint16_t kind = 1) {
    tw::Ref<tw::Kro::KroWareInfo> w(new tw::Kro::KroWareInfo());
    w->wareId = id;
    w->wareKind = kind;
    w->price = price;
    w->name = tw::String(name);
    w->icon = tw::String(icon);
    w->description = tw::String("gems");
    w->channelProductId = tw::String("key");
    w->firstMark = first;
    return w;
}

class VipViewTest : public ShopScreenTest {
  protected:
    void SetUp() override {
        // The base goes first; the lines after it write into the player info it provides.
        ShopScreenTest::SetUp();
        info->playerId = 70001;
        info->vipLevel = 0;
        info->vipExp = 0;
        KroChannelService::setSdk(&sdk);
        channel = KroChannelService::getInstance();
        ASSERT_NE(channel, nullptr);
        channel->onAppEnter();
        // The server id 7 and the player id 70001 set above are plain to recognise later in the
        // recorded pay call.
        channel->m_serverId = 7;
    }
    void TearDown() override {
        // The sdk is a member of the fixture and dies with it, so the service must let go of it
        // first. The base is torn down last, the reverse of SetUp.
        KroChannelService::setSdk(nullptr);
        KroChannelService::destroyInstance();
        ShopScreenTest::TearDown();
    }
    VipView* open(PlayerDatas::ViewFlag view = PlayerDatas::ViewVip) {
        EXPECT_TRUE(app->jumpView(view, false, false));
        VipView* box = standing<VipView>();
        noAnswer();
        return box;
    }
    void sendWares(std::vector<tw::Ref<tw::Kro::KroWareInfo>> wares) {
        tw::Kro::KroWaresListNotifyEvent e;
        e.wares = std::move(wares);
        answer(e);
    }
    // The layer object may exist while it is hidden. It counts as waiting only while it hangs
    // under a parent.
    bool waiting() const { return app->getWaitLayer() && app->getWaitLayer()->getParent(); }

    PaySdk sdk;
    KroChannelService* channel = nullptr;
};

TEST_F(VipViewTest, OnePopupAtATimeOnItsRechargeTab) {
    // Opened through the second VIP flag, which also lands on the recharge tab.
    VipView* box = open(PlayerDatas::ViewVip2);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getShownTab(), VipView::TabRecharge);
    // The flag is shared by all VipViews: set while one stands and cleared once it is closed.
    EXPECT_TRUE(VipView::m_bInit);
    EXPECT_EQ(count<tw::Kro::KroGameServerGetWaresListCommand>(), 1);
    // The jump still reports success while a popup stands. That no second one was made shows in
    // the count of ware requests, which stays at 1.
    EXPECT_TRUE(app->jumpView(PlayerDatas::ViewVip, false, false));
    engine->step(2);
    EXPECT_EQ(count<tw::Kro::KroGameServerGetWaresListCommand>(), 1) << "a second popup would ask again";
    box->close(true);
    engine->step(2);
    EXPECT_FALSE(VipView::m_bInit);
}

TEST_F(VipViewTest, TheHeaderAndPagesAtVipZero) {
    VipView* box = open();
    ASSERT_NE(box, nullptr);
    VipBaseView* recharge = box->getTab(VipView::TabRecharge);
    EXPECT_EQ(text(recharge, "AtlasLabel_cur"), "0");
    // Experience so far over what the next level needs. Level 1 needs 10, so with 0 the whole 10
    // is still missing.
    EXPECT_EQ(text(recharge, "BitmapLabel_5"), "0/10");
    EXPECT_EQ(text(recharge, "AtlasLabel_vip_next"), "1");
    EXPECT_EQ(text(recharge, "Label_recharge_d"), "10");

    // Both tabs have a button of this name, and each leads to the other tab. It is therefore
    // looked up inside the tab at hand.
    ASSERT_TRUE(tapNode(find("Button_topselect_0", recharge)));
    auto* intro = dynamic_cast<VipIntroView*>(box->getTab(VipView::TabIntro));
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(box->getShownTab(), VipView::TabIntro);
    EXPECT_EQ(recharge->getParent(), nullptr) << "the other tab is kept, off the popup";
    // The pages begin at level 1, so a player at level 0 starts on page 1, with no button to the
    // left.
    EXPECT_EQ(intro->getShownPage(), 1);
    EXPECT_FALSE(isShown("Button_left", intro));
    EXPECT_TRUE(isShown("Button_right", intro));
    EXPECT_NE(intro->getPageText(1), nullptr);
    EXPECT_EQ(intro->getPageText(2), nullptr) << "made on first show";
    ASSERT_TRUE(tapNode(find("Button_right", intro)));
    EXPECT_EQ(intro->getShownPage(), 2);
    EXPECT_EQ(text(intro, "AtlasLabel_103_0_1"), "2");
    // The label beside the left button names the page before, here 1.
    EXPECT_EQ(text(intro, "AtlasLabel_left_vip_lv"), "1");
    EXPECT_TRUE(isShown("Button_left", intro));
    EXPECT_NE(intro->getPageText(2), nullptr);

    ASSERT_TRUE(tapNode(find("Button_topselect_0", intro)));
    // Coming back finds the kept tab object, so the ware list is not asked for again.
    EXPECT_EQ(box->getTab(VipView::TabRecharge), recharge) << "the same tab again";
    EXPECT_EQ(count<tw::Kro::KroGameServerGetWaresListCommand>(), 1);
}

TEST_F(VipViewTest, AtTheTopLevelNothingIsMissing) {
    info->vipLevel = 15;
    // More than the 150000 of the top level. The figure is shown as it is, not cut to the limit,
    // and the label of what is missing is hidden, as there is no further level.
    info->vipExp = 160000;
    VipView* box = open();
    ASSERT_NE(box, nullptr);
    VipBaseView* recharge = box->getTab(VipView::TabRecharge);
    EXPECT_EQ(text(recharge, "BitmapLabel_5"), "160000/150000");
    EXPECT_FALSE(isShown("Label_recharge_d", recharge));
    box->selectType(VipView::TabIntro);
    auto* intro = dynamic_cast<VipIntroView*>(box->getTab(VipView::TabIntro));
    ASSERT_NE(intro, nullptr);
    // The privileges open on the page of the player's own level.
    EXPECT_EQ(intro->getShownPage(), 15);
    EXPECT_TRUE(isShown("Button_left", intro));
    EXPECT_FALSE(isShown("Button_right", intro));
    // Called directly because the right button is hidden here; on the last page it must change
    // nothing.
    intro->next();
    EXPECT_EQ(intro->getShownPage(), 15);
}

TEST_F(VipViewTest, TheRechargeRoadFromTheWareToThePayCallAndBack) {
    info->vipLevel = 3;
    info->vipExp = 350;
    VipView* box = open();
    ASSERT_NE(box, nullptr);
    auto* recharge = dynamic_cast<VipRechargeView*>(box->getTab(VipView::TabRecharge));
    ASSERT_NE(recharge, nullptr);
    // Both wares carry the first-recharge mark and differ in kind, so the marks checked below
    // depend on the kind alone.
    sendWares({ware(60, 600, "pack 0", "../../secret.png", 1), ware(61, 1200, "pack 1", "gems.png", 1, 2)});
    ASSERT_EQ(recharge->getList()->getItems().size(), 2u);
    eng::Node* first = recharge->getList()->getItem(0);
    eng::Node* second = recharge->getList()->getItem(1);
    EXPECT_EQ(text(second, "Label_name"), "pack 1");
    EXPECT_EQ(text(second, "BitmapLabel_money"), "12");
    EXPECT_TRUE(isShown("Image_first", first));
    EXPECT_FALSE(isShown("Image_first", second)) << "kind 2 never shows the first-recharge mark";

    ASSERT_TRUE(tapNode(find("Button_buy", second)));
    auto* order = last<tw::Kro::KroGameServerGetRechargeOrderIDCommand>();
    ASSERT_NE(order, nullptr);
    // The order request names the ware id 61, not the row, and puts up the waiting layer until the
    // order id comes.
    EXPECT_EQ(order->value1, 61u);
    EXPECT_EQ(order->value2, 1u);
    EXPECT_TRUE(waiting());

    tw::Kro::KroGetRechargeOrderIDEvent id;
    id.orderId = tw::String("ORD-9");
    // Only now, with the order id in hand, is the channel asked to pay.
    answer(id, order);
    ASSERT_EQ(sdk.calls.size(), 1u);
    // The channel gets the full 1200, not the 12 of the label. The last part repeats server,
    // player, ware, a 1 and the order id, joined by semicolons.
    EXPECT_EQ(sdk.calls[0], "7 70001 61 1200 pack 1 ORD-9 7;70001;61;1;ORD-9");
    EXPECT_FALSE(waiting());

    // The payment screens run; their end hides the waiting layer.
    app->showWaiting(true, 0);
    EXPECT_TRUE(waiting());
    channel->onPayCallBack(0, "");
    EXPECT_FALSE(waiting());

    // The purchase is only logged here; the new list refreshes the tab at the raised level.
    tw::Kro::KroWaresBuySuccessNotifyEvent bought;
    bought.type = Ev::EventTypeBuyWare;
    answer(bought);
    EXPECT_EQ(toast().text, "");
    // Changing the info alone redraws nothing; the tab reads the new level and experience when the
    // next ware list arrives.
    info->vipLevel = 5;
    info->vipExp = 1500;
    sendWares({ware(62, 600, "pack 2", "gems.png", 0)});
    EXPECT_EQ(text(recharge, "AtlasLabel_cur"), "5");
    EXPECT_EQ(text(recharge, "BitmapLabel_5"), "1500/2000");
    ASSERT_EQ(recharge->getList()->getItems().size(), 1u);
    // The bar runs to its new value over time, so it is read only after the run: 1500 of 2000 is
    // 75 percent.
    engine->advance(1.5f);
    auto* bar = dynamic_cast<eng::ui::LoadingBar*>(find("ProgressBar_jingyan", recharge));
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->getPercent(), 75);
}

TEST_F(VipViewTest, ALevelLostBetweenRefreshesKeepsTheHeaderButMovesTheNextLevelFigures) {
    info->vipLevel = 5;
    info->vipExp = 1500;
    VipView* box = open();
    ASSERT_NE(box, nullptr);
    VipBaseView* recharge = box->getTab(VipView::TabRecharge);
    engine->advance(1.0f);
    auto* bar = dynamic_cast<eng::ui::LoadingBar*>(find("ProgressBar_jingyan", recharge));
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->getPercent(), 75);
    EXPECT_EQ(text(recharge, "AtlasLabel_vip_next"), "6");
    // 2000 - 1500 = 500 still missing for level 6.
    EXPECT_EQ(text(recharge, "Label_recharge_d"), "500");

    // Level 3 with 350 of the 500 that level 4 needs: level, experience and bar stay as shown.
    info->vipLevel = 3;
    info->vipExp = 350;
    // The list serves here as the trigger of a refresh; which ware it holds does not matter.
    sendWares({ware(62, 600, "pack 2", "gems.png", 0)});
    engine->advance(1.0f);
    EXPECT_EQ(text(recharge, "AtlasLabel_cur"), "5");
    EXPECT_EQ(text(recharge, "BitmapLabel_5"), "1500/2000");
    EXPECT_FLOAT_EQ(bar->getPercent(), 75);
    // The next-level labels already follow level 3: level 4 comes next and 500 - 350 = 150 is
    // missing, beside a header that still says 5.
    EXPECT_EQ(text(recharge, "AtlasLabel_vip_next"), "4");
    EXPECT_EQ(text(recharge, "Label_recharge_d"), "150");
    EXPECT_TRUE(isShown("Label_recharge_d", recharge));

    // The next refresh at that level shows it whole.
    sendWares({ware(62, 600, "pack 2", "gems.png", 0)});
    engine->advance(1.0f);
    EXPECT_EQ(text(recharge, "AtlasLabel_cur"), "3");
    EXPECT_EQ(text(recharge, "BitmapLabel_5"), "350/500");
    // 350 of 500 is 70 percent.
    EXPECT_FLOAT_EQ(bar->getPercent(), 70);
}

TEST_F(VipViewTest, ARowOfAReplacedListRechargesNothing) {
    VipView* box = open();
    ASSERT_NE(box, nullptr);
    auto* recharge = dynamic_cast<VipRechargeView*>(box->getTab(VipView::TabRecharge));
    sendWares({ware(60, 600, "pack 0", "gems.png", 0)});
    // A buy button as an older, longer list would have left it: its tag is the row number, and row
    // 3 does not exist in a list of one ware.
    eng::RefPtr<eng::ui::Widget> stale(eng::ui::Button::create());
    stale->setName("Button_buy");
    stale->setTag(3);
    // Handed straight to the handler, since no button of the current list has that tag. The row
    // must be checked against the list before an order id is asked for.
    recharge->onButtonTouchEvent(stale.get(), eng::ui::Widget::TouchEventType::ENDED);
    EXPECT_EQ(count<tw::Kro::KroGameServerGetRechargeOrderIDCommand>(), 0);
}

TEST_F(VipViewTest, TheFirstRechargePromptLeadsToTheRechargeTab) {
    // Asking the player to buy diamonds brings up the first-recharge prompt here, and its button
    // goes on to the VIP popup.
    app->queryBuyDiamond(false);
    FirstChargeTipsView* prompt = standing<FirstChargeTipsView>();
    ASSERT_NE(prompt, nullptr);
    ASSERT_TRUE(tapNode(find("Button_chongzhi", prompt)));
    VipView* box = standing<VipView>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getShownTab(), VipView::TabRecharge);
    EXPECT_EQ(popup<FirstChargeTipsView>(), prompt) << "the prompt stays behind";
}

}  // namespace
}  // namespace shoptest
