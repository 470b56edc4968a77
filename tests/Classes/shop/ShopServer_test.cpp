// The shop screens against the in-repo game server on 127.0.0.1: a logged-in player buys a good,
// recharges through the channel's pay call, collects a mission and signs in, each answer read
// from the wire and shown as the screen shows it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/app/services/KroChannelSdk.h"
#include "Classes/hero/HeroScreens.h"
#include "Classes/shop/ItemBuyPopBox.h"
#include "Classes/shop/MissionListPopBox.h"
#include "Classes/shop/ShopScreens.h"
#include "Classes/shop/SignView.h"
#include "Classes/shop/StoreView.h"
#include "Classes/shop/VipRechargeView.h"
#include "Classes/shop/VipView.h"
#include "Classes/ui/popups/AwardItemsMessagePopBox.h"
#include "Classes/ui/popups/TipMessagePopBox.h"
#include "platform/engine/ui/Helper.h"
#include "tests/Classes/shell/ServerScreenFixture.h"

namespace {

const char* kWorld = R"({
  "servers": [{"id": 7, "name": "alpha", "status": 1}],
  "notice": "", "serverListText": "text", "firstSequence": 500,
  "accounts": [{"name": "demo", "password": "demo-pass"}],
  "player": {"id": 42, "name": "Tester", "level": 10, "gold": 5000, "diamond": 300, "vipLevel": 1, "vipExp": 60,
             "coins": [1, 2, 3, 4, 5, 6, 7, 8], "energy": 30, "energyMax": 60,
             "itemListVersion": 3, "charListVersion": 2},
  "heroes": [{"id": 1, "level": 12, "grade": 2, "star": 2, "exp": 0, "expMax": 900, "skills": [0, 0, 0, 0]}],
  "items": []
})";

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

class ShopServerTest : public shelltest::ServerScreenTest {
  protected:
    bool loadWorld(gs::World* world, std::string* error) override { return world->LoadText(kWorld, error); }
    void TearDown() override {
        ServerScreenTest::TearDown();
        KroChannelService::setSdk(nullptr);
    }
    // Logs in on a main city of four buttons: the shop building and the menu bar's recharge, daily
    // missions and sign-in (whose hero day shows the hero screens' card); the channel's pay calls
    // go to the test's SDK.
    bool logIn() {
        KroChannelService::setSdk(&sdk_);
        return ServerScreenTest::logIn(
            {viewButton("Button_shop", PlayerDatas::ViewShop),
             viewButton("Button_recharge", PlayerDatas::ViewVip2),
             viewButton("Button_day", PlayerDatas::ViewMission2),
             viewButton("Button_sign", PlayerDatas::ViewSign)},
            [] {
                registerShopScreens();
                registerHeroScreens();
            },
            7);
    }

    PaySdk sdk_;
};

TEST_F(ShopServerTest, BuyRechargeCollectAndSignInAgainstTheServer) {
    ASSERT_TRUE(logIn());

    // The main shop: the server's three goods; buying the second sells it out.
    ASSERT_TRUE(app_->jumpView(PlayerDatas::ViewShop, false, false));
    ASSERT_TRUE(settle());
    StoreView* shop = popup<StoreView>();
    ASSERT_NE(shop, nullptr);
    ASSERT_EQ(shop->getGrid()->getItems().size(), 3u);
    EXPECT_EQ(text(shop, "BitmapLabel_19"), "20");
    auto cell = [&](long i) {
        return dynamic_cast<StoreItemView*>(shop->getGrid()->getItem(i)->getChildByTag(StoreView::kCellTag));
    };
    EXPECT_EQ(text(cell(1), "Label_name"), "强化石×2");
    ASSERT_TRUE(tap(cell(1)));
    ASSERT_TRUE(settle());
    ItemBuyPopBox* buy = popup<ItemBuyPopBox>();
    ASSERT_NE(buy, nullptr);
    ASSERT_TRUE(tap(screen_->find("Button_equip", buy)));
    ASSERT_TRUE(settle());
    EXPECT_EQ(popup<ItemBuyPopBox>(), nullptr);
    EXPECT_TRUE(screen_->isShown("Image_out", cell(1)));
    shop->close(true);
    ASSERT_TRUE(settle());

    // Recharge: the wares, the order, the channel's pay call with its extra text; the credited
    // purchase sends a new list without the first-recharge mark.
    ASSERT_TRUE(app_->jumpView(PlayerDatas::ViewVip, false, false));
    ASSERT_TRUE(settle());
    VipView* vip = popup<VipView>();
    ASSERT_NE(vip, nullptr);
    auto* recharge = dynamic_cast<VipRechargeView*>(vip->getTab(VipView::TabRecharge));
    ASSERT_NE(recharge, nullptr);
    ASSERT_EQ(recharge->getList()->getItems().size(), 2u);
    EXPECT_TRUE(screen_->isShown("Image_first", recharge->getList()->getItem(0)));
    EXPECT_EQ(text(recharge->getList()->getItem(1), "BitmapLabel_money"), "12");
    ASSERT_TRUE(tap(screen_->find("Button_buy", recharge->getList()->getItem(0))));
    ASSERT_TRUE(settle());
    ASSERT_EQ(sdk_.calls.size(), 1u);
    EXPECT_EQ(sdk_.calls[0], "7 42 60 600 pack 0 KRO-1 7;42;60;1;KRO-1");
    EXPECT_FALSE(app_->getWaitLayer() && app_->getWaitLayer()->getParent());
    // The new list is pushed after the order's answer: it may still be on its way.
    EXPECT_TRUE(driver_->RunFramesUntil(
        [&] {
            return recharge->getList()->getItems().size() == 2u &&
                   !screen_->isShown("Image_first", recharge->getList()->getItem(0));
        },
        3000))
        << "the credited purchase's list without the first-recharge mark";
    vip->close(true);
    ASSERT_TRUE(settle());

    // The daily missions: the completed one first; collecting it shows its reward and the list
    // asked for again no longer holds it.
    ASSERT_TRUE(app_->jumpView(PlayerDatas::ViewMission2, false, false));
    ASSERT_TRUE(settle());
    MissionListPopBox* missions = popup<MissionListPopBox>();
    ASSERT_NE(missions, nullptr);
    ASSERT_EQ(missions->getMissions().size(), 2u);
    EXPECT_EQ(missions->getMissions()[0]->id, 302u);
    driver_->RunFrame(1.0f);
    ASSERT_TRUE(tap(eng::ui::Helper::seekWidgetByName(missions->getList()->getItem(0), "Image_renwu")));
    ASSERT_TRUE(settle());
    EXPECT_NE(popup<AwardItemsMessagePopBox>(), nullptr);
    driver_->RunFrame(0.5f);
    ASSERT_TRUE(settle());
    ASSERT_EQ(missions->getMissions().size(), 1u);
    EXPECT_EQ(missions->getMissions()[0]->id, 301u);
    popup<AwardItemsMessagePopBox>()->close(true);
    missions->close(true);
    ASSERT_TRUE(settle());

    // The sign-in: the third reached day is claimed and shaded.
    ASSERT_TRUE(app_->jumpView(PlayerDatas::ViewSign, false, false));
    ASSERT_TRUE(settle());
    SignView* sign = popup<SignView>();
    ASSERT_NE(sign, nullptr);
    ASSERT_EQ(sign->getGrid()->getItems().size(), 5u);
    EXPECT_TRUE(screen_->isShown("Image_normal", sign->cellAt(2)));
    ASSERT_TRUE(tap(sign->getGrid()->getItem(2)->getChildByTag(SignView::kCellTag)));
    ASSERT_TRUE(settle());
    EXPECT_NE(popup<TipMessagePopBox>(), nullptr);
    EXPECT_TRUE(screen_->isShown("Image_yinying", sign->cellAt(2)));
    EXPECT_TRUE(sign->getCalendar()->m_days[2]->m_bDone);
}

// The program's script fragment of these screens plays from the main city and back.
TEST_F(ShopServerTest, TheScriptFragmentPlaysFromTheMainCity) {
    ASSERT_TRUE(logIn());
    EXPECT_TRUE(play(KRO_SHOP_SCRIPT));
    EXPECT_EQ(stepsDone, scriptSteps) << transcript;
    ASSERT_EQ(sdk_.calls.size(), 1u);
    EXPECT_EQ(sdk_.calls[0], "7 42 60 600 pack 0 KRO-1 7;42;60;1;KRO-1");
    EXPECT_EQ(GameApp::getTopScene()->getName(), "GameMainCityView");
}

}  // namespace
