// The ranked arena on screen: the status panel from a record, the outgoing and incoming opponents,
// the countdown against the wall clock, the multi-purpose button, the challenge refusals and the
// way from an opponent's cell or challenge button to its detail or the line-up selection, and the
// card overview.
#include "Classes/arena/ArenaView.h"

#include <gtest/gtest.h>

#include "Classes/arena/ArenaPlayerInfoView.h"
#include "Classes/arena/ArenaRules.h"
#include "Classes/protocol/KroBattleRecords.h"
#include "Classes/shell/GameAppHooks.h"
#include "framework/core/Time.h"
#include "platform/engine/ui/Helper.h"
#include "tests/Classes/arena/ArenaScreenTest.h"

namespace arenatest {
namespace {

using Info = tw::Kro::KroPvpRankingInfo;
using Player = tw::Kro::KroPvpPlayerInfo;

// Plays the server's part against the arena view: a test opens the view, delivers a ranking record
// as an event, taps widgets looked up by name, then checks the drawn text, the commands sent and
// the popups opened. The view must be open before a record is delivered, since the record arrives
// as an event for it. View and tests share the handler's copy of the record, so a test can read
// what a reply changed there or alter the list between two taps. Sent commands add up over a test,
// which is why later counts include earlier taps.
tw::Ref<Player> opponent(uint32_t id, const char* name, uint32_t rank, uint64_t key = 0) {
    tw::Ref<Player> p(new Player());
    p->playerId = id;
    p->name = name;
    p->rank = rank;
    p->level = 8;
    // Derived from the id so that a check can tell whose figure it sees: opponent 1 carries 1001,
    // opponent 2 carries 1002.
    p->figure1 = 1000 + id;
    p->figure2 = 7;
    p->targetId = key;
    return p;
}

class ArenaViewTest : public ArenaScreenTest {
  protected:
    // When this returns the view has already asked for its record but has none yet, so a test can
    // check the state before the first record or deliver one with record().
    ArenaView* open() {
        ArenaView* view = ArenaView::create();
        show(view);
        return view;
    }
    // A record as the handler reads it: stamped with the wall clock of its arrival.
    void record(uint32_t chances, float coolDown, std::vector<tw::Ref<Player>> opponents) {
        tw::Kro::KroPvpRankingGetInfoEvent e;
        tw::Ref<Info> info(new Info());
        info->rank = 19;
        info->coolDown = coolDown;
        // The countdown is measured from this stamp, so it is taken at the moment of delivery; an
        // older one would start the countdown partly run down.
        info->receivedAtMs = static_cast<uint64_t>(tw::GetCurrentTimeMillis());
        info->chances = chances;
        info->chancesMax = 5;
        info->valueC = 5;
        info->valueD = 2;
        // Shown in BitmapLabel_39 while the cool-down runs, where the countdown test looks for
        // "30".
        info->shownValue = 30;
        // The order is the cell order: the entry at index 0 fills Image_player0_0, index 1 fills
        // Image_player1_0.
        info->opponents = std::move(opponents);
        e.info = info;
        deliver(e);
    }
    // Relies on the loaded layout being the view's first child and a widget; the cast is not
    // checked at run time. The result is null when no widget has the name.
    eng::ui::Widget* find(ArenaView* view, const std::string& name) {
        return eng::ui::Helper::seekWidgetByName(static_cast<eng::ui::Widget*>(view->getChildren().at(0)),
                                                 name);
    }
    // Narrows the search to one cell, because the cells repeat the same child names, such as
    // Label_21 and Button_tiaozhan2. A null root gives null, so nested calls can pass on a missing
    // cell without dereferencing it.
    eng::ui::Widget* find(eng::ui::Widget* root, const std::string& name) {
        return root ? eng::ui::Helper::seekWidgetByName(root, name) : nullptr;
    }
};

// Taps the same button before and after the record, so that the empty first result proves the
// cards come from the record.
TEST_F(ArenaViewTest, TheCardButtonShowsTheArenaDeckThenTheUnlockedCards) {
    ArenaView* view = open();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(tapNode(find(view, "Button_mingpai")));
    EXPECT_TRUE(shownCards.empty()) << "no record yet";
    tw::Kro::KroPvpRankingGetInfoEvent e;
    e.info = new Info();
    e.info->cardGroup = new tw::Kro::KroBattleCardGroup();
    tw::Kro::KroBattleCard card;
    card.cardId = 3004;
    e.info->cardGroup->cards.push_back(card);
    // These ids differ from the deck's 3004, so swapped or merged lists would show up in the two
    // checks below.
    e.info->defenceIds = {3001, 3002};
    deliver(e);
    ASSERT_TRUE(tapNode(find(view, "Button_mingpai")));
    ASSERT_EQ(shownCards.size(), 2u);
    EXPECT_EQ(shownCards[0], std::vector<unsigned>{3004});
    EXPECT_EQ(shownCards[1], (std::vector<unsigned>{3001, 3002}));
}

TEST_F(ArenaViewTest, ARecordFillsTheStatusAndTheOpponentsArriveBesideTheOutgoingOnes) {
    ArenaView* view = open();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(sent<tw::Kro::KroGameServerPvpRankingGetInfoCommand>().size(), 1u)
        << "the record is asked for at once";
    record(3, 0.0f, {opponent(1, "A", 4), opponent(2, "B", 9)});
    // Ranks count from zero in the record and from one on screen: 19 is drawn as 20.
    EXPECT_EQ(text(view, "BitmapLabel_top"), "20");
    EXPECT_EQ(text(view, "BitmapLabel_40"), "3/5");
    // With no cool-down left and chances remaining, the countdown is hidden and the button carries
    // one of its three captions, the one for new opponents.
    EXPECT_FALSE(visible(view, "Label_nexttime"));
    EXPECT_TRUE(visible(view, "Image_huanyipi"));
    EXPECT_FALSE(visible(view, "Image_chongzhi"));
    EXPECT_FALSE(visible(view, "Image_cishu"));
    eng::ui::Widget* first = find(view, "Image_player0_0");
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(text(first, "Label_21"), "A");
    // The opponent's rank is shifted in the same way: 4 in the record, "5" in the cell.
    EXPECT_EQ(text(first, "Label_86_0"), "5");
    EXPECT_EQ(text(first, "Label_86_1"), "1001");
    EXPECT_EQ(text(first, "BitmapLabel_27"), "9");
    EXPECT_FALSE(find(view, "Image_player2_0")->isVisible()) << "two opponents leave the third cell hidden";
    EXPECT_FALSE(find(view, "Image_player0")->isVisible()) << "no outgoing opponents on the first record";

    // The second record brings both rows into play: cells named with the suffix _0 take the new
    // opponents, and those without it take the ones shown until now.
    record(3, 0.0f, {opponent(3, "C", 2)});
    EXPECT_TRUE(find(view, "Image_player0")->isVisible());
    EXPECT_EQ(text(find(view, "Image_player1"), "Label_21"), "B")
        << "the outgoing list is the one shown before";
    // An outgoing cell belongs to an opponent no longer in the list, so it must not react to taps.
    EXPECT_FALSE(find(view, "Image_player0")->isTouchEnabled());
    // The pointer found before the second record still serves here: the cell is refilled, not
    // replaced.
    EXPECT_EQ(text(first, "Label_21"), "C");
}

TEST_F(ArenaViewTest, TheCountdownKeepsTheRemainderOfEachTick) {
    // Made before the view and the record, so that the arrival stamp and all later ticks read the
    // same controlled clock.
    tw::ManualClock clock;
    ArenaView* view = open();
    ASSERT_NE(view, nullptr);
    // 125.4 seconds are two minutes and 5.4 seconds; the fraction is not drawn, hence "02:05".
    record(3, 125.4f, {});
    EXPECT_EQ(text(view, "Label_nexttime"), "02:05");
    EXPECT_EQ(text(view, "BitmapLabel_39"), "30");
    EXPECT_TRUE(visible(view, "Image_chongzhi"));
    // Only whole elapsed seconds are taken off and the rest is carried over. The first 999 ms take
    // off nothing, 1998 ms in total take off one second, 2997 two, 3996 three and 4996 four. If
    // each tick dropped its remainder, the display would stand at 02:05 through the first four
    // ticks.
    struct Tick {
        int64_t ms;
        const char* shown;
    } ticks[] = {{999, "02:05"}, {999, "02:04"}, {999, "02:03"}, {999, "02:02"}, {1000, "02:01"}};
    for (const Tick& t : ticks) {
        // The wall clock moves before the engine because the engine's tick only triggers the
        // redraw. Counting the engine's full second instead would already show 02:04 on the first
        // row.
        clock.Advance(t.ms);
        engine->advance(1.0f);
        EXPECT_EQ(text(view, "Label_nexttime"), t.shown);
    }
}

// Walks through the button's three meanings in one view, each chosen by the chances and cool-down
// of the latest record.
TEST_F(ArenaViewTest, TheMultiPurposeButtonRefreshesResetsOrSellsATicket) {
    ArenaView* view = open();
    ASSERT_NE(view, nullptr);
    record(3, 0.0f, {});
    ASSERT_TRUE(tapNode(find(view, "Button_chongzhi")));
    EXPECT_EQ(sent<tw::Kro::KroGameServerPvpRankingRefreshCommand>().size(), 1u)
        << "no query before new opponents";
    EXPECT_EQ(messageBox(), nullptr);

    record(3, 40.0f, {});
    ASSERT_TRUE(tapNode(find(view, "Button_chongzhi")));
    ASSERT_TRUE(runUntil([&] { return messageBox() != nullptr; }, 60));
    EXPECT_EQ(messageText(), ArenaRules::kResetQueryText);
    ASSERT_TRUE(press("Button_ok"));
    // Waits until the first box is gone; otherwise the next wait for a box could be met by this
    // one.
    runUntil([&] { return messageBox() == nullptr; }, 120);
    EXPECT_EQ(sent<tw::Kro::KroGameServerPvpRankingResetCDCommand>().size(), 1u);

    // Both conditions hold here, no chances and 40 seconds of cool-down, which is what makes the
    // order of precedence visible.
    record(0, 40.0f, {});
    EXPECT_TRUE(visible(view, "Image_cishu"));
    EXPECT_FALSE(visible(view, "Image_chongzhi")) << "no chances: the ticket caption wins over the reset";
    ASSERT_TRUE(tapNode(find(view, "Button_chongzhi")));
    ASSERT_TRUE(runUntil([&] { return messageBox() != nullptr; }, 60));
    EXPECT_EQ(messageText(), ArenaRules::ticketQueryText(2, 5));
    ASSERT_TRUE(press("Button_ok"));
    runUntil([&] { return messageBox() == nullptr; }, 120);
    EXPECT_EQ(sent<tw::Kro::KroGameServerPvpRankingBuyChanceCommand>().size(), 1u);
    EXPECT_EQ(sent<tw::Kro::KroGameServerPvpRankingResetCDCommand>().size(), 1u) << "and not the reset";
}

TEST_F(ArenaViewTest, ChallengesAreRefusedWithoutChancesFirstThenDuringTheCoolDown) {
    // The first row meets both reasons for a refusal and expects the text about chances, so that
    // check must come before the cool-down. The second row has chances left and reaches the
    // cool-down check.
    struct Case {
        uint32_t chances;
        float coolDown;
        const char* toast;
    } cases[] = {{0, 30.0f, ArenaRules::kNoChanceText}, {2, 30.0f, ArenaRules::kCoolingText}};
    ArenaView* view = open();
    ASSERT_NE(view, nullptr);
    for (const Case& c : cases) {
        record(c.chances, c.coolDown, {opponent(1, "A", 4)});
        ASSERT_TRUE(tapNode(find(find(view, "Image_player0_0"), "Button_tiaozhan2")));
        EXPECT_EQ(toast(), c.toast);
        EXPECT_TRUE(sent<tw::Kro::KroGameServerPvpRankingGetEnemyInfoCommand>().empty());
    }
}

TEST_F(ArenaViewTest, AChallengeAsksForTheDetailsOnceThenLeadsToTheLineUp) {
    ArenaView* view = open();
    ASSERT_NE(view, nullptr);
    record(2, 0.0f, {opponent(1, "A", 4), opponent(2, "B", 9)});
    // The second cell stands for index 1, so the request must name opponent 2 and not the cell's
    // index.
    ASSERT_TRUE(tapNode(find(find(view, "Image_player1_0"), "Button_tiaozhan2")));
    auto asked = sent<tw::Kro::KroGameServerPvpRankingGetEnemyInfoCommand>();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0]->opponentId, 2u);

    tw::Kro::KroPvpRankingGetEnemyInfoEvent detail;
    // The key uses bits above the lower 32, so a copy through a 32-bit value would fail the
    // comparisons below.
    detail.info = opponent(2, "B", 0, 0xAB00000000000002ull);
    // The reply carries rank 0 and no figure, so overwriting the whole list entry with it would
    // lose the 9 and the 1002 checked below.
    detail.info->figure1 = 0;
    deliver(detail);
    auto editors = probesOf(GameApp::PopupSelectPlayer);
    ASSERT_EQ(editors.size(), 1u);
    EXPECT_EQ(editors[0]->m_arg, 3) << "the arena challenge's fight mode";
    EXPECT_EQ(handler->m_battleKind, 3u);
    const Player* entry = handler->getArenaRankingInfo()->opponents[1].Get();
    EXPECT_EQ(entry->targetId, 0xAB00000000000002ull) << "the list entry now has its key";
    EXPECT_EQ(entry->rank, 9u) << "and keeps its own rank and power";
    EXPECT_EQ(entry->figure1, 1002u);
    EXPECT_EQ(handler->getOpponent()->targetId, entry->targetId) << "the begin request carries the key";

    // Back from the line-up: a tap on the same opponent's cell opens its detail without asking again.
    editors[0]->close(true);
    ASSERT_TRUE(closed(editors[0]));
    ASSERT_TRUE(tapNode(find(view, "Image_player1_0")));
    EXPECT_TRUE(view->isDetailMode());
    // Still one request in total: the key stored by the first reply spares the second.
    EXPECT_EQ(sent<tw::Kro::KroGameServerPvpRankingGetEnemyInfoCommand>().size(), 1u);
    ArenaPlayerInfoView* info = standing<ArenaPlayerInfoView>();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(text(info, "Label_name"), "B");
    EXPECT_EQ(text(info, "BitmapLabel_rank"), "10");
}

TEST_F(ArenaViewTest, AnIndexOutsideTheShrunkListIsIgnored) {
    ArenaView* view = open();
    ASSERT_NE(view, nullptr);
    record(2, 0.0f, {opponent(1, "A", 4), opponent(2, "B", 9)});
    // The handler's list shrinks (an opponent refresh) before the cells are drawn again.
    handler->getArenaRankingInfo()->opponents.resize(1);
    // The cell still on screen stands for index 1, while the list now holds a single entry; the
    // tap must end before the list is read there.
    ASSERT_TRUE(tapNode(find(find(view, "Image_player1_0"), "Button_tiaozhan2")));
    EXPECT_TRUE(sent<tw::Kro::KroGameServerPvpRankingGetEnemyInfoCommand>().empty());
    EXPECT_TRUE(probesOf(GameApp::PopupSelectPlayer).empty());
}

}  // namespace
}  // namespace arenatest
