// The help buttons of several screens against the in-repo server, over the sample help table:
// each opens the help popup of its own topic, the row's title as the popup's title and its text
// as the body.
#include <gtest/gtest.h>

#include <string>

#include "Classes/activity/ActivitiesLimitTimeHerosView.h"
#include "Classes/data/HelperInfo.h"
#include "Classes/field/MagneticFieldView.h"
#include "Classes/guild/GuildAuctionInfoView.h"
#include "Classes/guild/GuildInstanceView.h"
#include "Classes/guild/GuildSearchView.h"
#include "Classes/guild/GuildTaskView.h"
#include "Classes/shop/SignView.h"
#include "Classes/tour/TourView.h"
#include "Classes/tour/WorldBossView.h"
#include "Classes/ui/popups/HelpTipPopBox.h"
#include "tests/Classes/city/AllScreensServerTest.h"

namespace {

class HelpPopupsTest : public citytest::AllScreensServerTest {};

TEST_F(HelpPopupsTest, EachScreensHelpButtonShowsItsTopicTitledByTheRowsTitle) {
    ASSERT_TRUE(logIn());
    const struct {
        PlayerDatas::ViewFlag view;
        const char* screen;
        const char* button;
        const char* title;
        const char* text;
    } kCases[] = {
        {PlayerDatas::ViewArena, "ArenaView", "Button_shuoming", "竞技场",
         "竞技场的玩法说明：挑战排名更高的玩家，赢了就换到他的名次。"},
        {PlayerDatas::ViewTour, "TourView", "Button_help", "巡游",
         "巡游的玩法说明：一站站击败对手，抽取机会卡，走到终点领取宝箱。"},
        {PlayerDatas::ViewMagneticField, "MagneticFieldView", "Button_help2", "磁场",
         "磁场的玩法说明：把英雄放入磁场，激活属性，提升全队实力。"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.screen);
        ASSERT_TRUE(settle());
        ASSERT_TRUE(app_->jumpView(c.view, false, false));
        ASSERT_NE(shown(c.screen), nullptr);
        settle();
        ASSERT_TRUE(press(std::string(c.screen) + "/" + c.button));
        HelpTipPopBox* help = standing<HelpTipPopBox>();
        ASSERT_NE(help, nullptr);
        EXPECT_EQ(text(help, "Label_24"), c.title);
        EXPECT_EQ(help->getText(), c.text);
        while (PopBox* top = popup<PopBox>()) closePopup(top);
    }
}

// The sample help table holds, under each screen's help key, that screen's topic.
TEST_F(HelpPopupsTest, TheSampleHelpTableIsKeyedAsTheScreensAsk) {
    GameSourceDatas::loadSourceDatas();
    const struct {
        unsigned key;
        const char* title;
    } kKeys[] = {
        {1, "竞技场"},    // the ranked arena (its key lives in its source)
        {2, "实时对战"},  // the live lobby
        {TourView::kHelpKey, "巡游"},
        {SignView::kHelpKey, "签到"},
        {GuildSearchView::kHelpKey, "公会"},
        {MagneticFieldView::kHelpKey, "磁场"},
        {ActivitiesLimitTimeHerosView::kHelpKey, "限时英雄"},
        {WorldBossView::kHelpKey, "世界BOSS"},
        {GuildTaskView::kHelpKey, "雇佣任务"},
        {GuildInstanceView::kHelpKey, "公会冒险"},
        {GuildAuctionInfoView::kHelpKey, "拍卖行"},
    };
    for (const auto& k : kKeys) {
        SCOPED_TRACE(k.title);
        const HelperInfo* row = HelperInfo::getData(k.key);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->m_title, k.title);
    }
    // A key the table lacks makes no popup.
    EXPECT_EQ(HelpTipPopBox::createForHelp(999), nullptr);
}

}  // namespace
