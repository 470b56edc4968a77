// The game's screens against the in-repo server on 127.0.0.1, logged in on the real main city with
// every screen registered and every guide over, and the steps a player takes between them.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Classes/arena/ArenaScreens.h"
#include "Classes/bag/BagScreens.h"
#include "Classes/battle/popups/BattlePopupsRegistry.h"
#include "Classes/battle/scene/BattleScene.h"
#include "Classes/campaign/CampaignScreens.h"
#include "Classes/campaign/GameInstanceChapters.h"
#include "Classes/city/CityScreens.h"
#include "Classes/city/GameMainCityView.h"
#include "Classes/equip/EquipScreens.h"
#include "Classes/field/FieldScreens.h"
#include "Classes/guild/GuildScreens.h"
#include "Classes/hero/HeroScreens.h"
#include "Classes/login/Barrage.h"
#include "Classes/login/DownloadAndBanner.h"
#include "Classes/recruit/RecruitScreens.h"
#include "Classes/shell/GameAppHooks.h"
#include "Classes/shop/ShopScreens.h"
#include "Classes/tour/TourScreens.h"
#include "Classes/ui/base/PopBox.h"
#include "platform/engine/scene/Scene.h"
#include "tests/Classes/shell/ServerScreenFixture.h"

namespace citytest {

class AllScreensServerTest : public shelltest::ServerScreenTest {
  protected:
    void TearDown() override {
        // The campaign's progress model and the banner live until the game world is left.
        GameInstanceChapters::destroy();
        Barrage::destroyInstance();
        ServerScreenTest::TearDown();
    }
    bool logIn() {
        // Past every guide: no guide popup stands in front of the hosts.
        const bool in = ServerScreenTest::logIn({}, [] {
            registerCityScreens();
            registerCampaignScreens();
            registerShopScreens();
            registerHeroScreens();
            registerEquipScreens();
            registerBagScreens();
            registerArenaScreens();
            registerRecruitScreens();
            registerTourScreens();
            registerFieldScreens();
            registerGuildScreens();
            registerBattleScene();
            registerBattlePopups();
            registerDownloadAndBanner();
            GameAppHooks::get().guide.isOverWithType = [](int) { return true; };
        });
        return in && runUntil([] {
                   auto* city = dynamic_cast<GameMainCityView*>(GameApp::getTopScene());
                   return city && running() == "GameMainCityView" && city->isArmaturesLoaded();
               });
    }
    static std::string running() {
        eng::Scene* s = eng::Director::getInstance()->getRunningScene();
        return s ? s->getName() : "";
    }
    bool runUntil(const std::function<bool()>& done, int frames = 600) {
        return driver_->RunFramesUntil(done, frames);
    }
    eng::Node* shown(const std::string& path) {
        eng::Node* node = nullptr;
        runUntil([&] { return (node = find(path, nullptr)) && node->isVisible(); });
        return node;
    }
    ::testing::AssertionResult tapPath(const std::string& path) {
        eng::Node* node = shown(path);
        if (!node) return ::testing::AssertionFailure() << "nothing shows at " << path;
        return tap(node);
    }
    // A tap on the city (its buildings, its bar) or the field's map: their touch layer sees the
    // finger first and lets it through.
    ::testing::AssertionResult press(const std::string& name) {
        eng::Node* node = shown(name);
        if (!node) return ::testing::AssertionFailure() << "nothing shows at " << name;
        screen_->tapNode(node);
        driver_->RunFrame();
        return ::testing::AssertionSuccess();
    }
    template <class P>
    P* standing() {
        P* p = nullptr;
        runUntil([&] { return (p = popup<P>()) && p->isPopboxEnterTransitionDidFinish(); });
        return p;
    }
    void closePopup(PopBox* box) {
        if (box) box->close(true);
        settle();
    }
    // Into a scene through its view, and back to the city.
    eng::Node* enterScene(PlayerDatas::ViewFlag view, const char* name) {
        EXPECT_TRUE(settle());
        EXPECT_TRUE(app_->jumpView(view, false, false)) << name;
        EXPECT_TRUE(runUntil([name] { return running() == name; })) << running();
        settle();
        return eng::Director::getInstance()->getRunningScene();
    }
    void backToCity() {
        app_->gobackScene();
        EXPECT_TRUE(runUntil([] { return running() == "GameMainCityView"; })) << running();
        settle();
    }
};

}  // namespace citytest
