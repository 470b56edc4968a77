// The mode chooser, the live lobby and matchmaking on screen: the lobby's growth on its record and
// its close on a refusal, the record's rows, the search that waits for a full line-up, and the
// matchmaking popup's requests, time-out, cancel and start.
#include <gtest/gtest.h>

#include "Classes/app/model/PlayerDatas.h"
#include "Classes/arena/ArenaReplayView.h"
#include "Classes/arena/ArenaView.h"
#include "Classes/arena/PvpSearch.h"
#include "Classes/arena/PvpView.h"
#include "Classes/protocol/KroGameServerCompositeCommands.h"
#include "Classes/protocol/KroPvpRecords.h"
#include "Classes/shell/GameAppHooks.h"
#include "Classes/shell/GameAppScreens.h"
#include "platform/engine/ui/Helper.h"
#include "tests/Classes/arena/ArenaScreenTest.h"

namespace arenatest {
namespace {

using Ev = tw::Kro::KroNetworkServiceEvent;

// Exercises the mode chooser, the lobby and the matchmaking popup on a running scene, with the
// helpers here playing the server's side. Popups come from the application's own factory or jump,
// events go in through deliver, and the results are read from widgets, sent commands and whichever
// popup is standing. A lobby needs its record before it grows to full size and fills its rows.
// Line-ups live in the shared player data, so a test can change them while a popup is open.
class PvpScreensTest : public ArenaScreenTest {
  protected:
    // The layout is taken to be the box's first child; the cast is unchecked and at() needs that
    // child to exist.
    eng::ui::Widget* root(PopBox* box) { return static_cast<eng::ui::Widget*>(box->getChildren().at(0)); }
    eng::ui::Widget* find(PopBox* box, const std::string& name) {
        return eng::ui::Helper::seekWidgetByName(root(box), name);
    }
    // Fills row 1 of the line-ups, the one a live search reads. A 0 leaves that seat empty, which
    // sends the search to the editor first.
    void lineUp(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        const uint32_t ids[4] = {a, b, c, d};
        for (int i = 0; i < 4; ++i) player->m_lineUps[1][i] = ids[i];
    }
    // The place counts from zero, as in the ranked arena: 1 is second and 3 is fourth.
    void liveRecord(uint32_t place) {
        tw::Kro::KroPvpGetSelfInfoEvent e;
        e.info = new tw::Kro::KroPvpInfo();
        e.info->rank = place;
        e.info->score = 1200;
        // The first entry is the number of battles and the second the wins, giving 1 of 3 for this
        // set. The other set has a win but no battles, which tests the guard on the divisor.
        e.info->statsA[0] = 3;
        e.info->statsA[1] = 1;
        e.info->statsA[2] = 2;
        e.info->statsB[0] = 0;
        e.info->statsB[1] = 1;
        deliver(e);
    }
    // For the notices that carry only a result and a message. The default arguments make it a
    // success with no text.
    void plain(Ev::EventType type, int32_t result = 0, const char* message = "") {
        Ev e(type);
        e.result = result;
        e.message = message;
        deliver(e);
    }
    // Goes through the popup factory, so the registration is tested too; the cast gives null if
    // the factory builds something else.
    PvpView* lobby() {
        PopBox* box = GameAppScreens::createPopup(GameApp::PopupPvp, 0);
        show(box, false);
        return dynamic_cast<PvpView*>(box);
    }
};

TEST_F(PvpScreensTest, TheArenaJumpOpensTheRankedArenaAndTheChoosersRankedButtonGoesThroughIt) {
    enterMainCity();
    // The arena's view is the ranked arena itself, not the chooser.
    ASSERT_TRUE(app->jumpView(PlayerDatas::ViewArena, false, false));
    ArenaView* arena = standing<ArenaView>();
    ASSERT_NE(arena, nullptr);
    EXPECT_EQ(popup<ArenaModeSelectPopBox>(), nullptr);
    arena->close(true);
    // Lets the closed arena leave the scene, so that the next lookup cannot find the old one.
    engine->step(2);

    show(GameAppScreens::createPopup(GameApp::PopupArenaModes, 0), false);
    auto* chooser = standing<ArenaModeSelectPopBox>();
    ASSERT_NE(chooser, nullptr);
    // This button's mode is closed: it answers with a notice and leaves the chooser standing for
    // the next tap.
    ASSERT_TRUE(tapNode(find(chooser, "Button_83")));
    EXPECT_EQ(toast(), ArenaModeSelectPopBox::kClosedModeText);
    ASSERT_TRUE(tapNode(find(chooser, "Button_82")));
    arena = standing<ArenaView>();
    ASSERT_NE(arena, nullptr);
    arena->close(true);
    engine->step(2);

    // Below the arena's level the ranked button meets the jump's gate: its message, no arena.
    handler->getKroPlayerInfo()->level = 1;
    player->resume();
    ASSERT_TRUE(tapNode(find(chooser, "Button_82")));
    EXPECT_EQ(toast(), "竞技场将在12级开放");
    // Together with the notice this shows that the chooser relies on the jump's level gate and has
    // no way round it.
    EXPECT_EQ(popup<ArenaView>(), nullptr);
}

TEST_F(PvpScreensTest, TheLobbyGrowsOnItsRecordAndShowsItsRows) {
    PvpView* view = lobby();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(sent<tw::Kro::KroGameServerPvpGetSelfInfo>().size(), 1u);
    // Until its record arrives the lobby stays at its starting scale, which is why a refusal has
    // to close it.
    EXPECT_FLOAT_EQ(view->getScale(), PvpView::kStartScale);
    liveRecord(1);
    // Long enough for the growth to reach full scale, which the exact comparison below needs.
    engine->advance(0.3f);
    EXPECT_FLOAT_EQ(view->getScale(), 1.0f);
    EXPECT_EQ(text(view, "Label_45"), "1200");
    // Place 1 lights the flag for second, and the other two must be off so that only one place is
    // claimed.
    EXPECT_TRUE(find(view, "2nd")->isVisible());
    EXPECT_FALSE(find(view, "1st")->isVisible());
    EXPECT_FALSE(find(view, "others")->isVisible());
    EXPECT_EQ(text(find(view, "top"), "Label_week_3"), "33.33%");
    // No battles but one win: the rate is shown as full instead of dividing by zero.
    EXPECT_EQ(text(find(view, "button"), "Label_week_3"), "100.00%");
    // Place 3 lies past the three flags, so the number is drawn instead, counted from one as 4.
    liveRecord(3);
    EXPECT_TRUE(find(view, "others")->isVisible());
    EXPECT_EQ(text(view, "others"), "4");
}

TEST_F(PvpScreensTest, TheCardButtonShowsTheRecordsDeckThenItsFurtherCards) {
    PvpView* view = lobby();
    ASSERT_NE(view, nullptr);
    // Without a record there is nothing to show.
    ASSERT_TRUE(tapNode(find(view, "kapai")));
    EXPECT_TRUE(shownCards.empty());
    tw::Kro::KroPvpGetSelfInfoEvent e;
    e.info = new tw::Kro::KroPvpInfo();
    e.info->cardGroup = new tw::Kro::KroBattleCardGroup();
    // Out of order and with 3003 twice, so sorting the deck or removing duplicates would break the
    // comparison below.
    for (uint32_t id : {3003u, 3001u, 3003u}) {
        tw::Kro::KroBattleCard card;
        card.cardId = id;
        e.info->cardGroup->cards.push_back(card);
    }
    e.info->idList = {3007, 3002};
    deliver(e);
    engine->advance(0.3f);
    ASSERT_TRUE(tapNode(find(view, "kapai")));
    ASSERT_EQ(shownCards.size(), 2u);
    EXPECT_EQ(shownCards[0], (std::vector<unsigned>{3003, 3001, 3003}));
    EXPECT_EQ(shownCards[1], (std::vector<unsigned>{3007, 3002}));
}

TEST_F(PvpScreensTest, ARefusedRecordClosesTheLobbyInsteadOfLeavingItInvisible) {
    PvpView* view = lobby();
    ASSERT_NE(view, nullptr);
    // Keeps the view alive after it closes; without this reference the check below could read a
    // destroyed object.
    eng::RefPtr<PvpView> held(view);
    plain(Ev::EventTypePvpGetSelfInfo, -1, "closed for the season");
    EXPECT_TRUE(closed(view));
}

TEST_F(PvpScreensTest, ASearchWithAnEmptySeatGoesThroughTheEditorFirst) {
    // The fourth seat is empty, so the search may not start yet.
    lineUp(1, 2, 3, 0);
    PvpView* view = lobby();
    ASSERT_NE(view, nullptr);
    liveRecord(5);
    ASSERT_TRUE(tapNode(find(view, "sousuo")));
    auto editors = probesOf(GameApp::PopupSelectPlayer);
    ASSERT_EQ(editors.size(), 1u);
    EXPECT_EQ(editors[0]->m_arg, 1) << "the live line-up";
    // The lobby remembers that a search was asked for, so the later notice can carry on without
    // another tap.
    EXPECT_TRUE(view->isSearchPending());
    EXPECT_EQ(popup<PvpSearch>(), nullptr);
    editors[0]->close(true);
    ASSERT_TRUE(closed(editors[0]));
    // The seat is filled before the notice goes out, so the lobby finds a full line-up when it
    // resumes the search.
    lineUp(1, 2, 3, 4);
    // The editor here is a probe that confirms nothing by itself, so the test sends the
    // confirmation's notice in its place.
    SystemUpdateDispatcher::getInstance()->dispatchListener(kUpdatePvpSearchOpen);
    engine->step(1);
    EXPECT_NE(popup<PvpSearch>(), nullptr) << "the editor's confirmation continues into matchmaking";
}

class PvpSearchTest : public PvpScreensTest {
  protected:
    // Opens matchmaking directly, without the lobby and its line-up check, so these tests need no
    // record.
    PvpSearch* search() {
        PvpSearch* box = PvpSearch::create();
        show(box, false);
        return box;
    }
    // Counts over the whole test, so a later check can also prove that nothing further was sent.
    size_t cancels() { return sent<tw::Kro::KroGameServerPvpCancelWaitCommand>().size(); }
};

TEST_F(PvpSearchTest, ItQueuesAndAFailedWaitClosesWithTheServersText) {
    PvpSearch* box = search();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(sent<tw::Kro::KroGameServerPvpWaitCommand>().size(), 1u);
    plain(Ev::EventTypePvpWait, 0);
    // A good answer only confirms the place in the queue; the popup goes on waiting for an
    // opponent.
    EXPECT_EQ(box->machine().state(), PvpMatchmaking::Waiting);
    plain(Ev::EventTypePvpWait, -1, "busy");
    EXPECT_TRUE(closed(box));
    EXPECT_EQ(cancels(), 0u) << "a refused wait left no queue behind";
}

TEST_F(PvpSearchTest, ClosingWhileQueuedLeavesTheQueue) {
    PvpSearch* box = search();
    ASSERT_NE(box, nullptr);
    // A tap outside the popup's content closes it: the server must not keep the player queued.
    box->close(false);
    EXPECT_TRUE(closed(box));
    // Exactly one: the close itself must send the cancel, since the button was not pressed.
    EXPECT_EQ(cancels(), 1u);
}

TEST_F(PvpSearchTest, TheCancelClosesOnlyOnItsAnswer) {
    PvpSearch* box = search();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(tapNode(find(box, "Button_97")));
    ASSERT_TRUE(tapNode(find(box, "Button_97")));
    EXPECT_EQ(cancels(), 2u);
    // Both requests are out, yet the popup stays in the scene until an answer arrives, because a
    // refused cancel would leave the player queued.
    EXPECT_EQ(box->getParent(), scene);
    plain(Ev::EventTypePvpCancelWait, 0);
    EXPECT_TRUE(closed(box));
    EXPECT_EQ(cancels(), 2u) << "no further cancel on the close that follows the answer";
}

TEST_F(PvpSearchTest, TheTimeOutClosesTellsTheLobbyAndShowsTheBox) {
    PvpSearch* box = search();
    ASSERT_NE(box, nullptr);
    int heard = 0;
    // The counter's address serves both as the listener's identity and as the target handed back
    // to the callback, so the lambda needs no capture.
    SystemUpdateDispatcher::getInstance()->addListener(
        &heard, kUpdatePvpSearchOpen,
        [](void* target, UpdateListenerEvent&) { ++*static_cast<int*>(target); });
    plain(Ev::EventTypePvpWaitTimeOut);
    EXPECT_EQ(heard, 1);
    ASSERT_TRUE(runUntil([&] { return messageBox() != nullptr; }, 60));
    EXPECT_EQ(messageText(), PvpMatchmaking::kTimeOutText);
    EXPECT_TRUE(closed(box));
    // A search that timed out needs no cancel, unlike one closed by the player.
    EXPECT_EQ(cancels(), 0u);
    // The counter lives on this test's stack while the dispatcher is shared, so a listener left
    // behind would later write through a dangling pointer.
    SystemUpdateDispatcher::getInstance()->removeListenerByTarget(&heard);
}

TEST_F(PvpSearchTest, AStartBeforeTheConfirmationDoesNotStartTheBattle) {
    PvpSearch* box = search();
    ASSERT_NE(box, nullptr);
    // Delivered while still waiting, so it must not be kept for the match confirmed next.
    tw::Kro::KroPvpStartEvent early;
    deliver(early);
    tw::Kro::KroPvpConfirmEvent found;
    found.info = new tw::Kro::KroPvpConfirmInfo();
    deliver(found);
    EXPECT_FALSE(find(box, "Button_97")->isVisible()) << "no cancel once matched";
    // Gives the opponent's timeline time to end, so that the missing start is the only thing
    // holding the battle back.
    engine->advance(2.0f);
    EXPECT_EQ(fightsMade, 0) << "the early start notice does not count";
    EXPECT_EQ(box->machine().state(), PvpMatchmaking::Found);
    tw::Kro::KroPvpStartEvent start;
    deliver(start);
    // The start is only noted when it arrives; the battle is made on a following frame.
    engine->step(2);
    EXPECT_EQ(fightsMade, 1);
    EXPECT_EQ(cancels(), 0u);
}

}  // namespace
}  // namespace arenatest

namespace arenatest {
namespace {

TEST_F(PvpScreensTest, TheChatAndFriendHooksOpenTheirPopups) {
    GameAppHooks& hooks = GameAppHooks::get();
    // The hooks are callable members that may be unset, so both are checked before the calls
    // below.
    ASSERT_TRUE(hooks.views.showFriendFight);
    ASSERT_TRUE(hooks.views.showReplayRecord);
    // Without a friend's line-up the fight has nothing to start.
    hooks.views.showFriendFight();
    EXPECT_TRUE(probesOf(GameApp::PopupSelectPlayer).empty());
    // An empty record is enough: the hook needs an opponent to be set before it opens the line-up.
    handler->setOpponent(tw::Ref<tw::Kro::KroPvpPlayerInfo>(new tw::Kro::KroPvpPlayerInfo()));
    hooks.views.showFriendFight();
    engine->step(1);
    auto editors = probesOf(GameApp::PopupSelectPlayer);
    ASSERT_EQ(editors.size(), 1u);
    // The friend fight has its own editor mode and battle kind, 4 and 2, where the arena challenge
    // uses 3 for both.
    EXPECT_EQ(editors[0]->m_arg, 4);
    EXPECT_EQ(handler->m_battleKind, 2u);
    hooks.views.showReplayRecord();
    EXPECT_NE(standing<PvpVsInfo>(), nullptr);
}

}  // namespace
}  // namespace arenatest
