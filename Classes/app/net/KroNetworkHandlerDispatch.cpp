// What the handler does with each service event before the screens hear of it.
#include <algorithm>
#include <cstring>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/bus/UpdateListenerEvent.h"
#include "Classes/app/model/PlayerDatas.h"
#include "Classes/app/net/KroNetworkHandlerState.h"
#include "Classes/app/services/StatisticsService.h"
#include "Classes/data/ChapterData.h"
#include "Classes/data/GameSourceDatas.h"
#include "Classes/data/Tools.h"
#include "Classes/protocol/KroFriendReplies.h"
#include "Classes/protocol/KroGameServerCommands.h"
#include "Classes/protocol/KroGameServerCompositeCommands.h"
#include "Classes/protocol/KroOtherPlayer.h"
#include "Classes/protocol/KroPveBattle.h"
#include "framework/core/Log.h"
#include "framework/net/RunLoop.h"

namespace {
using E = tw::Kro::KroNetworkServiceEvent;

// Successful types with no work of their own that leave the waiting layer as it is.
bool IsBroadcastOnly(int32_t type) {
    // Consulted only by the last line of handleSuccess, for types that have no case there. A type
    // given a case later picks its ending in that case, and its entry here then no longer counts.
    switch (type) {
        case E::EventTypeItemChanged:
        case E::EventTypeGetCharList:
        case E::EventTypeGetItemList:
        case E::EventTypeMissionListUpdate:
        case E::EventTypeCharacterAddExp:
        case E::EventTypeCharacterUpgradeGrade:
        case E::EventTypeCharacterUpgradeStar:
        case E::EventTypePvpHeartbeat:
        case E::EventTypeUpdateNewhandGuide:
        case E::EventTypeItemUpdate:
        case E::EventTypeBuyWare:
        case E::EventTypeGetRechargeOrderID:
        case E::EventTypeShopShowStatus:
            return true;
        default:
            return false;
    }
}

// Types broadcast whatever their result, before the layer is hidden; no failure text for them.
bool IsDispatchedWhateverTheResult(int32_t type) {
    // HandleServiceEvent tests this after the results -4, -5 and -6 have returned, so a lost link
    // is still treated as one for these types. Any other negative result skips handleFailure.
    return type == E::EventTypePvpWait || type == E::EventTypePvpGiveUp ||
           type == E::EventTypeTourUseChanceCard || type == E::EventTypeGuildPveInfo ||
           type == E::EventTypeFieldFillChar;
}

// Handed to queryVip as a question: this one for result -26, the next for -23.
const char* const kVipCountText = "次数已用完！提升VIP等级可以增加次数，是否提升VIP等级？";
const char* const kVipLevelText = "VIP等级不够，是否提升VIP等级！";
const char* const kLevelText = "等级不够！[%d]";
const char* const kCoolDownText = "还在冷却中，请稍后！[%d]";
// Shown when a register event arrives with a result above 0; a negative one is handled by
// handleFailure and never gets this far.
const char* const kRegisterFailedText = "注册失败，请重新注册！";
// The action code of a notice that ends the battle's actions.
const uint8_t kActionEnd = 252;

// The position a replay-list request asked for; none (-1) for another or no command.
int64_t ReplayListStart(tw::Kro::KroGameServerCommand* command) {
    // The two replay requests keep their start position in different fields, so each class is
    // tried in turn. A null command fails both casts and ends at -1.
    if (auto* live = dynamic_cast<tw::Kro::KroGameServerPvpListReplaysCommand*>(command))
        return live->firstIndex;
    if (auto* ranked = dynamic_cast<tw::Kro::KroGameServerPvpRankingListReplaysCommand*>(command))
        return ranked->value1;
    // Differs from 0 on purpose: the caller empties the replay list only for a start of 0, so a
    // page of unknown origin is appended.
    return -1;
}
}  // namespace

// Sends the event to the listeners under `code`, which need not be the event's own type: the live
// battle synchronisation uses other codes. Without a dispatcher nothing happens.
void KroNetworkHandler::broadcast(tw::Kro::KroNetworkServiceEvent& event, int32_t code) {
    SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance();
    if (!bus) return;
    // Carries the address of the caller's event, not a copy, so a listener that keeps the pointer
    // depends on the event's lifetime.
    UpdateTypeNetworkEventHandValue value(code, &event);
    bus->dispatchListener(value);
}

// Sends a bare code without an event, for listeners that only need to know that something should
// be redrawn. The cases using it still broadcast the event itself afterwards.
static void dispatchCode(int32_t code) {
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance()) bus->dispatchListener(code);
}

// The checks run in a fixed order: lost link, failure observer, types broadcast whatever the
// result, live battle synchronisation, other refusals, successes. Moving one changes who hears of
// an event; the synchronisation, for instance, is handled before the general test for a negative
// result.
void KroNetworkHandler::HandleServiceEvent(tw::Kro::KroNetworkServiceEvent& event) {
    // Result and type are read once, before the handlers get the event by non-const reference, so
    // the later tests and broadcasts use the values it arrived with.
    const int32_t result = event.result;
    const int32_t type = event.type;
    // Connection failures: a tip only when something was lost.
    if (result == -6 || result == -5 || result == -4) {
        hideWaitting();
        // With the link still up and no command queued, a result of -5 only hides the layer and
        // resets the login state. A closed link or a queued command brings the reconnection tip as
        // well.
        if (!m_state->m_service.IsConnectedToGameServer() || m_state->m_service.isHasCommand()) {
            if (m_app) m_app->tipNetworkReconnection(true);
        }
        // Back to idle, otherwise the login-server operations guarded by this state would go on
        // doing nothing. The event ends here: neither the failure observer nor the listeners
        // receive it.
        m_loginRequestState = 0;
        return;
    }
    if (result < 0 && m_failureObserver) m_failureObserver(event);
    // There is no return here: listeners hear of the refused roulette first, then handleFailure
    // shows its text or question as for other refusals.
    if (result < 0 && type == E::EventTypeRoulette) broadcast(event, type);
    // Here the listeners run before the layer is hidden, so a waiting layer that a listener puts
    // up during the broadcast is taken down again. The usual ending does it the other way round.
    if (IsDispatchedWhateverTheResult(type)) {
        broadcast(event, type);
        hideWaitting();
        return;
    }
    if (type == E::EventTypePvpSynInfoNotify) {
        // A live battle synchronised again: its confirm part and the action it resumes from.
        const auto& sync = static_cast<tw::Kro::KroPvpSynInfoNotifyEvent&>(event).info;
        // Replaced even by a null record. Together with the reset of the action below, an empty
        // synchronisation leaves neither confirm nor action from before.
        m_state->m_liveConfirm = sync;
        m_state->m_liveAction = nullptr;
        if (sync) {
            // Rebuilds the current action from the synchronised state: the turn time becomes its
            // value, the side to move its kind, the round its word. The receive time is carried
            // over too, so the turn time stays tied to the moment it arrived.
            tw::Ref<tw::Kro::KroPvpActionInfo> action(new tw::Kro::KroPvpActionInfo());
            action->battleId = sync->battleId;
            action->actionValue = sync->turnTime;
            action->receivedAtMs = sync->receivedAtMs;
            action->actionKind = sync->currentSide;
            action->actionWord = sync->roundValue;
            m_state->m_liveAction = action;
        }
        // The flag is 0 once the battle scene owns the battle, which selects the first code;
        // otherwise the second goes out. The broadcast takes place even when the record is null.
        broadcast(event, m_liveBattleFlag == 0 ? kUpdatePvpAction : kUpdatePvpActionLive);
        hideWaitting();
        return;
    }
    if (result < 0) {
        handleFailure(event);
        // The live lobby waits for its record before it shows: it must hear the refusal too.
        if (type == E::EventTypePvpGetSelfInfo) broadcast(event, type);
        return;
    }
    // Hiding before broadcasting matters: a listener may answer the event with a new request, and
    // the waiting layer of that request must stay up.
    switch (handleSuccess(event)) {
        case kHideAndBroadcast:
            hideWaitting();
            broadcast(event, type);
            break;
        case kBroadcastOnly:
            broadcast(event, type);
            break;
        // The handler has already moved the application elsewhere: the layer is not touched and no
        // listener hears of the event.
        case kEndNow:
            break;
    }
}

// Turns a negative result into a question, a tip or an error text. It changes none of the records
// kept from replies, so screens go on reading the last good ones. Without an application the
// questions and tips are dropped, but the layer is still hidden.
void KroNetworkHandler::handleFailure(tw::Kro::KroNetworkServiceEvent& event) {
    const std::string message(event.message.c_str(), event.message.Length());
    switch (event.result) {
        case -26:
            hideWaitting();
            if (m_app) m_app->queryVip(kVipCountText);
            break;
        // Silent: no text is shown and the waiting layer stays as it is.
        case -25:
            break;
        case -23:
            hideWaitting();
            if (m_app) m_app->queryVip(kVipLevelText);
            break;
        case -17:
            hideWaitting();
            if (m_app) m_app->queryBuyEnergy();
            break;
        case -15:
            hideWaitting();
            OnError(Tools::getFormatString(kLevelText, -1));
            break;
        case -11:
            hideWaitting();
            if (m_app) m_app->queryBuyGold(false);
            break;
        case -10:
            hideWaitting();
            if (m_app) m_app->queryBuyDiamond(false);
            break;
        case -9:
            hideWaitting();
            OnError(Tools::getFormatString(kCoolDownText, event.result));
            break;
        // The login state is reset before the tip, so that a new login can start from it.
        case -3:
            hideWaitting();
            m_loginRequestState = 0;
            if (m_app) m_app->tipNoLogin();
            break;
        // A message "full" is shown as "full[-2]"; a percent sign in it is printed as it stands.
        case -2:
            // The server's text is an argument, never the format.
            OnError(Tools::getFormatString("%s[%d]", message.c_str(), -2));
            hideWaitting();
            break;
        // Any other negative result, -1 or -7 for example, shows the server's text without a code.
        default:
            OnError(message);
            hideWaitting();
            break;
    }
}

// Does an event's own work and returns how HandleServiceEvent has to finish. Records are stored
// before returning, so a listener reached by the broadcast already finds the new one through the
// getters. Results above 0 come here too, not just 0. Each cast relies on the event type naming
// the event's class, so a new case must pair the two correctly.
KroNetworkHandler::Ending KroNetworkHandler::handleSuccess(tw::Kro::KroNetworkServiceEvent& event) {
    const int32_t type = event.type;
    switch (type) {
        case E::EventTypeServerList:
            // The list is taken from the protocol client, not from the event.
            OnServerList(m_state->m_service.GetServerList());
            return kHideAndBroadcast;
        case E::EventTypeRegister:
            if (event.result == 0) {
                auto& reg = static_cast<tw::Kro::KroRegisterEvent&>(event);
                // OnRegister receives a bare pointer without a length, so a digest of any other
                // size is passed as null rather than read past its end.
                const bool whole = reg.passwordDigest.size() == tw::Kro::KroNetworkService::kDigestSize;
                OnRegister(std::string(reg.accountName.c_str(), reg.accountName.Length()),
                           whole ? reg.passwordDigest.data() : nullptr, reg.registrationValue);
                // The statistics service hears of the first registration once the device check answered.
                if (m_deviceCheckAnswered && !m_registrationReported) {
                    if (StatisticsService* stats = StatisticsService::getInstance())
                        stats->fristRegisterGameAccount();
                    // Allows one report per handler. A registration that comes before the device
                    // check is answered leaves this at 0, so a later one can still be reported.
                    m_registrationReported = 1;
                }
            } else {
                showMessage(kRegisterFailedText, 15);
            }
            return kHideAndBroadcast;
        case E::EventTypeBindAccount:
            OnAccountBound();
            return kHideAndBroadcast;
        case E::EventTypeFlushShop:
            onResRefreshStore(event);
            return kHideAndBroadcast;
        case E::EventTypeGetFriendList:
            // Successful friend lists always come as their own class.
            if (event.result == 0)
                m_friendListValue = static_cast<tw::Kro::KroGetFriendListEvent&>(event).listValue;
            return kHideAndBroadcast;
        case E::EventTypeGetFriendRequests: {
            // A missing list and an empty one both clear the flag.
            const auto& requests = static_cast<tw::Kro::KroGetFriendRequestsEvent&>(event).requests;
            if (PlayerDatas* player = PlayerDatas::getInstance())
                player->m_bFriendRequest = requests && !requests->empty();
            return kHideAndBroadcast;
        }
        case E::EventTypeGetLineUp:
            // The arena defence line-up (row 5).
            if (PlayerDatas* player = PlayerDatas::getInstance()) {
                // Seats are copied by position, so the reply must hold at least kLineUpSeats ids.
                // The other rows of the line-up table are untouched.
                const auto& ids = static_cast<tw::Kro::KroGetLineUpEvent&>(event).lineUps;
                for (int i = 0; i < PlayerDatas::kLineUpSeats; ++i) player->m_lineUps[5][i] = ids[i];
            }
            return kHideAndBroadcast;
        case E::EventTypeGetTrial:
            m_state->m_trialInfo = static_cast<tw::Kro::KroGetTrialEvent&>(event).info;
            return kHideAndBroadcast;
        case E::EventTypePvpGetSelfInfo:
            m_state->m_liveBattleInfo = static_cast<tw::Kro::KroPvpGetSelfInfoEvent&>(event).info;
            return kHideAndBroadcast;
        case E::EventTypePvpConfirm:
            m_state->m_liveConfirm = static_cast<tw::Kro::KroPvpConfirmEvent&>(event).info;
            return kHideAndBroadcast;
        case E::EventTypePvpAction:
            m_state->m_liveAction = static_cast<tw::Kro::KroPvpActionEvent&>(event).info;
            return kHideAndBroadcast;
        // The waiting layer is left alone, so one that is up for another request survives this
        // notice.
        case E::EventTypePvpNextTurnNotify:
            m_state->m_liveNextTurn = static_cast<tw::Kro::KroPvpNextTurnNotifyEvent&>(event).info;
            return kBroadcastOnly;
        case E::EventTypePvpEnd:
            m_state->m_liveEnd = static_cast<tw::Kro::KroPvpEndNotifyEvent&>(event).info;
            return kBroadcastOnly;
        case E::EventTypePvpGetReplay:
            m_state->m_replayData = static_cast<tw::Kro::KroPvpGetReplayEvent&>(event).data;
            return kHideAndBroadcast;
        // The opponent record is shared with the friend fight and the arena enemy replies below;
        // whichever came last is the one getOpponent gives.
        case E::EventTypeGetTourEnemyInfo:
            m_state->m_opponent = static_cast<tw::Kro::KroGetTourEnemyInfoEvent&>(event).info;
            return kHideAndBroadcast;
        case E::EventTypePveEndBattle:
            // The arena result and the record popup read its figures (the second: the rank rise).
            m_state->m_storyEndDetail = static_cast<tw::Kro::KroPveEndBattleEvent&>(event).detail;
            return kHideAndBroadcast;
        case E::EventTypePveBeginBattle:
            m_state->m_campaignBattleBegin = static_cast<tw::Kro::KroPveBeginBattleEvent&>(event).info;
            return kHideAndBroadcast;
        case E::EventTypeTourInfoNotify:
            m_state->m_tourInfo = static_cast<tw::Kro::KroGetTourInfoNotifyEvent&>(event).info;
            return kBroadcastOnly;
        case E::EventTypeGetTourChanceCardInfo:
            m_state->m_tourChanceCards = static_cast<tw::Kro::KroGetTourChanceCardInfoEvent&>(event).info;
            return kHideAndBroadcast;
        case E::EventTypeWaresListNotify:
            m_state->m_wares = static_cast<tw::Kro::KroWaresListNotifyEvent&>(event).wares;
            return kHideAndBroadcast;
        case E::EventTypeKickOff:
            OnKickOff(std::string(event.message.c_str(), event.message.Length()));
            return kHideAndBroadcast;
        // Opens the way for the registration report in the register case above.
        case E::EventTypeCheckDeviceReg:
            m_deviceCheckAnswered = 1;
            return kHideAndBroadcast;
        case E::EventTypeLogin:
            m_loginRequestState = 0;
            if (m_app) m_app->onEnterGame();
            return kHideAndBroadcast;
        // Asks for the chapter boxes again after a reconnection. No waiting layer is requested, so
        // the delay of 1.0 plays no part.
        case E::EventTypeReconnected:
            SendCommand(
                tw::Ref<tw::Kro::KroGameServerCommand>(new tw::Kro::KroGameServerGetChapterBoxCommand()),
                false, 1.0f);
            return kHideAndBroadcast;
        case E::EventTypeResourceUpdate:
            // Set before writeVersion, as the table loader holds the version; the other way round
            // the file would get the old number.
            setDataVersion(kMinDataVersion);
            GameSourceDatas::writeVersion();
            // Outside scene 1 the player is sent back to the login view and the handling stops. In
            // scene 1, or without an application, the login state is reset and the event
            // broadcast, with the download view shown if there is something to download.
            if (m_app && m_app->getLastSceneID() != 1) {
                m_app->returnLoginView();
                return kEndNow;
            }
            m_loginRequestState = 0;
            if (!m_state->m_service.GetDownloadList().empty() && m_app) m_app->showDownloadView();
            return kHideAndBroadcast;
        // Listeners are told twice: first by the plain player-info code, then by the event under
        // its own type.
        case E::EventTypePlayerInfoNotify:
        case E::EventTypePlayerPartialInfoNotify:
            dispatchCode(kUpdatePlayerInfo);
            return kBroadcastOnly;
        case E::EventTypeNewMail:
            if (PlayerDatas* player = PlayerDatas::getInstance()) player->setNewEmail(true);
            return kBroadcastOnly;
        case E::EventTypeCharacterChanged:
            dispatchCode(kUpdateRedDot);
            return kBroadcastOnly;
        // The instances are reloaded before the code goes out, so whoever reacts to it works after
        // the reload.
        case E::EventTypePveSectionStar:
            if (m_app) m_app->loadInstances();
            dispatchCode(kUpdateEquipTips);
            return kBroadcastOnly;
        case E::EventTypeGetStarInChapter:
        case E::EventTypeGetChapterBox:
            if (m_app) m_app->loadInstances();
            dispatchCode(kUpdateEquipTips);
            return kHideAndBroadcast;
        case E::EventTypeBuySkillPoint:
            dispatchCode(kUpdateRedDot);
            return kHideAndBroadcast;
        case E::EventTypeActivityList:
            dispatchCode(kUpdateActivityList);
            return kHideAndBroadcast;
        case E::EventTypeRecvChat:
        case E::EventTypeChatRange0:
        case E::EventTypeChatRange1:
        case E::EventTypeChatRange2:
            onResRecvChat(event);
            return kBroadcastOnly;
        case E::EventTypePVEBeginStory:
            onResPVEBeginStory(event);
            return kBroadcastOnly;
        case E::EventTypePVEEndStory:
            onResPVEEndStory(event);
            return kHideAndBroadcast;
        case E::EventTypeReadMail:
            onResReadMail(event);
            return kHideAndBroadcast;
        case E::EventTypeGetMissionList:
            onResMainMissionList(event);
            return kHideAndBroadcast;
        case E::EventTypeMissionComplete:
            onResMissionComplete(event);
            return kBroadcastOnly;
        case E::EventTypeGetRouletteList:
            onResGetRouletteList(event);
            return kHideAndBroadcast;
        case E::EventTypeFightWithFriend:
            // The level is written into the held record, before the broadcast: with 30 in the
            // reply and 32 in the selected friend, listeners read 32 from getOpponent. Without a
            // selected friend the reply's level stands.
            m_state->m_opponent = static_cast<tw::Kro::KroFightWithFriendEvent&>(event).info;
            // The friend list knows the friend's level better than the fight reply.
            if (m_state->m_opponent && m_state->m_selectedFriend)
                m_state->m_opponent->level = m_state->m_selectedFriend->level;
            return kHideAndBroadcast;
        case E::EventTypeGetOtherPlayerInfo: {
            const auto& player = static_cast<tw::Kro::KroGetOtherPlayerInfoEvent&>(event).player;
            if (player && m_app) m_app->showArenaPlayerInfo(player.Get());
            return kHideAndBroadcast;
        }
        case E::EventTypeGetOtherPlayerMagneticInfo: {
            const auto& field = static_cast<tw::Kro::KroGetOtherPlayerMagneticInfoEvent&>(event).magnetic;
            if (field && m_app) m_app->showOtherPlayerMagnetic(field.Get());
            return kHideAndBroadcast;
        }
        case E::EventTypePvpRankingGetInfo:
            onResGetPvpCpuInfo(event);
            return kHideAndBroadcast;
        case E::EventTypePvpRankingGetRankList:
            onResPvpRankingGetRankList(event);
            return kHideAndBroadcast;
        case E::EventTypePvpRankingGetEnemyInfo:
            m_state->m_opponent = static_cast<tw::Kro::KroPvpRankingGetEnemyInfoEvent&>(event).info;
            return kHideAndBroadcast;
        case E::EventTypePvpRankingBuyChance:
            // Only the chance count is updated; the rest of the ranking info stays. If none is
            // held yet, the number is dropped.
            if (m_state->m_arenaRankingInfo)
                m_state->m_arenaRankingInfo->chances =
                    static_cast<tw::Kro::KroPvpRankingBuyChanceEvent&>(event).chances;
            return kHideAndBroadcast;
        case E::EventTypePvpRankingRefresh:
            onResPvpCpuRefrushVS(event);
            return kHideAndBroadcast;
        case E::EventTypePvpRankingResetCD:
            onResPvpCpuResetTime(event);
            return kHideAndBroadcast;
        case E::EventTypePvpStart: {
            // The own action at the start: who begins, with the turn time of the matched battle.
            const auto& start = static_cast<tw::Kro::KroPvpStartEvent&>(event);
            tw::Ref<tw::Kro::KroPvpActionInfo> action(new tw::Kro::KroPvpActionInfo());
            action->battleId = start.battleId;
            action->actionKind = start.startFlag;
            // Without a confirm the action keeps its initial turn time and receive time; the
            // battle id and the starting side are set either way.
            if (m_state->m_liveConfirm) {
                action->actionValue = m_state->m_liveConfirm->turnTime;
                action->receivedAtMs = m_state->m_liveConfirm->receivedAtMs;
            }
            m_state->m_liveAction = action;
            return kHideAndBroadcast;
        }
        // Every notice replaces the last one. In addition, an owner flag of 252 raises the end
        // flag and is not queued, while 0 puts the notice at the back of the pending actions. With
        // another value, 1 for example, it is only kept as the last notice.
        case E::EventTypePvpActionNotify:
            m_state->m_lastActionNotice = static_cast<tw::Kro::KroPvpActionNotifyEvent&>(event).info;
            if (m_state->m_lastActionNotice) {
                if (m_state->m_lastActionNotice->ownerFlag == kActionEnd)
                    m_actionEndFlag = 1;
                else if (m_state->m_lastActionNotice->ownerFlag == 0)
                    m_state->m_pendingActions.push_back(m_state->m_lastActionNotice);
            }
            return kBroadcastOnly;
        case E::EventTypePvpListReplays: {
            // The payload is read as the request this page answers. A page from 0 starts the list
            // afresh and later pages are added behind it: 10 entries from 0, then 10 from position
            // 10, give 20.
            if (ReplayListStart(event.payload.Get()) == 0) m_state->m_replayList.clear();
            const auto& page = static_cast<tw::Kro::KroPvpListReplaysEvent&>(event).replays;
            m_state->m_replayList.insert(m_state->m_replayList.end(), page.begin(), page.end());
            return kHideAndBroadcast;
        }
        case E::EventTypePvpReplayInfo:
            setReplayListInfo(static_cast<tw::Kro::KroPvpReplayInfoEvent&>(event).info.Get());
            return kHideAndBroadcast;
        case E::EventTypeAppstoreRechargeFinish:
            onResAppstoreRechargeFinish(event);
            return kBroadcastOnly;
        case E::EventTypeWaresBuySuccess:
            onResWaresBuySuccess(event);
            return kBroadcastOnly;
        // Kept apart from the full world boss info below, so letting go of the notice does not
        // lose that info.
        case E::EventTypeWorldBossInfoNotify:
            m_state->m_worldBossNotice = static_cast<tw::Kro::KroWorldBossInfoNotify&>(event).info;
            return kHideAndBroadcast;
        case E::EventTypeWorldBossInfo:
            m_state->m_worldBossInfo = static_cast<tw::Kro::KroWorldBossInfoRes&>(event).info;
            return kHideAndBroadcast;
        default:
            break;
    }
    // A type known neither to the switch nor to IsBroadcastOnly hides the waiting layer and is
    // broadcast, so a new reply without a case still ends the wait.
    return IsBroadcastOnly(type) ? kBroadcastOnly : kHideAndBroadcast;
}
