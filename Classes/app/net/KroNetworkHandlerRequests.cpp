// The game requests the screens send: one command each, through SendCommand.
#include <algorithm>
#include <cstring>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/bus/UpdateListenerEvent.h"
#include "Classes/app/model/BagItems.h"
#include "Classes/app/model/PlayerDatas.h"
#include "Classes/app/net/KroNetworkHandlerState.h"
#include "Classes/app/net/KroNetworkUitls.h"
#include "Classes/data/ChapterData.h"
#include "Classes/data/GameSourceDatas.h"
#include "Classes/data/Tools.h"
#include "Classes/protocol/KroFriendReplies.h"
#include "Classes/protocol/KroGameServerCommands.h"
#include "Classes/protocol/KroGameServerCompositeCommands.h"
#include "Classes/protocol/KroPlayerUpdateEvents.h"
#include "Classes/protocol/KroPveBattle.h"
#include "framework/core/Log.h"
#include "framework/net/RunLoop.h"

// Turns each entry of the .def file into a method that creates one command and passes it to send.
// The parameters and arguments must carry their own parentheses, which supply the call syntax and
// keep inner commas from splitting the macro's arguments. An entry with (uint32_t a) and (a) gives
// operation(uint32_t a) and new command(a).
#define KRO_REQUEST(operation, parameters, command, arguments, showWaiting, delay) \
    void KroNetworkHandler::operation parameters { send(new tw::Kro::command arguments, showWaiting, delay); }
#include "Classes/app/net/KroNetworkHandlerRequests.def"
#undef KRO_REQUEST

// Wraps a newly created command in a Ref, which then manages its lifetime. Callers pass the result
// of new directly and must not delete it or use the raw pointer afterwards.
void KroNetworkHandler::send(tw::Kro::KroGameServerCommand* command, bool showWaiting, float delay) {
    SendCommand(tw::Ref<tw::Kro::KroGameServerCommand>(command), showWaiting, delay);
}

// Sells position by position, with one onReqSellItem call for each. With 3 kinds, 2 ids and 3
// counts, n is 2: the mismatch is logged, two sales are requested and the third kind is left out.
void KroNetworkHandler::onReqSellItems(std::vector<tw::Kro::KroPlayerItemType> kinds,
                                       std::vector<uint32_t> itemIds, std::vector<uint32_t> counts) {
    // Positions beyond the shortest list are not sent (no read past a list's end).
    const size_t n = std::min(kinds.size(), std::min(itemIds.size(), counts.size()));
    if (n != kinds.size()) tw::Log("KroNetworkHandler::onReqSellItems lists of different lengths");
    for (size_t i = 0; i < n; ++i) onReqSellItem(kinds[i], itemIds[i], counts[i]);
}

void KroNetworkHandler::onReqEquipChar(uint32_t heroId, uint8_t slot, uint32_t itemId) {
    // Slot and hero are noted before sending, so they already describe this request when its
    // answer arrives. A later equip request overwrites them.
    m_lastEquipSlot = slot;
    m_lastEquipHero = heroId;
    send(new tw::Kro::KroGameServerEquipCharCommand(heroId, slot, itemId), true, 1.0f);
}

void KroNetworkHandler::onReqRoulette(uint32_t kind, uint16_t count, bool flag) {
    send(new tw::Kro::KroGameServerRouletteCommand(kind, count, flag), true, 1.0f);
    // The count is asked for after the roulette command, and without a waiting display of its own.
    send(new tw::Kro::KroGameServerGetMapRouletteCountCommand(), false, 1.0f);
}

void KroNetworkHandler::onReqGetActivityList() {
    // Prefers the shared instance, so the request goes through it even when the method is called
    // on another handler object; this object is the fallback when there is none.
    KroNetworkHandler* handler = getInstance() ? getInstance() : this;
    handler->send(new tw::Kro::KroGameServerActivityListCommand(), false, 1.0f);
}

void KroNetworkHandler::onReqGoldExchange() {
    // The value is copied before the exchange is sent, so a later update of the player record does
    // not alter the remembered amount. A player record must be loaded at this point.
    m_goldExchangeAmount = getKroPlayerInfo()->goldBuyValueA;
    send(new tw::Kro::KroGameServerGoldExchangeCommand(), true, 1.0f);
}

void KroNetworkHandler::onReqPvpRankingGetRankList() {
    // Emptied first, so entries of an earlier ranking are not mixed with the new ones.
    m_state->m_arenaRankList.clear();
    send(new tw::Kro::KroGameServerPvpRankingGetRankListCommand(0, 50), true, 1.0f);
}

void KroNetworkHandler::onReqPvpNextTurn(uint32_t turn) {
    send(new tw::Kro::KroGameServerPvpNextTurnCommand(turn), false, 1.0f);
    tw::Log("KroNetworkHandler::onReqPvpNextTurn = %d", static_cast<int>(turn));
}

void KroNetworkHandler::onReqPvpReplayList(uint32_t start, uint32_t count) {
    // A start of 0 begins a new list, while a higher start asks for a further page and keeps what
    // is there. Asking for 0 and then 20 therefore clears once, on the first call.
    if (start == 0) m_state->m_replayList.clear();
    send(new tw::Kro::KroGameServerPvpListReplaysCommand(start, count), true, 1.0f);
}

// Mode 0 uses the ranking replay command and mode 1 the plain one. Any other mode sends nothing
// and logs nothing.
void KroNetworkHandler::onReqPvpGetReplayInfo(int mode, uint64_t replayId) {
    if (mode == 0) {
        send(new tw::Kro::KroGameServerPvpRankingGetReplayInfoCommand(0, replayId), true, 1.0f);
    } else if (mode == 1) {
        send(new tw::Kro::KroGameServerPvpGetReplayInfoCommand(replayId), true, 1.0f);
    }
}

namespace {
// The line-up of a mode, or false (logged) when it cannot be had.
bool lineUpOf(const char* operation, int mode, uint32_t seats[4]) {
    PlayerDatas* player = PlayerDatas::getInstance();
    // The mode is a row of m_lineUps, so it is checked before indexing. The callers' array has
    // four places, so kLineUpSeats must not grow beyond 4 without changing them as well.
    if (player && mode >= 0 && mode < PlayerDatas::kLineUpRows) {
        for (int i = 0; i < PlayerDatas::kLineUpSeats; ++i) seats[i] = player->m_lineUps[mode][i];
        return true;
    }
    // The seats array stays unfilled on this path, so callers must return on false before reading
    // it.
    tw::Log("KroNetworkHandler::%s no line-up for mode %d: nothing sent", operation, mode);
    return false;
}
}  // namespace

// Both checks come before clearBattleEntryRecords, so a refused request leaves the records of the
// previous battle untouched.
void KroNetworkHandler::onReqPVEBeginStory(int mode) {
    uint32_t seats[4];
    if (!m_currentSection) {
        tw::Log("KroNetworkHandler::onReqPVEBeginStory no current section: nothing sent");
        return;
    }
    if (!lineUpOf("onReqPVEBeginStory", mode, seats)) return;
    clearBattleEntryRecords();
    tw::Ref<tw::Kro::KroGameServerPVEBeginStoryCommand> c(new tw::Kro::KroGameServerPVEBeginStoryCommand(
        static_cast<tw::Kro::KroPlayerInfo::InstanceType>(m_currentInstanceKind),
        m_currentSection->m_chapterId, m_currentSection->m_index));
    // Empty seats among the first three are skipped, while the fourth has its own field and is
    // sent even when 0. Seats 11, 0, 13, 7 add characters 11 and 13 and set fourthSeat to 7.
    for (int i = 0; i < 3; ++i)
        if (seats[i] != 0) c->AddCharacter(seats[i]);
    c->fourthSeat = seats[3];
    SendCommand(c, true, 0.0f);
}

void KroNetworkHandler::onReqSetLineUp() {
    uint32_t seats[4];
    // Sends row 5 of the line-ups. SetSeats receives all four seats, zeros included, unlike the
    // AddCharacter loop of the story requests.
    if (!lineUpOf("onReqSetLineUp", 5, seats)) return;
    tw::Ref<tw::Kro::KroGameServerSetLineUpCommand> c(new tw::Kro::KroGameServerSetLineUpCommand());
    c->SetSeats(seats);
    SendCommand(c, false, 1.0f);
}

// The mode chooses which stored line-up fights, while battleKind and opponentId go to the command
// as given. As in onReqPVEBeginStory, old entry records are cleared after the line-up has been
// found.
void KroNetworkHandler::onReqPveGenericReq(int mode, uint32_t battleKind, uint64_t opponentId) {
    uint32_t seats[4];
    if (!lineUpOf("onReqPveGenericReq", mode, seats)) return;
    clearBattleEntryRecords();
    tw::Ref<tw::Kro::KroGameServerPveBeginBattleCommand> c(
        new tw::Kro::KroGameServerPveBeginBattleCommand(battleKind, opponentId));
    c->SetSeats(seats);
    SendCommand(c, true, 1.0f);
}

void KroNetworkHandler::onReqPvpWait() {
    uint32_t seats[4];
    if (!lineUpOf("onReqPvpWait", 1, seats)) return;
    // Actions left from an earlier battle are dropped before the wait is sent, so they cannot be
    // taken for actions of the next one. A missing line-up returns earlier and keeps them.
    m_state->m_pendingActions.clear();
    tw::Ref<tw::Kro::KroGameServerPvpWaitCommand> c(new tw::Kro::KroGameServerPvpWaitCommand());
    c->SetSeats(seats);
    SendCommand(c, false, 1.0f);
}

void KroNetworkHandler::onReqPveMopUp(uint32_t kind, uint32_t chapterId, uint32_t index, uint32_t count) {
    tw::Ref<tw::Kro::KroGameServerPveMopUpCommand> c(new tw::Kro::KroGameServerPveMopUpCommand());
    c->type = kind;
    c->chapter = chapterId;
    c->section = index;
    // Keep count at 255 or below: the cast retains the low 8 bits, so 300 would travel as 44.
    c->count = static_cast<uint8_t>(count);
    SendCommand(c, true, 1.0f);
}

// The mail comes from setSelectedMail rather than from a parameter, so the selection must be made
// first.
void KroNetworkHandler::onReqReadMail() {
    if (!m_state->m_selectedMail) {
        tw::Log("KroNetworkHandler::onReqReadMail no selected mail: nothing sent");
        return;
    }
    send(new tw::Kro::KroGameServerReadMailCommand(m_state->m_selectedMail->mailId), true, 1.0f);
}

void KroNetworkHandler::onReqPVEQueryStory(uint32_t type, uint32_t first, uint32_t second) {
    // A query also drops the old entry records, so the section detail stays empty until a new one
    // is stored and a stale section is not shown.
    clearBattleEntryRecords();
    send(new tw::Kro::KroGameServerPVEQueryStoryCommand(
             static_cast<tw::Kro::KroGameServerPVEQueryStoryCommand::Type>(type), first, second),
         true, 1.0f);
}

void KroNetworkHandler::onReqGetTrialInfo(uint32_t type) {
    // Emptied before asking, so getTrialInfo does not return data of the previously requested type
    // while the answer is awaited.
    m_state->m_trialInfo = nullptr;
    send(new tw::Kro::KroGameServerGetTrialInfoCommand(
             static_cast<tw::Kro::KroGameServerGetTrialInfoCommand::Type>(type)),
         true, 1.0f);
}

void KroNetworkHandler::onReqUpdatePlayerData(uint32_t kind, const std::string& text) {
    tw::Ref<tw::Kro::KroGameServerUpdatePlayerDataCommand> c(
        new tw::Kro::KroGameServerUpdatePlayerDataCommand());
    c->fieldKind = kind;
    c->text = tw::String(text.c_str(), static_cast<int>(text.size()));
    SendCommand(c, true, 1.0f);
}

void KroNetworkHandler::onReqSendMessage(uint8_t kind, std::string text, uint32_t gameId) {
    send(new tw::Kro::KroGameServerFeedbackCommand(
             static_cast<tw::Kro::KroGameServerFeedbackCommand::FeedbackType>(kind),
             tw::String(text.c_str(), static_cast<int>(text.size())), gameId),
         true, 1.0f);
}

namespace {
// Appends one record per material, with 0 as the last constructor argument. The list must not
// contain null pointers, as each entry is read directly. An empty list adds nothing, and the
// upgrade or experience command is still sent.
void addMaterials(std::vector<tw::Kro::KroPlayerItem>& out, const EnchatItemList& materials) {
    for (EnchatItem* m : materials) out.emplace_back(m->m_mainType, m->m_itemId, m->m_count, 0);
}
}  // namespace

void KroNetworkHandler::onReqEquipUpgrade(uint32_t heroId, uint8_t slot, const EnchatItemList& materials) {
    tw::Ref<tw::Kro::KroGameServerUpgradeEquipCommand> c(new tw::Kro::KroGameServerUpgradeEquipCommand());
    c->heroId = heroId;
    c->slot = slot;
    addMaterials(c->materials, materials);
    SendCommand(c, true, 1.0f);
}

void KroNetworkHandler::onReqCharacterAddExp(uint32_t heroId, const EnchatItemList& materials) {
    tw::Ref<tw::Kro::KroGameServerCharacterAddExpCommand> c(
        new tw::Kro::KroGameServerCharacterAddExpCommand());
    c->heroId = heroId;
    addMaterials(c->materials, materials);
    SendCommand(c, true, 0.0f);
}

// Describes the ware twice: by store type, slot index and count in the constructor, and by kind
// and id in the item field. The entry is read during the call, and a null one sends nothing.
void KroNetworkHandler::onReqBuyItem(uint32_t storeType, const StoreItemValue* entry) {
    if (!entry) {
        tw::Log("KroNetworkHandler::onReqBuyItem no ware: nothing sent");
        return;
    }
    tw::Ref<tw::Kro::KroGameServerBuyShopItemCommand> c(
        new tw::Kro::KroGameServerBuyShopItemCommand(storeType, entry->m_slotIndex, entry->m_count));
    c->item.kind = static_cast<uint32_t>(entry->getItemMainType());
    c->item.id = entry->getItemId();
    SendCommand(c, true, 1.0f);
}

// Uses the same command as onReqPVEBeginStory, but with line-up row 7, the boss record's param in
// place of the chapter and 0 as the section. The instance kind still comes from
// m_currentInstanceKind, so it must be set beforehand.
void KroNetworkHandler::onReqPVEWorldBossBeginStory() {
    uint32_t seats[4];
    if (!m_state->m_worldBossInfo) {
        tw::Log("KroNetworkHandler::onReqPVEWorldBossBeginStory no world boss info: nothing sent");
        return;
    }
    if (!lineUpOf("onReqPVEWorldBossBeginStory", 7, seats)) return;
    clearBattleEntryRecords();
    tw::Ref<tw::Kro::KroGameServerPVEBeginStoryCommand> c(new tw::Kro::KroGameServerPVEBeginStoryCommand(
        static_cast<tw::Kro::KroPlayerInfo::InstanceType>(m_currentInstanceKind),
        m_state->m_worldBossInfo->param, 0));
    for (int i = 0; i < 3; ++i)
        if (seats[i] != 0) c->AddCharacter(seats[i]);
    c->fourthSeat = seats[3];
    SendCommand(c, true, 0.0f);
}

void KroNetworkHandler::onReqPvpAction(uint8_t first, uint8_t actionKind) {
    // The confirm record supplies the battle id, so no action can be sent before it is stored or
    // after forgetLiveConfirm.
    if (!m_state->m_liveConfirm) {
        tw::Log("KroNetworkHandler::onReqPvpAction no live confirm: nothing sent");
        return;
    }
    // The number of the last action travels back with the next one.
    const uint32_t lastAction = m_state->m_liveAction ? m_state->m_liveAction->actionWord : 0;
    send(new tw::Kro::KroGameServerPvpActionCommand(m_state->m_liveConfirm->battleId, first, actionKind,
                                                    lastAction),
         true, 1.0f);
}

void KroNetworkHandler::onReqChat(ChatMessageData::ChatChannel channel, uint32_t chatType,
                                  const std::string& text, uint32_t target, uint64_t id,
                                  ChatMessageData::ChatSubType subType) {
    // The casts carry the enum numbers over unchanged, so ChatChannel values must stay in step
    // with the command's ChatRange.
    send(new tw::Kro::KroGameServerChatCommand(
             static_cast<tw::Kro::KroGameServerChatCommand::ChatRange>(channel), chatType,
             tw::String(text.data(), static_cast<int>(text.size())), static_cast<int>(subType), target, id),
         false, 1.0f);
}

void KroNetworkHandler::onReqShareReplay(ChatMessageData::ChatChannel channel,
                                         ChatMessageData::ChatSubType subType, const std::string& text,
                                         uint64_t replayId) {
    // A shared replay is a chat message with type 0 and target 0, whose id field holds the replay
    // id. Note the order: subType comes last in onReqChat but second here.
    onReqChat(channel, 0, text, 0, replayId, subType);
}

bool KroNetworkHandler::onReqAppstoreRechargeFinish(const std::string& purchaseData,
                                                    const std::string& orderId) {
    return m_state->m_storeOrders.onReqAppstoreRechargeFinish(purchaseData, orderId);
}

// Run before the story and battle requests are sent, so that both getters return an empty Ref
// until a new record is stored.
void KroNetworkHandler::clearBattleEntryRecords() {
    m_state->m_storySectionDetail = nullptr;
    m_state->m_campaignBattleBegin = nullptr;
}

// Brings the bag in line with the item records of an update event. The counts are totals, not
// differences: with 5 in the bag, a record of 3 leaves 3, and a record of 0 removes the item. The
// type test comes first because the cast below is valid for item updates alone.
void KroNetworkHandler::onResItemUpdate(const tw::Kro::KroNetworkServiceEvent& event) {
    if (event.type != tw::Kro::KroNetworkServiceEvent::EventTypeItemUpdate) return;
    const auto* update = static_cast<const tw::Kro::KroItemUpdateEvent*>(&event);
    BagItems* bag = BagItems::getInstance();
    for (const tw::Kro::KroPlayerItem& record : update->items) {
        ItemValue* item = bag->getItemById(record.id, record.kind);
        // Declared outside the branch so that it holds a newly created item until the end of the
        // pass; item is a plain pointer to it and is still read after the insertion.
        tw::Ref<ItemValue> made;
        if (item) {
            item->m_count = record.count;
        } else {
            tw::Ref<ItemBase> base = KroNetworkUitls::createItemBase(
                record.id, static_cast<tw::Kro::KroPlayerItemType>(record.kind));
            // A record for which no base item can be made is skipped, and the remaining records
            // are still applied.
            if (!base) continue;
            made = ItemValue::create(base.Get());
            if (!made) continue;
            made->m_count = record.count;
            item = made.Get();
            bag->instertItem(0, item);
        }
        // Covers both paths: a known item that dropped to 0 is taken out, and a new one that
        // arrives with 0 is removed right after its insertion.
        if (item->m_count == 0) bag->removeItem(item);
    }
}

// Raises the stored stars of the current section to the latest battle result and does not lower
// them: with 2 stored, a result of 3 stores 3, while a result of 1 changes nothing. Instance kind,
// chapter and section are all checked before they index the table.
void KroNetworkHandler::updatePveEndStar() {
    using tw::Kro::KroPlayerInfo;
    const int kind = m_currentInstanceKind;
    if (kind < 0 || kind >= KroPlayerInfo::kInstanceTypeCount) return;
    if (!m_currentSection) {
        tw::Log("KroNetworkHandler::updatePveEndStar no current section");
        return;
    }
    // Unsigned, so a negative number becomes a very large one and the upper bound test below
    // rejects it too.
    const unsigned chapter = m_currentSection->m_chapterId;
    const unsigned section = m_currentSection->m_index;
    if (chapter >= static_cast<unsigned>(KroPlayerInfo::kChapterCount) ||
        section >= static_cast<unsigned>(KroPlayerInfo::kSectionCount)) {
        tw::Log("KroNetworkHandler::updatePveEndStar section %d of chapter %d outside the star table",
                static_cast<int>(section), static_cast<int>(chapter));
        return;
    }
    // A reference into the player record, so the assignment below updates the table itself. The
    // record must be loaded by now.
    uint8_t& stars = getKroPlayerInfo()->sectionStars[kind][chapter][section];
    if (stars < m_battleResult[1]) stars = m_battleResult[1];
}
