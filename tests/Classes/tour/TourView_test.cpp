// The tour map and the opponent popup through the shell: stage pictures and touches, the reset
// button by the resets left, the passed-stage effect, a current stage past the last, the opponent
// of a passed stage and a friend's fight.
#include "Classes/tour/TourView.h"

#include <gtest/gtest.h>

#include "Classes/shell/GameAppHooks.h"
#include "Classes/tour/TourEnemyInfoView.h"
#include "platform/engine/armature/Armature.h"
#include "platform/engine/core/Director.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/ui/Button.h"
#include "tests/Classes/tour/TourScreenTest.h"

namespace tourtest {
namespace {

// Every test starts from open(), which leaves exactly one recorded command, the request for the
// tour record. The records themselves come later through sendTour, so a check that commands.size()
// is still 1 means that the taps since then sent nothing.
class TourViewTest : public TourScreenTest {
  protected:
    // The map asks for its record as it opens. No record is sent here, so noAnswer takes the
    // waiting layer away before a test taps a stage, and the view comes back still undrawn.
    TourView* open() {
        EXPECT_TRUE(app->jumpView(PlayerDatas::ViewTour, false, false));
        TourView* view = standing<TourView>();
        EXPECT_EQ(count<tw::Kro::KroGameServerGetTourInfoCommand>(), 1);
        noAnswer();
        return view;
    }
    // Looks at the button's direct children only; an armature hanging there counts as the
    // passed-stage effect.
    static bool passedEffectOn(eng::Node* button) {
        for (eng::Node* child : button->getChildren())
            if (dynamic_cast<eng::Armature*>(child)) return true;
        return false;
    }
    // Each pair of the team is {hp, max hp}, and all fighters are hero 0, so only their number and
    // hp differ. The answer opens the popup by itself; noAnswer then removes the waiting layer
    // that the request for the opponent put up.
    void sendEnemy(std::vector<std::array<uint32_t, 2>> team, const char* guild) {
        tw::Kro::KroGetTourEnemyInfoEvent e;
        e.info = new tw::Kro::KroPvpPlayerInfo();
        e.info->name = "rival";
        // Levels are sent counting from zero: 4 is shown as "Lv5".
        e.info->level = 4;
        e.info->guildName = guild;
        for (const auto& f : team) {
            tw::Ref<tw::Kro::KroPvpDefCharacter> c(new tw::Kro::KroPvpDefCharacter());
            c->heroId = heroId(0);
            c->hp = f[0];
            c->maxHp = f[1];
            e.info->team.push_back(c);
        }
        answer(e);
        noAnswer();
    }
};

// Stage indexes count from zero. With 3 as the current stage, 1 and 2 are passed and 5 lies ahead,
// which is why its button is not bright. The picture depends on the place as well as on the kind
// sent: stages 1 and 2 are both of kind 3, yet only the one on the odd place gets the box picture.
TEST_F(TourViewTest, StagesAreDrawnAroundTheCurrentOneAndOnlyItReacts) {
    TourView* view = open();
    ASSERT_NE(view, nullptr);
    // Without a record there are no resets to offer, so the button stays hidden until sendTour
    // brings a number above zero.
    EXPECT_FALSE(isShown("Button_reset", view));
    sendTour({1, 3, 3, 2, 1, 3, 1}, 3, 2);
    EXPECT_EQ(text(view, "BitmapLabel_49"), "2");
    EXPECT_TRUE(isShown("Button_reset", view));
    auto* boxA = dynamic_cast<eng::ui::Button*>(view->stageButton(1));
    auto* chance = dynamic_cast<eng::ui::Button*>(view->stageButton(3));
    auto* ahead = dynamic_cast<eng::ui::Button*>(view->stageButton(5));
    ASSERT_TRUE(boxA && chance && ahead);
    EXPECT_EQ(boxA->getNormalFile(), "xunhui/tb_xhbxa2.png");
    EXPECT_EQ(chance->getNormalFile(), "xunhui/tb_jihuika1.png");
    // A box the server puts on a fight place keeps the fight picture.
    EXPECT_EQ(dynamic_cast<eng::ui::Button*>(view->stageButton(2))->getNormalFile(), "xunhui/tb_xhzd.png");
    EXPECT_FALSE(ahead->isBright());
    EXPECT_EQ(view->getArrow()->getParent(), chance);
    EXPECT_EQ(chance->getLocalZOrder(), TourView::kCurrentZ);
    // The first record sets the remembered stage to the current one, the starting point for the
    // passed-stage effect.
    EXPECT_EQ(view->getRememberedStage(), 3);

    // Passed and later stages send nothing; the current one asks for its cards.
    for (int stage : {1, 2, 4}) ASSERT_TRUE(tapNode(view->stageButton(stage))) << stage;
    // The one command is still the request made by open().
    EXPECT_EQ(commands.size(), 1u);
    ASSERT_TRUE(tapNode(chance));
    EXPECT_NE(last<tw::Kro::KroGameServerGetTourChanceCardInfoCommand>(), nullptr);
    // The tapped stage is also noted in the handler, where the popup that follows can read it.
    EXPECT_EQ(handler->m_tourStage, 3u);
}

// The remembered stage moves in steps of two. From 2, a record at 3 changes nothing, and a record
// at 4 (2 + 2) moves it to 4 and plays the effect on stage 3, the one just passed. The three
// records must come in this order, as each is judged against the stage remembered before it.
TEST_F(TourViewTest, ThePassedStageEffectPlaysTwoStagesOnFromAnEvenOne) {
    TourView* view = open();
    ASSERT_NE(view, nullptr);
    sendTour({1, 3, 1, 2, 1, 3, 1, 3}, 2, 1);
    EXPECT_EQ(view->getRememberedStage(), 2);
    sendTour({1, 3, 1, 2, 1, 3, 1, 3}, 3, 1);
    EXPECT_EQ(view->getRememberedStage(), 2) << "one stage on: nothing yet";
    EXPECT_FALSE(passedEffectOn(view->stageButton(2)));
    sendTour({1, 3, 1, 2, 1, 3, 1, 3}, 4, 1);
    EXPECT_EQ(view->getRememberedStage(), 4);
    EXPECT_TRUE(passedEffectOn(view->stageButton(3)));
}

// The map has to catch up with a record that came while another scene covered it. Stage 3 starts
// ahead and dull, and afterwards it must carry the arrow, the front z order and its bright
// picture, and react to a tap, while stage 2 falls back to z order 2.
TEST_F(TourViewTest, BackFromABattleTheMapShowsTheStageItMovedTo) {
    TourView* view = open();
    ASSERT_NE(view, nullptr);
    sendTour({1, 3, 1, 2, 1, 3}, 2, 1);
    auto* fought = dynamic_cast<eng::ui::Button*>(view->stageButton(2));
    auto* next = dynamic_cast<eng::ui::Button*>(view->stageButton(3));
    ASSERT_TRUE(fought && next);
    EXPECT_FALSE(next->isBright());

    // The battle runs over the city; the won fight's record arrives meanwhile.
    eng::Director::getInstance()->pushScene(eng::Scene::create());
    engine->step(2);
    // Sent between pushScene and popScene, so the map is not in the running scene when the record
    // moves from 2 to 3.
    sendTour({1, 3, 1, 2, 1, 3}, 3, 1);
    eng::Director::getInstance()->popScene();
    engine->step(2);
    // The end of the battle is reported only after the city scene is back; the steps that follow
    // give the map time to redraw before it is checked.
    GameApp::doEnd();
    engine->step(30);
    EXPECT_EQ(view->getArrow()->getParent(), next);
    EXPECT_EQ(next->getLocalZOrder(), TourView::kCurrentZ);
    EXPECT_EQ(fought->getLocalZOrder(), 2);
    EXPECT_TRUE(next->isBright());
    EXPECT_EQ(next->getNormalFile(), "xunhui/tb_jihuika1.png");
    ASSERT_TRUE(tapNode(next));
    EXPECT_NE(last<tw::Kro::KroGameServerGetTourChanceCardInfoCommand>(), nullptr);
}

// Two records without a stage to play: an empty one, and one of three stages (0 to 2) whose
// current index is 3, just past the end. In both the arrow has no parent at all, so code that
// reads the arrow's parent must expect null.
TEST_F(TourViewTest, NoStagesOrACurrentPastTheLastDrawNoArrow) {
    TourView* view = open();
    ASSERT_NE(view, nullptr);
    sendTour({}, 0, 0);
    EXPECT_EQ(text(view, "BitmapLabel_49"), "0");
    EXPECT_FALSE(isShown("Button_reset", view));
    EXPECT_EQ(view->getArrow()->getParent(), nullptr);
    sendTour({1, 3, 1}, 3, 1);
    EXPECT_EQ(view->getArrow()->getParent(), nullptr);
    // With the current index outside the list nothing is remembered, which is kept as -1.
    EXPECT_EQ(view->getRememberedStage(), -1);
    EXPECT_EQ(dynamic_cast<eng::ui::Button*>(view->stageButton(1))->getNormalFile(), "xunhui/tb_xhbxa2.png");
    // The last stage counts as passed here, so tapping it must not ask for an opponent.
    ASSERT_TRUE(tapNode(view->stageButton(2)));
    EXPECT_EQ(commands.size(), 1u);
}

// The popup is opened twice with a first fighter of 500 out of 1000 hp. On the current stage he
// has an hp bar and the fight is offered; on a passed stage both are gone, although the hp sent is
// the same.
TEST_F(TourViewTest, APassedStagesOpponentIsShownBeatenWithoutTheFight) {
    TourView* view = open();
    ASSERT_NE(view, nullptr);
    sendTour({1, 3, 1, 2}, 2, 1);
    ASSERT_TRUE(tapNode(view->stageButton(2)));
    ASSERT_NE(last<tw::Kro::KroGameServerGetTourEnemyInfoCommand>(), nullptr);
    sendEnemy({{{500, 1000}}, {{0, 1000}}}, "");
    TourEnemyInfoView* enemy = standing<TourEnemyInfoView>();
    ASSERT_NE(enemy, nullptr);
    EXPECT_TRUE(isShown("Image_hp_0", enemy));
    EXPECT_FALSE(isShown("Image_hp_1", enemy)) << "no bar for a beaten fighter";
    // The team has two fighters, so the third seat stays without a bar and without an icon.
    EXPECT_FALSE(isShown("Image_hp_2", enemy));
    EXPECT_EQ(find("Image_char_2", enemy)->getChildByTag(TourEnemyInfoView::kIconTag), nullptr);
    EXPECT_FALSE(isShown("Image_41", enemy));
    EXPECT_TRUE(isShown("Button_76", enemy));
    EXPECT_EQ(text(enemy, "BitmapLabel_14"), "Lv5");
    enemy->close(true);
    engine->step(30);

    // Back on a passed stage (the map was redrawn one stage on meanwhile).
    sendTour({1, 3, 1, 2}, 3, 1);
    // Set by hand because no stage is tapped this time. The popup goes by this number: 2 lies
    // behind the record's current stage 3, so the opponent is shown as passed.
    handler->m_tourStage = 2;
    sendEnemy({{{500, 1000}}}, "guild");
    enemy = standing<TourEnemyInfoView>();
    ASSERT_NE(enemy, nullptr);
    EXPECT_FALSE(isShown("Image_hp_0", enemy));
    EXPECT_FALSE(isShown("Button_76", enemy));
    EXPECT_TRUE(isShown("Label_guild_name", enemy));
}

// A friend's fight uses the same popup in fight mode 4, with no tour stage behind it. The hp
// values 0 and 700 would give one hidden and one visible bar on a current tour stage; here neither
// bar shows.
TEST_F(TourViewTest, AFriendsLineUpIsShownWithoutHpAndCanBeFought) {
    ASSERT_TRUE(GameAppHooks::get().views.showFriendFight);
    tw::Ref<tw::Kro::KroPvpPlayerInfo> rival(new tw::Kro::KroPvpPlayerInfo());
    for (uint32_t hp : {0u, 700u}) {
        tw::Ref<tw::Kro::KroPvpDefCharacter> c(new tw::Kro::KroPvpDefCharacter());
        c->heroId = heroId(1);
        c->hp = hp;
        c->maxHp = 1000;
        rival->team.push_back(c);
    }
    // The opponent has to be in the handler before the hook runs, since showFriendFight takes no
    // argument.
    handler->setOpponent(rival);
    GameAppHooks::get().views.showFriendFight();
    TourEnemyInfoView* enemy = standing<TourEnemyInfoView>();
    ASSERT_NE(enemy, nullptr);
    EXPECT_EQ(handler->m_battleKind, 2u);
    EXPECT_EQ(enemy->getFightMode(), 4);
    EXPECT_FALSE(isShown("Image_hp_0", enemy));
    EXPECT_FALSE(isShown("Image_hp_1", enemy));
    EXPECT_TRUE(isShown("Button_76", enemy));
    ASSERT_TRUE(tap("Button_64"));
    EXPECT_NE(last<tw::Kro::KroGameServerGetOtherPlayerMagneticInfoCommand>(), nullptr);
}

}  // namespace
}  // namespace tourtest
