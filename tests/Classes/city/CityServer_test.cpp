// The main city end to end against the in-repo server on 127.0.0.1: the login lands on the city,
// a new player names the team through the popup the city opens, and the profile redeems a gift
// code, each answered by the server from its world.
#include <gtest/gtest.h>

#include <string>

#include "Classes/city/CityScreens.h"
#include "Classes/city/GameMainCityView.h"
#include "Classes/city/ModifyNickNamePopBox.h"
#include "Classes/ui/popups/AwardItemsMessagePopBox.h"
#include "platform/engine/test/TopPopup.h"
#include "tests/Classes/login/LoginFixture.h"

namespace {

class CityServerTest : public logintest::LoginTest {
  protected:
    void SetUp() override {
        LoginTest::SetUp();
        // The login world, with a gift code of its own.
        std::string text = logintest::kLoginWorld;
        const std::string at = "\"firstSequence\": 500,";
        text.replace(
            text.find(at), at.size(),
            at + R"( "giftCodes": [{"code": "KRO2026", "rewards": [{"kind": 5, "id": 0, "count": 200}]}],)");
        gs::World world;
        std::string error;
        ASSERT_TRUE(world.LoadText(text, &error)) << error;
        server_->Stop();
        server_ = tw::test::serveWorld(world, dir_);
        ASSERT_TRUE(server_);
        registerCityScreens();
    }
    // Logged in through the start button, the opening story over: the city stands.
    GameMainCityView* landOnCity() {
        guideOver_ = true;
        saveAccount("demo01", "demo-pass", 1);
        start();
        KroChannelService::getInstance()->setUseTWLogin(true);
        EXPECT_TRUE(runUntil([] { return hasServerList() && controller()->getServerId() != 0; }));
        EXPECT_TRUE(runUntil([] { return startScreen()->isIntroOver(); }));
        EXPECT_TRUE(tap("Button_2"));
        EXPECT_TRUE(
            runUntil([] { return dynamic_cast<GameMainCityView*>(GameApp::getTopScene()) != nullptr; }, 6000))
            << lastToast();
        auto* city = dynamic_cast<GameMainCityView*>(GameApp::getTopScene());
        if (city) {
            EXPECT_TRUE(runUntil([city] { return city->isArmaturesLoaded(); }, 600));
        }
        return city;
    }
    template <class T>
    static T* popupOf() {
        return eng::test::topPopup<T>();
    }
};

TEST_F(CityServerTest, ANewPlayerNamesTheTeamThroughThePopupTheCityOpens) {
    GameMainCityView* city = landOnCity();
    ASSERT_NE(city, nullptr);
    EXPECT_EQ(textOf("Label_38"), "Tester");
    EXPECT_EQ(textOf("BitmapLabel_7"), "5");
    // The naming guide is not over: the popup comes once the map is in.
    ASSERT_TRUE(runUntil([] { return popupOf<ModifyNickNamePopBox>() != nullptr; }, 300));
    ModifyNickNamePopBox* popup = popupOf<ModifyNickNamePopBox>();
    ASSERT_TRUE(runUntil([popup] { return popup->isPopboxEnterTransitionDidFinish(); }, 60));
    popup->getEditBox()->setText("");
    ASSERT_TRUE(typeInto("ModifyNickNamePopbox/TextField_1", "新队名"));
    ASSERT_TRUE(tap("ModifyNickNamePopbox/Button_queding"));
    // The server takes it (the first rename is free) and sends the new record.
    ASSERT_TRUE(runUntil([this] { return textOf("Label_38") == "新队名"; }, 600)) << lastToast();
    EXPECT_TRUE(runUntil([] { return popupOf<ModifyNickNamePopBox>() == nullptr; }, 120));
    EXPECT_EQ(server_->world().playerName, "新队名");
    EXPECT_FALSE(server_->world().freeRename);
}

TEST_F(CityServerTest, TheProfileRedeemsAGiftCodeOnceAndShowsItsRewards) {
    guideOver_ = true;
    GameAppHooks::get().guide.isOverWithType = [](int) { return true; };
    GameMainCityView* city = landOnCity();
    ASSERT_NE(city, nullptr);
    engine->advance(0.5f);
    ASSERT_TRUE(tap("Image_player_icon"));
    ASSERT_TRUE(runUntil([this] { return isShown("TeamDetailPopBox/touxiang"); }, 60));
    ASSERT_TRUE(tap("TeamDetailPopBox/touxiang"));
    ASSERT_TRUE(runUntil([this] { return isShown("ExchangeCodePopBox/Button_queding"); }, 60));
    ASSERT_TRUE(typeInto("ExchangeCodePopBox/TextField_1", "KRO2026"));
    ASSERT_TRUE(tap("ExchangeCodePopBox/Button_queding"));
    ASSERT_TRUE(runUntil([] { return popupOf<AwardItemsMessagePopBox>() != nullptr; }, 600)) << lastToast();
    EXPECT_TRUE(runUntil([this] { return find("ExchangeCodePopBox") == nullptr; }, 120));
    popupOf<AwardItemsMessagePopBox>()->close(true);
    ASSERT_TRUE(runUntil([] { return popupOf<AwardItemsMessagePopBox>() == nullptr; }, 60));
    // The second time the server refuses it with its reason, and the popup stays for another try.
    ASSERT_TRUE(runUntil([this] { return isShown("TeamDetailPopBox/touxiang"); }, 60));
    ASSERT_TRUE(tap("TeamDetailPopBox/touxiang"));
    ASSERT_TRUE(runUntil([this] { return isShown("ExchangeCodePopBox/Button_queding"); }, 60));
    ASSERT_TRUE(typeInto("ExchangeCodePopBox/TextField_1", "KRO2026"));
    ASSERT_TRUE(tap("ExchangeCodePopBox/Button_queding"));
    EXPECT_TRUE(runUntil([this] { return lastToast() == "兑换码已使用"; }, 600)) << lastToast();
    EXPECT_NE(find("ExchangeCodePopBox"), nullptr);
}

}  // namespace
