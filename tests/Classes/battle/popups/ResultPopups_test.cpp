/*
 * Runs the victory, defeat and battle-data popups in the fixture's logged-in world and checks what
 * they show and which requests they send. A test picks the stage, fills the own team, feeds the
 * handler an end answer, opens a popup on the battle controller and then steps frames until the
 * popup is over. The popups take their input from the handler, the app's teams and the player, so
 * that state has to be set before the popup is created. Taps then lead to requests, and the
 * server's answer shows up as an entry in `fights` or a changed player record.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Classes/battle/controller/FightController.h"
#include "Classes/battle/popups/BattleLosePopbox.h"
#include "Classes/battle/popups/BattlePopups.h"
#include "Classes/battle/popups/BattleResultDataPopbox.h"
#include "Classes/battle/popups/BattleWinPopbox.h"
#include "Classes/data/CRoleData.h"
#include "Classes/data/ChapterData.h"
#include "Classes/data/TextTables.h"
#include "Classes/protocol/KroMessageCodes.h"
#include "Classes/protocol/KroPlayerInfo.h"
#include "Classes/protocol/KroStoryBattle.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/ImageView.h"
#include "platform/engine/ui/LoadingBar.h"
#include "platform/engine/ui/Text.h"
#include "tests/Classes/battle/popups/PopupsFixture.h"
#include "tests/Classes/ui/base/FakeGuide.h"

namespace popuptest {
namespace {

// Owns the controller that the popups are given by reference or raw pointer. It is a member rather
// than a local of each test, so the battle stays alive through all the frames a test runs.
class ResultPopupsTest : public PopupsTest {
  protected:
    void TearDown() override {
        // The controller is destroyed first, while everything the base fixture set up still
        // exists; the base class takes its world down afterwards.
        battle.reset();
        PopupsTest::TearDown();
    }
    // A finished local battle of the current stage, and its result record as the server's end
    // answer leaves it with the handler.
    void finishBattle(int stars, uint16_t playerExp, uint16_t gold, uint16_t heroExp) {
        // This controller gets no network through its ports. The result reaches the popups only by
        // way of the answer handed to the handler below.
        battle.reset(new FightController(setup, BattlePorts{}));
        battle->init(FightModeNormal);
        tw::Kro::KroPVEEndStoryEvent answer;
        answer.result = 0;
        answer.rawResult = 0;
        answer.detail = new tw::Kro::KroPveEndStoryDetail();
        answer.detail->stars = static_cast<uint8_t>(stars);
        answer.detail->rewardA = playerExp;
        answer.detail->rewardB = gold;
        answer.detail->heroExp = heroExp;
        handler->HandleServiceEvent(answer);
        // A failed ASSERT in a helper leaves only the helper, not the test that called it. A test
        // then goes on without a record and fails at its later checks.
        ASSERT_TRUE(handler->getStoryEndDetail());
    }
    // Kind 0 is the campaign and kind 1 the elite stages. The popups read these handler fields for
    // their buttons and conditions, so this call comes before the popup is created.
    void playStage(int kind, int sectionId) {
        handler->setCurrentInstanceKind(kind);
        handler->setCurrentSection(ChapterData::getSection(sectionId));
        handler->m_battleKind = PveCampaign;
    }
    // The side-0 fighter of the battle the popups read: the hero at that level and experience.
    CCharacterData* ownHero(int heroId, unsigned level, unsigned exp) {
        // The local reference ends with this function, and the pointer handed back stays valid
        // because the own team holds the hero. Clearing the team after this call would leave the
        // caller with a dangling pointer.
        tw::Ref<CCharacterData> h = CCharacterData::createRoleById(heroId);
        h->m_level = level;
        h->m_experience = exp;
        app->getOwnTeam().push_back(h);
        return h.Get();
    }
    // Hands the same box back so that a test can open it and cast it to its concrete type in one
    // expression.
    PopBox* show(PopBox* box) {
        app->showPopBox(box, false);
        return box;
    }
    // Counts only direct children of the panel named "star". Without the panel the count is 0, so
    // it can be called in any frame.
    int starArmatures() {
        int n = 0;
        if (eng::Node* panel = find("Panel_12"))
            for (eng::Node* c : panel->getChildren()) n += c->getName() == "star";
        return n;
    }

    FightSetup setup;
    std::unique_ptr<FightController> battle;
};

// Two heroes gain 20 each. The first starts at 0 and stays on level 5; the second starts 10 short
// of the level and ends 10 past it. With a need of 200, for example, the bars end at 20 * 100 /
// 200 = 10 and 10 * 100 / 200 = 5 percent.
TEST_F(ResultPopupsTest, VictoryDropsAStarEveryStepThenCountsAndFillsEachHerosBar) {
    ASSERT_TRUE(logIn());
    playStage(0, 1);
    // Emptied so that the two heroes added next are the whole team and become cards 0 and 1 in
    // that order.
    app->getOwnTeam().clear();
    CCharacterData* plain = ownHero(1, 5, 0);
    const CRoleLevelData* row = CRoleData::getRoleLevelData(static_cast<unsigned>(plain->m_role), 5);
    ASSERT_NE(row, nullptr);
    const unsigned need = row->m_exp;
    // The need has to be well above the gain of 20, or the first hero would rise too and the
    // second could pass more than one level.
    ASSERT_GT(need, 40u);
    CCharacterData* rising = ownHero(3, 5, need - 10);
    finishBattle(3, 100, 50, 20);
    auto* win = dynamic_cast<BattleWinPopbox*>(show(BattlePopups::installed().victory(*battle)));
    ASSERT_NE(win, nullptr);
    // Nothing before the first 0.35 s after the enter transition (a frame), then one star a step.
    std::vector<int> starFrames;
    int frame = 0;
    int baikuangFrame = -1;
    // Notes the frame in which each star is first counted and stops at the frame that shows the
    // counts panel. The limit of 200 frames ends the loop if the panel never appears. At 60 frames
    // a second, 0.35 s is 21 frames, so three stars and the end take about 84 frames.
    while (frame < 200 && baikuangFrame < 0) {
        runFrames(1);
        ++frame;
        if (starArmatures() > static_cast<int>(starFrames.size())) starFrames.push_back(frame);
        if (isShown("Image_baikuang")) baikuangFrame = frame;
    }
    ASSERT_EQ(starFrames.size(), 3u);
    // One step of 21 frames plus the frame of the enter transition gives 22; the upper bound
    // leaves two frames for rounding.
    EXPECT_GE(starFrames[0], 22);
    EXPECT_LE(starFrames[0], 24);
    EXPECT_NEAR(starFrames[1] - starFrames[0], 21, 1);
    EXPECT_NEAR(starFrames[2] - starFrames[1], 21, 1);
    EXPECT_NEAR(baikuangFrame - starFrames[2], 21, 1) << "the counts one step after the last star";
    EXPECT_NE(find("Panel_12")->getChildByTag(BattleWinPopbox::kBurstTag), nullptr) << "the three-star burst";
    // The counts run for a second.
    runFrames(30);
    // Half a second into the one-second count the label must still be on its way; after 65 frames
    // it has to stand at the full reward.
    EXPECT_NE(textOf("BitmapLabel_6"), "100");
    runFrames(35);
    EXPECT_EQ(textOf("BitmapLabel_6"), "100");
    EXPECT_EQ(textOf("BitmapLabel_7"), "50");
    // Both heroes' cards stand; one bar moved to its share, the other went past the level once.
    ASSERT_TRUE(runUntil([&] { return win->isOver(); }, 300));
    EXPECT_EQ(win->heroesShown(), 2);
    runFrames(70);
    auto* first = find<eng::ui::LoadingBar*>("char_item_0/ProgressBar_5");
    auto* second = find<eng::ui::LoadingBar*>("char_item_1/ProgressBar_5");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The share is an integer division, so it is cut off before it becomes a float: with a need of
    // 300 the bar stands at 6, not 6.67.
    EXPECT_FLOAT_EQ(first->getPercent(), static_cast<float>(20 * 100 / need));
    // The 10 points left over are measured against the need of level 5, the level the hero started
    // from, not that of level 6.
    EXPECT_FLOAT_EQ(second->getPercent(), static_cast<float>(10 * 100 / need));
    // The level is raised on the team's own hero object, not just in the text of the card.
    EXPECT_EQ(rising->m_level, 6u);
    EXPECT_EQ(plain->m_level, 5u);
    EXPECT_TRUE(isShown("char_item_1/Image_sj"));
    EXPECT_FALSE(isShown("char_item_0/Image_sj"));
    EXPECT_EQ(textOf("char_item_0/AtlasLabel_5"), "20");
    // Level 11 on a campaign stage: again (or next) beside back; the lone back button stays hidden.
    EXPECT_TRUE(isShown("Image_again"));
    EXPECT_FALSE(isShown("Button_back_1"));
    EXPECT_TRUE(isShown("Image_condition"));
    EXPECT_EQ(textOf("Label_tiaojian1"), ChapterData::getPassDesc(ChapterData::getSection(1)->m_passIds[0]));
    // Again: the server's begin answer opens the next battle.
    win->showNextBtn(false);
    ASSERT_TRUE(tap("Button_again"));
    EXPECT_EQ(sent(tw::Kro::PVE_BEGIN_STORY_REQ), 1);
    ASSERT_TRUE(runUntil([this] { return !fights.empty(); }, 600));
}

// Follows one guide hand-over: the popup itself completes step 85 when its buttons are up, then
// answers step 86 by pointing at the back button, and a tap on that button completes step 86.
TEST_F(ResultPopupsTest, TheGuidesBackStepPointsAtTheBackButtonOnceTheButtonsAreUp) {
    ASSERT_TRUE(logIn());
    playStage(0, 1);
    kro_ui_test::FakeGuide guide;
    guide.currentGuide = 2;
    guide.currentStep = 85;
    finishBattle(2, 10, 5, 0);
    auto* win = dynamic_cast<BattleWinPopbox*>(show(BattlePopups::installed().victory(*battle)));
    ASSERT_NE(win, nullptr);
    ASSERT_TRUE(guide.hasListener(win));
    // Before the buttons: nothing to point at; the engine asks again.
    guide.offerStep(86);
    EXPECT_TRUE(guide.shown.empty());
    ASSERT_TRUE(runUntil([&] { return win->isOver(); }, 600));
    EXPECT_NE(std::find(guide.calls.begin(), guide.calls.end(), "doStep 85 1"), guide.calls.end())
        << "the buttons are up";
    guide.offerStep(11);
    EXPECT_TRUE(guide.shown.empty()) << "a step of another screen";
    guide.offerStep(86);
    ASSERT_EQ(guide.shown.size(), 1u);
    EXPECT_EQ(guide.shown[0].type, 86);
    // The layout decides which back button is up: the one beside again, or the lone one. The same
    // choice is made for the tap below, so the test holds for both layouts.
    eng::Node* back = find(isShown("Image_again") ? "Image_again/Button_back_0" : "Button_back_1");
    EXPECT_EQ(guide.shown[0].node, back);
    ASSERT_TRUE(tap(isShown("Image_again") ? "Image_again/Button_back_0" : "Button_back_1"));
    EXPECT_NE(std::find(guide.calls.begin(), guide.calls.end(), "doStep 86 1"), guide.calls.end());
}

TEST_F(ResultPopupsTest, WithoutAResultRecordTheVictoryShowsNothingGainedAndStillEnds) {
    ASSERT_TRUE(logIn());
    playStage(0, 1);
    app->getOwnTeam().clear();
    battle.reset(new FightController(setup, BattlePorts{}));
    battle->init(FightModeNormal);
    // `finishBattle` is not used here because it would put a record into the handler. This check
    // makes sure none is left there from the login.
    ASSERT_FALSE(handler->getStoryEndDetail());
    // Set before the popup is created, since the level decides whether again is offered beside
    // back.
    player->m_level = 3;
    auto* win = dynamic_cast<BattleWinPopbox*>(show(BattlePopups::installed().victory(*battle)));
    ASSERT_NE(win, nullptr);
    ASSERT_TRUE(runUntil([&] { return win->isOver(); }, 200));
    EXPECT_EQ(starArmatures(), 0);
    runFrames(70);
    EXPECT_EQ(textOf("BitmapLabel_6"), "0");
    // Level 3: only the lone back button, which leaves the battle.
    EXPECT_FALSE(isShown("Image_again"));
    ASSERT_TRUE(runUntil([this] { return isShown("Button_back_1"); }, 30));
    // The button is visible before it is tapped; these frames give it time to come to rest.
    runFrames(20);
    ASSERT_TRUE(tap("Button_back_1"));
}

TEST_F(ResultPopupsTest, TheVictoryReadsTheStarConditionsWithoutSendingTheEndReportAgain) {
    // Counts the end reports the battle hands to the server.
    struct CountingNetwork : IBattleNetwork {
        int reports = 0;
        void reqPveEnd(const PveEndReport&) override { ++reports; }
    } network;
    ASSERT_TRUE(logIn());
    playStage(0, 1);
    // The condition panel checked at the end means something only if the stage has conditions to
    // list.
    ASSERT_FALSE(ChapterData::getSection(1)->m_passIds.empty());
    app->getOwnTeam().clear();
    BattlePorts ports;
    ports.network = &network;
    battle.reset(new FightController(setup, ports));
    battle->init(FightModeNormal);
    battle->onReqPveEnd();
    // The baseline: the battle has sent its one report and keeps it, so the popup can read the
    // conditions from there. A count of 2 at the end would mean that the popup had asked for the
    // report again.
    ASSERT_EQ(network.reports, 1);
    ASSERT_TRUE(battle->hasEndReport());
    auto* win = dynamic_cast<BattleWinPopbox*>(show(BattlePopups::installed().victory(*battle)));
    ASSERT_NE(win, nullptr);
    ASSERT_TRUE(runUntil([&] { return win->isOver(); }, 300));
    runFrames(30);
    EXPECT_TRUE(isShown("Image_condition"));
    EXPECT_EQ(network.reports, 1);
}

// Walks one elite stage through three states: lost without tries, lost with tries, and won without
// tries. Only the loss hides again; after the win the button stays and leads to a question instead
// of a battle.
TEST_F(ResultPopupsTest, AnEliteStageWithoutTriesOffersNoAgainAfterALossAndAsksToBuyAfterAWin) {
    ASSERT_TRUE(logIn());
    playStage(1, 1001);
    const CChapterSection* stage = ChapterData::getSection(1001);
    tw::Kro::KroPlayerInfo* info = handler->getKroPlayerInfo();
    // Both tables are indexed by kind, chapter and position in the chapter. The last two come from
    // the stage's row, not from its id.
    info->sectionTries[1][stage->m_chapterId][stage->m_index] = 0;
    info->sectionCounts[1][stage->m_chapterId][stage->m_index] = 20;
    app->getOwnTeam().clear();
    finishBattle(0, 0, 0, 0);
    auto* lose = dynamic_cast<BattleLosePopbox*>(show(BattlePopups::installed().defeat(*battle)));
    ASSERT_NE(lose, nullptr);
    runFrames(30);
    EXPECT_FALSE(lose->isAgainOffered());
    EXPECT_TRUE(isShown("sure_1"));
    EXPECT_FALSE(isShown("Image_again"));
    lose->close(true);
    // The old popup has to be gone before the next one opens, because the checks find widgets by
    // name and both popups use the same names.
    runFrames(2);
    // The same stage with tries left: again beside back.
    info->sectionTries[1][stage->m_chapterId][stage->m_index] = 2;
    auto* second = dynamic_cast<BattleLosePopbox*>(show(BattlePopups::installed().defeat(*battle)));
    ASSERT_NE(second, nullptr);
    runFrames(30);
    EXPECT_TRUE(second->isAgainOffered());
    EXPECT_TRUE(isShown("Image_again"));
    EXPECT_FALSE(isShown("sure_1"));
    second->close(true);
    runFrames(2);
    // A win on it without tries: again asks to buy them and starts no battle; the server refills.
    info->sectionTries[1][stage->m_chapterId][stage->m_index] = 0;
    // Uses the same controller and the same zero-star record as the two defeats, so no star drops
    // before the end.
    auto* win = dynamic_cast<BattleWinPopbox*>(show(BattlePopups::installed().victory(*battle)));
    ASSERT_NE(win, nullptr);
    win->showNextBtn(false);
    ASSERT_TRUE(runUntil([&] { return win->isOver(); }, 300));
    runFrames(30);
    ASSERT_TRUE(tap("Button_again"));
    runFrames(20);
    char query[256];
    // The number expected in the question is the 20 set in `sectionCounts` above.
    std::snprintf(query, sizeof query, g_strMessages[38], 20u);
    EXPECT_EQ(textOf("Label_msg"), query);
    EXPECT_EQ(sent(tw::Kro::PVE_BEGIN_STORY_REQ), 0);
    ASSERT_TRUE(tap("Button_ok"));
    EXPECT_EQ(sent(tw::Kro::BUY_BATTLE_COUNT_REQ), 1);
    ASSERT_TRUE(
        runUntil([&] { return info->sectionTries[1][stage->m_chapterId][stage->m_index] != 0; }, 600));
    // Buying tries only refills them; the player has to tap again to start the battle.
    EXPECT_EQ(sent(tw::Kro::PVE_BEGIN_STORY_REQ), 0);
}

// `showNextBtn(true)` only asks for next. With 0 stars on the progress stage, again becomes next
// and plays stage 4; with 2 stars it stays again and replays stage 1.
TEST_F(ResultPopupsTest, NextLeadsToTheProgressStageUnlessItIsPassedAlready) {
    ASSERT_TRUE(logIn());
    tw::Kro::KroPlayerInfo* info = handler->getKroPlayerInfo();
    app->getOwnTeam().clear();
    struct Case {
        const char* what;
        int starsOfProgressStage;
        bool next;
    };
    for (const Case& c : {Case{"the progress stage is new", 0, true}, Case{"it was passed", 2, false}}) {
        // Set anew for each case, because next in the first one moves the handler's current
        // section on to stage 4.
        playStage(0, 1);
        info->progressChapter[0] = 0;
        info->progressSection[0] = 3;  // the fourth stage of the first chapter
        info->sectionStars[0][0][3] = static_cast<uint8_t>(c.starsOfProgressStage);
        // Cleared so that the count of begin requests belongs to this case alone.
        requests.clear();
        finishBattle(1, 10, 10, 0);
        auto* win = dynamic_cast<BattleWinPopbox*>(show(BattleWinPopbox::create(true, battle.get())));
        ASSERT_NE(win, nullptr);
        win->showNextBtn(true);
        ASSERT_TRUE(runUntil([&] { return win->isOver(); }, 300)) << c.what;
        runFrames(30);
        EXPECT_EQ(win->isNext(), c.next) << c.what;
        EXPECT_EQ(
            find<eng::ui::Button*>("Button_again")->getNormalFile() == BattleWinPopbox::kNextButtonImage,
            c.next)
            << c.what;
        ASSERT_TRUE(tap("Button_again")) << c.what;
        EXPECT_EQ(sent(tw::Kro::PVE_BEGIN_STORY_REQ), 1) << c.what;
        // Next plays the progress stage; again the same stage.
        EXPECT_EQ(handler->getCurrentSection(), ChapterData::getSection(c.next ? 4 : 1)) << c.what;
        ASSERT_TRUE(runUntil([this] { return !fights.empty(); }, 600)) << c.what;
        // Leaves the battle and lets the scene change finish. With `fights` emptied as well, the
        // next case waits for its own battle instead of finding this one.
        app->gobackScene();
        runFrames(40);
        fights.clear();
    }
}

TEST_F(ResultPopupsTest, ALostCampaignBattleOffersAgainAndItsDataAndTheServerStartsItAgain) {
    ASSERT_TRUE(logIn());
    playStage(0, 1);
    app->getOwnTeam().clear();
    finishBattle(0, 0, 0, 0);
    kro_ui_test::FakeGuide guide;
    // Starts false so that the change to true and the return to false can both be seen.
    guide.suspend = false;
    auto* lose = dynamic_cast<BattleLosePopbox*>(show(BattlePopups::installed().defeat(*battle)));
    ASSERT_NE(lose, nullptr);
    runFrames(30);
    EXPECT_TRUE(lose->isAgainOffered());
    // The battle data over it suspends a running guide while it stands.
    ASSERT_TRUE(tap("Button_data"));
    ASSERT_TRUE(runUntil([this] { return find("datawindow") != nullptr; }, 30));
    runFrames(20);
    EXPECT_TRUE(guide.suspend);
    ASSERT_TRUE(tap("datawindow/back"));
    runFrames(30);
    EXPECT_EQ(find("datawindow"), nullptr);
    EXPECT_FALSE(guide.suspend) << "the flag as it was";
    ASSERT_TRUE(tap("Image_again/Button_again"));
    EXPECT_EQ(sent(tw::Kro::PVE_BEGIN_STORY_REQ), 1);
    ASSERT_TRUE(runUntil([this] { return !fights.empty(); }, 600));
}

// The popup is created without a controller and gets its mode and picture after it is shown.
TEST_F(ResultPopupsTest, ALiveArenaDrawShowsTheDrawPictureAndTheRatingChangeAndOnlyBack) {
    ASSERT_TRUE(logIn());
    // The live arena's popup has no battle to play again; without its records the change is 0.
    BattleLosePopbox* lose = BattleLosePopbox::create();
    ASSERT_NE(lose, nullptr);
    show(lose);
    lose->setFightMode(BattleLosePopbox::kLiveArena);
    lose->setDrawImage();
    runFrames(30);
    EXPECT_FALSE(lose->isAgainOffered());
    EXPECT_TRUE(isShown("Panel_pingju"));
    EXPECT_EQ(textOf("Panel_pingju/BitmapLabel_6"), "0");
    EXPECT_EQ(find<eng::ui::ImageView*>("loseicon")->getTextureFile(), BattleLosePopbox::kDrawImage);
    EXPECT_TRUE(isShown("sure_1"));
    ASSERT_TRUE(tap("sure_1"));
}

// The largest damage on either side is the full bar: 2000000000 gives 100 percent, 500000000 * 100
// / 2000000000 gives 25, and the enemy's 0 gives 0.
TEST_F(ResultPopupsTest, StatisticsScaleBothSidesDamageAgainstTheLargestEvenPast32Bits) {
    ASSERT_TRUE(logIn());
    CCharacterData::Team own{CCharacterData::createRoleById(1), CCharacterData::createRoleById(3)};
    CCharacterData::Team enemies{CCharacterData::createRoleById(4)};
    own[0]->m_totalDamage = 2000000000;  // a world-boss total: times 100 leaves 32 bits
    own[1]->m_totalDamage = 500000000;
    enemies[0]->m_totalDamage = 0;
    // The popup takes no arguments and reads both teams from the app, so they are put in place
    // before it is created.
    app->getOwnTeam() = own;
    app->getEnemyTeam() = enemies;
    auto* stats = BattleResultDataPopbox::create();
    ASSERT_NE(stats, nullptr);
    show(stats);
    EXPECT_EQ(stats->getScale(), 2000000000);
    // The numbers count up and the bars fill over time; the exact values are compared only after
    // that has run out.
    runFrames(70);
    EXPECT_EQ(textOf("Panel_10_0/num"), "2000000000");
    EXPECT_EQ(textOf("Panel_10_1/num"), "500000000");
    EXPECT_EQ(textOf("Panel_12_0/num"), "0");
    EXPECT_FLOAT_EQ(find<eng::ui::LoadingBar*>("Panel_10_0/xuetiao")->getPercent(), 100.0f);
    EXPECT_FLOAT_EQ(find<eng::ui::LoadingBar*>("Panel_10_1/xuetiao")->getPercent(), 25.0f);
    EXPECT_FLOAT_EQ(find<eng::ui::LoadingBar*>("Panel_12_0/xuetiao")->getPercent(), 0.0f);
    EXPECT_FALSE(isShown("Panel_10")) << "the row template";
}

}  // namespace
}  // namespace popuptest
