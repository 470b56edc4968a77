// The game's one door to the servers: owns the protocol client, configures it at start-up (client
// identity, data version, login server from the built-in table or the developer's override file),
// sends every game request with the waiting-layer rule and receives every service event.
// A process-wide singleton; engine thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Classes/app/AppstoreRechargeOrders.h"
#include "Classes/app/ChatMessages.h"
#include "Classes/app/EnchatItem.h"
#include "Classes/app/GameAppFacade.h"
#include "Classes/app/ItemValue.h"
#include "Classes/app/KroChannelHost.h"
#include "Classes/protocol/IKroNerworkServiceHandler.h"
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
#include "framework/core/StringT.h"
#include "framework/net/RunLoop.h"

class CChapterSection;

class KroNetworkHandler : public tw::Kro::IKroNerworkServiceHandler, public KroChannelHost {
  public:
    static constexpr uint32_t kMinDataVersion = 18;
    static constexpr uint32_t kGameId = 100010028;
    static constexpr int kLoginServerCount = 7;
    // The built-in login servers; entry 0 is the default, entry 2 a test server, 4-6 local ones.
    static const char* const kLoginServers[kLoginServerCount];

    // Constructs the protocol client, becomes the instance, sets the data version to 18 and runs init().
    // The application is not owned and may be null (nothing is shown then).
    explicit KroNetworkHandler(GameAppFacade* app = nullptr);
    ~KroNetworkHandler() override;
    KroNetworkHandler(const KroNetworkHandler&) = delete;
    KroNetworkHandler& operator=(const KroNetworkHandler&) = delete;

    // The instance, or null; never creates one.
    static KroNetworkHandler* getInstance() { return s_instance; }

    void init();
    // The data version (raised to 18) into the protocol client; after the version file was read.
    void initVersion();
    // Replaces the second identity text (the channel key).
    void setChannelID(const char* channelKey) override;
    // Next login server of the table (0, 1, 2, 3, 4, 0...), shown as a toast, then reInit().
    void switchUrlIndex();
    // Closes the client, takes the table entry at the current index, forgets the server list.
    void reInit();

    // The override file, read once from init(); the debug flag is its mere presence.
    static void readDebugUrl();
    static bool isDebugUrl() { return s_debugUrl; }
    static const std::string& getDebugOverrideUrl() { return s_overrideUrl; }
    static const char* getDebugChannelText() {
        return s_overrideChannel.empty() ? nullptr : s_overrideChannel.c_str();
    }
    // Back to program start (tests).
    static void resetDebugUrl();
    // The frame scrambler's table (32 hex digits) of the servers, read with their addresses: the
    // override file's "frameTable" wins over this setting; empty keeps the built-in table. Taken
    // by init().
    static void setFrameTableSetting(const std::string& text) { s_frameTableSetting = text; }
    static const std::string& getFrameTableSetting() { return s_frameTableSetting; }
    // Puts the table text into a serialization; empty gives the built-in table. A text that is not
    // 32 hex digits (blanks, commas and colons between them allowed) leaves the built-in table,
    // logs one line and answers false.
    static bool applyFrameTable(tw::XorVB1NWPacketSerialization& serialization, const std::string& text);

    // Queues a game request; shows the waiting layer after `delay` seconds when asked.
    void SendCommand(const tw::Ref<tw::Kro::KroGameServerCommand>& command, bool showWaiting, float delay);
    void showWaitting(float delay);
    void hideWaitting() override;
    // Re-tries the protocol client's exchange; shows the waiting layer again when a re-queued
    // request had asked for it or a login-server operation of ours is outstanding.
    void retry();
    void cleanGameCommand() { m_service.cleanGameCommand(); }
    bool isConnecting() const;
    bool isQueryServerList() const { return m_loginRequestState == 1; }
    bool isReqData() const { return m_loginRequestState != 0; }
    bool isHasServerList() override { return !m_serverList.empty(); }
    tw::Kro::KroPlayerInfo* getKroPlayerInfo() { return m_service.GetPlayerInfo(); }
    tw::Kro::KroNetworkService* getKroNetworkService() { return &m_service; }

    void onReqForgeChar(uint32_t heroId);
    // Game requests: one command each (the roulette draw two), through SendCommand. Those built
    // from their arguments alone are declared from their rows.
#define KRO_REQUEST(operation, parameters, command, arguments, showWaiting, delay) void operation parameters;
#include "Classes/app/KroNetworkHandlerRequests.def"
#undef KRO_REQUEST
    void onReqSellItems(std::vector<tw::Kro::KroPlayerItemType> kinds, std::vector<uint32_t> itemIds,
                        std::vector<uint32_t> counts);
    void onReqEquipChar(uint32_t heroId, uint8_t slot, uint32_t itemId);
    void onReqRoulette(uint32_t kind, uint16_t count, bool flag);
    void onReqGetActivityList();
    void onReqGoldExchange();
    void onReqPvpRankingGetRankList();
    void onReqPvpNextTurn(uint32_t turn);
    void onReqPvpReplayList(uint32_t start, uint32_t count);
    // Mode 0 ranked-arena replays, 1 live-battle replays; any other sends nothing.
    void onReqPvpGetReplayInfo(int mode, uint64_t replayId);
    // Battle entries with the line-up of a fight mode (seats 0-2 that are not empty, seat 3 apart).
    // A missing precondition (no current section, no player model, a mode outside 0-15) sends
    // nothing and logs.
    void onReqPVEBeginStory(int mode);
    void onReqSetLineUp();
    void onReqPveGenericReq(int mode, uint32_t battleKind, uint64_t opponentId);
    void onReqPvpWait();
    void onReqPveMopUp(uint32_t kind, uint32_t chapterId, uint32_t index, uint32_t count);
    // The selected mail's id; nothing without a selected mail.
    void onReqReadMail();
    void onReqPVEQueryStory(uint32_t type, uint32_t first, uint32_t second);
    void onReqGetTrialInfo(uint32_t type);
    void onReqUpdatePlayerData(uint32_t kind, const std::string& text);
    void onReqSendMessage(uint8_t kind, std::string text, uint32_t gameId);
    // Materials in list order, a count of 0 as it is.
    void onReqEquipUpgrade(uint32_t heroId, uint8_t slot, const EnchatItemList& materials);
    void onReqCharacterAddExp(uint32_t heroId, const EnchatItemList& materials);
    // The ware's shop slot and count; the command keeps its kind and id for the reply. Nothing
    // without a ware.
    void onReqBuyItem(uint32_t storeType, const StoreItemValue* entry);
    // Story request for the world boss: line-up row 7; nothing without the world boss info.
    void onReqPVEWorldBossBeginStory();
    void setWorldBossInfo(const tw::Ref<tw::Kro::KroWorldBossInfo>& info) { m_worldBossInfo = info; }
    // The live battle's id and the last action's number; nothing without a live confirm.
    void onReqPvpAction(uint8_t first, uint8_t actionKind);
    // The text is the player's: it travels as data.
    void onReqChat(ChatMessageData::ChatChannel channel, uint32_t chatType, const std::string& text,
                   uint32_t target, uint64_t id, ChatMessageData::ChatSubType subType);
    void onReqShareReplay(ChatMessageData::ChatChannel channel, ChatMessageData::ChatSubType subType,
                          const std::string& text, uint64_t replayId);
    // One store purchase confirmation through the pending store orders (the order kept and its
    // file written when the order id is new). False, nothing sent, for a text too long to keep.
    bool onReqAppstoreRechargeFinish(const std::string& purchaseData, const std::string& orderId);
    // Hooks nothing calls yet.
    void onResBuyItem() { hideWaitting(); }
    void onResItemListUpdate(const tw::Kro::KroNetworkServiceEvent&) {}
    // Each item record of an item-update event into the bag: the count set in place, an entry at 0
    // out of the held ones; for an item the bag lacks a new entry is offered at position 0.
    void onResItemUpdate(const tw::Kro::KroNetworkServiceEvent& event);
    // Raises the current section's stars in the player cache to the last battle's (kinds 0-2).
    void updatePveEndStar();

    // Plain storage the campaign, mail and friend screens set.
    const CChapterSection* getCurrentSection() const { return m_currentSection; }
    void setCurrentSection(const CChapterSection* section) { m_currentSection = section; }
    int getCurrentInstanceKind() const { return m_currentInstanceKind; }
    void setCurrentInstanceKind(int kind) { m_currentInstanceKind = kind; }
    const tw::Ref<tw::Kro::KroMailInfo>& getSelectedMail() const { return m_selectedMail; }
    void setSelectedMail(const tw::Ref<tw::Kro::KroMailInfo>& mail) { m_selectedMail = mail; }
    // Records kept from the last reply of their kind (null until one arrived).
    const tw::Ref<tw::Kro::KroTourInfo>& getTourInfo() const { return m_tourInfo; }
    const tw::Ref<tw::Kro::KroTourChanceCardInfo>& getTourChanceCards() const { return m_tourChanceCards; }
    const std::vector<tw::Ref<tw::Kro::KroWareInfo>>& getWares() const { return m_wares; }
    const tw::Ref<tw::Kro::KroTrialInfo>& getTrialInfo() const { return m_trialInfo; }
    const tw::Ref<tw::Kro::KroPvpInfo>& getLiveBattleInfo() const { return m_liveBattleInfo; }
    const tw::Ref<tw::Kro::KroPvpConfirmInfo>& getLiveConfirm() const { return m_liveConfirm; }
    const tw::Ref<tw::Kro::KroPvpActionInfo>& getLiveAction() const { return m_liveAction; }
    const tw::Ref<tw::Kro::KroPvpNextTurnInfo>& getLiveNextTurn() const { return m_liveNextTurn; }
    const tw::Ref<tw::Kro::KroPvpEndInfo>& getLiveEnd() const { return m_liveEnd; }
    const tw::Ref<tw::Kro::KroPvpReplayData>& getReplayData() const { return m_replayData; }
    const tw::Ref<tw::Kro::KroPvpPlayerInfo>& getOpponent() const { return m_opponent; }
    const tw::Ref<tw::Kro::KroPveBeginBattleInfo>& getCampaignBattleBegin() const {
        return m_campaignBattleBegin;
    }
    // Records the battle, arena, mail, mission, world-boss, guild and field screens read.
    const tw::Ref<tw::Kro::KroPlayerCharacter>& getHeroRecord() const { return m_heroRecord; }
    void setHeroRecord(const tw::Ref<tw::Kro::KroPlayerCharacter>& hero) { m_heroRecord = hero; }
    const tw::Ref<tw::Kro::KroStorySectionDetail>& getStorySectionDetail() const {
        return m_storySectionDetail;
    }
    void setStorySectionDetail(const tw::Ref<tw::Kro::KroStorySectionDetail>& d) { m_storySectionDetail = d; }
    const tw::Ref<tw::Kro::KroMailDetail>& getMailDetail() const { return m_mailDetail; }
    const tw::Ref<tw::Kro::KroPveEndStoryDetail>& getStoryEndDetail() const { return m_storyEndDetail; }
    const tw::Kro::KroFriendBaseInfo* getSelectedFriend() const { return m_selectedFriend; }
    void setSelectedFriend(const tw::Kro::KroFriendBaseInfo* f) { m_selectedFriend = f; }
    const tw::Ref<tw::Kro::KroPvpRankingInfo>& getArenaRankingInfo() const { return m_arenaRankingInfo; }
    const std::vector<tw::Ref<tw::Kro::KroPvpPlayerInfo>>& getArenaRankList() const {
        return m_arenaRankList;
    }
    const tw::Ref<tw::Kro::KroPvpPlayerInfo>& getArenaPlayer() const { return m_arenaPlayer; }
    void setArenaPlayer(const tw::Ref<tw::Kro::KroPvpPlayerInfo>& p) { m_arenaPlayer = p; }
    void setOpponent(const tw::Ref<tw::Kro::KroPvpPlayerInfo>& p) { m_opponent = p; }
    const tw::Ref<tw::Kro::KroPvpActionInfo>& getLastActionNotice() const { return m_lastActionNotice; }
    std::vector<tw::Ref<tw::Kro::KroPvpActionInfo>>& getPendingActions() { return m_pendingActions; }
    const std::vector<tw::Ref<tw::Kro::KroPvpReplayListInfo>>& getReplayList() const { return m_replayList; }
    // The copy kept by setReplayListInfo, or null before the first.
    const tw::Ref<tw::Kro::KroPvpReplayListInfo>& getReplayListInfo() const { return m_replayListInfo; }
    const tw::Ref<tw::Kro::KroWorldBossNofifyInfo>& getWorldBossNotice() const { return m_worldBossNotice; }
    const tw::Ref<tw::Kro::KroWorldBossInfo>& getWorldBossInfo() const { return m_worldBossInfo; }
    const std::vector<tw::Ref<tw::Kro::KroMissionDetail>>& getMainMissions() const { return m_mainMissions; }
    const tw::Ref<tw::Kro::KroGuildDetail>& getGuildDetail(int which) const {
        return m_guildDetails[which & 1];
    }
    void setGuildDetail(int which, const tw::Ref<tw::Kro::KroGuildDetail>& d) {
        m_guildDetails[which & 1] = d;
    }
    const tw::Ref<tw::Kro::KroFieldInfo>& getFieldInfo() const { return m_fieldInfo; }
    void setFieldInfo(const tw::Ref<tw::Kro::KroFieldInfo>& f) { m_fieldInfo = f; }
    // Plain values the battle, trial, tour and guild screens write and read.
    uint8_t m_battleResult[2] = {0, 0};
    uint32_t m_trialRoom = 0;
    const void* m_trialMode = nullptr;
    uint8_t m_actionEndFlag = 0;
    uint8_t m_secondActionFlag = 0;
    uint8_t m_tourStage = 0;
    uint8_t m_tourChosenCard = 0;
    uint32_t m_battleKind = 0;
    uint32_t m_battleSubKind = 0;
    uint32_t m_guildValue = 0;
    uint32_t getFriendListValue() const { return m_friendListValue; }
    void setFriendListValue(uint32_t value) { m_friendListValue = value; }
    uint8_t getLastEquipSlot() const { return m_lastEquipSlot; }
    uint32_t getLastEquipHero() const { return m_lastEquipHero; }
    uint32_t getGoldExchangeAmount() const { return m_goldExchangeAmount; }

    // Every command handed to the protocol client, with its waiting flag and delay (diagnostics, tests).
    using CommandObserver =
        std::function<void(const tw::Ref<tw::Kro::KroGameServerCommand>&, bool showWaiting, float delay)>;
    void setCommandObserver(CommandObserver observer) { m_commandObserver = std::move(observer); }
    void onReqAddTestData(int, int, int, int) {}

    // Receiver of the protocol client.
    void HandleServiceEvent(tw::Kro::KroNetworkServiceEvent& event) override;
    void OnAccoundBound(tw::StringT<char> account, const void* data) override;
    void OnAccountPasswordChanged(tw::StringT<char> account, const void* data) override;
    // Login-server operations: each shows the waiting layer after 1 s and starts one dialogue of
    // the protocol client; those guarded by the login-request state do nothing while it is not 0.
    void OnClickKroGetServerList() override;
    void OnClickKroAutoRegister();
    void OnClickKroLogin(uint32_t serverId, const char* account, const char* password);
    // The token login with the stored login data, started on the next run-loop turn.
    void OnClickKroLoginGame(uint32_t serverId) override;
    static void OnScheduledLogin(void* handler, void* arg);
    void onClickRegister(const std::string& account, const std::string& password);
    void onClickBindAccount(const std::string& account, const unsigned char* token16,
                            const std::string& newAccount, const std::string& newPassword);
    void onClickChangePassword(const std::string& account, const std::string& password,
                               const std::string& newPassword);
    void onClickCheckDeviceReg();
    // Tells the game server that the player leaves (no waiting layer).
    void onReqLogout();
    // An order id for the ware (event 137).
    void onReqGetRechargeOrderID(uint32_t waresId, uint32_t count) override;

    // Callbacks of the dispatch.
    void OnServerList(const std::vector<tw::Kro::KroServerInfo>& list);
    void OnRegister(const std::string& account, const unsigned char* token16, uint16_t value);
    void OnKickOff(const std::string& text);
    uint32_t getServerId() const { return m_serverId; }
    // Response handlers: each takes the event the dispatch is handling.
    // Chat pushes (14) and the replies to sending (23, 25, 26) into the chat store.
    void onResRecvChat(tw::Kro::KroNetworkServiceEvent& event);
    // The read mail (38); the selected mail keeps it.
    void onResReadMail(tw::Kro::KroNetworkServiceEvent& event);
    void onResPVEQueryStory(tw::Kro::KroNetworkServiceEvent&) {}
    // A campaign story began (28): the level start goes to the statistics service.
    void onResPVEBeginStory(tw::Kro::KroNetworkServiceEvent& event);
    void onResPVEEndStory(tw::Kro::KroNetworkServiceEvent& event);
    // Arena ranking (79, 80, 83, 84); the in-place ones act only on held ranking info.
    void onResGetPvpCpuInfo(tw::Kro::KroNetworkServiceEvent& event);
    void onResPvpRankingGetRankList(tw::Kro::KroNetworkServiceEvent& event);
    void onResPvpCpuRefrushVS(tw::Kro::KroNetworkServiceEvent& event);
    void onResPvpCpuResetTime(tw::Kro::KroNetworkServiceEvent& event);
    void onResGetRouletteList(tw::Kro::KroNetworkServiceEvent& event);
    // A refreshed store (44) is asked for its list again.
    void onResRefreshStore(tw::Kro::KroNetworkServiceEvent& event);
    // Purchases: a confirmed store order (135) is no longer pending; a bought ware (138) is reported.
    void onResAppstoreRechargeFinish(tw::Kro::KroNetworkServiceEvent& event);
    void onResWaresBuySuccess(tw::Kro::KroNetworkServiceEvent& event);
    // The main missions from a main mission list (50, list kind 0), and the completion push (52).
    void onResMainMissionList(tw::Kro::KroNetworkServiceEvent& event);
    void onResMissionComplete(tw::Kro::KroNetworkServiceEvent& event);
    // Keeps its own copy of a replay's information (null: nothing).
    void setReplayListInfo(const tw::Kro::KroPvpReplayListInfo* info);
    bool isRegistrationReported() const { return m_registrationReported != 0; }

    // Hides the waiting layer, ends a login-server request and shows the text for 3 s.
    void OnError(const std::string& text);

    // A login-server connection failed: idle again for login-server requests.
    void OnConnectionError();
    // The device account was bound (event 3): the handler's account, with bind state 1, takes the
    // place of the first saved account; the accounts are written and the player asked to log in.
    void OnAccountBound();
    // The login server's game-server address and login token, handed to the login controller.
    void OnGameServerToken(const tw::StringT<char>& address, const void* token, uint32_t length);

    // Account, 16-byte password token (null: zeros) and channel user id of the next login.
    void setLoginData(const std::string& account, const unsigned char* token16,
                      const std::string& channelUserId) override;
    const tw::StringT<char>& getAccount() const { return m_account; }
    const std::string& getChannelUserId() const { return m_channelUserId; }
    const std::vector<uint8_t>& getPasswordToken() const { return m_passwordToken; }

    // Channel host: what the channel service asks of the handler and the application.
    void showMessage(const std::string& text, int duration) override;
    void returnLoginView() override;
    // Successful order ids (137) and update demands (170) reach the channel service through the bus.
    void listenChannelEvents(KroChannelService* service) override;

    // State read and written by the other parts of the program. The data version is the table
    // loader's (GameSourceDatas): the handler sets it to 18 when it starts and keeps no copy.
    uint32_t getDataVersion() const;
    void setDataVersion(uint32_t version);
    int getLoginServerIndex() const { return m_loginServerIndex; }
    int getLoginRequestState() const { return m_loginRequestState; }
    void setLoginRequestState(int state) { m_loginRequestState = state; }
    bool isLoginServerRequest() const { return m_loginServerRequest != 0; }
    void setLoginServerRequest(bool on) { m_loginServerRequest = on ? 1 : 0; }
    const std::vector<tw::Kro::KroServerInfo>& getServerList() const { return m_serverList; }
    void setServerList(const std::vector<tw::Kro::KroServerInfo>& list) { m_serverList = list; }
    uint32_t getLiveBattleFlag() const { return m_liveBattleFlag; }
    void setLiveBattleFlag(uint32_t flag) { m_liveBattleFlag = flag; }
    bool isDeviceCheckAnswered() const { return m_deviceCheckAnswered != 0; }
    uint32_t getForgeHeroId() const { return m_forgeHeroId; }
    // The store purchases not yet confirmed by the game server.
    AppstoreRechargeOrders& getStoreOrders() { return m_storeOrders; }

    GameAppFacade* getApp() const { return m_app; }
    void setApp(GameAppFacade* app) { m_app = app; }

  private:
    enum Ending { kHideAndBroadcast, kBroadcastOnly, kEndNow };
    // The data version as the client reports it: at least 18.
    static uint32_t clientDataVersion();
    void broadcast(tw::Kro::KroNetworkServiceEvent& event, int32_t code);
    void beginLoginServerRequest();
    void send(tw::Kro::KroGameServerCommand* command, bool showWaiting, float delay);
    // Lets go of the story section detail and the campaign battle begin; the reply fills them again.
    void clearBattleEntryRecords();
    void handleFailure(tw::Kro::KroNetworkServiceEvent& event);
    Ending handleSuccess(tw::Kro::KroNetworkServiceEvent& event);

    static KroNetworkHandler* s_instance;
    static std::string s_overrideUrl;
    static std::string s_overrideChannel;
    static bool s_debugUrl;
    static std::string s_overrideFrameTable;
    static std::string s_frameTableSetting;

    GameAppFacade* m_app;
    AppstoreRechargeOrders m_storeOrders;
    tw::StringT<char> m_account;
    std::string m_channelUserId;
    std::vector<uint8_t> m_passwordToken;
    uint32_t m_serverId = 0;
    std::vector<tw::Kro::KroServerInfo> m_serverList;
    int m_loginRequestState = 0;
    uint32_t m_forgeHeroId = 0;
    int m_loginServerIndex = 0;
    uint8_t m_deviceCheckAnswered = 0;
    // 1 after a login starts, 0 once the battle scene owns a live battle.
    uint32_t m_liveBattleFlag = 1;
    tw::Kro::KroNetworkService m_service;
    uint8_t m_loginServerRequest = 0;
    uint8_t m_registrationReported = 0;
    tw::Ref<tw::IRunLoopScheduled> m_scheduledLogin;
    uint8_t m_lastEquipSlot = 0;
    uint32_t m_lastEquipHero = 0;
    uint32_t m_goldExchangeAmount = 0;
    // Filled by the replies' handling; emptied by the list requests.
    std::vector<tw::Ref<tw::Kro::KroPvpPlayerInfo>> m_arenaRankList;
    std::vector<tw::Ref<tw::Kro::KroPvpReplayListInfo>> m_replayList;
    tw::Ref<tw::Kro::KroPvpReplayListInfo> m_replayListInfo;
    tw::Ref<tw::Kro::KroPlayerCharacter> m_heroRecord;
    tw::Ref<tw::Kro::KroStorySectionDetail> m_storySectionDetail;
    tw::Ref<tw::Kro::KroMailDetail> m_mailDetail;
    tw::Ref<tw::Kro::KroPveEndStoryDetail> m_storyEndDetail;
    const tw::Kro::KroFriendBaseInfo* m_selectedFriend = nullptr;
    tw::Ref<tw::Kro::KroPvpRankingInfo> m_arenaRankingInfo;
    tw::Ref<tw::Kro::KroPvpPlayerInfo> m_arenaPlayer;
    tw::Ref<tw::Kro::KroPvpActionInfo> m_lastActionNotice;
    std::vector<tw::Ref<tw::Kro::KroPvpActionInfo>> m_pendingActions;
    tw::Ref<tw::Kro::KroWorldBossNofifyInfo> m_worldBossNotice;
    tw::Ref<tw::Kro::KroWorldBossInfo> m_worldBossInfo;
    std::vector<tw::Ref<tw::Kro::KroMissionDetail>> m_mainMissions;
    tw::Ref<tw::Kro::KroGuildDetail> m_guildDetails[2];
    tw::Ref<tw::Kro::KroFieldInfo> m_fieldInfo;
    CommandObserver m_commandObserver;
    const CChapterSection* m_currentSection = nullptr;
    int m_currentInstanceKind = -1;
    tw::Ref<tw::Kro::KroMailInfo> m_selectedMail;
    uint32_t m_friendListValue = 0;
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

// The override file's "channel", or null when it has none.
const char* getDebugChannel();
