// The battle scene set up through GameApp from a sample-world stage: it loads, places the fighters
// on their slots, plays to its end under automatic play, reports the end and opens the result
// popup through the installed set.
#include <gtest/gtest.h>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/bus/UpdateListenerEvent.h"
#include "Classes/battle/popups/BattlePopupsRegistry.h"
#include "Classes/battle/scene/CHpProgress.h"
#include "Classes/protocol/KroMessageCodes.h"
#include "platform/engine/armature/Armature.h"
#include "tests/Classes/battle/scene/BattleSceneTest.h"

namespace battlescenetest {
namespace {

// The server's answer to the end report, as the handler broadcasts it.
void answerEndReport(int result) {
    tw::Kro::KroPVEEndStoryEvent event;
    event.result = result;
    UpdateTypeNetworkEventHandValue value(event.type, &event);
    SystemUpdateDispatcher::getInstance()->dispatchListener(value);
}

TEST_F(BattleSceneTest, ACampaignBattlePlaysToItsEndUnderAutomaticPlayAndOpensTheVictoryPopup) {
    campaignStage(2, {4}, 40);
    FightController::setAutoFlag(true);
    FightScene* battle = openBattle();
    ASSERT_NE(battle, nullptr);
    FightController* c = battle->controller();
    ASSERT_NE(c, nullptr);
    // The line-up of three on slots 0-2, the enemy on slot 3, each with its armature and HP bar.
    ASSERT_EQ(c->team(0).m_roles.size(), 3u);
    ASSERT_EQ(c->team(1).m_roles.size(), 1u);
    for (int side = 0; side < 2; ++side) {
        for (CCharacterData* f : c->team(side).m_roles) {
            eng::Armature* a = battle->armatureOf(f);
            ASSERT_NE(a, nullptr) << "hero " << f->m_heroId;
            EXPECT_EQ(a->getTag(), FightScene::kFighterTagBase + f->m_seat + 3 * side);
            ASSERT_NE(battle->hpBarOf(f), nullptr);
            EXPECT_EQ(battle->hpBarOf(f)->percentage(), 100);
        }
    }
    // The stage's deck is on the strip, its size in the cards-left counter; the wave counter.
    EXPECT_FALSE(battle->cards().empty());
    EXPECT_EQ(textOf("BitmapLabel_127"), std::to_string(battle->setup().deck.size()));
    EXPECT_EQ(textOf("round/money-no_0"), "1/1");
    // The layout's placeholder counts are replaced by the battle's own: none yet.
    EXPECT_EQ(textOf("money/money-no"), "0");
    EXPECT_EQ(textOf("box/box-no"), "0");
    // The sample stage's background ("bg_1") is no number: a random one of the 21.
    EXPECT_GE(battle->backgroundNumber(), 1);
    EXPECT_LE(battle->backgroundNumber(), FightScene::kBackgrounds);

    // Automatic play: the battle runs to its report on its own (at double speed).
    ASSERT_TRUE(runUntil([&] { return c->hasEndReport(); }, 60 * 600)) << "state " << c->mainState();
    EXPECT_EQ(c->winner(), 0);
    EXPECT_EQ(sent(tw::Kro::PVE_END_STORY_REQ), 1);
    EXPECT_TRUE(opened.empty());
    answerEndReport(0);
    engine->step(2);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "victory");
    // The HP bars followed the battle: every enemy's is empty.
    for (CCharacterData* f : c->team(1).m_roles)
        if (CHpProgress* bar = battle->hpBarOf(f)) {
            EXPECT_EQ(bar->percentage(), 0);
        }
}

TEST_F(BattleSceneTest, HitPointChangesFlyOffTheFighterAsSignedNumbers) {
    struct Case {
        int value;
        const char* text;
    } cases[] = {{120, "+120"}, {-75, "-75"}, {0, "0"}};
    for (const Case& c : cases) EXPECT_EQ(FightScene::hpEffectText(c.value), c.text);
    campaignStage(2, {4}, 40);
    FightScene* battle = openBattle();
    ASSERT_NE(battle, nullptr);
    FightController* c = battle->controller();
    CCharacterData* enemy = c->team(1).m_roles.at(0);
    // A blow seen by the scene: the bar and a flying "-" number of the loss, gone once it played.
    enemy->addHp(-75);
    engine->step(1);
    EXPECT_EQ(textOf("cardlayer/hp_number/BitmapLabel_1"), "-75");
    EXPECT_EQ(battle->hpBarOf(enemy)->percentage(), (enemy->m_maxHp - 75) * 100 / enemy->m_maxHp);
    engine->step(45);
    EXPECT_EQ(find("cardlayer/hp_number"), nullptr);
    enemy->addHp(30);
    engine->step(1);
    EXPECT_EQ(textOf("cardlayer/hp_number/BitmapLabel_1"), "+30");
}

TEST_F(BattleSceneTest, TheWavesDialogHoldsTheBattleUntilItCloses) {
    std::vector<std::string> dialogs;
    BattlePopups::installed().dialogText = [&dialogs](const std::string& text) -> eng::Node* {
        dialogs.push_back(text);
        return eng::Node::create();
    };
    const std::string line = R"({"dd": [{"head": "hero04", "name": "A", "cn": "Go", "side": 0}]})";
    campaignStage(2, {4}, 40, line.c_str());
    FightScene* battle = openBattle();
    ASSERT_NE(battle, nullptr);
    FightController* c = battle->controller();
    ASSERT_TRUE(runUntil([&] { return c->mainState() == StateDialog; }, 300));
    EXPECT_EQ(dialogs, std::vector<std::string>{line});
    engine->step(120);
    EXPECT_EQ(c->mainState(), StateDialog);
    // Closed, the round banner follows.
    SystemUpdateDispatcher::getInstance()->dispatchListener(kUpdateFightDialogFinished);
    EXPECT_EQ(c->mainState(), StateRoundBanner);
}

TEST_F(BattleSceneTest, AWavesDialogTextTalksInTheDialogBoxUntilItsLastLineIsTouched) {
    // The dialog box of the battle's popups; the result popups stay probes.
    registerBattlePopups();
    installPopups();
    const struct {
        const char* text;
        bool shown;
    } cases[] = {
        {R"({"dd": [{"head": "", "name": "林风", "cn": "来者何人", "side": 0}]})", true},
        {R"({"dd": []})", false},  // no lines: no box, the battle goes on
        {"{broken", false},
    };
    for (const auto& k : cases) {
        campaignStage(2, {4}, 40, k.text);
        FightScene* battle = openBattle();
        ASSERT_NE(battle, nullptr) << k.text;
        FightController* c = battle->controller();
        ASSERT_TRUE(runUntil(
            [&] {
                return c->mainState() == StateDialog || c->mainState() == StateRoundBanner ||
                       c->mainState() == StatePlayerTurn;
            },
            300))
            << k.text;
        EXPECT_EQ(c->mainState() == StateDialog, k.shown) << k.text;
        EXPECT_EQ(battle->sightings().count(BattleSightings::Dialogs), k.shown ? 1 : 0) << k.text;
        if (k.shown) {
            EXPECT_EQ(textOf("Image_chat/Label_name"), "林风");
            engine->step(120);
            EXPECT_EQ(textOf("Image_chat/Label_chat"), "来者何人");
            EXPECT_EQ(c->mainState(), StateDialog) << "the battle waits for the touch";
            ASSERT_TRUE(tap("Image_chat"));
            EXPECT_EQ(c->mainState(), StateRoundBanner);
        }
        app->gobackScene();
        ASSERT_TRUE(runUntil([] { return FightScene::getInstance() == nullptr; }, 120)) << k.text;
    }
}

TEST_F(BattleSceneTest, ADialogThatCannotBeShownDoesNotHoldTheBattle) {
    // No dialog box installed: the battle goes straight on.
    campaignStage(2, {4}, 40, R"({"dd": [{"cn": "Go"}]})");
    FightScene* battle = openBattle();
    ASSERT_NE(battle, nullptr);
    FightController* c = battle->controller();
    EXPECT_TRUE(runUntil(
        [&] { return c->mainState() == StatePlayerTurn || c->mainState() == StateAutoChoice; }, 60 * 10));
    EXPECT_FALSE(battle->showDialog("not a dialog"));
}

TEST_F(BattleSceneTest, AFailedEndReportOffersToSendTheSameReportAgain) {
    campaignStage(1, {4}, 10);
    FightController::setAutoFlag(true);
    FightScene* battle = openBattle();
    ASSERT_NE(battle, nullptr);
    FightController* c = battle->controller();
    ASSERT_TRUE(runUntil([&] { return c->hasEndReport(); }, 60 * 600));
    answerEndReport(-3);
    engine->step(2);
    EXPECT_TRUE(opened.empty());
    ASSERT_NE(messageBox(), nullptr);
    EXPECT_TRUE(press("Button_ok"));
    EXPECT_EQ(sent(tw::Kro::PVE_END_STORY_REQ), 2);
}

}  // namespace
}  // namespace battlescenetest
