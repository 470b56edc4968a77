// The world boss's popups: the rules they follow, then each through the scene or the battle's end
// (the attributes with their skills, the card overview, the damage ranking and its players, the
// damage history, and the battle result with its cool-down and next challenge).
#include <gtest/gtest.h>

#include <string>

#include "Classes/arena/ArenaPlayerInfoView.h"
#include "Classes/data/CCharacterDataBase.h"
#include "Classes/data/CSkill.h"
#include "Classes/data/PlayerLevelData.h"
#include "Classes/guild/GuildChapterRankings.h"
#include "Classes/hero/CardsShowPopBox.h"
#include "Classes/hero/CharacterJobIntro.h"
#include "Classes/tour/WorldBossInfo.h"
#include "Classes/tour/WorldBossRules.h"
#include "Classes/tour/WorldBossTopListView.h"
#include "Classes/tour/WorldBossWinPopBox.h"
#include "Classes/ui/icons/RoleIconLayer.h"
#include "platform/engine/ui/ListView.h"
#include "tests/Classes/tour/WorldBossScreenTest.h"

namespace tourtest {
namespace {

// Checks the limits of each rule from both sides, without a screen, so a shifted limit fails here
// before it shows up in the ranking test below.
TEST(WorldBossPopupRulesTest, RankingPlatesLineUpsAndMarks) {
    // One number serves two rules. For hasTopPlate it is a place counted from zero, so 0 to 2 have
    // a plate of their own; for showsLineUp it is the number of fighters, of which up to four fit.
    const struct {
        size_t n;
        bool topPlate, lineUp;
    } cases[] = {{0, true, true},  {2, true, true},   {3, false, true},
                 {4, false, true}, {5, false, false}, {9, false, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(WorldBossRules::hasTopPlate(c.n), c.topPlate) << c.n;
        EXPECT_EQ(WorldBossRules::showsLineUp(c.n), c.lineUp) << c.n;
    }
    // Pairs of input and expected mark: values up to 3 stay as they are, and larger ones such as 4
    // or 200 are held at 3.
    const unsigned marks[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 3}, {200, 3}};
    for (const auto& m : marks) EXPECT_EQ(WorldBossRules::classMark(m[0]), m[1]) << m[0];
}

// The arguments are the list's height, a row's height and the number of rows. Four rows of 90 take
// 360 of 400, and the 40 left are shared by the three gaps between them. In a list of 300 the rest
// would be -60, so the gap is held at zero. A single row has no gap, and dividing by zero gaps
// must be avoided.
TEST(WorldBossPopupRulesTest, SkillGapsFillTheListAndNeverGoBelowZero) {
    EXPECT_FLOAT_EQ(WorldBossRules::skillGap(400, 90, 4), 40.0f / 3);
    EXPECT_FLOAT_EQ(WorldBossRules::skillGap(300, 90, 4), 0.0f) << "rows taller than the list";
    EXPECT_FLOAT_EQ(WorldBossRules::skillGap(400, 90, 1), 0.0f) << "no gap to divide into";
}

// The team line shows while the level is below the number of rows in the level table, so 59 of 60
// still has something to gain and 60 does not. The damage sum leaves out negative entries: 100,
// 200 and -5 make 300, not 295. Two fighters of 2000000000 already pass the 32-bit signed limit of
// 2147483647.
TEST(WorldBossPopupRulesTest, TheResultsTeamLineAndDamage) {
    EXPECT_TRUE(WorldBossRules::showsTeamExperience(10, 60));
    EXPECT_TRUE(WorldBossRules::showsTeamExperience(59, 60));
    EXPECT_FALSE(WorldBossRules::showsTeamExperience(60, 60));
    EXPECT_FALSE(WorldBossRules::showsTeamExperience(0, 0)) << "no table, no level to gain";
    EXPECT_EQ(WorldBossRules::teamDamage({100, 200, -5}), 300);
    EXPECT_EQ(WorldBossRules::teamDamage({2000000000, 2000000000}), 4000000000LL) << "summed in 64 bits";
    EXPECT_EQ(WorldBossRules::teamDamage({}), 0);
}

// Alternate looks start at 500, and the name is the distance from there, padded to at least three
// digits: 526 gives p026. Padding never cuts a longer number, so 1700 gives p1200. The voice file
// is built from the same name, and below 500 both are empty.
TEST(WorldBossPopupRulesTest, TheAlternateLookNamesItsFigureAndVoice) {
    EXPECT_EQ(WorldBossRules::figureName(499), "");
    EXPECT_EQ(WorldBossRules::voiceFile(499), "") << "no voice below the alternate looks";
    EXPECT_EQ(WorldBossRules::figureName(500), "p000");
    EXPECT_EQ(WorldBossRules::voiceFile(500), "sound/p000_2.mp3");
    EXPECT_EQ(WorldBossRules::figureName(526), "p026");
    EXPECT_EQ(WorldBossRules::figureName(1700), "p1200");
}

// Tests open the boss screen either bare or with openWithRecords, depending on whether the popup
// needs the boss and state records. The ranking gets its content from its own answer, built by
// sendRanking.
class WorldBossPopupsTest : public WorldBossScreenTest {
  protected:
    // Sends both records the cards and the figure wait for; the state has no cool-down, its third
    // value being 0.
    WorldBossView* openWithRecords() {
        WorldBossView* view = open();
        sendBoss();
        sendState(1, 600000, 0, 3, "");
        return view;
    }
    // A ranking answer: players with the given numbers of fighters, damage 1000 * (10 - place).
    void sendRanking(const std::vector<size_t>& fighters, int result = 0) {
        // The top-level values fill the player's own row and the date, and the list fills the
        // others. The result is passed on to answer, so a test can send a failure; the event is
        // built the same way either way.
        tw::Kro::KroWorldBossTopListRes e;
        e.dateText = "12-27";
        e.bossId = heroId(1);
        e.value1 = 8;
        e.value2 = 777;
        e.text2 = "Night Watch";
        for (size_t place = 0; place < fighters.size(); ++place) {
            tw::Ref<tw::Kro::KroPvpPlayerInfo> p(new tw::Kro::KroPvpPlayerInfo());
            p->name = ("player" + std::to_string(place)).c_str();
            p->level = 40;
            // The rank is sent counting from zero, like the place in the list; the rows show it
            // one higher.
            p->rank = static_cast<uint32_t>(place);
            p->figure1 = 5000;
            p->figure2 = 3;
            p->figure3 = static_cast<uint32_t>(1000 * (10 - place));
            for (size_t k = 0; k < fighters[place]; ++k) {
                tw::Ref<tw::Kro::KroPvpDefCharacter> f(new tw::Kro::KroPvpDefCharacter());
                // Hero indexes repeat after three, so a team of five is made of heroes 0, 1, 2, 0
                // and 1.
                f->heroId = heroId(static_cast<int>(k % 3));
                f->level = 10;
                p->team.push_back(f);
            }
            e.players.push_back(p);
        }
        answer(e, result);
    }
    // A missing seat counts as one without an icon, so the result of find can be passed straight
    // in. Only direct children are looked at.
    static bool holdsIcon(eng::Node* seat) {
        if (!seat) return false;
        for (eng::Node* child : seat->getChildren())
            if (dynamic_cast<RoleIconLayer*>(child)) return true;
        return false;
    }
};

// The skill list is checked against the hero's definition in the tables instead of fixed names, so
// it follows the sample data. Hero 0 is the boss that sendBoss announces.
TEST_F(WorldBossPopupsTest, TheAttributesShowTheBossSkillsAndLeadToTheJobs) {
    EXPECT_EQ(WorldBossInfo::create(987654u), nullptr) << "no hero definition, no popup";
    openWithRecords();
    ASSERT_TRUE(tap("Button_shuxing"));
    WorldBossInfo* info = standing<WorldBossInfo>();
    ASSERT_NE(info, nullptr);
    const CCharacterDataBase* hero = CCharacterDataBase::getCharacterBase(static_cast<int>(heroId(0)));
    ASSERT_NE(hero, nullptr);
    auto* skills = find<eng::ui::ListView*>("ListView_144", info);
    ASSERT_NE(skills, nullptr);
    size_t known = 0;
    // An id without a skill in the table gets no row, so the list is compared with the number of
    // known skills and not with the number of ids.
    for (unsigned id : hero->m_skillIds) known += CSkill::getSkill(static_cast<int>(id)) != nullptr;
    ASSERT_GT(known, 0u);
    ASSERT_EQ(skills->getItems().size(), known);
    // The rows keep the order of the hero's ids. The first id therefore has to be a known skill in
    // the sample tables for row 0 to match it.
    EXPECT_EQ(text(skills->getItem(0), "Label_147"),
              CSkill::getSkill(static_cast<int>(hero->m_skillIds[0]))->m_name);
    ASSERT_TRUE(tap("Image_namebg"));
    engine->step(2);
    EXPECT_NE(popup<CharacterJobIntro>(), nullptr);
}

// Before the records arrive, taps on the card button and the figure must do nothing. The same taps
// are repeated after sendBoss and sendState, so the records are the only difference between the
// two halves.
TEST_F(WorldBossPopupsTest, TheCardsAndTheFigureNeedBothRecords) {
    open();
    ASSERT_TRUE(tap("Button_card"));
    ASSERT_TRUE(tap("Image_people"));
    engine->step(2);
    EXPECT_EQ(popup<CardsShowPopBox>(), nullptr);
    EXPECT_FALSE(isShown("Image_duihua"));
    sendBoss();
    sendState(1, 600000, 0, 3, "");
    ASSERT_TRUE(tap("Button_card"));
    engine->step(2);
    EXPECT_NE(popup<CardsShowPopBox>(), nullptr);
    // The overview is closed and given two steps to go, so that it does not lie over the figure
    // tapped next.
    popup<CardsShowPopBox>()->close(true);
    engine->step(2);
    // The bubble shows, and the figure answers again only after it has gone.
    eng::ui::Widget* figure = find<eng::ui::Widget*>("Image_people");
    // The tap switches the figure's touch off for as long as the bubble is up, which keeps a
    // second bubble from starting over the first. The wait below allows up to 240 for it to come
    // back.
    ASSERT_TRUE(tap("Image_people"));
    EXPECT_TRUE(isShown("Image_duihua"));
    EXPECT_FALSE(figure->isTouchEnabled());
    EXPECT_TRUE(runUntil([figure] { return figure->isTouchEnabled(); }, 60 * 4));
}

// Follows one ranking popup through its states: asked but empty, filled with four players, kept
// after a failure, refilled with two, and left for a player's details.
TEST_F(WorldBossPopupsTest, TheRankingAsksEachTimeAndShowsItsPlayersOnTheirPlates) {
    open();  // the ranking needs no record
    ASSERT_TRUE(tap("Button_paihang"));
    WorldBossTopListView* ranking = standing<WorldBossTopListView>();
    ASSERT_NE(ranking, nullptr);
    EXPECT_EQ(count<tw::Kro::KroGameServerWorldBossTopListCommand>(), 1);
    EXPECT_FALSE(isShown("Image_you", ranking)) << "not before the answer";
    noAnswer();
    // Four players with 2, 5, 1 and 0 fighters cover the cases in one answer: a line-up that fits,
    // one that is too long, and a fourth place on the common plate.
    sendRanking({2, 5, 1, 0});
    auto* list = find<eng::ui::ListView*>("ListView_13", ranking);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getItems().size(), 4u);
    const char* plates[] = {"Image_top_0", "Image_top_1", "Image_top_2", "Image_top_other"};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(list->getItem(static_cast<ssize_t>(i))->getName(), plates[i]);
    // Damage is 1000 * (10 - place), so the first row shows 10000 and the fourth, at place 3,
    // shows 7000.
    EXPECT_EQ(text(list->getItem(0), "Label_zhi"), "10000");
    EXPECT_EQ(text(list->getItem(0), "Label_cili"), "3");
    // The level sent is 40; as in the other popups, it is shown one higher.
    EXPECT_EQ(text(list->getItem(0), "Label_lv_icon"), "Lv.41");
    EXPECT_TRUE(holdsIcon(find("Image_p1", list->getItem(0))));
    EXPECT_FALSE(holdsIcon(find("Image_p0", list->getItem(1)))) << "five fighters do not fit";
    EXPECT_EQ(text(list->getItem(3), "BitmapLabel_top"), "4");
    EXPECT_EQ(text(list->getItem(3), "Label_zhi_2"), "7000");
    eng::Node* own = find("Image_you", ranking);
    EXPECT_TRUE(isShown("Image_you", ranking));
    // The own place is shown as sent, 8 for 8, unlike the rows, whose place 3 is shown as "4".
    EXPECT_EQ(text(own, "BitmapLabel_top"), "8");
    EXPECT_EQ(text(own, "BitmapLabel_72"), "777");
    EXPECT_EQ(text(own, "Label_shetuan"), "Night Watch");
    EXPECT_EQ(text(ranking, "Label_date"), "12-27");

    // A failed answer keeps the rows; a new one replaces them.
    sendRanking({}, -1);
    EXPECT_EQ(list->getItems().size(), 4u);
    sendRanking({1, 1});
    // Two rows and not six: a granted answer clears the old rows before it adds its own.
    ASSERT_EQ(list->getItems().size(), 2u);
    EXPECT_EQ(ranking->playerCount(), 2u);

    ASSERT_TRUE(tapNode(list->getItem(1)));
    engine->step(2);
    EXPECT_NE(popup<ArenaPlayerInfoView>(), nullptr);
}

// The history has no popup class of its own: the button opens the guild's damage ranking, and the
// command sent shows that it was asked for the world boss.
TEST_F(WorldBossPopupsTest, TheHistoryIsTheGuildRankingOfTheWorldBoss) {
    open();
    ASSERT_TRUE(tap("Button_lishi"));
    engine->step(2);
    EXPECT_NE(popup<GuildChapterHurtTopListView>(), nullptr);
    EXPECT_EQ(count<tw::Kro::KroGameServerWorldBossSingleTopListCommand>(), 1);
}

// The result popup reads what earlier answers left behind, so the tests send the boss, the state
// and the battle's end first and only then call showResult.
class WorldBossResultTest : public WorldBossScreenTest {
  protected:
    // Puts hero 0 in the first place of the world boss line-up, so the next challenge has a
    // fighter to start with. This has to follow the base SetUp, which prepares the fixture.
    void SetUp() override {
        WorldBossScreenTest::SetUp();
        player->m_lineUps[WorldBossRules::kFightMode][0] = heroId(0);
    }
    // The popup shows rewardA in BitmapLabel_6 and rewardB in BitmapLabel_7, and the single reward
    // gives one row in its list. The flag chooses between two pictures: 1 shows Image_52, 0 shows
    // Image_84.
    void sendEnd(uint8_t flag) {
        tw::Kro::KroPVEEndStoryEvent e;
        e.detail = new tw::Kro::KroPveEndStoryDetail();
        e.detail->rewardA = 100;
        e.detail->rewardB = 50;
        e.detail->extra = flag;
        e.detail->rewards = {{5, 0, 1000}};
        answer(e);
    }
    // If the popup cannot be created nothing is shown, and standing comes back with null after its
    // wait, so the caller's ASSERT_NE catches both failures.
    WorldBossWinPopBox* showResult() {
        WorldBossWinPopBox* box = WorldBossWinPopBox::create();
        if (box) app->showPopBox(box, true);
        return standing<WorldBossWinPopBox>();
    }
    // The answer to a request to clear the cool-down carries nothing but its result: 0 grants it,
    // -1 refuses it.
    void sendCleared(int result) {
        tw::Kro::KroNetworkServiceEvent e;
        e.type = tw::Kro::KroNetworkServiceEvent::EventTypeWorldBossCleanCd;
        answer(e, result);
    }
};

// The path with a cool-down running. The rank 7 comes from the state record, the rewards from the
// battle's end, and level 10 is low enough for the team line to show.
TEST_F(WorldBossResultTest, TheFiguresRewardsRankAndCoolDown) {
    sendBoss();
    player->m_level = 10;
    sendState(1, 600000, 65000, 7, "");
    sendEnd(1);
    WorldBossWinPopBox* box = showResult();
    ASSERT_NE(box, nullptr);
    eng::Node* root = box->getRoot();
    EXPECT_TRUE(isShown("Image_52", root));
    EXPECT_EQ(text(root, "BitmapLabel_59"), "7");
    EXPECT_TRUE(isShown("Image_zhandui", root)) << "a level below the table's last";
    EXPECT_FALSE(isShown("Image_84", root));
    // The number needs some frames to reach its final value, so the test waits for it; the check
    // after the wait reports the text that was reached if time ran out. The other number is read
    // once this one is done.
    runUntil([&] { return text(root, "BitmapLabel_7") == "50"; }, 120);
    EXPECT_EQ(text(root, "BitmapLabel_7"), "50");
    EXPECT_EQ(text(root, "BitmapLabel_6"), "100");
    auto* rewards = find<eng::ui::ListView*>("ListView_jiangli", root);
    ASSERT_NE(rewards, nullptr);
    EXPECT_EQ(rewards->getItems().size(), 1u);
    // The frame's tick keeps the cool-down shown while it runs.
    EXPECT_TRUE(isShown("Image_daojishi", root));
    EXPECT_EQ(text(root, "BitmapLabel_cost_cd"), "30");
    // 65000 milliseconds are one minute and five seconds. The seconds are cut off before comparing
    // because the time keeps running down during the test.
    EXPECT_EQ(text(root, "Label_cd_time").substr(0, 6), "00:01:");

    // Again with a cool-down clears it first; only a granted clearing starts the battle.
    ASSERT_TRUE(tap("Button_again"));
    // Three steps prove the order: the tap sends only the clearing, a refusal starts nothing, and
    // the granted clearing starts exactly one battle.
    auto* clean = last<tw::Kro::KroGameServerWorldBossCleanCdCommand>();
    ASSERT_NE(clean, nullptr);
    EXPECT_EQ(clean->value, 3001u);
    EXPECT_EQ(count<tw::Kro::KroGameServerPVEBeginStoryCommand>(), 0);
    noAnswer();
    sendCleared(-1);
    EXPECT_EQ(count<tw::Kro::KroGameServerPVEBeginStoryCommand>(), 0);
    sendCleared(0);
    EXPECT_EQ(count<tw::Kro::KroGameServerPVEBeginStoryCommand>(), 1);
}

// The opposite case on each point: flag 0, no cool-down and a level with nothing left to gain.
// Without a cool-down the same button must start the battle in one step and send no clearing.
TEST_F(WorldBossResultTest, NoCoolDownStartsAtOnceAndTheLastLevelShowsNoTeamLine) {
    // The level equals the number of rows in the table, the lowest value at which the team line is
    // hidden; one less would still show it.
    player->m_level = static_cast<uint32_t>(PlayerLevelData::getDatas().size());
    sendBoss();
    sendState(1, 600000, 0, 2, "");
    sendEnd(0);
    WorldBossWinPopBox* box = showResult();
    ASSERT_NE(box, nullptr);
    eng::Node* root = box->getRoot();
    EXPECT_FALSE(isShown("Image_52", root));
    EXPECT_TRUE(isShown("Image_84", root));
    EXPECT_FALSE(isShown("Image_zhandui", root));
    EXPECT_FALSE(isShown("BitmapLabel_6", root));
    EXPECT_FALSE(isShown("Image_daojishi", root));
    ASSERT_TRUE(tap("Button_again"));
    EXPECT_EQ(count<tw::Kro::KroGameServerPVEBeginStoryCommand>(), 1);
    EXPECT_EQ(count<tw::Kro::KroGameServerWorldBossCleanCdCommand>(), 0);
}

}  // namespace
}  // namespace tourtest
