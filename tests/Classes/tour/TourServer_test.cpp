// The tour and the trial halls against the in-repo game server serving the sample world on
// 127.0.0.1: the map drawn from the pushed record, a box stage opened and the map moved on, a fight
// stage's opponent, the tour reset, the training hall into a difficulty's stage popup, and the
// script fragment, whose tour fight is won and moves the map on.
#include <gtest/gtest.h>

#include <string>

#include "Classes/battle/controller/FightController.h"
#include "Classes/battle/popups/BattlePopupsRegistry.h"
#include "Classes/battle/scene/BattleScene.h"
#include "Classes/campaign/SectionView.h"
#include "Classes/data/ChapterData.h"
#include "Classes/protocol/KroTour.h"
#include "Classes/tour/TourEnemyInfoView.h"
#include "Classes/tour/TourScreens.h"
#include "Classes/tour/TourView.h"
#include "Classes/tour/TrialHallView.h"
#include "Classes/tour/TrialModeView.h"
#include "Classes/tour/TrialTipsView.h"
#include "Classes/ui/base/MessageTipBox.h"
#include "Classes/ui/popups/AwardItemsMessagePopBox.h"
#include "tests/Classes/shell/ServerScreenFixture.h"

namespace {

class TourServerTest : public shelltest::ServerScreenTest {
  protected:
    // Logs in on a main city of the two buildings the script taps; the tour's fight needs the
    // battle scene and its popups.
    bool logIn() {
        return ServerScreenTest::logIn({viewButton("Button_yuanzheng", PlayerDatas::ViewTour),
                                        viewButton("Button_xunlian", PlayerDatas::ViewTrialRoom)},
                                       [] {
                                           registerBattleScene();
                                           registerBattlePopups();
                                           registerTourScreens();
                                       });
    }
    const tw::Kro::KroTourInfo* tour() const { return KroNetworkHandler::getInstance()->getTourInfo().Get(); }
};

TEST_F(TourServerTest, ABoxStageAFightStageAndTheResetAgainstTheServer) {
    ASSERT_TRUE(logIn());
    // The sample player is below the tour's opening level.
    PlayerDatas::getInstance()->m_level = 30;
    ASSERT_TRUE(app_->jumpView(PlayerDatas::ViewTour, false, false));
    ASSERT_TRUE(settle());
    TourView* map = popup<TourView>();
    ASSERT_NE(map, nullptr);
    ASSERT_NE(tour(), nullptr);
    EXPECT_EQ(tour()->currentSection, 1u);
    EXPECT_EQ(text(map, "BitmapLabel_49"), "2");
    EXPECT_TRUE(screen_->isShown("Button_reset", map));
    EXPECT_EQ(map->getArrow()->getParent(), map->stageButton(1));

    // A stage ahead sends nothing; the current box opens and the map moves on by one.
    ASSERT_TRUE(tap(map->stageButton(3)));
    ASSERT_TRUE(settle());
    EXPECT_EQ(popup<AwardItemsMessagePopBox>(), nullptr);
    ASSERT_TRUE(tap(map->stageButton(1)));
    ASSERT_TRUE(settle());
    AwardItemsMessagePopBox* award = popup<AwardItemsMessagePopBox>();
    ASSERT_NE(award, nullptr);
    EXPECT_EQ(tour()->currentSection, 2u);
    EXPECT_EQ(map->getArrow()->getParent(), map->stageButton(2));
    award->close(true);
    ASSERT_TRUE(settle());

    // The fight stage's opponent: its guild, its beaten fighter without an hp bar, fight offered.
    ASSERT_TRUE(tap(map->stageButton(2)));
    ASSERT_TRUE(settle());
    TourEnemyInfoView* enemy = popup<TourEnemyInfoView>();
    ASSERT_NE(enemy, nullptr);
    EXPECT_EQ(text(enemy, "Label_name"), "巡回对手");
    EXPECT_EQ(text(enemy, "Label_guild_name"), "夜巡");
    EXPECT_EQ(text(enemy, "BitmapLabel_14"), "Lv10");
    EXPECT_TRUE(screen_->isShown("Image_hp_0", enemy));
    EXPECT_FALSE(screen_->isShown("Image_hp_1", enemy));
    EXPECT_TRUE(screen_->isShown("Button_76", enemy));
    EXPECT_EQ(KroNetworkHandler::getInstance()->m_battleKind, 1u);
    enemy->close(true);
    ASSERT_TRUE(settle());

    // The reset starts the tour again with one reset fewer.
    ASSERT_TRUE(tap(screen_->find("Button_reset", map)));
    ASSERT_TRUE(settle());
    MessageTipBox* query = popup<MessageTipBox>();
    ASSERT_NE(query, nullptr);
    ASSERT_TRUE(tap(screen_->find("Button_ok", query)));
    ASSERT_TRUE(settle());
    EXPECT_EQ(tour()->currentSection, 0u);
    EXPECT_EQ(text(map, "BitmapLabel_49"), "1");
    EXPECT_EQ(map->getArrow()->getParent(), map->stageButton(0));
}

TEST_F(TourServerTest, TheTrainingHallLeadsAnOpenDifficultyIntoItsStagePopup) {
    ASSERT_TRUE(logIn());
    PlayerDatas::getInstance()->m_level = 22;
    ASSERT_TRUE(app_->jumpView(PlayerDatas::ViewTrialRoom, false, false));
    ASSERT_TRUE(settle());
    TrialHallView* hall = popup<TrialHallView>();
    ASSERT_NE(hall, nullptr);
    ASSERT_TRUE(hall->trialButton(0)->isVisible());
    EXPECT_TRUE(hall->trialButton(0)->isBright());
    EXPECT_FALSE(hall->trialButton(1)->isBright());

    // The closed trial shows its texts.
    ASSERT_TRUE(tap(hall->trialButton(1)));
    ASSERT_TRUE(settle());
    TrialTipsView* tips = popup<TrialTipsView>();
    ASSERT_NE(tips, nullptr);
    EXPECT_EQ(text(tips, "Label_title"), "速度训练");
    tips->close(true);
    ASSERT_TRUE(settle());

    ASSERT_TRUE(tap(hall->trialButton(0)));
    ASSERT_TRUE(settle());
    TrialModeView* picker = popup<TrialModeView>();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->getLineUp(), 10);
    EXPECT_EQ(text(picker, "BitmapLabel_44"), "3");
    EXPECT_TRUE(screen_->isShown("Button_lv0/Image_mode", picker));
    EXPECT_TRUE(screen_->isShown("Button_lv3/Image_mode", picker));
    EXPECT_TRUE(screen_->isShown("Button_lv4/Image_not_open", picker));
    ASSERT_TRUE(tap(screen_->find("Button_lv1", picker)));
    ASSERT_TRUE(settle());
    SectionView* stage = popup<SectionView>();
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(KroNetworkHandler::getInstance()->m_battleKind, 254u);
    const CChapterSection* section = stage->getItem()->m_section;
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(section->m_id, 8008u);
    EXPECT_EQ(section->m_chapterId, 1u);
    EXPECT_EQ(section->m_index, 1u);
    EXPECT_EQ(stage->getItem()->m_trial, 1u);
    // The table's own row as it stands (read anew after a resource update), entered from here.
    EXPECT_EQ(section, ChapterData::getTrialSection(8008));
}

TEST_F(TourServerTest, TheScriptFragmentPlaysFromTheMainCity) {
    ASSERT_TRUE(logIn());
    PlayerDatas::getInstance()->m_level = 30;
    // The main job reaches the tour with automatic play on, switched on in the campaign's battle.
    FightController::setAutoFlag(true);
    const bool played = play(KRO_TOUR_SCRIPT);
    FightController::setAutoFlag(false);
    EXPECT_TRUE(played);
    // Both parts were played to the end.
    for (const char* step : {"wait popup BattleWinPopbox", "wait popup TourChanceView",
                             "wait popup SectionView", "wait gone TrialRoomView"})
        EXPECT_NE(transcript.find(step), std::string::npos) << step << "\n" << transcript;
    EXPECT_EQ(tour()->currentSection, 3u) << "the box stage was taken and the fight won";
}

}  // namespace
