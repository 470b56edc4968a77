// The campaign map on the sample world (three chapters of ten normal and five elite stages):
// paging with its toasts, the star drop after a battle, the star boxes, a stage's popup, and what
// a battle leaves behind on the map.
#include "Classes/campaign/GameInstanceView.h"

#include <algorithm>

#include "Classes/campaign/InstanceBaseView.h"
#include "Classes/campaign/SectionView.h"
#include "Classes/data/ChapterData.h"
#include "Classes/protocol/KroStoryBattle.h"
#include "platform/engine/armature/Armature.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/ImageView.h"
#include "platform/engine/ui/LoadingBar.h"
#include "platform/engine/ui/PageView.h"
#include "tests/Classes/campaign/CampaignFixture.h"

namespace campaigntest {
namespace {

class MapTest : public CampaignTest {
  protected:
    GameInstanceView* openMap() {
        enterMainCity();
        app->gotoScene(SCENE_INSTANCE_MAP, false, false);
        waitForGuard();
        engine->step(2);
        auto* map = dynamic_cast<GameInstanceView*>(GameApp::getTopScene());
        EXPECT_NE(map, nullptr) << runningName();
        return map;
    }
    InstanceBaseView* view(GameInstanceView* map) const { return map ? map->getCurrentView() : nullptr; }
    eng::Vec2 centreOf(eng::Node* node) const {
        const eng::Size& s = node->getContentSize();
        return node->convertToWorldSpace(eng::Vec2(s.width / 2, s.height / 2));
    }
    // Swipes across the map's empty middle.
    void swipe(float dx) {
        ASSERT_TRUE(drag("Panel_4", eng::Vec2(dx, 0)));
        engine->step(2);
    }
    std::string toastAfter(const std::function<void()>& action) {
        action();
        engine->step(1);
        std::string toast = lastToast();
        engine->advance(2.0f);  // the next toast shows only after this one
        return toast;
    }
    int fallingStars(GameInstanceView* map) const {
        int n = 0;
        for (eng::Node* child : view(map)->getLayoutRoot()->getChildren())
            if (child->getName() == "ui_star_diaoluo") ++n;
        return n;
    }
};

TEST_F(MapTest, OpensOnTheChapterInProgressAndPagesWithTheReasonsItCannotGoOn) {
    player->m_level = 4;
    reach(1, 9);  // the second chapter's last stage is open
    ChapterData::getChapter(2)->m_a = 9;
    GameInstanceView* map = openMap();
    ASSERT_NE(map, nullptr);
    InstanceBaseView* normal = view(map);
    ASSERT_NE(normal, nullptr);
    EXPECT_EQ(normal->getInstanceType(), 0);
    EXPECT_EQ(normal->getCurrentChapter(), 1);
    EXPECT_EQ(handler->getCurrentInstanceKind(), 0);
    EXPECT_TRUE(isShown("mapselect_left"));
    EXPECT_FALSE(isShown("mapselect_right")) << "the chapter's last stage has no stars yet";
    EXPECT_EQ(toastAfter([this]() { swipe(-200); }), "战队等级达到10级可进入");
    EXPECT_EQ(normal->getCurrentChapter(), 1);

    // A short move is no swipe; a swipe to the right goes back a chapter.
    swipe(-60);
    EXPECT_EQ(normal->getCurrentChapter(), 1);
    swipe(200);
    EXPECT_EQ(normal->getCurrentChapter(), 0);
    EXPECT_TRUE(isShown("mapselect_right"));
    EXPECT_FALSE(isShown("mapselect_left"));
    EXPECT_TRUE(tap("mapselect_right"));
    engine->step(2);
    EXPECT_EQ(normal->getCurrentChapter(), 1);

    // The same chapter before its last stage opens.
    reach(1, 5);
    normal->onResumeChapters();
    EXPECT_EQ(toastAfter([this]() { swipe(-200); }), "本章节还未通关！");

    // Every chapter built: past the last one.
    reach(2, 0);
    normal->onResumeChapters();
    EXPECT_EQ(normal->getCurrentChapter(), 2) << "a new chapter is taken after a rebuild";
    EXPECT_EQ(toastAfter([this]() { swipe(-200); }), "当前是最后一章！");
}

TEST_F(MapTest, StagesShowTheirStateAndAnOpenStageOpensItsPopup) {
    player->m_level = 4;
    record->sectionStars[0][0][0] = 2;
    reach(0, 2);
    GameInstanceView* map = openMap();
    ASSERT_NE(map, nullptr);
    auto* first = find<eng::ui::Button*>("level_01");
    auto* second = find<eng::ui::Button*>("level_02");
    auto* third = find<eng::ui::Button*>("level_03");
    auto* fourth = find<eng::ui::Button*>("level_04");
    ASSERT_TRUE(first && second && third && fourth);
    // A main stage shows the one star picture of its stars.
    EXPECT_FALSE(find("level_01/star01")->isVisible());
    EXPECT_TRUE(find("level_01/star02")->isVisible());
    EXPECT_FALSE(find("level_01/star03")->isVisible());
    // A passed stage that is not a main stage turns untouchable; the next open, the rest closed.
    EXPECT_FALSE(second->isTouchEnabled());
    EXPECT_TRUE(third->isTouchEnabled());
    EXPECT_FALSE(fourth->isTouchEnabled());
    EXPECT_FALSE(find("level_04/star01")->isVisible());

    // The arrow stands over the stage in progress.
    eng::Node* arrow = nullptr;
    for (eng::Node* child : third->getChildren())
        if (dynamic_cast<eng::ui::ImageView*>(child)) arrow = child;
    ASSERT_NE(arrow, nullptr);
    EXPECT_TRUE(arrow->isVisible());

    EXPECT_TRUE(tap("level_03"));
    engine->step(3);
    auto* popup = dynamic_cast<SectionView*>(find("SectionView"));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getItem()->m_section->m_id, 3u);
    popup->close(true);
    engine->step(2);

    // From elsewhere (an item's sources, through the campaign's hook): a closed stage explains
    // itself, an open one opens.
    ASSERT_TRUE(GameAppHooks::get().campaign.jumpToSection);
    GameAppHooks::get().campaign.jumpToSection(5);
    engine->step(1);
    EXPECT_EQ(lastToast(), "该关卡暂未开启!");
    EXPECT_EQ(find("SectionView"), nullptr);
    GameAppHooks::get().campaign.jumpToSection(2);
    engine->step(3);
    popup = dynamic_cast<SectionView*>(find("SectionView"));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getItem()->m_section->m_id, 2u);
    map->jumpToSectionView(9999);  // no such stage: nothing
}

TEST_F(MapTest, OneStarGainedInABattleDropsOneStarIntoTheBar) {
    player->m_level = 4;
    record->sectionStars[0][0][0] = 1;
    reach(0, 1);
    GameInstanceView* map = openMap();
    ASSERT_NE(map, nullptr);
    struct Case {
        uint8_t before, after;
        int drops;
    } cases[] = {{1, 2, 1}, {2, 2, 0}, {0, 3, 3}};
    for (const Case& c : cases) {
        record->sectionStars[0][0][0] = c.after;
        map->setLastBattle(0, 0, c.before);
        SystemUpdateDispatcher::getInstance()->dispatchListener(kUpdateBattleLeftInstance);
        engine->advance(0.35f);
        EXPECT_EQ(fallingStars(map), c.drops) << int(c.before) << " -> " << int(c.after);
        EXPECT_EQ(map->m_lastBattleChapter, -1);
        engine->advance(2.5f);
        EXPECT_EQ(fallingStars(map), 0) << "each star removes itself";
    }
}

TEST_F(MapTest, AHeldBoxShowsItsRewardsAndSendsNothingAndAReadyBoxIsClaimed) {
    player->m_level = 4;
    record->sectionStars[0][0][0] = 3;
    reach(0, 1);
    tw::Kro::KroMailAttachment reward;
    reward.kind = tw::Kro::KroPlayerItemTypeItem;
    reward.id = 202;
    reward.count = 2;
    record->chapterBoxes[0][0][0] = {3, 0, {reward}};
    record->chapterBoxes[0][0][1] = {10, 0, {reward, reward}};
    record->chapterBoxes[0][0][2] = {20, 0, {}};
    GameInstanceView* map = openMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(textOf("BitmapLabel_60"), "3");
    EXPECT_FLOAT_EQ(find<eng::ui::LoadingBar*>("ProgressBar_44")->getPercent(), 15.0f);
    EXPECT_EQ(textOf("Button_box2/BitmapLabel_74"), "x10");

    eng::Node* box2 = find("Button_box2");
    commands.clear();
    engine->touchDown(centreOf(box2));
    engine->step(1);
    EXPECT_TRUE(isShown("Image_reward"));
    EXPECT_EQ(find("Image_reward")->getParent(), box2);
    int rows = 0;
    for (eng::Node* child : find("Image_reward")->getChildren()) rows += child->getName() == "Panel_item";
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(textOf("Image_reward/Panel_item/Label_name"), "中经验丹 ×2");
    engine->touchUp(centreOf(box2));
    engine->step(1);
    EXPECT_FALSE(isShown("Image_reward"));
    EXPECT_TRUE(sent<tw::Kro::KroGameServerPveAcceptTrophyCommand>().empty());

    EXPECT_TRUE(tap("Button_box1"));
    auto claims = sent<tw::Kro::KroGameServerPveAcceptTrophyCommand>();
    ASSERT_EQ(claims.size(), 1u);
    EXPECT_EQ(claims[0]->instanceType, 0);
    EXPECT_EQ(claims[0]->chapter, 0u);
    EXPECT_EQ(claims[0]->boxIndex, 0);
    closeTips();

    // The server's answer opens the box and shows what it gave.
    tw::Kro::KroPVEAcceptTrophyEvent opened;
    opened.rewards = {reward};
    broadcast(opened);
    engine->step(2);
    std::vector<std::string> popups = openPopups();
    EXPECT_NE(std::find(popups.begin(), popups.end(), "AwardItemsMessagePopBox"), popups.end());
}

// Before the box data arrives every box needs 0 stars: the bar must not divide by it, and no box
// may be claimed.
TEST_F(MapTest, BoxesWithoutTheirDataStayLockedAndTheBarEmpty) {
    player->m_level = 4;
    record->sectionStars[0][0][0] = 3;
    reach(0, 1);
    GameInstanceView* map = openMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(textOf("BitmapLabel_60"), "0");
    EXPECT_FLOAT_EQ(find<eng::ui::LoadingBar*>("ProgressBar_44")->getPercent(), 0.0f);
    commands.clear();
    EXPECT_TRUE(tap("Button_box1"));
    EXPECT_TRUE(sent<tw::Kro::KroGameServerPveAcceptTrophyCommand>().empty());
}

TEST_F(MapTest, TheEliteCampaignOpensWithItsFeatureAndNumbersItsStagesInSteps) {
    player->m_level = 4;  // the elite campaign opens at 9
    reach(0, 3);
    reach(0, 1, 1);
    GameInstanceView* map = openMap();
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(tap("Button_hard"));
    engine->step(2);
    EXPECT_EQ(view(map)->getInstanceType(), 0) << "closed: the normal view stays";
    EXPECT_EQ(lastToast(), "精英副本将在9级开放");

    player->m_level = 9;
    EXPECT_TRUE(tap("Button_hard"));
    engine->step(3);
    InstanceBaseView* elite = view(map);
    ASSERT_NE(elite, nullptr);
    EXPECT_EQ(elite->getInstanceType(), 1);
    EXPECT_EQ(handler->getCurrentInstanceKind(), 1);
    // Its second stage is the layout's "level_04"; open, the third closed.
    auto* second = dynamic_cast<eng::ui::Button*>(find("level_04", elite));
    auto* third = dynamic_cast<eng::ui::Button*>(find("level_07", elite));
    ASSERT_TRUE(second && third);
    EXPECT_TRUE(second->isTouchEnabled());
    EXPECT_FALSE(third->isTouchEnabled());
    ASSERT_TRUE(tapNode(second));
    engine->step(3);
    auto* popup = dynamic_cast<SectionView*>(find("SectionView"));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getItem()->m_section->m_id, 1002u);
}

// A battle entered from a stage and left as the result popups leave it (back to the map, then the
// end-of-battle codes). The team selection closed on the begin answer just before the battle was
// pushed, the stage popup closes on those codes while the battle still runs: neither may be drawn,
// nor take a touch, again, not even in the frame the map comes back.
TEST_F(MapTest, AfterTheBattleNeitherTheStagePopupNorTheTeamSelectionShowsAgain) {
    player->m_level = 4;
    reach(0, 2);
    GameInstanceView* map = openMap();
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(tap("level_03"));
    engine->step(3);
    ASSERT_NE(find("SectionView"), nullptr);
    ASSERT_TRUE(tap("SectionView/button_go"));
    engine->step(2);
    ASSERT_EQ(teamSelections().size(), 1u);
    eng::RefPtr<shelltest::ProbeBox> team = teamSelections()[0];
    ASSERT_EQ(openPopups().size(), 4u) << "two popups over their backgrounds";

    // The begin answer (within a frame, as the network's answers come): the team selection closes
    // and the battle is pushed.
    eng::Director::getInstance()->getScheduler()->performFunctionInMainThread([this, team] {
        team->close(false);
        app->gotoFight(FightModeNormal);
    });
    engine->step(1);
    ASSERT_EQ(runningName(), "fight 0");
    engine->advance(2.0f);

    app->gobackScene();
    GameApp::doEnd();
    engine->step(1);
    ASSERT_EQ(GameApp::getTopScene(), map);
    EXPECT_TRUE(openPopups().empty()) << ::testing::PrintToString(openPopups());
    EXPECT_EQ(team->getParent(), nullptr);
    // The map answers the first tap: a new stage popup of its own.
    ASSERT_TRUE(tap("level_03"));
    for (int frame = 2; frame <= 30; ++frame) {
        engine->step(1);
        EXPECT_EQ(team->getParent(), nullptr) << "frame " << frame;
    }
    std::vector<std::string> popups = openPopups();
    EXPECT_EQ(std::count(popups.begin(), popups.end(), "SectionView"), 1);
    EXPECT_TRUE(teamSelections().empty());
}

}  // namespace
}  // namespace campaigntest
