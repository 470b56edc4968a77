// The handler's routines for particular replies and pushes: chat, mail, campaign story, arena
// ranking, purchases and the main missions. The dispatch calls them and broadcasts afterwards.
#include <algorithm>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/bus/UpdateListenerEvent.h"
#include "Classes/app/model/Characters.h"
#include "Classes/app/model/ChatMessages.h"
#include "Classes/app/model/PlayerDatas.h"
#include "Classes/app/net/KroNetworkHandlerState.h"
#include "Classes/app/services/StatisticsService.h"
#include "Classes/data/ChapterData.h"
#include "Classes/data/Tools.h"
#include "Classes/protocol/KroFriendReplies.h"
#include "Classes/protocol/KroGameServerCommands.h"
#include "Classes/protocol/KroGameServerCompositeCommands.h"
#include "Classes/protocol/KroMailReplies.h"
#include "Classes/protocol/KroMissionReplies.h"
#include "Classes/protocol/KroPvpRanking.h"
#include "Classes/protocol/KroRechargeReplies.h"
#include "Classes/protocol/KroStoryBattle.h"
#include "platform/engine/base/Log.h"

namespace {
using E = tw::Kro::KroNetworkServiceEvent;

// Chinese for "Shared successfully!"; onResRecvChat shows it once a replay message of the player's
// own has been added to the chat.
const char* const kSharedText = "分享成功！";
// Main missions are the list entries with this show mode.
const uint16_t kMainMissionShowMode = 5;

// The event value is a local wrapped round a borrowed pointer, so the caller must hold its own
// reference until the dispatch returns. Both callers do so with a local Ref. Without a bus the
// message is simply not announced.
void broadcastMessage(ChatMessageData* message) {
    SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance();
    if (!bus) return;
    UpdateTypeRecvChatMessageValue value(message);
    bus->dispatchListener(value);
}

// Sends a bare code with no data, so a listener has to fetch what changed for itself. Without a
// bus nothing is sent.
void dispatchCode(int32_t code) {
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance()) bus->dispatchListener(code);
}
}  // namespace

// Two sources end in the same ChatMessageData. The reply to our own send is rebuilt from the
// command in the payload plus the local player, while a push from someone else brings the sender's
// fields with it.
void KroNetworkHandler::onResRecvChat(tw::Kro::KroNetworkServiceEvent& event) {
    ChatMessages* chat = ChatMessages::getInstance();
    switch (event.type) {
        case E::EventTypeChatRange0:
        case E::EventTypeChatRange1: {
            // Our own message, as it was sent.
            auto* command = dynamic_cast<tw::Kro::KroGameServerChatCommand*>(event.payload.Get());
            // The cast gives null when the payload is empty or holds another kind of command;
            // there is then no text to show, and the free count stays as it was.
            if (!command) return;
            tw::Ref<ChatMessageData> message(new ChatMessageData());
            message->m_channel = command->channel;
            message->m_text = command->text;
            message->m_subType = command->subType;
            message->m_linkId = command->attachedId;
            // Without a player record the sender fields are left as the constructor made them, and
            // the message is still stored and broadcast.
            if (PlayerDatas* player = PlayerDatas::getInstance()) {
                message->m_senderName =
                    tw::String(player->m_name.data(), static_cast<int>(player->m_name.size()));
                message->m_senderId = player->m_playerId;
                message->m_headId = player->m_headId;
                message->m_level = static_cast<uint16_t>(player->m_level);
            }
            // The message is stamped here with the client's current time; a pushed message takes
            // the time its push carries instead.
            message->m_time = static_cast<uint64_t>(Tools::getCurrentTime());
            chat->addMessage(message.Get());
            // Set before the broadcast below, so a listener that reads the free count while
            // handling the message finds the value from this reply.
            chat->m_freeCount = static_cast<int32_t>(command->freeCount);
            if (command->subType == ChatMessageData::SubTypeReplay1 ||
                command->subType == ChatMessageData::SubTypeReplay2)
                showMessage(kSharedText, 15);
            broadcastMessage(message.Get());
            return;
        }
        case E::EventTypeRecvChat: {
            auto& push = static_cast<tw::Kro::KroRecvChatNotify&>(event);
            // The mark is set before the red dot code goes out, because listeners may read it
            // during the dispatch. Both steps come before the contact check, so that channel gets
            // its mark too.
            chat->setNewMsg(true, push.channel);
            dispatchCode(kUpdateRedDot);
            // The contact channel only raises its mark.
            if (push.channel == ChatMessageData::ChannelContact) return;
            tw::Ref<ChatMessageData> message(new ChatMessageData());
            message->m_channel = push.channel;
            message->m_senderName = push.senderName;
            message->m_time = push.time;
            message->m_senderId = push.senderId;
            message->m_text = push.message;
            message->m_linkId = push.refId;
            message->m_headId = push.senderHeadId;
            message->m_level = push.senderLevel;
            message->m_subType = push.subType;
            // Stored first and broadcast second, so a screen that reads the chat list on the event
            // already finds the message in it.
            chat->addMessage(message.Get());
            broadcastMessage(message.Get());
            return;
        }
        default:
            // A private message's reply: the private list is not ours to fill.
            return;
    }
}

// Keeps the detail that was read and ties it to the selected list entry, so the text can be
// reached from either record.
void KroNetworkHandler::onResReadMail(tw::Kro::KroNetworkServiceEvent& event) {
    m_state->m_mailDetail = static_cast<tw::Kro::KroReadMailEvent&>(event).mail;
    // With no mail selected the detail is still kept in m_mailDetail, but it gets no sender from
    // the list and hangs on no entry.
    if (!m_state->m_selectedMail) return;
    // The read reply does not carry the list entry's second text.
    if (m_state->m_mailDetail) m_state->m_mailDetail->sender = m_state->m_selectedMail->sender;
    // Both references now point to one object, so a change through either is seen through the
    // other. A reply without a mail sets the entry's detail to null.
    m_state->m_selectedMail->detail = m_state->m_mailDetail;
}

// The reply is only a trigger and its event is not read. The section comes from m_currentSection,
// which must have been set before the battle was requested; without it no level start is recorded.
void KroNetworkHandler::onResPVEBeginStory(tw::Kro::KroNetworkServiceEvent&) {
    if (!m_currentSection) return;
    // The statistics want the app's own instance of the section, looked up by id. Without m_app
    // the item is null and is handed on as null.
    ChapterSectionItem* item = m_app ? m_app->getInstanceSection(m_currentSection->m_id) : nullptr;
    if (StatisticsService* stats = StatisticsService::getInstance()) stats->startLevel(item);
}

// The old detail is dropped before the result is looked at, so after a failed reply (rawResult
// other than 0) readers find null and not the figures of the battle before.
void KroNetworkHandler::onResPVEEndStory(tw::Kro::KroNetworkServiceEvent& event) {
    m_state->m_storyEndDetail = nullptr;
    if (event.rawResult == 0)
        m_state->m_storyEndDetail = static_cast<tw::Kro::KroPVEEndStoryEvent&>(event).detail;
}

// Replaces the whole arena record. The refresh and reset replies below then patch this same
// object, so they have an effect only after this reply has come.
void KroNetworkHandler::onResGetPvpCpuInfo(tw::Kro::KroNetworkServiceEvent& event) {
    m_state->m_arenaRankingInfo = static_cast<tw::Kro::KroPvpRankingGetInfoEvent&>(event).info;
}

void KroNetworkHandler::onResPvpRankingGetRankList(tw::Kro::KroNetworkServiceEvent& event) {
    m_state->m_arenaRankList = static_cast<tw::Kro::KroGetPvpRankingGetRankListEvent&>(event).players;
}

// The refresh reply brings just the opponents, which are put into the kept arena record. When that
// record is null there is nowhere to put them and they are dropped.
void KroNetworkHandler::onResPvpCpuRefrushVS(tw::Kro::KroNetworkServiceEvent& event) {
    if (!m_state->m_arenaRankingInfo) return;
    m_state->m_arenaRankingInfo->opponents = static_cast<tw::Kro::KroPvpRankingRefreshEvent&>(event).players;
}

// The event is not read; the reply's arrival is enough to set the kept wait to zero without asking
// for the arena record again.
void KroNetworkHandler::onResPvpCpuResetTime(tw::Kro::KroNetworkServiceEvent&) {
    if (m_state->m_arenaRankingInfo) m_state->m_arenaRankingInfo->coolDown = 0.0f;
}

// Nothing is kept in m_state here: the roulettes go straight to the player model, which works out
// its countdown from them.
void KroNetworkHandler::onResGetRouletteList(tw::Kro::KroNetworkServiceEvent& event) {
    if (PlayerDatas* player = PlayerDatas::getInstance())
        player->updateBarCountdownTime(static_cast<tw::Kro::KroGetRouletteListEvent&>(event).roulettes);
}

void KroNetworkHandler::onResRefreshStore(tw::Kro::KroNetworkServiceEvent& event) {
    // The store's list again, for the store the refresh named.
    if (auto* flush = dynamic_cast<tw::Kro::KroGameServerFlushShopCommand*>(event.payload.Get()))
        onReqStoreItemList(flush->storeType);
}

void KroNetworkHandler::onResAppstoreRechargeFinish(tw::Kro::KroNetworkServiceEvent& event) {
    m_state->m_storeOrders.onResAppstoreRechargeFinish(event);
}

// The purchase is only reported to the statistics here; no goods or currency are added by this
// routine. The order id is passed with its length, so the string does not depend on a terminator.
void KroNetworkHandler::onResWaresBuySuccess(tw::Kro::KroNetworkServiceEvent& event) {
    auto& bought = static_cast<tw::Kro::KroWaresBuySuccessNotifyEvent&>(event);
    if (StatisticsService* stats = StatisticsService::getInstance())
        stats->recharge(std::string(bought.orderId.c_str(), bought.orderId.Length()), bought.amountA,
                        bought.amountB);
}

void KroNetworkHandler::onResMainMissionList(tw::Kro::KroNetworkServiceEvent& event) {
    auto& list = static_cast<tw::Kro::KroGetMissionList&>(event);
    if (list.listKind != 0) return;  // the daily missions: the mission screen reads the event
    // Cleared only after the kind test, so a daily list arriving in between leaves the main
    // missions as they are.
    m_state->m_mainMissions.clear();
    // Null entries are dropped here. The sort below and onResMissionComplete use the stored
    // entries without a test and rely on this.
    for (const auto& mission : list.missions)
        if (mission && mission->showMode == kMainMissionShowMode) m_state->m_mainMissions.push_back(mission);
    // Ascending by id, whatever order the reply had: ids 12, 3, 7 end up as 3, 7, 12.
    std::sort(m_state->m_mainMissions.begin(), m_state->m_mainMissions.end(),
              [](const tw::Ref<tw::Kro::KroMissionDetail>& a, const tw::Ref<tw::Kro::KroMissionDetail>& b) {
                  return a->id < b->id;
              });
}

// One reply may finish several missions of both kinds. Main missions (kind 0) are marked in the
// kept list and raise the player's task flag; other kinds raise only the daily flag.
void KroNetworkHandler::onResMissionComplete(tw::Kro::KroNetworkServiceEvent& event) {
    const auto& done = static_cast<tw::Kro::KroMissionCompleteEvent&>(event).missions;
    PlayerDatas* player = PlayerDatas::getInstance();
    for (const auto& entry : done) {
        if (!entry) continue;
        if (entry->missionKind == 0) {
            // The list is searched by id to its end. An id that is not in it, such as a mission
            // with another show mode, marks nothing, yet the player's flag below is still raised.
            for (const auto& mission : m_state->m_mainMissions)
                if (mission->id == entry->missionId) mission->done = true;
            if (player) player->setCompleteTask(true);
        } else if (player) {
            player->setCompleteDayTask(true);
        }
    }
    // The count is the length of the reply's list, so null entries skipped above are included.
    eng::log("KroNetworkServiceEvent::EventTypeMissionComplete count=========%d",
             static_cast<int>(done.size()));
}

// Copies the record field by field into an object of the handler's own. That object is made on the
// first call and reused afterwards, so references to it stay good and show the latest values. A
// null argument keeps the old record.
void KroNetworkHandler::setReplayListInfo(const tw::Kro::KroPvpReplayListInfo* info) {
    if (!info) return;
    if (!m_state->m_replayListInfo) m_state->m_replayListInfo = new tw::Kro::KroPvpReplayListInfo();
    tw::Kro::KroPvpReplayListInfo& own = *m_state->m_replayListInfo;
    // A caller may hand back the handler's own record; there is nothing to copy then.
    if (&own == info) return;
    own.replayId = info->replayId;
    own.time = info->time;
    own.rankChange = info->rankChange;
    own.opponentValue = info->opponentValue;
    own.liveValue = info->liveValue;
    own.opponentName = info->opponentName;
    own.opponentHead = info->opponentHead;
    own.opponentLevel = info->opponentLevel;
    own.outcome = info->outcome;
    own.infoFlag = info->infoFlag;
    own.players = info->players;
}

// The event is not read. The values come from getKroPlayerInfo, so the player record must already
// hold the new hero data when this runs.
void KroNetworkHandler::onResCharacterProUpdate(const tw::Kro::KroNetworkServiceEvent& /*event*/) {
    Characters* roster = Characters::getInstance();
    tw::Kro::KroPlayerInfo* player = getKroPlayerInfo();
    if (!roster || !player) return;
    for (const tw::Ref<tw::Kro::KroPlayerCharacter>& record : player->characters) {
        if (!record) continue;
        CharacterItem* entry = roster->getCharacter(record->characterId);
        // A hero in the player record need not have a roster entry; such a record is passed over.
        if (!entry) continue;
        entry->m_godWeaponId = static_cast<int>(record->godWeaponLevel);
        if (entry->m_level != record->level || entry->m_grade != record->grade ||
            entry->m_star != static_cast<int>(record->star))
            break;
    }
}
