// A new player's guide on the campaign map and the stage popup: each step shown on its widget,
// every other touch blocked, and the step that points at team selection waiting for it.
#include "Classes/campaign/GameInstanceView.h"
#include "Classes/campaign/InstanceBaseView.h"
#include "Classes/campaign/SectionView.h"
#include "Classes/data/NewhandGuideData.h"
#include "tests/Classes/campaign/CampaignFixture.h"

namespace campaigntest {
namespace {

class GuideOnMapTest : public CampaignTest {};

TEST_F(GuideOnMapTest, TheFirstMapGuideLeadsToTheFirstStageAndIntoTeamSelection) {
    ASSERT_TRUE(NewhandGuideData::load("dat/rookie.dat"));
    reach(0, 0);
    // Level word 1 and no experience: no early guide is skipped; 2 is done, so 4 may start.
    player->m_level = 1;
    player->m_exp = 0;
    player->m_finishedGuides = {33, 2};
    NewhandGuideService* guide = NewhandGuideService::getInstance();
    guide->load();
    enterMainCity();
    app->gotoScene(SCENE_INSTANCE_MAP, false, false);
    waitForGuard();
    engine->step(5);
    ASSERT_NE(dynamic_cast<GameInstanceView*>(GameApp::getTopScene()), nullptr);
    // Its first step belongs to the city: the map skips it and shows the next on the first stage.
    ASSERT_NE(guide->getCurrentGuide(), nullptr);
    EXPECT_EQ(guide->getCurrentGuide()->m_type, 4);
    GuideStep* step = guide->getCurrentGuide()->m_currentStep;
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->m_type, 3);
    EXPECT_TRUE(step->m_shown);
    EXPECT_EQ(step->m_clickNode.get(), find("level_01"));

    EXPECT_FALSE(tap("Button_1")) << "the way back is blocked";
    EXPECT_TRUE(tap("level_01"));
    engine->step(5);
    ASSERT_NE(find("SectionView"), nullptr);
    step = guide->getCurrentGuide()->m_currentStep;
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->m_type, 4);
    EXPECT_TRUE(step->m_shown);
    EXPECT_EQ(step->m_clickNode.get(), find("SectionView/button_go"));
    EXPECT_FALSE(tap("SectionView/Button_close"));
    EXPECT_NE(find("SectionView"), nullptr);

    EXPECT_TRUE(tap("SectionView/button_go"));
    engine->step(5);
    ASSERT_EQ(teamSelections().size(), 1u);
    // The next step is team selection's, which does not take guides here: it waits.
    step = guide->getCurrentGuide()->m_currentStep;
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->m_type, 5);
    EXPECT_FALSE(step->m_shown);
}

}  // namespace
}  // namespace campaigntest
