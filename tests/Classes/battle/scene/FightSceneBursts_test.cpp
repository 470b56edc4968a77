// The HUD's bursts in a real battle: the round banner of the wave, the action-point bursts on the
// blocks gained, the guide hint over the centre card and the automatic-play box that a replay or
// an arena challenge keeps ticked (its press still resets the hint).
#include <gtest/gtest.h>

#include "Classes/battle/scene/CActionCardSprite.h"
#include "platform/engine/armature/Armature.h"
#include "platform/engine/armature/Bone.h"
#include "platform/engine/ui/CheckBox.h"
#include "tests/Classes/battle/scene/BattleSceneTest.h"

namespace battlescenetest {
namespace {

class FightSceneBurstsTest : public BattleSceneTest {
  protected:
    FightScene* playerTurn(int pve = PveCampaign, int level = 0) {
        campaignStage(2, {4}, 400);
        app->initPve();
        app->getFightSetup().pveMode = pve;
        app->getFightSetup().playerLevel = level;
        app->gotoFight(FightModeNormal);
        if (!runUntil([] { return FightScene::getInstance() && FightScene::getInstance()->isLoaded(); }, 300))
            return nullptr;
        FightScene* battle = FightScene::getInstance();
        FightController* c = battle->controller();
        if (pve == PveArena) return battle;  // played by the card AI: no player's turn
        if (!runUntil([c] { return c->mainState() == StatePlayerTurn && c->currentSide() == 0; }, 60 * 60))
            return nullptr;
        return battle;
    }
    std::vector<eng::Armature*> bursts() {
        std::vector<eng::Armature*> out;
        for (eng::Node* n : find("myenergy/text")->getChildren())
            if (n->getName() == "ui_xingdongli_1") out.push_back(static_cast<eng::Armature*>(n));
        return out;
    }
};

TEST_F(FightSceneBurstsTest, TheRoundBannerShowsTheWaveAndGoesWhenItHasPlayed) {
    campaignStage(2, {4}, 400);
    FightScene* battle = openBattle();
    ASSERT_NE(battle, nullptr);
    ASSERT_TRUE(runUntil([&] { return battle->controller()->mainState() == StateRoundBanner; }, 60 * 10));
    auto* banner = dynamic_cast<eng::Armature*>(find("ui_round_fight"));
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->getParent(), battle->root());
    EXPECT_EQ(banner->getPosition(), eng::Vec2(battle->root()->getContentSize().width / 2,
                                               battle->root()->getContentSize().height / 2));
    EXPECT_EQ(banner->getBone("123123")->getDisplayIndex(), 0);
    EXPECT_TRUE(banner->getAnimation()->isPlaying());
    ASSERT_TRUE(runUntil([&] { return find("ui_round_fight") == nullptr; }, 60 * 3));
    EXPECT_EQ(battle->sightings().count(BattleSightings::RoundBanners), 1);
}

TEST_F(FightSceneBurstsTest, EachGainedPointBurstsOnItsBlockOneAfterTheOther) {
    FightScene* battle = playerTurn();
    ASSERT_NE(battle, nullptr);
    FightController* c = battle->controller();
    c->team(0).m_maxActionPower = 9000;
    c->team(0).m_actionPower = 1800;
    battle->initActionPowerView();
    c->addActionPowerAndEffect(0, 2500, true);  // to 4300: blocks 2, 3 and 4
    engine->step(1);
    ASSERT_EQ(bursts().size(), 1u);
    EXPECT_EQ(bursts()[0]->getPosition(), find("myenergy/text/energyblock2")->getPosition());
    EXPECT_EQ(bursts()[0]->getBone("ui_xingdongli_1b")->getDisplayIndex(), 0);
    ASSERT_TRUE(runUntil([&] { return bursts().size() == 3u; }, 30));
    EXPECT_EQ(bursts()[2]->getPosition(), find("myenergy/text/energyblock4")->getPosition());
    ASSERT_TRUE(runUntil([&] { return bursts().empty(); }, 120));
    // The other side's bursts show its colour on its own row.
    c->team(1).m_maxActionPower = 9000;
    c->team(1).m_actionPower = 0;
    c->addActionPowerAndEffect(1, 1000, true);
    engine->step(1);
    ASSERT_EQ(bursts().size(), 1u);
    EXPECT_EQ(bursts()[0]->getPosition(), find("myenergy/text/energyblock1_0")->getPosition());
    EXPECT_EQ(bursts()[0]->getBone("ui_xingdongli_1b")->getDisplayIndex(), 1);
}

TEST_F(FightSceneBurstsTest, TheHintPointsAtTheCentreCardAndTheLockedBoxStillResetsIt) {
    FightController::setAutoFlag(false);
    FightScene* battle = playerTurn(PveArena, 10);
    ASSERT_NE(battle, nullptr);
    auto* box = find<eng::ui::CheckBox*>("CheckBox_autofight");
    ASSERT_TRUE(box->isSelected());
    // An arena challenge plays itself, so no player's turn waits the 5 s for the hint: it is
    // asked of the view here as the player's turn asks it.
    battle->showGuideHint(true);
    eng::Node* hint = find("guide_hint");
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->isVisible());
    EXPECT_FLOAT_EQ(hint->getPositionY(), 300);
    EXPECT_EQ(static_cast<eng::Armature*>(hint)->getAnimation()->getCurrentMovementID(), "zuo");
    EXPECT_TRUE(tap("CheckBox_autofight"));
    EXPECT_TRUE(box->isSelected());
    EXPECT_TRUE(FightController::isAuto());
}

TEST_F(FightSceneBurstsTest, AHesitatingPlayerGetsTheHintAndTheBoxTakesItAway) {
    FightController::setAutoFlag(false);
    FightScene* battle = playerTurn(PveCampaign, 10);
    ASSERT_NE(battle, nullptr);
    ASSERT_TRUE(runUntil([&] { return find("guide_hint") && find("guide_hint")->isVisible(); }, 60 * 6));
    // Over the centre card of the strip.
    EXPECT_FLOAT_EQ(find("guide_hint")->getPositionX(),
                    battle->cards().at(static_cast<size_t>(battle->strip().current()))->getPositionX());
    EXPECT_TRUE(tap("CheckBox_autofight"));
    EXPECT_FALSE(find("guide_hint")->isVisible());
}

}  // namespace
}  // namespace battlescenetest
