// The ladder, the replays and the result popups on screen: the ladder's row styles, the replay
// list's pictures and share texts, a battle's detail that replays what was downloaded, the arena
// result's entrance and the live win's points.
#include <gtest/gtest.h>

#include "Classes/arena/ArenaReplayView.h"
#include "Classes/arena/ArenaResultViews.h"
#include "Classes/arena/ArenaTopListView.h"
#include "Classes/battle/controller/FightController.h"
#include "Classes/battle/popups/BattleLosePopbox.h"
#include "Classes/battle/popups/BattlePopups.h"
#include "Classes/battle/popups/BattlePopupsRegistry.h"
#include "Classes/battle/popups/RecordPopBox.h"
#include "Classes/protocol/KroGameServerCompositeCommands.h"
#include "Classes/protocol/KroPveBattle.h"
#include "Classes/protocol/KroPvpRecords.h"
#include "Classes/protocol/KroPvpReplays.h"
#include "Classes/protocol/KroStoryBattle.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/ImageView.h"
#include "platform/engine/ui/ListView.h"
#include "tests/Classes/arena/ArenaScreenTest.h"

namespace arenatest {
namespace {

using eng::ui::Helper;
using eng::ui::Widget;
using Chat = tw::Kro::KroGameServerChatCommand;

// Feeds the network handler with hand-built answers and reads the popups back by widget name. The
// helpers take a missing widget as null or empty text, so a wrong layout mostly fails an
// expectation instead of crashing.
class ArenaListsTest : public ArenaScreenTest {
  protected:
    // Relies on the popup's first child being its layout widget; the cast is unchecked, and at(0)
    // needs the popup to have a child.
    Widget* root(PopBox* box) { return static_cast<Widget*>(box->getChildren().at(0)); }
    // Accepts a null parent, so lookups can be nested: a missing Image_team_0 gives null here, and
    // then an empty picture() instead of a crash.
    Widget* find(Widget* in, const std::string& name) {
        return in ? Helper::seekWidgetByName(in, name) : nullptr;
    }
    std::string picture(Widget* in, const std::string& name) {
        auto* image = dynamic_cast<eng::ui::ImageView*>(find(in, name));
        return image ? image->getTextureFile() : std::string();
    }
    // The rank change is signed but travels in an unsigned field: -15 is stored as 4294967281, and
    // the reader has to cast it back to get the sign.
    tw::Ref<tw::Kro::KroPvpReplayListInfo> battle(uint64_t id, const char* opponent, uint8_t outcome,
                                                  int32_t change) {
        tw::Ref<tw::Kro::KroPvpReplayListInfo> b(new tw::Kro::KroPvpReplayListInfo());
        b->replayId = id;
        b->opponentName = opponent;
        b->outcome = outcome;
        b->rankChange = static_cast<uint32_t>(change);
        b->opponentLevel = 4;
        return b;
    }
    // Hands the list straight to the handler without stepping a frame, so it is meant to be called
    // before the view that shows it is created.
    void replays(std::vector<tw::Ref<tw::Kro::KroPvpReplayListInfo>> list) {
        tw::Kro::KroPvpListReplaysEvent e;
        e.replays = std::move(list);
        // A first page: the handler's list is replaced.
        e.payload = new tw::Kro::KroGameServerPvpListReplaysCommand(0, 30);
        handler->HandleServiceEvent(e);
    }
};

// Ranks count from 0 in the protocol and from 1 on screen: the player with rank 3 is the fourth
// row and shows "4".
TEST_F(ArenaListsTest, TheLadderStylesTheTopThreeAndNumbersTheRest) {
    tw::Kro::KroGetPvpRankingGetRankListEvent e;
    for (uint32_t i = 0; i < 5; ++i) {
        tw::Ref<tw::Kro::KroPvpPlayerInfo> p(new tw::Kro::KroPvpPlayerInfo());
        p->rank = i;
        p->name = ("P" + std::to_string(i)).c_str();
        // One player alone has a guild, so both forms are covered: "-Dragons" with the dash in
        // front, and an empty label for the others.
        if (i == 1) p->guildName = "Dragons";
        tw::Ref<tw::Kro::KroPvpDefCharacter> hero(new tw::Kro::KroPvpDefCharacter());
        hero->heroId = 1;
        p->team.push_back(hero);
        e.players.push_back(p);
    }
    ArenaTopListView* view = ArenaTopListView::create();
    show(view);
    // Showing the view sends the request by itself; the answer is delivered only afterwards, as it
    // would be in play.
    EXPECT_EQ(sent<tw::Kro::KroGameServerPvpRankingGetRankListCommand>().size(), 1u);
    deliver(e);
    ASSERT_EQ(view->getList()->getItems().size(), 5u);
    Widget* first = view->getList()->getItem(0);
    Widget* fourth = view->getList()->getItem(3);
    EXPECT_NE(find(first, "Image_p0"), nullptr);
    EXPECT_FALSE(find(first, "Image_p0")->getChildren().empty()) << "and shows its line-up";
    EXPECT_EQ(text(fourth, "BitmapLabel_top"), "4");
    EXPECT_EQ(text(first, "Label_shetuan"), "") << "no guild: no lone dash";
    EXPECT_EQ(text(view->getList()->getItem(1), "Label_shetuan"), "-Dragons");
    // Five players fill the indexes 0 to 4, so 5 is the first one past the end and must give null,
    // not a blank row.
    EXPECT_EQ(view->createListItem(5), nullptr);
}

// The outcome is seen from the player's side: 0 is a win, 1 a loss, 2 a draw. A win puts "Me"
// first in the share text, a loss puts the opponent first, and a draw joins both with "vs".
TEST_F(ArenaListsTest, ReplayCellsShowTheResultAndShareWithTheWinnerFirst) {
    player->m_name = "Me";
    replays({battle(11, "Won", 0, 5), battle(12, "Lost", 1, -15), battle(13, "Even", 2, 0)});
    struct Mode {
        int mode;
        uint32_t subType;
    } modes[] = {{ReplayRules::ModeRanked, 2}, {ReplayRules::ModeLive, 1}};
    for (const Mode& m : modes) {
        // Emptied for each mode, as the share count below would otherwise include the three of the
        // mode before.
        commands.clear();
        ArenaReplayView* view = ArenaReplayView::create();
        // The mode is set before the view is shown; both modes list the same battles here, and
        // what differs is the channel of the share.
        view->setMode(m.mode);
        show(view);
        auto* list = dynamic_cast<eng::ui::ListView*>(find(root(view), "ListView_replay"));
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->getItems().size(), 3u);
        Widget* lost = list->getItem(1);
        // Row 1 is the battle with outcome 1 and change -15: the sign goes into the down arrow and
        // the label keeps the bare 15. The opponent's level 4 counts from 0 and is shown as Lv5.
        EXPECT_EQ(picture(lost, "Image_10"), "arena/tab_lose.png");
        EXPECT_EQ(picture(lost, "Image_8"), "arena/arena_icon_down.png");
        EXPECT_EQ(text(lost, "BitmapLabel_39"), "15");
        EXPECT_EQ(text(lost, "Label_17"), "Lv5");
        for (size_t i = 0; i < 3; ++i)
            ASSERT_TRUE(tapNode(find(list->getItem(static_cast<ssize_t>(i)), "Button_share")));
        auto shares = sent<Chat>();
        ASSERT_EQ(shares.size(), 3u);
        EXPECT_EQ(std::string(shares[0]->text.c_str()), "[Me 战胜了 Won]");
        EXPECT_EQ(std::string(shares[1]->text.c_str()), "[Lost 战胜了 Me]");
        EXPECT_EQ(std::string(shares[2]->text.c_str()), "[Me vs Even]");
        // Ranked shares go out with sub-type 2 and live ones with 1; the attached id is the
        // replay's own id, 12 for the lost battle.
        EXPECT_EQ(shares[1]->subType, m.subType);
        EXPECT_EQ(shares[1]->attachedId, 12u);
        view->close(true);
        ASSERT_TRUE(closed(view));
    }
}

// Follows one download through two openings of the detail: the first tap finds nothing held and
// sends a request, the second replays what the handler was given.
TEST_F(ArenaListsTest, TheDetailReplaysWhatWasDownloadedWithoutAskingAgain) {
    tw::Ref<tw::Kro::KroPvpReplayListInfo> b = battle(21, "Bot", 0, 3);
    b->infoFlag = 0;
    for (int s = 0; s < 2; ++s) {
        tw::Ref<tw::Kro::KroPvpReplayInfo> side(new tw::Kro::KroPvpReplayInfo());
        side->name = s ? "Bot" : "Me";
        b->players.push_back(side);
    }
    // The detail takes no battle as an argument, so the handler must hold the record before the
    // view is created.
    handler->setReplayListInfo(b.Get());
    PvpVsInfo* info = PvpVsInfo::create(true);
    show(info);
    // Outcome 0 is a win for the first side, so the two teams get opposite pictures from the one
    // value.
    EXPECT_EQ(picture(find(root(info), "Image_team_0"), "Image_result"), "arena/ta5.png");
    EXPECT_EQ(picture(find(root(info), "Image_team_1"), "Image_result"), "arena/tab_lose.png");
    ASSERT_TRUE(tapNode(find(root(info), "Button_replay")));
    ASSERT_EQ(sent<tw::Kro::KroGameServerPvpGetReplayCommand>().size(), 1u) << "nothing held: it downloads";
    // The tap alone starts no fight; that waits for the data.
    EXPECT_EQ(fightsMade, 0);

    tw::Kro::KroPvpGetReplayEvent got;
    got.data = new tw::Kro::KroPvpReplayData();
    // The same id as the battle on screen, which ties the download to this detail.
    got.data->replayId = 21;
    deliver(got);
    engine->step(3);
    EXPECT_EQ(fightsMade, 1) << "the download starts the replay";

    // The same battle's detail again: the held download is replayed at once.
    waitForGuard();
    PvpVsInfo* again = PvpVsInfo::create(true);
    show(again);
    ASSERT_TRUE(tapNode(find(root(again), "Button_replay")));
    engine->step(3);
    // The commands were not cleared in between, so a total of 1 means the second tap sent nothing,
    // while the fight count went from 1 to 2.
    EXPECT_EQ(sent<tw::Kro::KroGameServerPvpGetReplayCommand>().size(), 1u);
    EXPECT_EQ(fightsMade, 2);
}

// Adds what the result popups read when they are created: the end-of-battle details held by the
// handler and the two teams held by the app. Both have to be in place before create().
class ResultViewsTest : public ArenaListsTest {
  protected:
    // The first slot carries the best rank and the second the rise; the win view gets them through
    // the handler, not as arguments.
    void endDetail(uint32_t best, uint32_t rise) {
        tw::Kro::KroPveEndBattleEvent e;
        e.detail = new tw::Kro::KroPveEndStoryDetail();
        e.detail->resultValues[0] = best;
        e.detail->resultValues[1] = rise;
        e.detail->resultValues[2] = 9;
        handler->HandleServiceEvent(e);
    }
    // Clears both teams first, since the app keeps them between calls and the entrance time grows
    // with the number of icons.
    void teams(int own, int enemies) {
        app->getOwnTeam().clear();
        app->getEnemyTeam().clear();
        for (int i = 0; i < own; ++i)
            app->getOwnTeam().push_back(tw::Ref<CCharacterData>(CCharacterData::createRoleById(1)));
        for (int i = 0; i < enemies; ++i)
            app->getEnemyTeam().push_back(tw::Ref<CCharacterData>(CCharacterData::createRoleById(1)));
    }
};

// The record popup needs both a best rank and a rise: (3, 4) brings it up, while (0, 4) and (3, 0)
// each lack one and do not.
TEST_F(ResultViewsTest, TheArenaResultEntersAndOffersItsButtonsAtTheEnd) {
    struct Case {
        uint32_t best, rise;
        bool record;
    } cases[] = {{3, 4, true}, {0, 4, false}, {3, 0, false}};
    for (const Case& c : cases) {
        teams(4, 4);
        endDetail(c.best, c.rise);
        ArenaWinView* view = ArenaWinView::create();
        ASSERT_NE(view, nullptr);
        // Four own icons from 0.0 s, the badge at 0.4 s, the other panel at 0.7 s, the enemies from
        // 0.8 s with their crosses 0.1 s later: the buttons come at 1.2 s.
        EXPECT_NEAR(view->entranceSeconds(), 1.2f, 1e-4);
        // Shown without the popup's own transition, which leaves the view's entrance as the only
        // thing timed: the button is still hidden now and appears at 1.2 s.
        show(view, false);
        EXPECT_EQ(text(view, "Label_up"), std::to_string(c.rise));
        EXPECT_FALSE(find(root(view), "Button_back_1")->isVisible());
        // A little over the 1.2 s, so that rounding in the frame steps cannot leave the last
        // action undone.
        engine->advance(1.3f);
        EXPECT_TRUE(find(root(view), "Button_back_1")->isVisible());
        EXPECT_EQ(popup<RecordPopBox>() != nullptr, c.record) << c.best << " " << c.rise;
        // Closed before the win view and before the next case, where a record popup still standing
        // would be found by the same search.
        if (RecordPopBox* record = popup<RecordPopBox>()) {
            record->close(true);
            closed(record);
        }
        view->close(true);
        ASSERT_TRUE(closed(view));
    }
}

// The gain is the new score less the old one, held at zero: 1000 to 1030 shows "+30", but 1000 to
// 990 shows "+0". The scores are unsigned, so a plain subtraction would wrap in the last case.
TEST_F(ResultViewsTest, TheLiveWinShowsThePointsGainedNeverBelowZero) {
    struct Case {
        uint32_t before, after;
        const char* shown;
    } cases[] = {{1000, 1030, "+30"}, {1000, 1000, "+0"}, {1000, 990, "+0"}};
    teams(2, 2);
    for (const Case& c : cases) {
        tw::Kro::KroPvpGetSelfInfoEvent info;
        info.info = new tw::Kro::KroPvpInfo();
        info.info->score = c.before;
        // The old score has to reach the handler before the end record, as the gain is measured
        // between the two.
        handler->HandleServiceEvent(info);
        tw::Kro::KroPvpEndNotifyEvent end;
        end.info = new tw::Kro::KroPvpEndInfo();
        end.info->newScore = c.after;
        end.info->battleId = 77;
        handler->HandleServiceEvent(end);
        PvpWinPopbox* box = PvpWinPopbox::create();
        show(box, false);
        EXPECT_EQ(text(box, "BitmapLabel_7"), c.shown);
        ASSERT_TRUE(tapNode(find(root(box), "Button_share")));
        box->close(true);
        ASSERT_TRUE(closed(box));
    }
    // One share per case, gathered over the whole loop; each carries the live sub-type and the
    // battle's id.
    auto shares = sent<Chat>();
    ASSERT_EQ(shares.size(), 3u);
    EXPECT_EQ(shares[0]->subType, 1u);
    EXPECT_EQ(shares[0]->attachedId, 77u);
}

// The end record's result byte decides what the loss popup of a live match shows: a loss or draw
// its rating change, a draw also its picture, an unknown result or none the plain loss.
TEST_F(ResultViewsTest, ALiveLossOrDrawShowsTheRatingChangeAndADrawItsPicture) {
    registerBattlePopups();
    registerArenaScreens();
    FightSetup setup;
    FightController battle(setup, BattlePorts{});
    battle.init(FightModePvp);
    // Outcomes 1 and 4 show the rating alone and 2 adds the draw picture; 255 stands for a value
    // the popup does not know, and the last row has no record at all.
    struct Case {
        bool record;
        uint8_t outcome;
        bool rating;
        bool drawPicture;
    } cases[] = {{true, 1, true, false},
                 {true, 4, true, false},
                 {true, 2, true, true},
                 {true, 255, false, false},
                 {false, 0, false, false}};
    tw::Kro::KroPvpGetSelfInfoEvent info;
    info.info = new tw::Kro::KroPvpInfo();
    info.info->score = 1000;
    handler->HandleServiceEvent(info);
    for (const Case& c : cases) {
        // Cast to int because a uint8_t would be printed as a character.
        SCOPED_TRACE(static_cast<int>(c.outcome));
        tw::Kro::KroPvpEndNotifyEvent end;
        if (c.record) {
            end.info = new tw::Kro::KroPvpEndInfo();
            end.info->outcome = c.outcome;
            end.info->newScore = 990;
        }
        // Sent in the last case too, with its info left null, so the popup is also tried on an end
        // event that brings no record.
        handler->HandleServiceEvent(end);
        // Created through the registry, as a battle would do it, after the end event: the popup
        // picks its content from what the handler holds by then.
        auto* lose = dynamic_cast<BattleLosePopbox*>(BattlePopups::installed().defeat(battle));
        ASSERT_NE(lose, nullptr);
        show(lose, false);
        EXPECT_EQ(find(root(lose), "Panel_pingju")->isVisible(), c.rating);
        if (c.rating) {
            // 990 against the 1000 received before the loop; unlike the win popup, the loss keeps
            // its sign.
            EXPECT_EQ(text(lose, "BitmapLabel_6"), "-10");
        }
        auto* icon = dynamic_cast<eng::ui::ImageView*>(find(root(lose), "loseicon"));
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->getTextureFile() == BattleLosePopbox::kDrawImage, c.drawPicture);
        lose->close(true);
        ASSERT_TRUE(closed(lose));
    }
}

// A server replay's end shows the match's record in its after-a-replay mode: watching again or
// leaving takes the player out of the battle scene.
TEST_F(ResultViewsTest, AReplaysEndShowsTheMatchsRecordInItsAfterAReplayMode) {
    registerBattlePopups();
    registerArenaScreens();
    FightSetup setup;
    FightController battle(setup, BattlePorts{});
    battle.init(FightModeReplay);
    // Checked before the call on the next line, because the hook is optional and is filled by the
    // registration above.
    ASSERT_TRUE(BattlePopups::installed().replaySummary);
    auto* info = dynamic_cast<PvpVsInfo*>(BattlePopups::installed().replaySummary(battle));
    ASSERT_NE(info, nullptr);
    // Mode 1 is the after-a-replay mode; no one sets it here, so it has to come from the hook
    // itself.
    EXPECT_EQ(info->getMode(), 1);
    show(info, false);
    info->close(true);
    ASSERT_TRUE(closed(info));
}

}  // namespace
}  // namespace arenatest
