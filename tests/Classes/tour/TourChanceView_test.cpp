// The chance-card draw and its hero picker through the shell: a card dragged onto the light area is
// revealed and used at once or through the picker, a refused use sends it home, a card kind the
// client does not know goes home, the card guide on the middle card, and the picker's limits and
// confirm rules.
#include "Classes/tour/TourChanceView.h"

#include <gtest/gtest.h>

#include "Classes/guide/GuideRegistration.h"
#include "Classes/guide/NewhandGuideService.h"
#include "Classes/tour/ChanceSelectPlayerPopBox.h"
#include "Classes/tour/TourView.h"
#include "Classes/ui/base/MessageTipBox.h"
#include "platform/engine/ui/ImageView.h"
#include "tests/Classes/tour/TourScreenTest.h"

namespace tourtest {
namespace {

class TourChanceViewTest : public TourScreenTest {
  protected:
    // The map on a chance stage (index 3) with the tour heroes given, then the cards offered.
    TourChanceView* openDraw(const std::vector<uint8_t>& cards,
                             const std::vector<std::array<uint32_t, 3>>& heroes = {}) {
        EXPECT_TRUE(app->jumpView(PlayerDatas::ViewTour, false, false));
        map = standing<TourView>();
        if (!map) return nullptr;
        sendTour({1, 3, 1, 2, 1, 3}, 3, 1, heroes);
        noAnswer();
        EXPECT_TRUE(tapNode(map->stageButton(3)));
        auto* ask = last<tw::Kro::KroGameServerGetTourChanceCardInfoCommand>();
        EXPECT_TRUE(ask && ask->stageIndex == 3 && ask->mode == 0);
        sendCards(cards);
        noAnswer();
        return standing<TourChanceView>();
    }
    // Drags a card onto the light area (or beside it) and lets the reveal play.
    ::testing::AssertionResult drop(TourChanceView* view, int slot, bool onLight = true) {
        eng::Node* card = view->card(slot);
        eng::Node* light = find("Image_light_layer", view);
        if (!card || !light) return ::testing::AssertionFailure() << "no card or light";
        const eng::Vec2 from = card->getParent()->convertToWorldSpace(card->getPosition());
        const eng::Vec2 to = light->getParent()->convertToWorldSpace(light->getPosition());
        const eng::Vec2 delta = onLight ? eng::Vec2(to.x - from.x, to.y - from.y) : eng::Vec2(0, -30);
        ::testing::AssertionResult r = drag(card->getName(), delta);
        engine->step(90);
        return r;
    }
    TourView* map = nullptr;
};

TEST_F(TourChanceViewTest, ACardUsedAtOnceIsSentAndItsEffectClosesTheDraw) {
    TourChanceView* view = openDraw({1, 9, 2});
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getState(), TourChanceView::StateWaiting);
    EXPECT_EQ(text(view, "BitmapLabel_16"), "10");
    EXPECT_EQ(map->getChanceView(), view);
    ASSERT_TRUE(drop(view, 0));
    auto* use = last<tw::Kro::KroGameServerTourUseChanceCardCommand>();
    ASSERT_NE(use, nullptr);
    EXPECT_EQ(use->stageIndex, 3u);
    EXPECT_EQ(use->option, 1u);
    EXPECT_TRUE(use->heroes.empty());
    EXPECT_EQ(view->getState(), TourChanceView::StateRevealing);
    // The draw buttons do nothing meanwhile.
    noAnswer();
    const int before = count<tw::Kro::KroGameServerGetTourChanceCardInfoCommand>();
    ASSERT_TRUE(tap("Button_tiaozhan"));
    EXPECT_EQ(count<tw::Kro::KroGameServerGetTourChanceCardInfoCommand>(), before);
    sendUse(0);
    engine->step(60);
    EXPECT_EQ(popup<TourChanceView>(), nullptr);
    EXPECT_EQ(map->getChanceView(), nullptr) << "the map forgets the closed draw";
}

TEST_F(TourChanceViewTest, ARefusedUseOrADropBesideTheLightSendsTheCardHome) {
    TourChanceView* view = openDraw({1});
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->card(0)->isVisible());
    EXPECT_FALSE(view->card(1)->isVisible());
    EXPECT_FALSE(view->card(2)->isVisible());
    const eng::Vec2 home = view->card(0)->getPosition();
    ASSERT_TRUE(drop(view, 0, false));
    EXPECT_EQ(count<tw::Kro::KroGameServerTourUseChanceCardCommand>(), 0);
    EXPECT_EQ(view->getState(), TourChanceView::StateWaiting);

    ASSERT_TRUE(drop(view, 0));
    ASSERT_EQ(count<tw::Kro::KroGameServerTourUseChanceCardCommand>(), 1);
    sendUse(-1);
    engine->step(30);
    ASSERT_EQ(popup<TourChanceView>(), view);
    EXPECT_EQ(view->getState(), TourChanceView::StateWaiting);
    EXPECT_TRUE(view->card(0)->isVisible()) << "the refused card can be picked again";
    EXPECT_FLOAT_EQ(view->card(0)->getPosition().x, home.x);
    EXPECT_FLOAT_EQ(view->card(0)->getPosition().y, home.y);
    ASSERT_TRUE(tap("Button_tiaozhan"));
    auto* again = last<tw::Kro::KroGameServerGetTourChanceCardInfoCommand>();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->mode, 1u);
}

TEST_F(TourChanceViewTest, ACardOfAKindTheClientDoesNotKnowGoesHome) {
    TourChanceView* view = openDraw({99});
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->kindOf(0), 0u);
    ASSERT_TRUE(drop(view, 0));
    EXPECT_EQ(count<tw::Kro::KroGameServerTourUseChanceCardCommand>(), 0);
    EXPECT_EQ(popup<ChanceSelectPlayerPopBox>(), nullptr);
    EXPECT_EQ(view->getState(), TourChanceView::StateWaiting) << "the draw is not left stuck";
    EXPECT_TRUE(view->card(0)->isVisible());
    ASSERT_TRUE(tap("Button_4"));
    engine->step(30);
    EXPECT_EQ(popup<TourChanceView>(), nullptr);
}

class ChanceGuideTest : public TourChanceViewTest {
  protected:
    void SetUp() override {
        TourChanceViewTest::SetUp();
        registerGuide();
        // Every guide of the main list is over: only the card guide, which runs beside them, is left.
        player->m_level = 30;
        player->m_finishedGuides.clear();
        for (int type = 1; type < 256; ++type)
            if (type != TourChanceView::kGuideType)
                player->m_finishedGuides.push_back(static_cast<uint8_t>(type));
        service = NewhandGuideService::getInstance();
        service->load();
    }
    void TearDown() override {
        NewhandGuideService::destroy();
        TourChanceViewTest::TearDown();
    }
    GuideStep* shownStep() {
        NewhandGuide* guide = service->getGuide(TourChanceView::kGuideType);
        runUntil([&] { return guide && guide->m_currentStep && guide->m_currentStep->m_shown; }, 60);
        return guide && guide->m_currentStep && guide->m_currentStep->m_shown ? guide->m_currentStep
                                                                              : nullptr;
    }
    NewhandGuideService* service = nullptr;
};

TEST_F(ChanceGuideTest, TheCardGuidePointsAboveTheMiddleCardAndTheDrawGoesOn) {
    TourChanceView* view = openDraw({1, 9, 2});
    ASSERT_NE(view, nullptr);
    GuideStep* step = shownStep();
    ASSERT_NE(step, nullptr) << "the draw takes the card guide";
    EXPECT_EQ(step->m_type, TourChanceView::kGuideStep);
    EXPECT_EQ(step->m_clickNode.get(), view->card(1));
    EXPECT_FLOAT_EQ(step->m_fingerOffset.x, 0.0f);
    EXPECT_FLOAT_EQ(step->m_fingerOffset.y, view->card(1)->getContentSize().height / 2);
    // The guide holds no touch back: a card is dragged and used as before.
    ASSERT_TRUE(drop(view, 0));
    EXPECT_EQ(count<tw::Kro::KroGameServerTourUseChanceCardCommand>(), 1);
}

class ChancePickerTest : public TourChanceViewTest {
  protected:
    // The tour heroes: the first three owned ones (the third beaten) and one the player lacks.
    std::vector<std::array<uint32_t, 3>> tourHeroes() {
        return {{heroId(0), 800, 1000}, {heroId(1), 100, 1000}, {heroId(2), 0, 1000}, {99999, 500, 1000}};
    }
    ChanceSelectPlayerPopBox* reveal(uint8_t card) {
        TourChanceView* view = openDraw({card}, tourHeroes());
        if (!view || !drop(view, 0)) return nullptr;
        draw = view;
        return standing<ChanceSelectPlayerPopBox>();
    }
    void pick(ChanceSelectPlayerPopBox* box, long index) {
        EXPECT_TRUE(tapNode(box->getGrid()->getItem(index)));
        engine->step(1);
    }
    TourChanceView* draw = nullptr;
};

TEST_F(ChancePickerTest, OnlyStandingTourHeroesAreOfferedMostHurtFirst) {
    ChanceSelectPlayerPopBox* box = reveal(9);  // kind 5: three heroes
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(draw->getState(), TourChanceView::StateWaiting) << "the draw waits behind the picker";
    ASSERT_EQ(box->getCandidates().size(), 2u);
    EXPECT_EQ(box->getCandidates()[0]->m_heroId, heroId(1));
    EXPECT_EQ(box->getCandidates()[1]->m_heroId, heroId(0));
    EXPECT_EQ(box->getLimit(), 2) << "lowered to the candidates";
    // The roster's own entry does not take the tour's hp.
    EXPECT_NE(roster->getCharacterByIndex(1)->getCurHp(), 100);
}

TEST_F(ChancePickerTest, PicksFillTheSlotsInOrderAndConfirmSendsThem) {
    ChanceSelectPlayerPopBox* box = reveal(9);
    ASSERT_NE(box, nullptr);
    pick(box, 1);
    pick(box, 0);
    pick(box, 0);  // unpicked again
    ASSERT_EQ(box->getPicked(), (std::vector<int>{1}));
    EXPECT_NE(find("Image_select_0/role_icon", box), nullptr);
    EXPECT_EQ(find("Image_select_1/role_icon", box), nullptr);
    // Too few: asked first; cancelling sends nothing.
    ASSERT_TRUE(tap("Button_confirm"));
    MessageTipBox* query = standing<MessageTipBox>();
    ASSERT_NE(query, nullptr);
    EXPECT_EQ(count<tw::Kro::KroGameServerTourUseChanceCardCommand>(), 0);
    ASSERT_TRUE(tapNode(find("Button_ok", query)));
    engine->step(1);
    auto* use = last<tw::Kro::KroGameServerTourUseChanceCardCommand>();
    ASSERT_NE(use, nullptr);
    EXPECT_EQ(use->option, 9u);
    EXPECT_EQ(use->heroes, (std::vector<uint32_t>{heroId(0)}));
    // The use: the draw closes at once, the picker after its heal effect with the toast.
    sendUse(0);
    EXPECT_EQ(popup<TourChanceView>(), nullptr);
    engine->step(60);
    EXPECT_EQ(popup<ChanceSelectPlayerPopBox>(), nullptr);
    EXPECT_EQ(toast(), "使用成功！");
}

TEST_F(ChancePickerTest, KindEightAsksForThreeWhateverStands) {
    ChanceSelectPlayerPopBox* box = reveal(10);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getLimit(), 3);
    pick(box, 0);
    pick(box, 1);
    ASSERT_TRUE(tap("Button_confirm"));
    EXPECT_EQ(toast(), "请选择3个角色！");
    EXPECT_EQ(count<tw::Kro::KroGameServerTourUseChanceCardCommand>(), 0);
    EXPECT_EQ(popup<MessageTipBox>(), nullptr);
    // Cancel leaves the draw ready for another pick.
    ASSERT_TRUE(tap("Button_cacel"));
    engine->step(30);
    EXPECT_EQ(popup<ChanceSelectPlayerPopBox>(), nullptr);
    EXPECT_EQ(draw->getState(), TourChanceView::StateWaiting);
    EXPECT_TRUE(draw->card(0)->isVisible());
}

TEST_F(ChancePickerTest, ASlotIconTappedGivesItsHeroBack) {
    ChanceSelectPlayerPopBox* box = reveal(9);
    ASSERT_NE(box, nullptr);
    pick(box, 0);
    pick(box, 1);
    ASSERT_EQ(box->getPicked().size(), 2u);
    ASSERT_TRUE(tap("Image_select_0/role_icon"));
    engine->step(2);
    EXPECT_EQ(box->getPicked(), (std::vector<int>{1}));
    EXPECT_EQ(box->getGrid()->getItem(0)->getChildByName(ChanceSelectPlayerPopBox::kMarkName), nullptr);
    EXPECT_NE(find("Image_select_0/role_icon", box), nullptr) << "the slots close up";
    EXPECT_EQ(find("Image_select_1/role_icon", box), nullptr);
    // With every pick made, confirm sends at once.
    pick(box, 0);
    ASSERT_TRUE(tap("Button_confirm"));
    auto* use = last<tw::Kro::KroGameServerTourUseChanceCardCommand>();
    ASSERT_NE(use, nullptr);
    EXPECT_EQ(use->heroes, (std::vector<uint32_t>{heroId(0), heroId(1)}));
}

}  // namespace
}  // namespace tourtest
