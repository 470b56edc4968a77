// Battles against the in-repo server: a story battle, a replay, a ranked-arena exchange and a live-PVP
// match from wait to end, every push acknowledged after its event was handled.
#include <gtest/gtest.h>

#include <algorithm>

#include "Classes/protocol/KroGameServerCompositeCommands.h"
#include "Classes/protocol/KroPveBattle.h"
#include "Classes/protocol/KroPvpRanking.h"
#include "Classes/protocol/KroPvpRecords.h"
#include "Classes/protocol/KroPvpReplays.h"
#include "Classes/protocol/KroStoryBattle.h"
#include "tests/Classes/protocol/ServiceFixture.h"
#include "tools/gameserver/GsBattleCodes.h"

namespace kro_test {
namespace {

using namespace tw::Kro;
namespace code = gs::code;

// A test sends a command, then pumps until the recorder has seen the event it should raise;
// recorder_.onEvent lets it act while that event is still being handled. The codes the server
// received can be checked too, so an exchange is seen from both ends.
class BattleExchangeTest : public ServiceTest {
  protected:
    // Takes a raw pointer so that call sites can fill in the command first; the Ref made here
    // holds it, and callers do not delete it.
    void Send(KroGameServerCommand* c) { service_.SendCommand(tw::Ref<KroGameServerCommand>(c)); }
    // The count runs over the whole test, not from this call: an event that came earlier already
    // satisfies it, and waiting for a second one of the same type needs count 2.
    bool WaitFor(int type, int count = 1) {
        return PumpUntil([&] { return recorder_.Count(type) >= count; });
    }
    // Position of the first `code` the server received, or -1.
    int IndexOf(uint16_t c) const {
        // Kept in a local so that begin, end and the found position belong to the same vector. The
        // -1 for a missing code sorts before each real position, so an order check needs both
        // codes to have arrived.
        std::vector<uint16_t> codes = Codes();
        auto it = std::find(codes.begin(), codes.end(), c);
        return it == codes.end() ? -1 : static_cast<int>(it - codes.begin());
    }
};

TEST_F(BattleExchangeTest, StoryBattleBeginsAndEnds) {
    LogIn();
    tw::Ref<KroStorySectionDetail> detail;
    recorder_.onEvent = [&](KroNetworkServiceEvent& e) {
        if (e.type == E::EventTypePVEBeginStory) detail = static_cast<KroPVEBeginStoryEvent&>(e).detail;
    };
    auto* begin = new KroGameServerPVEBeginStoryCommand(KroPlayerInfo::InstanceNormal, 1, 2);
    begin->AddCharacter(1);
    Send(begin);
    ASSERT_TRUE(WaitFor(E::EventTypePVEBeginStory));
    ASSERT_TRUE(detail);
    EXPECT_EQ(0, recorder_.Last(E::EventTypePVEBeginStory)->result);
    ASSERT_EQ(1u, detail->battles.size());
    EXPECT_STREQ("bg_story_01", detail->battles[0]->background.c_str());
    ASSERT_EQ(1u, detail->battles[0]->enemies.size());
    EXPECT_EQ(500u, detail->battles[0]->enemies[0]->attributes[13]);

    auto* end = new KroGameServerPVEEndStoryCommand();
    // The key comes from the begin reply, and waveCount matches the one entry filled in waveCards.
    // The survivor is hero 1, the one added to the begin command.
    end->battleKey = detail->battleKey;
    end->waveCount = 1;
    end->waveCards[0] = {1, 2};
    end->survivors = {KroTourCharacter(1, 400)};
    tw::Ref<KroPveEndStoryDetail> won;
    recorder_.onEvent = [&](KroNetworkServiceEvent& e) {
        if (e.type == E::EventTypePVEEndStory) won = static_cast<KroPVEEndStoryEvent&>(e).detail;
    };
    Send(end);
    ASSERT_TRUE(WaitFor(E::EventTypePVEEndStory));
    ASSERT_TRUE(won);
    EXPECT_EQ(3, won->stars);
    ASSERT_EQ(1u, won->rewards.size());
    EXPECT_EQ(201u, won->rewards[0].id);
    // The server got the battle key back.
    std::vector<gs::Message> ends = ReceivedOf(code::kPveEndStoryReq);
    ASSERT_EQ(1u, ends.size());
    gs::BodyReader r(ends[0].payload);
    // These five reads step over 1 + 8 + 4 + 4 + 1 = 18 bytes to reach the key. Their widths
    // follow the request's layout, so a field added before the key needs a read here too.
    r.U8();
    r.U64();
    r.U32();
    r.U32();
    r.U8();
    EXPECT_EQ(detail->battleKey, r.U64());
}

TEST_F(BattleExchangeTest, ReplayListInformationAndDownload) {
    LogIn();
    tw::Ref<KroPvpReplayListInfo> listed, info;
    tw::Ref<KroPvpReplayData> data;
    recorder_.onEvent = [&](KroNetworkServiceEvent& e) {
        if (e.type == E::EventTypePvpListReplays) {
            auto& l = static_cast<KroPvpListReplaysEvent&>(e);
            // An empty list leaves listed null, and the assertion below then ends the test before
            // replayId is used.
            if (!l.replays.empty()) listed = l.replays[0];
        } else if (e.type == E::EventTypePvpReplayInfo) {
            info = static_cast<KroPvpReplayInfoEvent&>(e).info;
        } else if (e.type == E::EventTypePvpGetReplay) {
            data = static_cast<KroPvpGetReplayEvent&>(e).data;
        }
    };
    Send(new KroGameServerPvpListReplaysCommand(0, 10));
    ASSERT_TRUE(WaitFor(E::EventTypePvpListReplays));
    ASSERT_TRUE(listed);
    // Both requests go out together and only the download is waited for, so the check on info
    // relies on the information answer being handled before the download's.
    Send(new KroGameServerPvpGetReplayInfoCommand(listed->replayId));
    Send(new KroGameServerPvpGetReplayCommand(listed->replayId));
    ASSERT_TRUE(WaitFor(E::EventTypePvpGetReplay));
    ASSERT_TRUE(info);
    ASSERT_EQ(2u, info->players.size());
    EXPECT_EQ(gs::kArenaBotHero, info->players[1]->team[0]->heroId);
    ASSERT_TRUE(data);
    EXPECT_EQ(listed->replayId, data->replayId);
    EXPECT_EQ(0x1234567887654321ull, data->randSeed);
    EXPECT_EQ(3u, data->deck.size());
    ASSERT_EQ(2u, data->turns.size());
    EXPECT_EQ(8u, data->turns[1]->turnWord);
    ASSERT_EQ(2u, data->players.size());
    EXPECT_EQ(10u, data->players[0]->team[0]->level);
}

TEST_F(BattleExchangeTest, RankedArenaExchange) {
    LogIn();
    tw::Ref<KroPvpRankingInfo> arena;
    tw::Ref<KroPvpPlayerInfo> enemy;
    tw::Ref<KroPveBeginBattleInfo> begin;
    uint32_t newRank = 0;
    recorder_.onEvent = [&](KroNetworkServiceEvent& e) {
        if (e.type == E::EventTypePvpRankingGetInfo) arena = static_cast<KroPvpRankingGetInfoEvent&>(e).info;
        if (e.type == E::EventTypePvpRankingGetEnemyInfo)
            enemy = static_cast<KroPvpRankingGetEnemyInfoEvent&>(e).info;
        if (e.type == E::EventTypePveBeginBattle) begin = static_cast<KroPveBeginBattleEvent&>(e).info;
        if (e.type == E::EventTypePvpRankingChanged) {
            newRank = static_cast<KroPvpRankingChangedNotifyEvent&>(e).newRank;
            // The acknowledgement leaves only after this handler returns, so the server cannot
            // have counted one yet.
            EXPECT_EQ(0, server_->Count(code::kPvpRankingChangedAck));
            Send(new KroGameServerPvpListReplaysCommand(0, 1));  // goes out before the acknowledgement
        }
    };
    Send(new KroGameServerPvpRankingGetInfoCommand());
    ASSERT_TRUE(WaitFor(E::EventTypePvpRankingGetInfo));
    ASSERT_TRUE(arena);
    EXPECT_FLOAT_EQ(90.0f, arena->coolDown);
    ASSERT_EQ(1u, arena->opponents.size());
    Send(new KroGameServerPvpRankingGetEnemyInfoCommand(arena->opponents[0]->playerId));
    ASSERT_TRUE(WaitFor(E::EventTypePvpRankingGetEnemyInfo));
    ASSERT_TRUE(enemy);
    // The computer opponent's team: heroes of the sample world, so that the client can make them.
    ASSERT_EQ(2u, enemy->team.size());
    EXPECT_EQ(gs::kArenaBotHero, enemy->team[0]->heroId);
    EXPECT_EQ(0u, enemy->team[0]->side);
    // Both ids come from the enemy information reply. Only the first seat is filled, with hero 1;
    // the zeros are empty seats.
    auto* fight = new KroGameServerPveBeginBattleCommand(enemy->playerId, enemy->targetId);
    const uint32_t seats[4] = {1, 0, 0, 0};
    fight->SetSeats(seats);
    Send(fight);
    ASSERT_TRUE(WaitFor(E::EventTypePveBeginBattle));
    ASSERT_TRUE(begin);
    // The same team fights, on the main list (no fourth seat).
    ASSERT_EQ(2u, begin->enemies.size());
    EXPECT_EQ(gs::kArenaBotHero, begin->enemies[0]->heroId);
    EXPECT_EQ(0u, begin->enemies[1]->side);
    EXPECT_EQ(700u, begin->enemies[0]->maxHp);
    auto* end = new KroGameServerPveEndBattleCommand();
    end->fightMode = 3;
    // The begin reply hands out two ids, and the end request returns them in the same order.
    end->battleKey = begin->beginIdA;
    end->secondKey = begin->beginIdB;
    end->result = 0;
    Send(end);
    // The wait is for the rank push, and the end reply is then checked to have come exactly once.
    // The acknowledgement needs its own wait because it is sent after the handler whose event ends
    // this one.
    ASSERT_TRUE(WaitFor(E::EventTypePvpRankingChanged));
    ASSERT_TRUE(PumpUntil([&] { return server_->Count(code::kPvpRankingChangedAck) == 1; }));
    EXPECT_EQ(1, recorder_.Count(E::EventTypePveEndBattle));
    EXPECT_EQ(arena->rank - 1, newRank);
    EXPECT_LT(IndexOf(code::kPvpListReplaysReq), IndexOf(code::kPvpRankingChangedAck));
}

// After the wait request the body sends nothing more; the handler carries the match on. Confirm
// asks for a synchronisation, start sends an action, the action push ends the turn, and the
// next-turn push gives up, which brings the end push. A missing start, action or next-turn push
// breaks the chain, and the wait for the end fails.
TEST_F(BattleExchangeTest, LivePvpMatchFromWaitToEnd) {
    LogIn();
    tw::Ref<KroPvpConfirmInfo> confirm;
    tw::Ref<KroPvpSynInfo> sync;
    tw::Ref<KroPvpActionInfo> lastAction;
    tw::Ref<KroPvpEndInfo> end;
    // Each push: its acknowledgement has not gone out yet, and a request made while handling it
    // reaches the server before the acknowledgement does.
    recorder_.onEvent = [&](KroNetworkServiceEvent& e) {
        switch (e.type) {
            case E::EventTypePvpConfirm:
                confirm = static_cast<KroPvpConfirmEvent&>(e).info;
                EXPECT_EQ(0, server_->Count(code::kPvpConfirmAck));
                Send(new KroGameServerPvpSynInfoCommand());
                break;
            case E::EventTypePvpSynInfoNotify:
                sync = static_cast<KroPvpSynInfoNotifyEvent&>(e).info;
                EXPECT_EQ(0, server_->Count(code::kPvpSynInfoAck));
                break;
            case E::EventTypePvpStart: {
                EXPECT_EQ(0, server_->Count(code::kPvpStartAck));
                // The battle id comes from the confirm push, which has to be handled before the
                // start push.
                auto* a = new KroGameServerPvpActionCommand(confirm->battleId, 1, 0x80, 0);
                a->cardsA = {1};
                a->cardsB = {2};
                Send(a);
                break;
            }
            case E::EventTypePvpAction:
                // The reply and the push both write lastAction, so the checks at the end see
                // whichever came later. Only the push sends the next-turn request, which keeps it
                // to one.
                lastAction = static_cast<KroPvpActionEvent&>(e).info;
                break;
            case E::EventTypePvpActionNotify:
                lastAction = static_cast<KroPvpActionNotifyEvent&>(e).info;
                EXPECT_EQ(0, server_->Count(code::kPvpActionAck));
                Send(new KroGameServerPvpNextTurnCommand(1));
                break;
            case E::EventTypePvpNextTurnNotify:
                EXPECT_EQ(0, server_->Count(code::kPvpNextTurnAck));
                Send(new KroGameServerPvpGiveUpCommand(confirm->battleId));
                break;
            case E::EventTypePvpEnd:
                end = static_cast<KroPvpEndNotifyEvent&>(e).info;
                EXPECT_EQ(0, server_->Count(code::kPvpEndAck));
                break;
            default:
                break;
        }
    };
    auto* wait = new KroGameServerPvpWaitCommand();
    const uint32_t seats[4] = {1, 2, 0, 0};
    wait->SetSeats(seats);
    Send(wait);
    ASSERT_TRUE(WaitFor(E::EventTypePvpEnd));
    // The end event is raised before its acknowledgement goes out, so the server's count is waited
    // for separately.
    ASSERT_TRUE(PumpUntil([&] { return server_->Count(code::kPvpEndAck) == 1; }));
    // The synchronisation push is off the chain that leads to the end, so its acknowledgement may
    // still be on its way here.
    ASSERT_TRUE(PumpUntil([&] { return server_->Count(code::kPvpSynInfoAck) == 1; }));

    // Exactly one of each: a push handled twice, or a reply raised under a push's type, would
    // change a count.
    for (int type : {E::EventTypePvpWait, E::EventTypePvpConfirm, E::EventTypePvpStart,
                     E::EventTypePvpSynInfo, E::EventTypePvpSynInfoNotify, E::EventTypePvpAction,
                     E::EventTypePvpActionNotify, E::EventTypePvpNextTurnNotify, E::EventTypePvpNextTurn,
                     E::EventTypePvpGiveUp, E::EventTypePvpEnd}) {
        EXPECT_EQ(1, recorder_.Count(type)) << type;
        EXPECT_EQ(0, recorder_.Last(type)->result) << type;
    }
    for (uint16_t ack : {code::kPvpConfirmAck, code::kPvpStartAck, code::kPvpSynInfoAck, code::kPvpActionAck,
                         code::kPvpNextTurnAck, code::kPvpEndAck})
        EXPECT_EQ(1, server_->Count(ack)) << ack;
    EXPECT_LT(IndexOf(code::kPvpSynInfoReq), IndexOf(code::kPvpConfirmAck));
    EXPECT_LT(IndexOf(code::kPvpNextTurnReq), IndexOf(code::kPvpActionAck));
    EXPECT_LT(IndexOf(code::kPvpGiveUpReq), IndexOf(code::kPvpNextTurnAck));

    ASSERT_TRUE(confirm);
    EXPECT_EQ(0x1234567887654321ull, confirm->randSeed);
    EXPECT_STREQ("Bot", confirm->opponentName.c_str());
    ASSERT_EQ(2u, confirm->team.size());
    EXPECT_EQ(gs::kArenaBotHero, confirm->team[1]->heroId);
    EXPECT_EQ(3u, confirm->deck.size());
    ASSERT_TRUE(sync);
    EXPECT_EQ(4, sync->randCount);
    EXPECT_EQ(1u, sync->teams[1].characters.size());
    ASSERT_TRUE(lastAction);
    EXPECT_EQ(2, lastAction->stripSteps);
    EXPECT_EQ(2u, lastAction->actionWord);
    ASSERT_TRUE(end);
    EXPECT_EQ(1, end->outcome);
    EXPECT_EQ(990u, end->newScore);

    // The wait request carried the line-up: two heroes, no fourth seat.
    std::vector<gs::Message> waits = ReceivedOf(code::kPvpWaitReq);
    ASSERT_EQ(1u, waits.size());
    // Seats {1, 2, 0, 0} become a count of 2, the ids 1 and 2 as big-endian 32-bit words, and a
    // closing 0 for the fourth seat, ten bytes in all. The empty third seat takes no bytes.
    EXPECT_EQ((gs::Bytes{2, 0, 0, 0, 1, 0, 0, 0, 2, 0}), waits[0].payload);
}

}  // namespace
}  // namespace kro_test
