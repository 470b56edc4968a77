/*
 * Gives callers access to what m_state keeps: the network service, the server list, the store
 * orders and the records for mail, story, guild, arena, live battle and world boss. Most getters
 * return a reference to the stored slot, not a copy, so a later setter, forget call or request
 * changes what the caller sees; copy the Ref to hold on to a record. A Ref may be empty, so test
 * it before use. The methods use m_state unchecked, so it must exist first.
 */
#include "Classes/app/net/KroNetworkHandlerState.h"

// The handler's getters and setters of what it keeps inside.

void KroNetworkHandler::cleanGameCommand() { m_state->m_service.cleanGameCommand(); }

// An empty list counts as no list, so a reply without servers leaves this false.
bool KroNetworkHandler::isHasServerList() { return !m_state->m_serverList.empty(); }

// The result can be null, a case getRoleInfo handles by returning a default role.
tw::Kro::KroPlayerInfo* KroNetworkHandler::getKroPlayerInfo() { return m_state->m_service.GetPlayerInfo(); }

// Points into m_state, so the caller must not delete it or keep it longer than the handler's
// state.
tw::Kro::KroNetworkService* KroNetworkHandler::getKroNetworkService() { return &m_state->m_service; }

// Needed before onReqPVEWorldBossBeginStory, which takes the boss's param from this record and
// sends nothing while it is empty.
void KroNetworkHandler::setWorldBossInfo(const tw::Ref<tw::Kro::KroWorldBossInfo>& info) {
    m_state->m_worldBossInfo = info;
}

const tw::Ref<tw::Kro::KroMailInfo>& KroNetworkHandler::getSelectedMail() const {
    return m_state->m_selectedMail;
}

// Call this before onReqReadMail, which reads the mail id from this slot. Storing an empty Ref
// makes that request log and send nothing.
void KroNetworkHandler::setSelectedMail(const tw::Ref<tw::Kro::KroMailInfo>& mail) {
    m_state->m_selectedMail = mail;
}

const tw::Ref<tw::Kro::KroTourInfo>& KroNetworkHandler::getTourInfo() const { return m_state->m_tourInfo; }

const tw::Ref<tw::Kro::KroTourChanceCardInfo>& KroNetworkHandler::getTourChanceCards() const {
    return m_state->m_tourChanceCards;
}

const std::vector<tw::Ref<tw::Kro::KroWareInfo>>& KroNetworkHandler::getWares() const {
    return m_state->m_wares;
}

// Empty from the moment onReqGetTrialInfo asks for new data until a record is stored again.
const tw::Ref<tw::Kro::KroTrialInfo>& KroNetworkHandler::getTrialInfo() const { return m_state->m_trialInfo; }

const tw::Ref<tw::Kro::KroPvpInfo>& KroNetworkHandler::getLiveBattleInfo() const {
    return m_state->m_liveBattleInfo;
}

const tw::Ref<tw::Kro::KroPvpConfirmInfo>& KroNetworkHandler::getLiveConfirm() const {
    return m_state->m_liveConfirm;
}

// onReqPvpAction sends this record's actionWord along with the next action, or 0 when the slot is
// empty.
const tw::Ref<tw::Kro::KroPvpActionInfo>& KroNetworkHandler::getLiveAction() const {
    return m_state->m_liveAction;
}

const tw::Ref<tw::Kro::KroPvpNextTurnInfo>& KroNetworkHandler::getLiveNextTurn() const {
    return m_state->m_liveNextTurn;
}

const tw::Ref<tw::Kro::KroPvpEndInfo>& KroNetworkHandler::getLiveEnd() const { return m_state->m_liveEnd; }

// Drops the handler's hold on the end record. A reference obtained from getLiveEnd shows an empty
// Ref afterwards; the record itself survives if someone copied the Ref.
void KroNetworkHandler::releaseLiveEnd() { m_state->m_liveEnd = nullptr; }

const tw::Ref<tw::Kro::KroPvpReplayData>& KroNetworkHandler::getReplayData() const {
    return m_state->m_replayData;
}

const tw::Ref<tw::Kro::KroPvpPlayerInfo>& KroNetworkHandler::getOpponent() const {
    return m_state->m_opponent;
}

// clearBattleEntryRecords empties this slot and the story section detail before a story or battle
// request, so a record found here was stored after the latest such request.
const tw::Ref<tw::Kro::KroPveBeginBattleInfo>& KroNetworkHandler::getCampaignBattleBegin() const {
    return m_state->m_campaignBattleBegin;
}

const tw::Ref<tw::Kro::KroPlayerCharacter>& KroNetworkHandler::getHeroRecord() const {
    return m_state->m_heroRecord;
}

void KroNetworkHandler::setHeroRecord(const tw::Ref<tw::Kro::KroPlayerCharacter>& hero) {
    m_state->m_heroRecord = hero;
}

const tw::Ref<tw::Kro::KroStorySectionDetail>& KroNetworkHandler::getStorySectionDetail() const {
    return m_state->m_storySectionDetail;
}

void KroNetworkHandler::setStorySectionDetail(const tw::Ref<tw::Kro::KroStorySectionDetail>& d) {
    m_state->m_storySectionDetail = d;
}

const tw::Ref<tw::Kro::KroMailDetail>& KroNetworkHandler::getMailDetail() const {
    return m_state->m_mailDetail;
}

// Returns a plain pointer that does not keep the record alive, null when no friend is selected. Do
// not hold it across setSelectedFriend, which may release the old record.
const tw::Kro::KroFriendBaseInfo* KroNetworkHandler::getSelectedFriend() const {
    return m_state->m_selectedFriend.Get();
}

void KroNetworkHandler::setSelectedFriend(const tw::Ref<tw::Kro::KroFriendBaseInfo>& f) {
    m_state->m_selectedFriend = f;
}

void KroNetworkHandler::setMailDetail(const tw::Ref<tw::Kro::KroMailDetail>& detail) {
    m_state->m_mailDetail = detail;
}

const tw::Ref<tw::Kro::KroPveEndStoryDetail>& KroNetworkHandler::getStoryEndDetail() const {
    return m_state->m_storyEndDetail;
}

const tw::Ref<tw::Kro::KroPvpRankingInfo>& KroNetworkHandler::getArenaRankingInfo() const {
    return m_state->m_arenaRankingInfo;
}

// Refers to the live vector, which onReqPvpRankingGetRankList clears before asking again, so do
// not keep iterators across that request.
const std::vector<tw::Ref<tw::Kro::KroPvpPlayerInfo>>& KroNetworkHandler::getArenaRankList() const {
    return m_state->m_arenaRankList;
}

const tw::Ref<tw::Kro::KroPvpPlayerInfo>& KroNetworkHandler::getArenaPlayer() const {
    return m_state->m_arenaPlayer;
}

void KroNetworkHandler::setArenaPlayer(const tw::Ref<tw::Kro::KroPvpPlayerInfo>& p) {
    m_state->m_arenaPlayer = p;
}

void KroNetworkHandler::setOpponent(const tw::Ref<tw::Kro::KroPvpPlayerInfo>& p) { m_state->m_opponent = p; }

const tw::Ref<tw::Kro::KroPvpActionInfo>& KroNetworkHandler::getLastActionNotice() const {
    return m_state->m_lastActionNotice;
}

// Not const, so callers can take entries out of the handler's own queue. onReqPvpWait empties it
// when a new wait begins.
std::vector<tw::Ref<tw::Kro::KroPvpActionInfo>>& KroNetworkHandler::getPendingActions() {
    return m_state->m_pendingActions;
}

// Can hold several pages, since onReqPvpReplayList clears it just when asked to start at 0.
const std::vector<tw::Ref<tw::Kro::KroPvpReplayListInfo>>& KroNetworkHandler::getReplayList() const {
    return m_state->m_replayList;
}

const tw::Ref<tw::Kro::KroPvpReplayListInfo>& KroNetworkHandler::getReplayListInfo() const {
    return m_state->m_replayListInfo;
}

const tw::Ref<tw::Kro::KroWorldBossNofifyInfo>& KroNetworkHandler::getWorldBossNotice() const {
    return m_state->m_worldBossNotice;
}

const tw::Ref<tw::Kro::KroWorldBossInfo>& KroNetworkHandler::getWorldBossInfo() const {
    return m_state->m_worldBossInfo;
}

const std::vector<tw::Ref<tw::Kro::KroMissionDetail>>& KroNetworkHandler::getMainMissions() const {
    return m_state->m_mainMissions;
}

const tw::Ref<tw::Kro::KroGuildDetail>& KroNetworkHandler::getGuildDetail(int which) const {
    // The mask picks one of two slots and keeps the index in range for any input: 0 and 2 give
    // slot 0, 1 and 3 give slot 1. The setter uses the same mask, so a given number reads back
    // what was stored under it.
    return m_state->m_guildDetails[which & 1];
}

void KroNetworkHandler::setGuildDetail(int which, const tw::Ref<tw::Kro::KroGuildDetail>& d) {
    m_state->m_guildDetails[which & 1] = d;
}

const tw::Ref<tw::Kro::KroFieldInfo>& KroNetworkHandler::getFieldInfo() const { return m_state->m_fieldInfo; }

void KroNetworkHandler::setFieldInfo(const tw::Ref<tw::Kro::KroFieldInfo>& f) { m_state->m_fieldInfo = f; }

const std::vector<tw::Kro::KroServerInfo>& KroNetworkHandler::getServerList() const {
    return m_state->m_serverList;
}

// Replaces the whole list without telling the app, unlike OnServerList.
void KroNetworkHandler::setServerList(const std::vector<tw::Kro::KroServerInfo>& list) {
    m_state->m_serverList = list;
}

// The same object that onReqAppstoreRechargeFinish passes its purchases to, so changes made
// through this reference affect that path.
AppstoreRechargeOrders& KroNetworkHandler::getStoreOrders() { return m_state->m_storeOrders; }

void KroNetworkHandler::forgetWorldBossNotice() { m_state->m_worldBossNotice = nullptr; }
void KroNetworkHandler::forgetTourInfo() { m_state->m_tourInfo = nullptr; }
void KroNetworkHandler::forgetTourChanceCards() { m_state->m_tourChanceCards = nullptr; }

// After this, onReqPvpAction sends nothing until a new confirm record is stored, because it needs
// the battle id from it.
void KroNetworkHandler::forgetLiveConfirm() { m_state->m_liveConfirm = nullptr; }
