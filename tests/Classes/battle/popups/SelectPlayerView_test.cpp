/*
 * Runs the hero selection that comes before a battle, opened through the screen factory in the
 * fixture's world. Saved rows from the player fill the seats when the view opens, taps on cards
 * and seats change the line-up, and go writes it back to the player and sends the request of the
 * current mode. For modes with a battle, the server's answer then adds an entry to `fights`. Saved
 * rows, owned heroes, bought seats and the handler's state therefore have to be in place before
 * the view opens.
 */
#include "Classes/battle/popups/SelectPlayerView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/battle/controller/FightController.h"
#include "Classes/battle/popups/UnlockSeatPopBox.h"
#include "Classes/data/ChapterData.h"
#include "Classes/protocol/KroMessageCodes.h"
#include "Classes/protocol/KroPlayerInfo.h"
#include "Classes/protocol/KroTour.h"
#include "Classes/protocol/KroWorldBossReplies.h"
#include "Classes/shell/GameAppScreens.h"
#include "platform/engine/armature/Armature.h"
#include "platform/engine/armature/Bone.h"
#include "platform/engine/resources/SpriteFrame.h"
#include "platform/engine/scene/Sprite.h"
#include "platform/engine/ui/Widget.h"
#include "tests/Classes/battle/popups/PopupsFixture.h"
#include "tests/Classes/ui/base/FakeGuide.h"

namespace popuptest {
namespace {

// The sample world with `extra` more owned heroes (ids 4 on) and the seats of `seatMask` bought.
std::string worldWith(int extra, unsigned seatMask) {
    // Edits the sample world as text. Both keys must occur in it with this exact spelling and
    // spacing, because the positions are computed straight from what `find` returns.
    std::string text = sampleWorldText();
    std::string heroes;
    for (int i = 0; i < extra; ++i)
        heroes += "{\"id\": " + std::to_string(4 + i) +
                  ", \"level\": 5, \"grade\": 1, \"star\": 3, \"exp\": 0, \"expMax\": 500, \"skills\": [1, "
                  "0, 0, 0]}, ";
    const std::string heroKey = "\"heroes\": [";
    // Each new entry ends with a comma, so they go in front of the heroes already listed, and at
    // least one must follow them. With `extra` 1 this adds hero 4; with 14 it adds heroes 4 to 17.
    text.insert(text.find(heroKey) + heroKey.size(), heroes);
    const std::string maskKey = "\"seatMask\": ";
    const size_t at = text.find(maskKey) + maskKey.size();
    // Replaces the digits up to the next comma, so the mask must not be the last member of its
    // object. Bit 0 stands for seat 1: 0x3 opens seats 1 and 2, 0xF opens all four.
    text.replace(at, text.find(',', at) - at, std::to_string(seatMask));
    return text;
}

class SelectPlayerViewTest : public PopupsTest {
  protected:
    // The first campaign stage's selection, as the stage popup opens it; its set-up has run.
    SelectPlayerView* open(int mode = SelectPlayerView::ModeCampaign) {
        // The kind and the section are set for every mode, before the factory creates the view.
        handler->setCurrentInstanceKind(0);
        handler->setCurrentSection(ChapterData::getSection(1));
        auto* view =
            dynamic_cast<SelectPlayerView*>(GameAppScreens::createPopup(GameApp::PopupSelectPlayer, mode));
        if (!view) return nullptr;
        app->showPopBox(view, false);
        // The set-up is spread over frames and reaches stage 4 after these four. The check is an
        // EXPECT because an ASSERT cannot be used in a function that returns a value.
        runFrames(4);
        EXPECT_EQ(view->getSetupStage(), 4);
        return view;
    }
    // The candidate offering this hero id, -1 when none.
    static int candidateOf(SelectPlayerView* view, uint32_t heroId) {
        for (int i = 0; i < view->lineUp()->candidateCount(); ++i)
            if (view->lineUp()->heroId(i) == heroId) return i;
        return -1;
    }
    // Lists hero ids by seat. An empty seat holds -1, for which the line-up gives id 0, so {3, 0,
    // 1, 0} means heroes in seats 1 and 3.
    std::vector<uint32_t> seatedIds(SelectPlayerView* view) {
        std::vector<uint32_t> ids;
        for (int s = 0; s < SeatLineUp::kSeats; ++s)
            ids.push_back(view->lineUp()->heroId(view->lineUp()->seat(s)));
        return ids;
    }
    ::testing::AssertionResult tapCard(SelectPlayerView* view, uint32_t heroId) {
        ::testing::AssertionResult r = tapNode(view->cell(candidateOf(view, heroId)));
        // The frame lets the view handle the tap before the caller reads the seats. It runs even
        // if the tap failed, which is why the result is kept and returned afterwards.
        runFrames(1);
        return r;
    }
};

TEST_F(SelectPlayerViewTest, TheGoGlowFadesInWithTheFirstFighterAndTheSmokeRisesBesideIt) {
    ASSERT_TRUE(logIn());
    SelectPlayerView* view = open();
    ASSERT_NE(view, nullptr);
    auto* smoke = dynamic_cast<eng::Armature*>(find("Image_yan/ui_selectplayer_fx2", view));
    ASSERT_NE(smoke, nullptr);
    EXPECT_EQ(smoke->getAnimation()->getCurrentMovementID(), "ui_image_yan");
    auto* glow = dynamic_cast<eng::Armature*>(find("Image_go_bg/ui_selectplayer_fx1", view));
    ASSERT_NE(glow, nullptr);
    EXPECT_FLOAT_EQ(glow->getScaleX(), 1.35f);
    EXPECT_FLOAT_EQ(glow->getScaleY(), 1.2f);
    // Empty the line, then seat one hero by its card: the glow fades in playing its movement.
    for (int s = 0; s < SeatLineUp::kSeats; ++s)
        if (view->lineUp()->seat(s) >= 0) view->onClickCharacterItem(view->lineUp()->seat(s), false, false);
    // With no fighter seated there is nobody to go with, so the glow must be hidden before the
    // card is tapped.
    runFrames(1);
    EXPECT_FALSE(glow->isVisible());
    view->onClickSelectSeat(0);
    ASSERT_TRUE(tapCard(view, view->lineUp()->heroId(0)));
    EXPECT_TRUE(glow->isVisible());
    EXPECT_EQ(glow->getAnimation()->getCurrentMovementID(), "ui_image_go_bg");
    // The glow is visible from the tap on but still fading in; full opacity is checked only once
    // the fade has had time to end.
    runFrames(70);
    EXPECT_EQ(glow->getOpacity(), 255);
}

TEST_F(SelectPlayerViewTest, ASeatedHeroAppearsInItsCardPicturesAndLeavesInThem) {
    ASSERT_TRUE(logIn(worldWith(1, 0x3)));  // hero 4, whose card sheet is in the package
    // Without a saved row the view opens with empty seats, so the card tapped below fills seat 1,
    // whose widget is `Image_char_1`.
    for (uint32_t& id : player->m_stageLineUps[0]) id = 0;
    SelectPlayerView* view = open();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(tapCard(view, 4));
    auto* appear = dynamic_cast<eng::Armature*>(find("Image_char_1/Image_touying/appear", view));
    ASSERT_NE(appear, nullptr);
    EXPECT_TRUE(appear->isVisible());
    EXPECT_EQ(appear->getAnimation()->getCurrentMovementID(), SelectPlayerView::kAppearMovement);
    // The bone's display shows whether the armature carries the hero's own picture: the frame name
    // must be that of hero 4.
    auto* picture = dynamic_cast<eng::Sprite*>(appear->getBone("ui_image_ch")->getDisplayRenderNode());
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(picture->getSpriteFrame(), nullptr);
    EXPECT_EQ(picture->getSpriteFrame()->getName(), "hero04-1.png");
    // Taken off again: the disappearing armature plays, in the same pictures.
    ASSERT_TRUE(tapCard(view, 4));
    auto* disappear = dynamic_cast<eng::Armature*>(find("Image_char_1/Image_touying/disappear", view));
    ASSERT_NE(disappear, nullptr);
    EXPECT_TRUE(disappear->isVisible());
    EXPECT_FALSE(appear->isVisible());
    EXPECT_EQ(disappear->getAnimation()->getCurrentMovementID(), SelectPlayerView::kDisappearMovement);
    auto* leaving = dynamic_cast<eng::Sprite*>(disappear->getBone("ui_image_ch")->getDisplayRenderNode());
    ASSERT_NE(leaving, nullptr);
    EXPECT_EQ(leaving->getSpriteFrame()->getName(), "hero04-1.png");
}

// The row is read by position: the second candidate's id stands at index 1 and goes to seat 2. It
// is not moved up to the empty first seat.
TEST_F(SelectPlayerViewTest, ADefaultRowSeatsItsHeroesInTheirSeats) {
    ASSERT_TRUE(logIn());
    SelectPlayerView* view = open();
    ASSERT_NE(view, nullptr);
    for (int s = 0; s < SeatLineUp::kSeats; ++s)
        if (view->lineUp()->seat(s) >= 0) view->onClickCharacterItem(view->lineUp()->seat(s), false, false);
    const uint32_t second = view->lineUp()->heroId(1);
    const uint32_t row[4] = {0, second, 0, 0};
    view->setDefaultSelectedCharacterIDS(row, 4);
    EXPECT_EQ(seatedIds(view), (std::vector<uint32_t>{0, second, 0, 0}));
}

// Goes through the line-ups {1, 0, 0, 3}, {0, 0, 0, 3} and back to {1, 0, 0, 3}. The middle one
// has only a substitute, so it must neither send a request nor be saved.
TEST_F(SelectPlayerViewTest, GoSavesTheLineUpAndTheServerAnswersWithTheBattleButNeverWithTheSubstituteAlone) {
    ASSERT_TRUE(logIn());
    for (uint32_t& id : player->m_stageLineUps[0]) id = 0;
    SelectPlayerView* view = open();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->lineUp()->candidateCount(), 2) << "heroes 1 and 3";
    EXPECT_FALSE(isShown("Label_noplay"));
    // The substitute seat first: refused with its toast.
    ASSERT_TRUE(tap("Image_char_4"));
    // The result of the wait is not needed: the check after it reports the toast that was really
    // shown.
    runUntil([this] { return lastToast() == SelectPlayerView::kNeedHeroText; }, 30);
    EXPECT_EQ(lastToast(), SelectPlayerView::kNeedHeroText);
    // The refused tap leaves the selection on seat 1, index 0, which is where the next card's hero
    // goes.
    EXPECT_EQ(view->lineUp()->selectedSeat(), 0);
    // Hero 1 into seat 1, hero 3 into the substitute seat, then hero 1 out again.
    ASSERT_TRUE(tapCard(view, 1));
    ASSERT_TRUE(tap("Image_char_4"));
    // The selection has to move to the substitute seat before the card is tapped, or hero 3 would
    // land in the next fighting seat.
    runFrames(1);
    ASSERT_TRUE(tapCard(view, 3));
    EXPECT_EQ(seatedIds(view), (std::vector<uint32_t>{1, 0, 0, 3}));
    runFrames(40);
    EXPECT_TRUE(isShown("Image_go"));
    ASSERT_TRUE(tapCard(view, 1));
    EXPECT_EQ(seatedIds(view), (std::vector<uint32_t>{0, 0, 0, 3}));
    EXPECT_FALSE(isShown("Image_go"));
    // The button is hidden now, so go is called directly. This shows that the refusal lies in the
    // go itself and not merely in the hidden button.
    view->onGo(true);
    runFrames(5);
    EXPECT_EQ(sent(tw::Kro::PVE_BEGIN_STORY_REQ), 0);
    EXPECT_EQ(player->m_lineUps[0][3], 0u) << "nothing saved";
    // Hero 1 again takes the first empty seat; three heroes go without a question.
    ASSERT_TRUE(tapCard(view, 1));
    EXPECT_EQ(seatedIds(view), (std::vector<uint32_t>{1, 0, 0, 3}));
    ASSERT_TRUE(runUntil([this] { return isShown("Image_go"); }, 60));
    // Switched on beforehand so that the check below can tell that going on a campaign stage turns
    // it off.
    FightController::setAutoFlag(true);
    ASSERT_TRUE(tap("Image_go"));
    EXPECT_EQ(sent(tw::Kro::PVE_BEGIN_STORY_REQ), 1);
    EXPECT_FALSE(FightController::isAuto()) << "a campaign battle starts without automatic play";
    // A campaign line-up is stored twice, in the row of its mode and in the row of the stage kind.
    // Seats keep their places in both, with 0 for an empty one.
    EXPECT_EQ((std::vector<uint32_t>(player->m_lineUps[0], player->m_lineUps[0] + 4)),
              (std::vector<uint32_t>{1, 0, 0, 3}));
    EXPECT_EQ((std::vector<uint32_t>(player->m_stageLineUps[0], player->m_stageLineUps[0] + 4)),
              (std::vector<uint32_t>{1, 0, 0, 3}));
    // The server's begin answer closes the selection and opens the battle.
    ASSERT_TRUE(runUntil([this] { return !fights.empty(); }, 600));
    EXPECT_EQ(fights, std::vector<FightSceneMode>{FightModeNormal});
    EXPECT_TRUE(handler->getStorySectionDetail());
    EXPECT_FALSE(app->getOwnTeam().empty());
}

// The request and its answer are not held up by the guard on scene changes; only the opening of
// the battle waits.
TEST_F(SelectPlayerViewTest, ABeginAnswerRightAfterASceneChangeOpensTheBattleOnceTheChangeHasSettled) {
    ASSERT_TRUE(logIn());
    SelectPlayerView* view = open();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(tapCard(view, 1));
    ASSERT_TRUE(tapCard(view, 3));
    ASSERT_TRUE(runUntil([this] { return isShown("Image_go"); }, 60));
    // A scene change has just been made (the map opened): the shell refuses another for a while.
    app->waitForOneSecond();
    ASSERT_TRUE(tap("Image_go"));
    ASSERT_EQ(sent(tw::Kro::PVE_BEGIN_STORY_REQ), 1);
    // The answer has arrived once the handler holds the section detail. At that moment the guard
    // is still up, so no battle may have opened.
    ASSERT_TRUE(runUntil([this] { return handler->getStorySectionDetail().Get() != nullptr; }, 20));
    EXPECT_TRUE(fights.empty());
    EXPECT_FALSE(GameApp::isGoNextScene());
    // The battle opens once, as soon as scene changes are allowed again.
    ASSERT_TRUE(runUntil([this] { return !fights.empty(); }, 60));
    EXPECT_FALSE(GameApp::isGoNextScene()) << "the battle's own change holds the guard";
    // Another 60 frames give a waiting answer the chance to open the battle a second time; the
    // list must still hold exactly one.
    runFrames(60);
    EXPECT_EQ(fights, std::vector<FightSceneMode>{FightModeNormal});
}

TEST_F(SelectPlayerViewTest, ASavedLineUpSkipsHeroesNoLongerOwnedAndLockedSeatsWhichTheServerSells) {
    // Seats 3 and 4 not bought yet.
    ASSERT_TRUE(logIn(worldWith(0, 0x3)));
    // Hero 2 is not owned in the sample world (its star is below its first star).
    const uint32_t saved[4] = {3, 2, 1, 1};
    // Traced by seat: hero 3 sits in seat 1, hero 2 is not owned and leaves seat 2 empty, and hero
    // 1 is dropped twice because seats 3 and 4 are locked. The line-up opens as {3, 0, 0, 0}.
    for (int s = 0; s < 4; ++s) player->m_stageLineUps[0][s] = saved[s];
    SelectPlayerView* view = open();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(seatedIds(view), (std::vector<uint32_t>{3, 0, 0, 0}));
    EXPECT_TRUE(isShown("Image_char_3/lock"));
    EXPECT_TRUE(isShown("Image_char_4/lock"));
    EXPECT_FALSE(isShown("Image_char_2/lock"));
    EXPECT_TRUE(isShown("Image_char_1/appear"));
    EXPECT_FALSE(isShown("Image_char_2/appear"));
    // A tap on a locked seat asks first; cancel sends nothing and the seat stays locked.
    ASSERT_TRUE(tap("Image_char_3"));
    ASSERT_TRUE(runUntil([this] { return isShown("Button_cancel"); }, 60));
    runFrames(20);
    ASSERT_TRUE(tap("Button_cancel"));
    runFrames(20);
    EXPECT_EQ(sent(tw::Kro::BUY_CHAR_PLACE_REQ), 0);
    // The line-up counts seats from 0 and the widgets from 1, so index 2 is `Image_char_3`.
    EXPECT_TRUE(view->lineUp()->isLocked(2));
    // Confirmed: the purchase goes out, the server sells the seat and it opens.
    ASSERT_TRUE(tap("Image_char_3"));
    ASSERT_TRUE(runUntil([this] { return isShown("Button_ok"); }, 60));
    runFrames(20);
    ASSERT_TRUE(tap("Button_ok"));
    EXPECT_EQ(sent(tw::Kro::BUY_CHAR_PLACE_REQ), 1);
    // The seat opens in the line-up only after the server's answer, so the test waits for that
    // rather than for the tap.
    ASSERT_TRUE(runUntil([&] { return !view->lineUp()->isLocked(2); }, 600));
    // The lock plays its unlock, then goes; the other lock stays.
    EXPECT_TRUE(isShown("Image_char_3/lock"));
    runFrames(35);
    EXPECT_FALSE(isShown("Image_char_3/lock"));
    EXPECT_TRUE(isShown("Image_char_4/lock"));
    EXPECT_TRUE(view->lineUp()->isLocked(3));
    // A hero tapped now may sit there.
    runFrames(30);
    ASSERT_TRUE(tap("Image_char_3"));
    runFrames(1);
    ASSERT_TRUE(tapCard(view, 1));
    // Hero 1 goes to the selected seat 3, although seat 2 is empty and comes before it.
    EXPECT_EQ(seatedIds(view), (std::vector<uint32_t>{3, 0, 1, 0}));
}

// A drag counts only by its distance across and must go beyond 5 points. The seats stand 143
// points apart, so 143 reaches the neighbouring seat and 286 reaches the one after that.
TEST_F(SelectPlayerViewTest, PagesOfTwelveAndASeatDragThatMustMoveMoreThanFivePointsAcross) {
    ASSERT_TRUE(logIn(worldWith(14, 0xF)));
    const uint32_t saved[4] = {1, 3, 0, 0};
    for (int s = 0; s < 4; ++s) player->m_stageLineUps[0][s] = saved[s];
    SelectPlayerView* view = open();
    ASSERT_NE(view, nullptr);
    const int heroes = view->lineUp()->candidateCount();
    // Any number of heroes from 13 to 24 makes two pages of twelve, so the cells run from 0 to 23
    // and the check does not depend on the exact number.
    ASSERT_GT(heroes, 12);
    ASSERT_LE(heroes, 24);
    EXPECT_EQ(view->getPageCount(), 2);
    // The second page is filled up with empty cards.
    EXPECT_NE(view->cell(23), nullptr);
    EXPECT_EQ(view->cell(24), nullptr);
    EXPECT_EQ(view->cell(heroes - 1)->getName(), "character_item");
    EXPECT_EQ(view->cell(heroes)->getName(), "") << "an empty card is no hero";
    // `Button_47` turns to the next page and `Button_48` turns back; each is hidden on the page
    // where it would lead nowhere.
    EXPECT_FALSE(isShown("Button_48"));
    ASSERT_TRUE(tap("Button_47"));
    EXPECT_EQ(view->getCurrentPage(), 1);
    EXPECT_TRUE(isShown("Button_48"));
    EXPECT_FALSE(isShown("Button_47"));
    // Straight up never drags (the touch leaves the seat: no tap either).
    ASSERT_TRUE(drag("Image_char_1", eng::Vec2(0, 150)));
    runFrames(1);
    EXPECT_EQ(seatedIds(view), (std::vector<uint32_t>{1, 3, 0, 0}));
    // Across onto seat 2: the two swap.
    ASSERT_TRUE(drag("Image_char_1", eng::Vec2(143, 0)));
    runFrames(1);
    EXPECT_EQ(seatedIds(view), (std::vector<uint32_t>{3, 1, 0, 0}));
    EXPECT_EQ(find("drag_copy"), nullptr) << "the dragged copy goes with the drop";
    EXPECT_TRUE(isShown("Image_char_1/appear"));
    EXPECT_TRUE(isShown("Image_char_2/appear"));
    // Five points are a tap, which takes the hero off its seat: it leaves with its own movement.
    ASSERT_TRUE(drag("Image_char_1", eng::Vec2(5, 0)));
    // Exactly 5 points is still a tap, and a tap on an occupied seat empties it.
    runFrames(1);
    EXPECT_EQ(seatedIds(view), (std::vector<uint32_t>{0, 1, 0, 0}));
    EXPECT_FALSE(isShown("Image_char_1/appear"));
    ASSERT_TRUE(isShown("Image_char_1/disappear"));
    EXPECT_EQ(find<eng::Armature*>("Image_char_1/disappear")->getAnimation()->getCurrentMovementID(),
              SelectPlayerView::kDisappearMovement);
    // The only fighting hero dropped on the substitute seat stays.
    ASSERT_TRUE(drag("Image_char_2", eng::Vec2(286, 0)));
    runFrames(1);
    EXPECT_EQ(seatedIds(view), (std::vector<uint32_t>{0, 1, 0, 0}));
    // Many heroes and a line-up that is not full: going asks first.
    ASSERT_TRUE(runUntil([this] { return isShown("Image_go"); }, 60));
    ASSERT_TRUE(tap("Image_go"));
    runFrames(2);
    // The question stands between go and the request, so nothing may have been sent while it is
    // open.
    EXPECT_EQ(sent(tw::Kro::PVE_BEGIN_STORY_REQ), 0);
    EXPECT_NE(find("Label_msg"), nullptr);
}

// The view claims steps 5 and 9 as its own even before it is ready, but points at nothing until
// then. Step 5 stands for the first hero not yet seated, so it moves from card 0 to card 1 after a
// tap, and step 9 stands for the go button.
TEST_F(SelectPlayerViewTest, TheGuidePointsAtTheNextHeroAndTheGoButtonOnlyOnceTheViewIsReady) {
    ASSERT_TRUE(logIn());
    kro_ui_test::FakeGuide guide;
    for (uint32_t& id : player->m_stageLineUps[0]) id = 0;
    handler->setCurrentInstanceKind(0);
    handler->setCurrentSection(ChapterData::getSection(1));
    auto* view = dynamic_cast<SelectPlayerView*>(GameAppScreens::createPopup(GameApp::PopupSelectPlayer, 0));
    ASSERT_NE(view, nullptr);
    // An extra reference keeps the object valid while the test still holds the raw pointer, even
    // if the popup closes.
    eng::RefPtr<SelectPlayerView> held(view);
    app->showPopBox(view, false);
    ASSERT_TRUE(guide.hasListener(view));
    // One frame fewer than `open` runs, which is why this test creates the view itself: the steps
    // must be offered while the set-up is still under way.
    runFrames(3);
    ASSERT_FALSE(view->isReady());
    EXPECT_TRUE(guide.offerStep(9));
    EXPECT_FALSE(guide.offerStep(6));
    EXPECT_TRUE(guide.shown.empty()) << "nothing pointed at before the view is ready";
    runFrames(15);
    ASSERT_TRUE(view->isReady());
    EXPECT_TRUE(guide.offerStep(5));
    ASSERT_EQ(guide.shown.size(), 1u);
    EXPECT_EQ(guide.shown.back().node, view->cell(0));
    ASSERT_TRUE(tapCard(view, view->lineUp()->heroId(0)));
    EXPECT_TRUE(guide.offerStep(5));
    EXPECT_EQ(guide.shown.back().node, view->cell(1)) << "the next hero not seated";
    EXPECT_TRUE(guide.offerStep(9));
    EXPECT_EQ(guide.shown.back().node, find("Image_go"));
    ASSERT_TRUE(runUntil([this] { return isShown("Image_go"); }, 60));
    // Emptied so that the comparison covers just the calls caused by the go: step 9 is completed
    // once and nothing else.
    guide.calls.clear();
    ASSERT_TRUE(tap("Image_go"));
    EXPECT_EQ(guide.calls, std::vector<std::string>{"doStep 9 1"});
}

TEST_F(SelectPlayerViewTest, ATourHeroWithoutHitPointsCannotGo) {
    ASSERT_TRUE(logIn());
    // The tour's state as its notice leaves it with the handler: hero 1 fell in an earlier battle.
    tw::Kro::KroGetTourInfoNotifyEvent notice;
    // The second value is the hero's current hit points, read back below through `getCurHp`: hero
    // 1 has 0 and hero 3 has 200.
    notice.result = 0;
    notice.info = new tw::Kro::KroTourInfo();
    notice.info->ownHeroes.push_back(new tw::Kro::KroTourCharacter(1, 0, 500));
    notice.info->ownHeroes.push_back(new tw::Kro::KroTourCharacter(3, 200, 500));
    handler->HandleServiceEvent(notice);
    // Rows in `m_lineUps` are indexed by the view's mode, so the tour has a line-up of its own
    // apart from the campaign's.
    for (uint32_t& id : player->m_lineUps[SelectPlayerView::ModeTour]) id = 0;
    SelectPlayerView* view = open(SelectPlayerView::ModeTour);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->candidate(candidateOf(view, 3))->getCurHp(), 200);
    ASSERT_TRUE(tapCard(view, 1));
    EXPECT_EQ(seatedIds(view), (std::vector<uint32_t>{0, 0, 0, 0}));
    runUntil([this] { return lastToast() == SelectPlayerView::kHeroDeadText; }, 30);
    EXPECT_EQ(lastToast(), SelectPlayerView::kHeroDeadText);
    ASSERT_TRUE(tapCard(view, 3));
    EXPECT_EQ(seatedIds(view), (std::vector<uint32_t>{3, 0, 0, 0}));
    // A saved tour line-up with the fallen hero does not seat it either.
    view->close(true);
    runFrames(2);
    // Hero 1 is saved for seat 1 and hero 3 for seat 2. The fallen hero leaves a gap and hero 3
    // keeps its seat, which gives {0, 3, 0, 0}.
    player->m_lineUps[SelectPlayerView::ModeTour][0] = 1;
    player->m_lineUps[SelectPlayerView::ModeTour][1] = 3;
    SelectPlayerView* again = open(SelectPlayerView::ModeTour);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(seatedIds(again), (std::vector<uint32_t>{0, 3, 0, 0}));
}

TEST_F(SelectPlayerViewTest, EachBattleKindGoesWithItsOwnRequestAndTheServersAnswerOpensItsBattle) {
    ASSERT_TRUE(logIn());
    handler->setWorldBossInfo(tw::Ref<tw::Kro::KroWorldBossInfo>(new tw::Kro::KroWorldBossInfo()));
    int searches = 0;
    // The dispatcher is shared by the whole process and the callback refers to the local counter.
    // The listener therefore has to be removed, by the same target, before this function ends.
    SystemUpdateDispatcher::getInstance()->addListener(
        this, kUpdatePvpSearchOpen, [&searches](void*, UpdateListenerEvent&) { ++searches; });
    struct Case {
        int mode;
        std::vector<uint16_t> sent;  // in order, from the go on
        bool battle;                 // the answer opens the battle
    };
    using namespace tw::Kro;
    // Story and battle requests differ by mode. The live arena sends none and raises the search
    // update instead, and the save-only mode does nothing beyond storing the row.
    const Case cases[] = {
        {SelectPlayerView::ModeTour, {PVE_BEGIN_BATTLE_REQ}, true},
        {SelectPlayerView::ModeArenaChallenge, {PVE_BEGIN_BATTLE_REQ}, true},
        {SelectPlayerView::ModeFriend, {PVE_BEGIN_BATTLE_REQ}, true},
        {SelectPlayerView::ModeWorldBoss, {PVE_BEGIN_STORY_REQ}, true},
        {SelectPlayerView::ModeGuildChapter, {PVE_BEGIN_STORY_REQ}, true},
        // The defence line-up of an empty defence also refreshes the arena list.
        {SelectPlayerView::ModeArenaDefence, {SET_LINEUP_REQ, PVP_RANKING_REFRESH_REQ}, false},
        {SelectPlayerView::ModeLiveArena, {}, false},
        {SelectPlayerView::ModeSaveOnly, {}, false},
    };
    for (const Case& c : cases) {
        for (uint32_t& id : player->m_lineUps[c.mode]) id = 0;
        fights.clear();
        SelectPlayerView* view = open(c.mode);
        ASSERT_NE(view, nullptr) << c.mode;
        // Go may close the view, yet `close` is still called on it at the end of the case; this
        // reference keeps the object alive until then.
        eng::RefPtr<SelectPlayerView> held(view);
        ASSERT_TRUE(tapCard(view, 1)) << c.mode;
        ASSERT_TRUE(runUntil([this] { return isShown("Image_go"); }, 60)) << c.mode;
        // Drops whatever was sent while the view was opening, so the comparison below is the exact
        // sequence that follows the go.
        requests.clear();
        ASSERT_TRUE(tap("Image_go")) << c.mode;
        EXPECT_EQ(requests, c.sent) << c.mode;
        EXPECT_EQ(player->m_lineUps[c.mode][0], 1u) << c.mode;
        if (c.battle) {
            EXPECT_TRUE(runUntil([this] { return !fights.empty(); }, 600)) << c.mode;
        } else {
            // No battle is expected here, so there is no event to wait for; the world is left to
            // settle before `fights` is checked.
            EXPECT_TRUE(settle()) << c.mode;
            EXPECT_TRUE(fights.empty()) << c.mode;
        }
        EXPECT_EQ(lastToast(), "") << "no refusal for mode " << c.mode;
        // Back to the main city for the next kind.
        view->close(true);
        // Goes back until no battle scene is on top, with 40 frames for each change. Otherwise the
        // next mode's view would open over the last battle.
        while (GameApp::getTopScene() && GameApp::getTopScene()->getName() == "fight") {
            app->gobackScene();
            runFrames(40);
        }
        runFrames(2);
    }
    // Counted over all modes, so it also shows that none of the others opened a search.
    EXPECT_EQ(searches, 1) << "the live arena's search opens";
    SystemUpdateDispatcher::getInstance()->removeListenerByTarget(this);
}

}  // namespace
}  // namespace popuptest
