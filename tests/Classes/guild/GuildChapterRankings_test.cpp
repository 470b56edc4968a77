/*
 * Opens the guild's ranking popups, fills them with answers built in the tests and reads the rows
 * back. show puts a popup on the screen and steps one frame, after which its request has been
 * counted; the answer is then delivered and the list inspected. The last test comes in from
 * outside instead, through the installed hook, and so has to find the popup in the scene.
 */
#include "Classes/guild/GuildChapterRankings.h"

#include <vector>

#include "Classes/data/Tools.h"
#include "Classes/protocol/KroMessageCodes.h"
#include "Classes/shell/GameAppHooks.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/ListView.h"
#include "tests/Classes/guild/GuildScreenTest.h"

namespace {

class GuildChapterRankingsTest : public guildtest::GuildScreenTest {
  protected:
    // Returns the popup with its own type, so create can be nested in the call; null passes
    // through to the caller's ASSERT_NE.
    template <class P>
    P* show(P* box) {
        if (box) app->showPopBox(box, false);
        engine->step(1);
        return box;
    }
    static tw::Ref<tw::Kro::KroGuildPveTopInfo> guild(const char* name, uint8_t progress, uint64_t clearMs) {
        tw::Ref<tw::Kro::KroGuildPveTopInfo> g(new tw::Kro::KroGuildPveTopInfo());
        g->guildName = name;
        g->progressPercent = progress;
        g->clearTime = clearMs;
        return g;
    }
};

TEST_F(GuildChapterRankingsTest, TheFirstClearThenTheFastestWithMedalsAndNumbers) {
    GuildChapterTopListView* v = show(GuildChapterTopListView::create(1));
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(sent(tw::Kro::CODE_GUILD_CHAPTER_TOP_LIST_REQ), 1);
    tw::Kro::KroGuildChapterTopListEvent top;
    // Header 1 sets the first guild apart as the first clear: 甲 takes row 1 under its title, and
    // the other four fill rows 3 to 6 under the second.
    top.header = 1;
    for (const char* name : {"甲", "乙", "丙", "丁", "戊"})
        top.guilds.push_back(guild(name, 100, 90 * 60000));
    // A guild below 100 percent shows its progress where the others show their time; 90 * 60000 ms
    // is shown as 90 minutes.
    top.guilds[4]->progressPercent = 40;
    deliver(top);
    // The first-clear title and row, the fastest title, three medal rows and one numbered row.
    ASSERT_EQ(v->getList()->getItems().size(), 7u);
    EXPECT_EQ(textOf("Label_guild_name", v->getList()->getItem(1)), "甲");
    EXPECT_EQ(textOf("Label_guild_name", v->getList()->getItem(3)), "乙");
    // Numbering starts at the fastest and leaves the first clear out: three medals, then "4".
    EXPECT_EQ(textOf("BitmapLabel_155", v->getList()->getItem(6)), "4");
    EXPECT_EQ(textOf("Label_85", v->getList()->getItem(6)), "40%") << "not finished: the progress";
    EXPECT_EQ(textOf("Label_85", v->getList()->getItem(3)), Tools::getCostTimeString(90));

    // The same five guilds now need one title, 1 + 5 = 6 rows, and the seven earlier rows must be
    // gone.
    top.header = 0;
    deliver(top);
    EXPECT_EQ(v->getList()->getItems().size(), 6u) << "no first clear: the title and five rows";
}

TEST_F(GuildChapterRankingsTest, DamageRankingsByKind) {
    const struct {
        int kind;
        uint16_t request;
    } kinds[] = {{0, tw::Kro::CODE_GUILD_CHAPTER_HURT_TOP_LIST_REQ},
                 {1, tw::Kro::CODE_GUILD_CHAPTER_HURT_TOP_LIST_REQ},
                 {2, tw::Kro::CODE_WORLD_BOSS_SINGLE_TOP_LIST_REQ}};
    for (const auto& k : kinds) {
        // Kinds 0 and 1 share a request code, so the count is compared with its value before each
        // popup, not with a fixed number.
        const int before = sent(k.request);
        GuildChapterHurtTopListView* v = show(GuildChapterHurtTopListView::create(k.kind, 1, 3));
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(sent(k.request), before + 1) << "kind " << k.kind;
        v->setTitle("2-4 公会·擂台");
        tw::Kro::KroGuildChapterHurtTopListEvent hurt;
        for (uint16_t i = 0; i < 4; ++i) {
            tw::Ref<tw::Kro::KroPvpPlayerInfo> p(new tw::Kro::KroPvpPlayerInfo());
            p->name = "玩家";
            // The level is shown one higher than stored, 0 as "Lv.1", while figure1 appears
            // unchanged: 1000 + 3 in the fourth row.
            p->level = i;
            p->figure1 = 1000 + i;
            hurt.players.push_back(p);
        }
        deliver(hurt);
        ASSERT_EQ(v->getList()->getItems().size(), 4u);
        EXPECT_EQ(textOf("Label_lv", v->getList()->getItem(0)), "Lv.1");
        EXPECT_EQ(textOf("BitmapLabel_top", v->getList()->getItem(3)), "4");
        EXPECT_EQ(textOf("Label_power", v->getList()->getItem(3)), "1003");
        EXPECT_EQ(textOf("Label_top_name", v), "2-4 公会·擂台") << "the title it was given stays";
        v->close(true);
        ASSERT_TRUE(closed(v));
    }
}

// The stage popup's guild form reaches the stage ranking through the hook the guild installs.
TEST_F(GuildChapterRankingsTest, TheStageRankingHookOpensTheStagesDamageRanking) {
    // A hook that was not installed ends the test here, before it is called.
    ASSERT_TRUE(GameAppHooks::get().views.showStageDamageRanking);
    const int before = sent(tw::Kro::CODE_GUILD_CHAPTER_HURT_TOP_LIST_REQ);
    GameAppHooks::get().views.showStageDamageRanking(1, 3, "2-4 公会·擂台");
    engine->step(2);
    EXPECT_EQ(sent(tw::Kro::CODE_GUILD_CHAPTER_HURT_TOP_LIST_REQ), before + 1);
    // The test holds no pointer to the popup, so the title is searched for from the top scene.
    eng::Node* title = eng::ui::Helper::seekNodeByName(GameApp::getTopScene(), "Label_top_name");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(textOf("Label_top_name", GameApp::getTopScene()), "2-4 公会·擂台");
}

}  // namespace
