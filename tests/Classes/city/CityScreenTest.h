// The main city's screens on GameApp over the sample world's package: the city's factories
// installed over the shell's probe scenes and popups, a player with known numbers, and the naming
// guide over unless a test says otherwise (else its popup opens on every entry).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/model/SaveDatas.h"
#include "Classes/app/services/KroChannelService.h"
#include "Classes/city/CityScreens.h"
#include "Classes/city/GameMainCityView.h"
#include "Classes/city/MainMenuLayer.h"
#include "Classes/protocol/KroPlayerInfo.h"
#include "Classes/shell/GameAppHooks.h"
#include "tests/Classes/shell/ShellScreenTest.h"

namespace citytest {

class CityScreenTest : public shelltest::ShellScreenTest {
  protected:
    void SetUp() override {
        ShellScreenTest::SetUp();
        registerCityScreens();
        GameAppHooks::get().guide.isOverWithType = [this](int type) { return type != 33 || namingOver; };
        tw::Kro::KroPlayerInfo& r = record();
        r.playerId = 70001;
        r.name = "林风战队";
        r.level = 40;
        r.exp = 1250;
        r.expMax = 3000;
        r.gold = 52000;
        r.diamond = 380;
        r.energy = 88;
        r.energyMax = 120;
        r.headId = 1;
        r.freeRename = true;
        player->resume();
        saves->m_gamePlayerData->m_openViews.clear();
    }
    void TearDown() override {
        // The profile asks the channel (made on first use) what it shows.
        KroChannelService::destroyInstance();
        ShellScreenTest::TearDown();
    }
    // The protocol client's player record, which the player model copies on 10000.
    tw::Kro::KroPlayerInfo& record() { return *handler->getKroPlayerInfo(); }
    void recordChanged() { SystemUpdateDispatcher::getInstance()->dispatchListener(kUpdatePlayerInfo); }
    // Requests go to no server here: the tips that say so are closed.
    void dismissTips() {
        engine->step(2);
        for (int i = 0; i < 8; ++i) {
            MessageTipBox* box = messageBox();
            if (!box || messageText() != "登陆失效，请重新登录!") break;
            box->close(true);
            engine->step(2);
        }
    }
    // The city as the login leaves it: the root scene, its armatures loaded one a frame.
    GameMainCityView* enterCity() {
        enterMainCity();
        auto* city = dynamic_cast<GameMainCityView*>(GameApp::getTopScene());
        EXPECT_NE(city, nullptr) << runningName();
        if (!city) return nullptr;
        EXPECT_TRUE(runUntil([city] { return city->isArmaturesLoaded(); }, 120));
        dismissTips();
        requests.clear();
        return city;
    }
    MainMenuLayer* menu() const {
        auto* city = dynamic_cast<GameMainCityView*>(GameApp::getTopScene());
        return city ? city->getMenu() : nullptr;
    }
    bool namingOver = true;
};

}  // namespace citytest
