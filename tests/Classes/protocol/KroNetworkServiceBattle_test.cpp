// The battle rows of the dispatch table raise the event their reply names (a refusal body is enough
// to see it), the tour's information and reset replies crosswise on purpose.
#include <gtest/gtest.h>

#include "Classes/protocol/KroNetworkService.h"
#include "tests/Classes/protocol/ServiceFixture.h"

namespace kro_test {
namespace {

using Service = KroNetworkService;
using Parser = void (Service::*)(uint16_t, uint16_t, tw::PacketReader&, tw::Ref<KroGameServerCommand>);

// Each row's parser is called directly through its member pointer, so no server or link is
// involved and the lookup from message code to parser is not exercised here. A row passes when its
// parser raises exactly one event, of the row's type, with a non-zero result.
TEST(KroNetworkServiceBattleTest, RepliesRaiseTheirEvents) {
    struct Row {
        const char* name;
        // The pointer type fixes one signature for all rows, which is what lets a single loop call
        // them; a parser with other parameters would not compile into the table.
        Parser parser;
        int type;
    };
    // Two pairs of rows share a type: both replay lists raise EventTypePvpListReplays and both
    // replay-info replies raise EventTypePvpReplayInfo. The type alone therefore does not tell
    // which reply came, and the row's name is there to identify a failure.
    const Row rows[] = {
        {"PVE_QUERY_STORY_RES", &Service::OnPVEQueryStroyRes, E::EventTypePVEQueryStory},
        {"PVE_BEGIN_STORY_RES", &Service::OnPVEBeginStroyRes, E::EventTypePVEBeginStory},
        {"PVE_END_STORY_RES", &Service::OnPVEEndStroyRes, E::EventTypePVEEndStory},
        {"PVE_MOP_UP_RES", &Service::OnPVEMopUpRes, E::EventTypePVEMopUp},
        {"PVE_ACCEPT_TROPHY_RES", &Service::OnPVEAcceptTrophyRes, E::EventTypePVEAcceptTrophy},
        {"GET_OTHER_PLAYER_INFO_RES", &Service::OnGetOtherPlayerInfoRes, E::EventTypeGetOtherPlayerInfo},
        {"GET_OTHER_PLAYER_MAGNETIC_INFO_RES", &Service::OnGetOtherPlayerMagneticInfoRes,
         E::EventTypeGetOtherPlayerMagneticInfo},
        {"PVP_GET_SELF_INFO_RES", &Service::OnPvpGetSelfInfoRes, E::EventTypePvpGetSelfInfo},
        {"PVP_WAIT_RES", &Service::OnPvpWaitRes, E::EventTypePvpWait},
        {"PVP_CANCEL_WAIT_RES", &Service::OnPvpCancelWaitRes, E::EventTypePvpCancelWait},
        {"PVP_SYN_INFO_RES", &Service::OnPvpSynInfoRes, E::EventTypePvpSynInfo},
        {"PVP_GIVEUP_RES", &Service::OnPvpGiveUpRes, E::EventTypePvpGiveUp},
        {"PVP_NEXT_TURN_RES", &Service::OnPvpNextTurnRes, E::EventTypePvpNextTurn},
        {"PVP_ACTION_RES", &Service::OnPvpActionRes, E::EventTypePvpAction},
        {"PVP_LIST_REPLAYS_RES", &Service::OnPvpListReplaysRes, E::EventTypePvpListReplays},
        {"PVP_RANKING_LIST_REPLAYS_RES", &Service::OnPvpRankingListReplaysRes, E::EventTypePvpListReplays},
        {"PVP_GET_REPLAY_INFO_RES", &Service::OnPvpGetReplayInfoRes, E::EventTypePvpReplayInfo},
        {"PVP_RANKING_GET_REPLAY_INFO_RES", &Service::OnPvpRankingGetReplayInfoRes,
         E::EventTypePvpReplayInfo},
        {"PVP_GET_REPLAY_RES", &Service::OnPvpGetReplayRes, E::EventTypePvpGetReplay},
        {"PVP_RANKING_GET_INFO_RES", &Service::OnPvpRankingGetInfoRes, E::EventTypePvpRankingGetInfo},
        {"PVP_RANKING_GET_RANK_LIST_RES", &Service::OnPvpRankingGetRankListRes,
         E::EventTypePvpRankingGetRankList},
        {"PVP_RANKING_GET_ENEMY_INFO_RES", &Service::OnPvpRankingGetEnemyInfo,
         E::EventTypePvpRankingGetEnemyInfo},
        {"PVP_RANKING_BUY_CHANCE_RES", &Service::OnPvpRankingBuyChanceRes, E::EventTypePvpRankingBuyChance},
        {"PVP_RANKING_REFRESH_RES", &Service::OnPvpRankingRefreshRes, E::EventTypePvpRankingRefresh},
        {"PVP_RANKING_RESET_CD_RES", &Service::OnPvpRankingResetCDRes, E::EventTypePvpRankingResetCD},
        {"PVE_BEGIN_BATTLE_RES", &Service::onPveBeginBattleRes, E::EventTypePveBeginBattle},
        {"PVE_END_BATTLE_RES", &Service::OnPveEndBattleRes, E::EventTypePveEndBattle},
        {"SET_LINEUP_RES", &Service::onSetLineUpRes, E::EventTypeSetLineUp},
        {"GET_LINEUP_RES", &Service::onGetLineUpRes, E::EventTypeGetLineUp},
        {"GET_CHAPTER_BOX_RES", &Service::OnGetChapterBoxRes, E::EventTypeGetChapterBox},
        {"GET_STAR_IN_CHAPTER_RES", &Service::OnGetStarInChapterRes, E::EventTypeGetStarInChapter},
        {"BUY_BATTLE_COUNT_RES", &Service::OnBuyPveBattleCountRes, E::EventTypeBuyPveCount},
        {"GET_TRIAL_INFO_RES", &Service::OnGetTrialInfoRes, E::EventTypeGetTrial},
        {"GET_TOUR_INFO_RES", &Service::onTourInfoResetRes, E::EventTypeTourInfoReset},  // 108, not 106
        {"TOUR_INFO_RESET_RES", &Service::onTourInfoRes, E::EventTypeTourInfo},          // 106, not 108
        {"GET_TOUR_ENEMY_INFO_RES", &Service::onGetTourEnemyInfoRes, E::EventTypeGetTourEnemyInfo},
        {"GET_TOUR_CHANCE_CARD_INFO_RES", &Service::onGetTourChanceCardInfoRes,
         E::EventTypeGetTourChanceCardInfo},
        {"TOUR_USE_CHANCE_CARD_RES", &Service::onTourUseChanceCardRes, E::EventTypeTourUseChanceCard},
        {"TOUR_OPEN_BOX_RES", &Service::onTourOpenBoxRes, E::EventTypeTourOpenBox},
    };
    // One body serves every parser because a refusal ends in the same shape whatever the reply.
    // The leading 9 is the non-zero result the last check relies on; with 0 there the parsers
    // would have to be given their own success bodies.
    const uint8_t body[] = {9, 0, 2, 'n', 'o'};  // a refusal with the server's text
    for (const Row& row : rows) {
        // Recorder and service are new for each row, so the count of one below cannot include an
        // earlier row's event. The recorder is declared first and so destroyed last, which keeps
        // the handler alive for as long as the service points to it.
        Recorder recorder;
        Service service;
        service.SetProtocolHandler(&recorder);
        // A new reader starts each parser at the first byte. The call after it passes zeros and a
        // null command, so the event must be raised without any matched request.
        tw::PacketReader r(body, sizeof body);
        (service.*row.parser)(0, 0, r, nullptr);
        // This is an ASSERT because the next lines index events[0]; with no event recorded they
        // would read past the end. It stops the whole test, while the EXPECTs below let the
        // remaining rows run.
        ASSERT_EQ(1u, recorder.events.size()) << row.name;
        EXPECT_EQ(row.type, recorder.events[0].type) << row.name;
        EXPECT_NE(0, recorder.events[0].result) << row.name;
    }
}

}  // namespace
}  // namespace kro_test
