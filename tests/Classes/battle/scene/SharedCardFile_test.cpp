// The shared hero card file "p000.csb" is held by team selection and by the battle: the one that
// goes first leaves it to the other, whose cards go on playing; it is dropped when both are gone.
#include <gtest/gtest.h>

#include <memory>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/bus/UpdateListenerEvent.h"
#include "Classes/battle/popups/BattlePopupsRegistry.h"
#include "Classes/battle/popups/ResultFlow.h"
#include "Classes/battle/popups/SelectPlayerView.h"
#include "Classes/shell/GameAppScreens.h"
#include "Classes/ui/KroUI.h"
#include "Classes/ui/base/CommonUIS.h"
#include "platform/engine/armature/Armature.h"
#include "platform/engine/armature/ArmatureDataManager.h"
#include "platform/engine/base/RefPtr.h"
#include "tests/Classes/battle/scene/BattleSceneTest.h"

namespace battlescenetest {
namespace {

class SharedCardFileTest : public BattleSceneTest {
  protected:
    void SetUp() override {
        BattleSceneTest::SetUp();
        // The real team selection; the result popups stay probes.
        registerBattlePopups();
        installPopups();
    }
    // Team selection as the stage popup opens it, set up (its seats stage has run).
    SelectPlayerView* openSelection() {
        auto* view = dynamic_cast<SelectPlayerView*>(
            GameAppScreens::createPopup(GameApp::PopupSelectPlayer, SelectPlayerView::ModeCampaign));
        if (!view) return nullptr;
        app->showPopBox(view, false);
        runUntil([view] { return view->getSetupStage() > 2; }, 10);
        return view;
    }
    bool selectionOpen() const { return find("SelectPlayerView") != nullptr; }
    int users() const { return armatures()->getArmatureFileUsers(CommonUIS::kCommonCharArmatureFile); }
    bool loaded() const { return armatures()->isArmatureFileLoaded(CommonUIS::kCommonCharArmatureFile); }
    static eng::ArmatureDataManager* armatures() { return eng::ArmatureDataManager::getInstance(); }
};

TEST_F(SharedCardFileTest, TeamSelectionAndTheBattleEachKeepTheCardFileForTheOther) {
    campaignStage(2, {4, 2}, 400);
    // Alone, team selection holds the file while it is open and drops it as it closes.
    ASSERT_NE(openSelection(), nullptr);
    EXPECT_EQ(users(), 1);
    EXPECT_TRUE(loaded());
    ASSERT_TRUE(tap("Button_44"));
    ASSERT_TRUE(runUntil([this] { return !selectionOpen(); }, 60));
    EXPECT_EQ(users(), 0);
    EXPECT_FALSE(loaded());

    // Opened again, the server's begin answer closes it and opens the battle, whose cards are made.
    ASSERT_NE(openSelection(), nullptr);
    auto begin = std::make_unique<tw::Kro::KroPVEBeginStoryEvent>();
    begin->detail = handler->getStorySectionDetail();
    ASSERT_EQ(begin->type, ResultFlow::kCampaignBegin);
    UpdateTypeNetworkEventHandValue answer(begin->type, begin.get());
    SystemUpdateDispatcher::getInstance()->dispatchListener(answer);
    ASSERT_TRUE(
        runUntil([] { return FightScene::getInstance() && FightScene::getInstance()->isLoaded(); }, 300));
    FightScene* battle = FightScene::getInstance();
    EXPECT_FALSE(selectionOpen());
    EXPECT_EQ(users(), 1) << "the battle's hold";
    FightController* c = battle->controller();
    for (int side = 0; side < 2; ++side)
        for (CCharacterData* f : c->team(side).m_roles) EXPECT_NE(battle->cardOf(f), nullptr) << f->m_name;

    // Opened over the battle and closed, it leaves the battle's file and its cards playing.
    ASSERT_NE(openSelection(), nullptr);
    EXPECT_EQ(users(), 2);
    ASSERT_TRUE(tap("Button_44"));
    ASSERT_TRUE(runUntil([this] { return !selectionOpen(); }, 60));
    EXPECT_EQ(users(), 1);
    EXPECT_TRUE(loaded());
    CCharacterData* fighter = c->team(0).m_roles.at(0);
    eng::RefPtr<eng::Armature> card(battle->cardOf(fighter));
    ASSERT_TRUE(battle->play(fighter, "skill-1", 0));
    EXPECT_TRUE(card->isVisible());
    engine->step(10);
    EXPECT_EQ(card->getAnimation()->getCurrentMovementID(), "skill-1");
    EXPECT_GT(card->getAnimation()->getCurrentFrameIndex(), 0);
    ASSERT_TRUE(runUntil([&] { return card->getAnimation()->isComplete(); }, 120));
    eng::RefPtr<eng::Armature> another(KroUI::createCommonCharacterArm());
    EXPECT_NE(another.get(), nullptr) << "later cards are made from it too";

    // The battle gone, nobody needs it.
    app->gobackScene();
    ASSERT_TRUE(runUntil([] { return FightScene::getInstance() == nullptr; }, 120));
    EXPECT_EQ(users(), 0);
    EXPECT_FALSE(loaded());
}

}  // namespace
}  // namespace battlescenetest
