// Inside the network handler: the protocol client and the records kept from the replies. Only
// the handler's own sources include this; screens read the records through the handler's getters.
#pragma once

#include <vector>

#include "Classes/app/model/ItemValue.h"
#include "Classes/app/net/AppstoreRechargeOrders.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/app/shell/GameAppFacade.h"
#include "Classes/protocol/KroBattleRecords.h"
#include "Classes/protocol/KroFriendReplies.h"
#include "Classes/protocol/KroGameServerCommand.h"
#include "Classes/protocol/KroGuildReplies.h"
#include "Classes/protocol/KroLoginEvents.h"
#include "Classes/protocol/KroMailInfo.h"
#include "Classes/protocol/KroMissionReplies.h"
#include "Classes/protocol/KroNetworkService.h"
#include "Classes/protocol/KroPlayerCharacter.h"
#include "Classes/protocol/KroPveBattle.h"
#include "Classes/protocol/KroPvpRanking.h"
#include "Classes/protocol/KroPvpRecords.h"
#include "Classes/protocol/KroPvpReplays.h"
#include "Classes/protocol/KroRechargeReplies.h"
#include "Classes/protocol/KroStoryBattle.h"
#include "Classes/protocol/KroTour.h"
#include "Classes/protocol/KroWorldBossReplies.h"
#include "framework/net/RunLoop.h"

// Many records are references that can be null, so test them before use, as the reply routines do
// before they patch one. Members are destroyed in reverse order: m_scheduledLogin is released
// before m_service, and m_service goes before m_storeOrders. Keep that in mind when moving them.
struct KroNetworkHandler::State {
    // The handler forwards the store's recharge-finished events to this object and keeps no order
    // data from them itself.
    AppstoreRechargeOrders m_storeOrders;
    std::vector<tw::Kro::KroServerInfo> m_serverList;
    tw::Kro::KroNetworkService m_service;
    tw::Ref<tw::IRunLoopScheduled> m_scheduledLogin;
    // Filled by the replies' handling; emptied by the list requests.
    std::vector<tw::Ref<tw::Kro::KroPvpPlayerInfo>> m_arenaRankList;
    std::vector<tw::Ref<tw::Kro::KroPvpReplayListInfo>> m_replayList;
    // Owned by the handler and refilled in place by setReplayListInfo, not swapped for the
    // caller's object.
    tw::Ref<tw::Kro::KroPvpReplayListInfo> m_replayListInfo;
    tw::Ref<tw::Kro::KroPlayerCharacter> m_heroRecord;
    tw::Ref<tw::Kro::KroStorySectionDetail> m_storySectionDetail;
    // After a read this is the same object as m_selectedMail->detail, if a mail was selected.
    tw::Ref<tw::Kro::KroMailDetail> m_mailDetail;
    tw::Ref<tw::Kro::KroFriendBaseInfo> m_selectedFriend;
    // Null after a battle end that the server answered with a non-zero result.
    tw::Ref<tw::Kro::KroPveEndStoryDetail> m_storyEndDetail;
    // Replaced whole by the info reply, then changed in place: a refresh swaps the opponents and a
    // reset zeroes coolDown.
    tw::Ref<tw::Kro::KroPvpRankingInfo> m_arenaRankingInfo;
    tw::Ref<tw::Kro::KroPvpPlayerInfo> m_arenaPlayer;
    tw::Ref<tw::Kro::KroPvpActionInfo> m_lastActionNotice;
    std::vector<tw::Ref<tw::Kro::KroPvpActionInfo>> m_pendingActions;
    tw::Ref<tw::Kro::KroWorldBossNofifyInfo> m_worldBossNotice;
    tw::Ref<tw::Kro::KroWorldBossInfo> m_worldBossInfo;
    // Holds no null entries and is sorted by id; code that fills it must keep both rules.
    std::vector<tw::Ref<tw::Kro::KroMissionDetail>> m_mainMissions;
    tw::Ref<tw::Kro::KroGuildDetail> m_guildDetails[2];
    tw::Ref<tw::Kro::KroFieldInfo> m_fieldInfo;
    // The list entry that a read reply completes: it lends its sender to the detail and receives
    // the detail in return.
    tw::Ref<tw::Kro::KroMailInfo> m_selectedMail;
    tw::Ref<tw::Kro::KroTrialInfo> m_trialInfo;
    tw::Ref<tw::Kro::KroTourInfo> m_tourInfo;
    tw::Ref<tw::Kro::KroTourChanceCardInfo> m_tourChanceCards;
    std::vector<tw::Ref<tw::Kro::KroWareInfo>> m_wares;
    tw::Ref<tw::Kro::KroPvpInfo> m_liveBattleInfo;
    tw::Ref<tw::Kro::KroPvpConfirmInfo> m_liveConfirm;
    tw::Ref<tw::Kro::KroPvpActionInfo> m_liveAction;
    tw::Ref<tw::Kro::KroPvpNextTurnInfo> m_liveNextTurn;
    tw::Ref<tw::Kro::KroPvpEndInfo> m_liveEnd;
    tw::Ref<tw::Kro::KroPvpReplayData> m_replayData;
    tw::Ref<tw::Kro::KroPvpPlayerInfo> m_opponent;
    tw::Ref<tw::Kro::KroPveBeginBattleInfo> m_campaignBattleBegin;
};
