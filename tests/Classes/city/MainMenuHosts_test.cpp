// Every screen that carries the main menu bar, reached as the player reaches it against the
// in-repo server on 127.0.0.1: the bar in the use and at the z-order of the hosts' table, the
// player's figures from the server's world, the page the player is on marked and inert; the shops
// without the bar keep their own balance; gold and energy bought from one bar show on every open
// bar.
#include "Classes/city/MainMenuHosts.h"

#include <gtest/gtest.h>

#include <string>

#include "Classes/app/services/StatisticsService.h"
#include "Classes/shell/GameAppScreens.h"
#include "Classes/shop/ShopCatalog.h"
#include "Classes/shop/VipIntroView.h"
#include "Classes/shop/VipView.h"
#include "tests/Classes/city/AllScreensServerTest.h"

namespace {

using Hosts = MainMenuHosts;

// The sample server world's player.
const char* const kGold = "52000";
const char* const kDiamonds = "380";
const char* const kEnergy = "88";
const char* const kEnergyMax = "120";

class MainMenuHostsTest : public citytest::AllScreensServerTest {
  protected:
    // The host's bar as the table gives it, on screen, with the player's figures.
    ::testing::AssertionResult carriesBar(eng::Node* host, Hosts::Host kind, const char* gold = kGold,
                                          const char* diamonds = kDiamonds) {
        if (!host) return ::testing::AssertionFailure() << "no host";
        const Hosts::Row& row = Hosts::row(kind);
        MainMenuLayer* bar = Hosts::barIn(host);
        if (!bar) return ::testing::AssertionFailure() << row.name << " has no bar";
        if (bar->getUse() != row.use || bar->getLocalZOrder() != row.z)
            return ::testing::AssertionFailure()
                   << row.name << ": use " << bar->getUse() << " at z " << bar->getLocalZOrder();
        for (eng::Node* n = find("Image_szhedang", bar); n && n != host; n = n->getParent())
            if (!n->isVisible()) return ::testing::AssertionFailure() << row.name << ": the bar is hidden";
        const std::string figures = text(bar, "BitmapLabel_jinqian") + " " +
                                    text(bar, "BitmapLabel_zuanshi") + " " + text(bar, "AtlasLabel_ti") +
                                    "/" + text(bar, "AtlasLabel_li");
        const std::string want = std::string(gold) + " " + diamonds + " " + kEnergy + "/" + kEnergyMax;
        if (figures != want) return ::testing::AssertionFailure() << row.name << " shows " << figures;
        for (int type = 0; type < MainMenuSlots::kMainCount; ++type) {
            eng::ui::Widget* button = bar->getMenuButton(type);
            const bool current = type == row.currentButton;
            const bool lit = button->getBrightStyle() == eng::ui::Widget::BrightStyle::HIGHLIGHT;
            if (button->isTouchEnabled() == current || lit != current)
                return ::testing::AssertionFailure()
                       << row.name << ": menu button " << type << " marked wrongly";
        }
        return ::testing::AssertionSuccess();
    }
};

TEST_F(MainMenuHostsTest, EveryHostCarriesTheBarWithThePlayersFigures) {
    ASSERT_TRUE(logIn());
    EXPECT_TRUE(carriesBar(GameApp::getTopScene(), Hosts::HostCity));

    // The full-screen lists, each marking its own page on the bar; the smithy.
    EXPECT_TRUE(carriesBar(enterScene(PlayerDatas::ViewHeroList, "CharacterListView"), Hosts::HostHeroList));
    backToCity();
    EXPECT_TRUE(carriesBar(enterScene(PlayerDatas::ViewBag, "BagListView"), Hosts::HostBag));
    backToCity();
    EXPECT_TRUE(carriesBar(enterScene(PlayerDatas::ViewSmithy, "SmithyView"), Hosts::HostSmithy));
    backToCity();

    // A stage's popup on the campaign map.
    ASSERT_TRUE(press("Button_fuben"));
    ASSERT_TRUE(runUntil([] { return running() == "GameInstanceView"; }));
    ASSERT_TRUE(tapPath("level_01"));
    PopBox* box = standing<PopBox>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getName(), "SectionView");
    EXPECT_TRUE(carriesBar(box, Hosts::HostStagePopup));
    closePopup(box);
    backToCity();

    // The popups the city's buildings lead to.
    const struct {
        const char* building;
        const char* through;  // a button of the popup the building opens, or null
        const char* host;
        Hosts::Host kind;
    } kPopups[] = {
        {"Button_jiuba", "HeroBarView/Button_bar01", "HerosLotteryView", Hosts::HostRoulette},
        {"Button_field", "MagneticFieldView/Image_flash", "MagneticFieldDetailView", Hosts::HostFieldDetail},
        {"Button_jingjichan", nullptr, "ArenaModeSelectPopBox", Hosts::HostArenaModes},
        {"Button_xunlian", nullptr, "TrialRoomView", Hosts::HostTrialHall},
        {"Button_shop", nullptr, "杂货铺", Hosts::HostShop},
    };
    for (const auto& c : kPopups) {
        SCOPED_TRACE(c.host);
        ASSERT_TRUE(press(c.building));
        if (c.through) {
            ASSERT_TRUE(press(c.through));
        }
        PopBox* host = nullptr;
        ASSERT_TRUE(
            runUntil([&] { return (host = dynamic_cast<PopBox*>(find(c.host, nullptr))) != nullptr; }));
        settle();
        EXPECT_TRUE(carriesBar(host, c.kind));
        // Back to the city, every popup closed.
        while (PopBox* top = popup<PopBox>()) closePopup(top);
    }

    // The hidden shops carry it and hide their balance; a shop of another kind keeps its own.
    for (unsigned kind : {ShopCatalog::KindSmuggler, ShopCatalog::KindBlackMarket, ShopCatalog::KindTour}) {
        SCOPED_TRACE(kind);
        PopBox* shop = GameAppScreens::createPopup(GameApp::PopupStore, static_cast<int>(kind));
        ASSERT_NE(shop, nullptr);
        app_->showPopBox(shop, false);
        settle();
        const bool withBar = kind != ShopCatalog::KindTour;
        if (withBar) {
            EXPECT_TRUE(carriesBar(shop, Hosts::HostShop));
        }
        EXPECT_EQ(Hosts::barIn(shop) != nullptr, withBar);
        eng::Node* balance = find("Image_upmoney", shop);
        ASSERT_NE(balance, nullptr);
        EXPECT_EQ(balance->isVisible(), !withBar);
        closePopup(shop);
    }

    // The VIP popup from the bar's diamonds: both tabs carry their own bar.
    ASSERT_TRUE(press("MainMap/Button_zuanshi"));
    VipView* vip = standing<VipView>();
    ASSERT_NE(vip, nullptr);
    EXPECT_TRUE(carriesBar(vip->getTab(VipTabHost::TabRecharge), Hosts::HostVipTab));
    ASSERT_TRUE(tapPath("VipView/Button_topselect_0"));
    ASSERT_EQ(vip->getShownTab(), VipTabHost::TabIntro);
    EXPECT_TRUE(carriesBar(vip->getTab(VipTabHost::TabIntro), Hosts::HostVipTab));
    closePopup(vip);
}

TEST_F(MainMenuHostsTest, PurchasesFromOneBarShowOnEveryOpenBar) {
    ASSERT_TRUE(logIn());
    ASSERT_TRUE(press("Button_shop"));
    auto* shop = dynamic_cast<PopBox*>(shown("杂货铺"));
    ASSERT_NE(shop, nullptr);
    settle();
    ASSERT_TRUE(tapPath("杂货铺/Button_jinqian"));
    ASSERT_TRUE(tapPath("PurchaseGoldsPopBox/Button_ok"));
    ASSERT_TRUE(settle());
    // The server's record after one exchange: 5000 gold for 20 diamonds.
    EXPECT_TRUE(carriesBar(shop, Hosts::HostShop, "57000", "360"));
    EXPECT_TRUE(carriesBar(GameApp::getTopScene(), Hosts::HostCity, "57000", "360"));
    EXPECT_EQ(server_->world().gold, 57000u);
    EXPECT_EQ(server_->world().diamond, 360u);
    closePopup(popup<PopBox>());

    // Energy: 60 for 50 diamonds, above the maximum.
    ASSERT_TRUE(tapPath("杂货铺/Button_tili"));
    ASSERT_TRUE(tapPath("PurchaseEnergyPopBox/Button_ok"));
    ASSERT_TRUE(settle());
    for (eng::Node* host : {static_cast<eng::Node*>(shop), static_cast<eng::Node*>(GameApp::getTopScene())}) {
        MainMenuLayer* bar = Hosts::barIn(host);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(text(bar, "AtlasLabel_ti"), "148");
        EXPECT_EQ(text(bar, "AtlasLabel_li"), "120");
        EXPECT_EQ(text(bar, "BitmapLabel_zuanshi"), "310");
    }
    EXPECT_EQ(server_->world().energy, 148u);
}

TEST_F(MainMenuHostsTest, ThePrivilegesTabReportsItsStatisticsPageWhileItStands) {
    ASSERT_TRUE(logIn());
    StatisticsService* stats = StatisticsService::getInstance();
    ASSERT_TRUE(app_->jumpView(PlayerDatas::ViewVip, false, false));
    VipView* vip = standing<VipView>();
    ASSERT_NE(vip, nullptr);
    auto onStack = [stats] {
        for (const std::string& page : stats->getViewStack())
            if (page == VipIntroView::kStatisticsPage) return true;
        return false;
    };
    EXPECT_FALSE(onStack());
    ASSERT_TRUE(tapPath("VipView/Button_topselect_0"));
    EXPECT_TRUE(onStack());
    EXPECT_STREQ(stats->getLastViewName(), "VIP功能");
    ASSERT_TRUE(tapPath("VipView/Button_topselect_0"));
    EXPECT_FALSE(onStack());
    closePopup(vip);
}

}  // namespace
