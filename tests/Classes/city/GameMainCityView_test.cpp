// The main city on the engine harness: what it shows, the buildings it opens, the rings under the
// finger, the hidden shops and the idle hint.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/model/GamePlayerData.h"
#include "Classes/city/CityBuildings.h"
#include "Classes/protocol/KroMessageCodes.h"
#include "Classes/ui/KroUI.h"
#include "Classes/ui/base/UiGuide.h"
#include "platform/engine/armature/Armature.h"
#include "platform/engine/resources/GLProgram.h"
#include "platform/engine/scene/Sprite.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/LoadingBar.h"
#include "tests/Classes/city/CityScreenTest.h"

namespace {

using citytest::CityScreenTest;

TEST_F(CityScreenTest, TheCityIsTheRootSceneAndItsBarShowsThePlayer) {
    GameMainCityView* city = enterCity();
    ASSERT_NE(city, nullptr);
    EXPECT_EQ(city->getName(), "GameMainCityView");
    EXPECT_EQ(app->getMainCityScene(), city);
    EXPECT_EQ(textOf("Label_38"), "林风战队");
    EXPECT_EQ(textOf("BitmapLabel_7"), "41");
    EXPECT_EQ(textOf("AtlasLabel_41"), "0");
    EXPECT_EQ(textOf("BitmapLabel_jinqian"), "52000");
    EXPECT_EQ(textOf("BitmapLabel_zuanshi"), "380");
    EXPECT_EQ(textOf("AtlasLabel_ti"), "88");
    EXPECT_EQ(textOf("AtlasLabel_li"), "120");
    auto* bar = find<eng::ui::LoadingBar*>("ProgressBar_4");
    ASSERT_NE(bar, nullptr);
    EXPECT_NEAR(bar->getPercent(), 1250.0f / 30, 1e-3);
    // Once the map's armatures are in, the mission list and the world boss are asked for.
    EXPECT_TRUE(isShown("Button_fuben"));

    // A changed record reaches the bar through the bus.
    record().gold = 60000;
    record().expMax = 0;
    recordChanged();
    EXPECT_EQ(textOf("BitmapLabel_jinqian"), "60000");
    EXPECT_FLOAT_EQ(bar->getPercent(), 100.0f);
}

TEST_F(CityScreenTest, TheFinishedLoadAsksForMissionsAndTheWorldBossOnce) {
    app->gotoScene(SCENE_LOGIN, true, false);
    waitForGuard();
    app->gotoScene(SCENE_MAIN_CITY, true, false);
    engine->step(5);
    auto* city = dynamic_cast<GameMainCityView*>(GameApp::getTopScene());
    ASSERT_NE(city, nullptr);
    EXPECT_FALSE(city->isArmaturesLoaded());
    EXPECT_EQ(sent(tw::Kro::GET_MISSION_LIST_REQ), 0);
    ASSERT_TRUE(runUntil([city] { return city->isArmaturesLoaded(); }, 120));
    EXPECT_EQ(sent(tw::Kro::GET_MISSION_LIST_REQ), 1);
    EXPECT_EQ(sent(tw::Kro::WORLD_BOSS_INFO_REQ), 1);
    // The fire has two instances, each in its own host.
    for (const char* host : {"ui_map_1_icon_07_huo_1", "ui_map_1_icon_07_huo_2", "ui_map_1_icon_12"}) {
        eng::Node* n = find(host);
        ASSERT_NE(n, nullptr) << host;
        ASSERT_EQ(n->getChildrenCount(), 1u) << host;
        EXPECT_NE(dynamic_cast<eng::Armature*>(n->getChildren().at(0)), nullptr) << host;
    }
    engine->step(30);
    EXPECT_EQ(sent(tw::Kro::GET_MISSION_LIST_REQ), 1);
}

// A building press: what opens, and whether the feature is recorded as visited.
struct PressCase {
    const char* button;
    int popupKind;  // -1: none
    int popupArg;
    const char* scene;  // "" for none
    unsigned recorded;  // 0: nothing new recorded
};

TEST_F(CityScreenTest, EachBuildingOpensItsFeature) {
    const PressCase kCases[] = {
        {"Button_shop", GameApp::PopupStore, 0, "", 10},
        {"Button_mail", GameApp::PopupMail, 0, "", 7},
        {"Button_xunlian", GameApp::PopupTrialRoom, 0, "", 15},
        {"Button_field", GameApp::PopupMagneticField, 0, "", 23},
        {"Button_jingjichan", GameApp::PopupArenaModes, 0, "", 14},
        {"Button_gonghui", GameApp::PopupGuildSearch, 0, "", 18},
        {"Button_jiuba", GameApp::PopupHerosBar, 0, "", 0},  // open from level 1: not tracked
        {"Button_fuben", -1, 0, "scene 3", 0},
    };
    GameMainCityView* city = enterCity();
    ASSERT_NE(city, nullptr);
    for (const PressCase& c : kCases) {
        SCOPED_TRACE(c.button);
        probes.clear();
        ASSERT_TRUE(tap(c.button));
        engine->step(1);
        if (c.popupKind >= 0) {
            ASSERT_EQ(probes.size(), 1u);
            EXPECT_EQ(probes[0]->m_kind, c.popupKind);
            EXPECT_EQ(probes[0]->m_arg, c.popupArg);
            probes[0]->close(true);
            engine->step(2);
        }
        if (*c.scene) {
            EXPECT_EQ(runningName(), c.scene);
            app->gotoRootScene();
            waitForGuard();
        }
        if (c.recorded) {
            EXPECT_TRUE(saves->m_gamePlayerData->isViewOpen(c.recorded));
        }
    }
}

TEST_F(CityScreenTest, ALockedBuildingIsGrayAndItsPressOnlyTellsWhy) {
    record().level = 5;
    player->resume();
    GameMainCityView* city = enterCity();
    ASSERT_NE(city, nullptr);
    auto* shop = find<eng::ui::Button*>("Button_shop");
    ASSERT_NE(shop, nullptr);
    EXPECT_NE(shop->getRendererNormal()->getGLProgram(), nullptr);
    ASSERT_TRUE(tap("Button_shop"));
    engine->step(2);
    EXPECT_TRUE(probes.empty());
    EXPECT_EQ(lastToast(), "商城将在6级开放");
    EXPECT_FALSE(saves->m_gamePlayerData->isViewOpen(10));
}

TEST_F(CityScreenTest, ADragOverABuildingTurnsTheRingsAndOpensNothing) {
    GameMainCityView* city = enterCity();
    ASSERT_NE(city, nullptr);
    eng::Node* outer = city->getRing(3);
    eng::Node* inner = city->getRing(0);
    ASSERT_TRUE(outer && inner);
    ASSERT_TRUE(drag("Button_shop", eng::Vec2(-70, 0)));
    engine->step(2);
    EXPECT_TRUE(probes.empty());
    ASSERT_LT(outer->getRotation(), 0.0f);
    EXPECT_NEAR(inner->getRotation(), outer->getRotation() * 0.25f, 1e-3);
    EXPECT_NEAR(city->getRing(1)->getRotation(), outer->getRotation() * 0.45f, 1e-3);
    // Turned past its bound, the outer ring stops there.
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(drag("Button_fuben", eng::Vec2(-300, 0)));
    engine->step(120);
    EXPECT_NEAR(outer->getRotation(), city->getMotion().getMinRotation(), 1e-3);
    EXPECT_LT(city->getMotion().getMinRotation(), 0.0f);
    // A plain tap still opens.
    ASSERT_TRUE(tap("Button_mail"));
    engine->step(1);
    EXPECT_EQ(probes.size(), 1u);
}

TEST_F(CityScreenTest, TheHiddenShopsShowOnlyWhenTheyCanBeSummonedAndAskForTheirPrice) {
    record().level = 0;
    player->resume();
    GameMainCityView* city = enterCity();
    ASSERT_NE(city, nullptr);
    EXPECT_FALSE(isShown("Button_shenmi"));
    EXPECT_FALSE(isShown("Button_heishi"));
    player->m_level = 99;
    city->updateShopWidgets();
    ASSERT_TRUE(isShown("Button_shenmi"));
    ASSERT_TRUE(tap("Button_shenmi"));
    engine->step(1);
    EXPECT_EQ(messageText(), "是否花费500钻石永久召唤走私贩？");
    ASSERT_TRUE(press("Button_ok"));
    EXPECT_EQ(sent(tw::Kro::OPEN_SHOP_REQ), 1);
    engine->step(30);
    dismissTips();
    ASSERT_TRUE(tap("Button_heishi"));
    engine->step(1);
    EXPECT_EQ(messageText(), "是否花费1000钻石永久召唤黑市？");
    ASSERT_TRUE(press("Button_cancel"));
    EXPECT_EQ(sent(tw::Kro::OPEN_SHOP_REQ), 1);
}

TEST_F(CityScreenTest, TheIdleHintWaitsTenSecondsAboveLevelFourAndATouchResetsIt) {
    handler->getKroPlayerInfo()->level = 5;
    GameMainCityView* city = enterCity();
    ASSERT_NE(city, nullptr);
    ASSERT_TRUE(tapAt(eng::Vec2(320, 1000)));
    engine->advance(9.5f);
    EXPECT_EQ(city->getIdleHint(), nullptr);
    ASSERT_TRUE(tapAt(eng::Vec2(320, 1000)));
    engine->advance(9.5f);
    EXPECT_EQ(city->getIdleHint(), nullptr);
    engine->advance(1.0f);
    ASSERT_NE(city->getIdleHint(), nullptr);
    EXPECT_TRUE(city->getIdleHint()->isVisible());
    EXPECT_EQ(city->getIdleHint()->getParent(), find("Button_fuben"));
}

TEST_F(CityScreenTest, AtLevelWordFourTheIdleHintNeverShows) {
    handler->getKroPlayerInfo()->level = 4;
    GameMainCityView* city = enterCity();
    ASSERT_NE(city, nullptr);
    engine->advance(30.0f);
    EXPECT_EQ(city->getIdleHint(), nullptr);
}

TEST_F(CityScreenTest, UntilTheNamingGuideIsOverTheCityOpensTheNicknamePopup) {
    namingOver = false;
    int finished = -1;
    GameAppHooks::get().guide.finishWithType = [&finished](int type) { finished = type; };
    enterCity();
    engine->step(20);
    int nicknames = 0;
    for (eng::Node* child : GameApp::getTopScene()->getChildren())
        nicknames += child->getName() == "ModifyNickNamePopbox";
    EXPECT_EQ(nicknames, 1);
    EXPECT_EQ(finished, 33);
}

// The buildings' picture is a diamond on transparent corners (a real image of the package).
TEST_F(CityScreenTest, ATapOnATransparentCornerOfABuildingGoesToWhatStandsBehindIt) {
    GameMainCityView* city = enterCity();
    ASSERT_NE(city, nullptr);
    auto* trial = find<eng::ui::Widget*>("Button_xunlian");
    auto* shop = find<eng::ui::Widget*>("Button_shop");  // drawn after the trial hall, on its ring
    ASSERT_TRUE(trial && shop);
    // The shop stands so that the top-left corner of its box lies over the trial hall's middle.
    shop->setPosition(trial->getPosition() + eng::Vec2(40, -40));
    const struct {
        eng::Vec2 onShop;  // in the shop's box, lower left (0, 0)
        int popupKind;     // -1: nothing opens
    } kCases[] = {
        {{10, 90}, GameApp::PopupTrialRoom},  // the shop's transparent corner: the trial hall behind
        {{50, 50}, GameApp::PopupStore},      // the shop's own walls
        {{95, 5}, -1},                        // its transparent corner with nothing behind
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::to_string(c.onShop.x) + "," + std::to_string(c.onShop.y));
        probes.clear();
        engine->tap(shop->convertToWorldSpace(c.onShop));
        engine->step(1);
        if (c.popupKind < 0) {
            EXPECT_TRUE(probes.empty());
            continue;
        }
        ASSERT_EQ(probes.size(), 1u);
        EXPECT_EQ(probes[0]->m_kind, c.popupKind);
        probes[0]->close(true);
        engine->step(2);
    }
    // The hidden shops take their whole box.
    player->m_level = 99;
    city->updateShopWidgets();
    auto* smuggler = find<eng::ui::Widget*>("Button_shenmi");
    ASSERT_NE(smuggler, nullptr);
    EXPECT_TRUE(engine->tap(smuggler->convertToWorldSpace(eng::Vec2(5, 95))).tookIt(smuggler));
}

}  // namespace

namespace {

// A guide that answers one step type and records what the city asks of it.
class RecordingGuide : public UiGuide {
  public:
    void pauseOther(eng::Ref*) override {}
    void resumeOther() override {}
    // The city's listener only (message boxes register their own).
    void pushListener(eng::Ref* owner, const GuideCallback&, const StepCallback& onStep) override {
        if (!dynamic_cast<GameMainCityView*>(owner)) return;
        cityOwner = owner;
        step = onStep;
    }
    void removeListener(eng::Ref* owner) override {
        if (owner == cityOwner) step = nullptr;
    }
    eng::Ref* cityOwner = nullptr;
    void doStep(int type, int flag) override { reported.push_back({type, flag}); }
    bool isSuspend() const override { return false; }
    void setSuspend(bool) override {}
    bool isGuideWithStep(int, int) const override { return false; }
    int getStepType(const GuideStep*) const override { return stepType; }
    void showStep(GuideStep*, eng::Node* node) override { shownOn.push_back(node ? node->getName() : ""); }
    void showStepAt(GuideStep* s, eng::Node* node, bool, eng::Vec2, eng::Vec2 textOffset) override {
        showStep(s, node);
        textOffsets.push_back(textOffset);
    }
    StepCallback step;
    std::vector<eng::Vec2> textOffsets;
    int stepType = 0;
    std::vector<std::pair<int, int>> reported;
    std::vector<std::string> shownOn;
};

class CityGuideTest : public CityScreenTest {
  protected:
    void SetUp() override {
        CityScreenTest::SetUp();
        m_previous = UiGuide::set(&guide);
    }
    void TearDown() override {
        UiGuide::set(m_previous);
        CityScreenTest::TearDown();
    }
    // Offers the city a step of the type, as the guide engine does.
    bool offer(int type) {
        guide.stepType = type;
        return guide.step && guide.step(reinterpret_cast<GuideStep*>(&guide), false);
    }
    RecordingGuide guide;

  private:
    UiGuide* m_previous = nullptr;
};

TEST_F(CityGuideTest, BuildingStepsTurnTheTownAndMenuStepsUnfoldTheBarFirst) {
    GameMainCityView* city = enterCity();
    ASSERT_NE(city, nullptr);
    ASSERT_TRUE(guide.step);
    // A step on a building shows its finger there and turns the ring that carries it.
    ASSERT_TRUE(offer(42));
    EXPECT_EQ(guide.shownOn, std::vector<std::string>{"Button_shop"});
    EXPECT_NE(city->getRing(2)->getRotation(), 0.0f);
    // The expand step on an unfolded bar is reported at once.
    engine->advance(0.4f);
    ASSERT_TRUE(city->getMenu()->isExpanded());
    ASSERT_TRUE(offer(20));
    EXPECT_EQ(guide.reported.back(), std::make_pair(20, 1));
    // A menu step on a folded bar unfolds it and asks to be offered again.
    city->getMenu()->toggle(false, false);
    ASSERT_TRUE(offer(40));
    EXPECT_TRUE(city->getMenu()->isExpanded());
    EXPECT_EQ(guide.shownOn.size(), 1u);
    engine->advance(0.4f);
    ASSERT_TRUE(offer(40));
    EXPECT_EQ(guide.shownOn.back(), "Button_26");
    EXPECT_FALSE(offer(999));
    // A skipped step is taken without acting.
    guide.stepType = 42;
    EXPECT_TRUE(guide.step(reinterpret_cast<GuideStep*>(&guide), true));
    EXPECT_EQ(guide.shownOn.size(), 2u);
}

TEST_F(CityGuideTest, TheGuideTextStandsClearOfTheHeroBarAndTheMagneticField) {
    GameMainCityView* city = enterCity();
    ASSERT_NE(city, nullptr);
    ASSERT_TRUE(guide.step);
    const struct {
        int step;
        std::string building;
        eng::Vec2 text;
    } cases[] = {{1, CityBuildings::getViewButtonName(PlayerDatas::ViewHeroBar), eng::Vec2(0, 100)},
                 {70, CityBuildings::getViewButtonName(PlayerDatas::ViewMagneticField), eng::Vec2(0, 300)},
                 {42, "Button_shop", eng::Vec2(0, 0)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        ASSERT_TRUE(offer(c.step));
        ASSERT_FALSE(guide.textOffsets.empty());
        EXPECT_EQ(guide.shownOn.back(), c.building);
        EXPECT_EQ(guide.textOffsets.back(), c.text);
    }
}

TEST_F(CityGuideTest, ANewMenuFeatureFliesInAndItsButtonShakesUntilOpened) {
    GameMainCityView* city = enterCity();
    ASSERT_NE(city, nullptr);
    engine->advance(0.4f);
    eng::ui::Widget* missions = city->getMenu()->getMenuButton(MainMenuSlots::BtnMissions);
    ASSERT_FALSE(city->isViewOpen(PlayerDatas::ViewMission));
    const size_t before = city->getChildrenCount();
    city->playViewOpenAnimi(PlayerDatas::ViewMission, true);
    EXPECT_EQ(city->getChildrenCount(), before + 1);
    engine->advance(0.9f);
    EXPECT_EQ(city->getChildrenCount(), before);
    EXPECT_NE(missions->getActionByTag(10000), nullptr);
    // Opened once (recorded), the shake does not start again.
    city->openView(PlayerDatas::ViewMission);
    EXPECT_TRUE(city->isViewOpen(PlayerDatas::ViewMission));
    missions->stopActionByTag(10000);
    city->shakeBtn(missions);
    EXPECT_EQ(missions->getActionByTag(10000), nullptr);
    // A feature open from level 1 needs no effect.
    EXPECT_TRUE(city->isViewOpen(PlayerDatas::ViewBag));
}

// The mail opens at level word 2; its guide step shows the building, which lights up from gray.
TEST_F(CityGuideTest, ABuildingUnlockedAtItsLevelLightsUpFromGrayAndThenTakesTaps) {
    record().level = 1;
    player->resume();
    GameMainCityView* city = enterCity();
    ASSERT_NE(city, nullptr);
    auto* mail = find<eng::ui::Button*>("Button_mail");
    ASSERT_NE(mail, nullptr);
    auto isGray = [](eng::Node* n) {
        return n && n->getGLProgram() && n->getGLProgram()->getFragmentSource() == KroUI::kGrayFragmentSource;
    };
    EXPECT_TRUE(isGray(mail->getRendererNormal()));
    auto effectOf = [mail]() -> eng::Armature* {
        for (eng::Node* n : mail->getParent()->getChildren())
            if (auto* a = dynamic_cast<eng::Armature*>(n))
                if (a->getName() == "ui_xy") return a;
        return nullptr;
    };

    record().level = 2;
    player->m_level = 2;
    ASSERT_TRUE(offer(68));
    EXPECT_FALSE(isGray(mail->getRendererNormal()));
    eng::RefPtr<eng::Armature> effect(effectOf());
    ASSERT_TRUE(effect);
    EXPECT_EQ(effect->getLocalZOrder(), 100);
    EXPECT_EQ(effect->getPosition(), mail->getPosition());
    eng::Node* spot = find("Button_mail/Image_redspot");
    ASSERT_NE(spot, nullptr);
    EXPECT_EQ(spot->getDisplayedOpacity(), 0);
    EXPECT_EQ(mail->getRendererNormal()->getDisplayedOpacity(), 255) << "the building's own picture stays";
    engine->step(20);
    // "light_1" shows the building's picture lit over "jingji_1" showing it gray, each lying
    // exactly on the building, the one fading in as the other fades out.
    const struct {
        const char* bone;
        bool gray;
    } kBones[] = {{"jingji_1", true}, {"light_1", false}};
    for (const auto& b : kBones) {
        SCOPED_TRACE(b.bone);
        eng::Bone* bone = effect->getBone(b.bone);
        ASSERT_NE(bone, nullptr);
        auto* picture = dynamic_cast<eng::Sprite*>(bone->getDisplayRenderNode());
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->getTexture(), mail->getRendererNormal()->getTexture());
        EXPECT_EQ(isGray(picture), b.gray);
        for (const eng::Vec2& corner : {eng::Vec2(0, 0), eng::Vec2(100, 100)}) {
            const eng::Vec2 there = picture->convertToWorldSpace(corner);
            const eng::Vec2 building = mail->convertToWorldSpace(corner);
            EXPECT_NEAR(there.x, building.x, 1e-2);
            EXPECT_NEAR(there.y, building.y, 1e-2);
        }
        EXPECT_GT(picture->getDisplayedOpacity(), 0);
        EXPECT_LT(picture->getDisplayedOpacity(), 255);
    }
    EXPECT_LT(effect->getBone("jingji_1")->getOpacity(), 200);
    EXPECT_GT(effect->getBone("light_1")->getOpacity(), 100);

    // Once the movement has played the effect is gone and the mark is back.
    engine->step(21);
    EXPECT_EQ(effectOf(), nullptr);
    EXPECT_EQ(effect->getParent(), nullptr);
    EXPECT_EQ(spot->getDisplayedOpacity(), 255);
    // The building takes taps: the mail opens and the visit is kept, so no effect plays again.
    probes.clear();
    ASSERT_TRUE(tap("Button_mail"));
    engine->step(1);
    ASSERT_EQ(probes.size(), 1u);
    EXPECT_EQ(probes[0]->m_kind, GameApp::PopupMail);
    EXPECT_TRUE(saves->m_gamePlayerData->isViewOpen(PlayerDatas::ViewMail));
    probes[0]->close(true);
    engine->step(2);
    ASSERT_TRUE(offer(68));
    EXPECT_EQ(effectOf(), nullptr);
}

}  // namespace
