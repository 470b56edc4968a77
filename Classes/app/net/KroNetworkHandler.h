// The game's one door to the servers: owns the protocol client, configures it at start-up (client
// identity, data version, login server from the built-in table or the developer's override file),
// sends every game request with the waiting-layer rule and receives every service event.
// A process-wide singleton; engine thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Classes/app/model/ChatMessages.h"
#include "Classes/app/model/EnchatItem.h"
#include "Classes/app/services/KroChannelHost.h"
#include "Classes/protocol/IKroNerworkServiceHandler.h"
#include "framework/core/Ref.h"
#include "framework/core/StringT.h"

class AppstoreRechargeOrders;
class CChapterSection;
class GameAppFacade;
class StoreItemValue;
namespace tw {
class XorVB1NWPacketSerialization;
namespace Kro {
enum KroPlayerItemType : uint32_t;
class KroFieldInfo;
class KroFriendBaseInfo;
class KroGameServerCommand;
class KroGuildDetail;
class KroMailDetail;
class KroMailInfo;
class KroMissionDetail;
class KroNetworkService;
class KroNetworkServiceEvent;
class KroPlayerCharacter;
class KroPlayerInfo;
class KroPveBeginBattleInfo;
class KroPveEndStoryDetail;
class KroPvpActionInfo;
class KroPvpConfirmInfo;
class KroPvpEndInfo;
class KroPvpInfo;
class KroPvpNextTurnInfo;
class KroPvpPlayerInfo;
class KroPvpRankingInfo;
class KroPvpReplayData;
class KroPvpReplayListInfo;
class KroStorySectionDetail;
class KroTourChanceCardInfo;
class KroTourInfo;
class KroTrialInfo;
class KroWareInfo;
class KroWorldBossInfo;
class KroWorldBossNofifyInfo;
struct KroServerInfo;
}  // namespace Kro
}  // namespace tw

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
    void cleanGameCommand();
    bool isConnecting() const;
    bool isQueryServerList() const { return m_loginRequestState == 1; }
    bool isReqData() const { return m_loginRequestState != 0; }
    bool isHasServerList() override;
    tw::Kro::KroPlayerInfo* getKroPlayerInfo();
    tw::Kro::KroNetworkService* getKroNetworkService();

    void onReqForgeChar(uint32_t heroId);
    // Game requests: one command each (the roulette draw two), through SendCommand. Those built
    // from their arguments alone are declared from their rows.
#define KRO_REQUEST(operation, parameters, command, arguments, showWaiting, delay) void operation parameters;
#include "Classes/app/net/KroNetworkHandlerRequests.def"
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
    void setWorldBossInfo(const tw::Ref<tw::Kro::KroWorldBossInfo>& info);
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
    // The god-weapon level of each cached hero record into its roster entry, in record order, up to
    // and including the first hero whose level, grade or star the roster does not have yet.
    void onResCharacterProUpdate(const tw::Kro::KroNetworkServiceEvent& event);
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
    const tw::Ref<tw::Kro::KroMailInfo>& getSelectedMail() const;
    void setSelectedMail(const tw::Ref<tw::Kro::KroMailInfo>& mail);
    // Records kept from the last reply of their kind (null until one arrived).
    const tw::Ref<tw::Kro::KroTourInfo>& getTourInfo() const;
    const tw::Ref<tw::Kro::KroTourChanceCardInfo>& getTourChanceCards() const;
    const std::vector<tw::Ref<tw::Kro::KroWareInfo>>& getWares() const;
    const tw::Ref<tw::Kro::KroTrialInfo>& getTrialInfo() const;
    const tw::Ref<tw::Kro::KroPvpInfo>& getLiveBattleInfo() const;
    const tw::Ref<tw::Kro::KroPvpConfirmInfo>& getLiveConfirm() const;
    const tw::Ref<tw::Kro::KroPvpActionInfo>& getLiveAction() const;
    const tw::Ref<tw::Kro::KroPvpNextTurnInfo>& getLiveNextTurn() const;
    const tw::Ref<tw::Kro::KroPvpEndInfo>& getLiveEnd() const;
    // A new live battle lets go of the last one's end record.
    void releaseLiveEnd();
    const tw::Ref<tw::Kro::KroPvpReplayData>& getReplayData() const;
    const tw::Ref<tw::Kro::KroPvpPlayerInfo>& getOpponent() const;
    const tw::Ref<tw::Kro::KroPveBeginBattleInfo>& getCampaignBattleBegin() const;
    // Records the battle, arena, mail, mission, world-boss, guild and field screens read.
    const tw::Ref<tw::Kro::KroPlayerCharacter>& getHeroRecord() const;
    void setHeroRecord(const tw::Ref<tw::Kro::KroPlayerCharacter>& hero);
    const tw::Ref<tw::Kro::KroStorySectionDetail>& getStorySectionDetail() const;
    void setStorySectionDetail(const tw::Ref<tw::Kro::KroStorySectionDetail>& d);
    const tw::Ref<tw::Kro::KroMailDetail>& getMailDetail() const;
    // The mail detail on show (the mailbox shows a cached one; a collect lets go of it).
    void setMailDetail(const tw::Ref<tw::Kro::KroMailDetail>& detail);
    const tw::Ref<tw::Kro::KroPveEndStoryDetail>& getStoryEndDetail() const;
    // The friend a friend page chose last, held: the page's list may be replaced before the answer.
    const tw::Kro::KroFriendBaseInfo* getSelectedFriend() const;
    void setSelectedFriend(const tw::Ref<tw::Kro::KroFriendBaseInfo>& f);
    const tw::Ref<tw::Kro::KroPvpRankingInfo>& getArenaRankingInfo() const;
    const std::vector<tw::Ref<tw::Kro::KroPvpPlayerInfo>>& getArenaRankList() const;
    const tw::Ref<tw::Kro::KroPvpPlayerInfo>& getArenaPlayer() const;
    void setArenaPlayer(const tw::Ref<tw::Kro::KroPvpPlayerInfo>& p);
    void setOpponent(const tw::Ref<tw::Kro::KroPvpPlayerInfo>& p);
    const tw::Ref<tw::Kro::KroPvpActionInfo>& getLastActionNotice() const;
    std::vector<tw::Ref<tw::Kro::KroPvpActionInfo>>& getPendingActions();
    const std::vector<tw::Ref<tw::Kro::KroPvpReplayListInfo>>& getReplayList() const;
    // The copy kept by setReplayListInfo, or null before the first.
    const tw::Ref<tw::Kro::KroPvpReplayListInfo>& getReplayListInfo() const;
    const tw::Ref<tw::Kro::KroWorldBossNofifyInfo>& getWorldBossNotice() const;
    const tw::Ref<tw::Kro::KroWorldBossInfo>& getWorldBossInfo() const;
    // Let go of the world-boss notice (leaving the game world) and the live confirm (before a login).
    void forgetWorldBossNotice();
    void forgetLiveConfirm();
    // Let go of the tour record and the chance cards before asking for them again.
    void forgetTourInfo();
    void forgetTourChanceCards();
    const std::vector<tw::Ref<tw::Kro::KroMissionDetail>>& getMainMissions() const;
    const tw::Ref<tw::Kro::KroGuildDetail>& getGuildDetail(int which) const;
    void setGuildDetail(int which, const tw::Ref<tw::Kro::KroGuildDetail>& d);
    const tw::Ref<tw::Kro::KroFieldInfo>& getFieldInfo() const;
    void setFieldInfo(const tw::Ref<tw::Kro::KroFieldInfo>& f);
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
    // Every refusal taken from the server (an event with a negative result but for a lost link),
    // before it is handled (diagnostics, tests).
    using FailureObserver = std::function<void(const tw::Kro::KroNetworkServiceEvent&)>;
    void setFailureObserver(FailureObserver observer) { m_failureObserver = std::move(observer); }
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
    // The saved account the last bind asked to turn into a named one ("" before any bind).
    const std::string& getBindingAccount() const { return m_bindingAccount; }
    const std::vector<uint8_t>& getPasswordToken() const { return m_passwordToken; }

    // Channel host: what the channel service asks of the handler and the application.
    void showMessage(const std::string& text, int duration) override;
    void returnLoginView() override;
    // Successful order ids (137) and update demands (170) reach the channel service through the bus.
    void listenChannelEvents(KroChannelService* service) override;
    // The logged-in player from the player record (the payment's extra text names it).
    RoleInfo getRoleInfo() override;

    // State read and written by the other parts of the program. The data version is the table
    // loader's (GameSourceDatas): the handler sets it to 18 when it starts and keeps no copy.
    uint32_t getDataVersion() const;
    void setDataVersion(uint32_t version);
    int getLoginServerIndex() const { return m_loginServerIndex; }
    int getLoginRequestState() const { return m_loginRequestState; }
    void setLoginRequestState(int state) { m_loginRequestState = state; }
    bool isLoginServerRequest() const { return m_loginServerRequest != 0; }
    void setLoginServerRequest(bool on) { m_loginServerRequest = on ? 1 : 0; }
    const std::vector<tw::Kro::KroServerInfo>& getServerList() const;
    void setServerList(const std::vector<tw::Kro::KroServerInfo>& list);
    uint32_t getLiveBattleFlag() const { return m_liveBattleFlag; }
    void setLiveBattleFlag(uint32_t flag) { m_liveBattleFlag = flag; }
    bool isDeviceCheckAnswered() const { return m_deviceCheckAnswered != 0; }
    uint32_t getForgeHeroId() const { return m_forgeHeroId; }
    // The store purchases not yet confirmed by the game server.
    AppstoreRechargeOrders& getStoreOrders();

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
    // The protocol client and the records kept from the replies; only the handler's own sources
    // see inside (KroNetworkHandlerState.h).
    struct State;
    std::unique_ptr<State> m_state;
    tw::StringT<char> m_account;
    std::string m_channelUserId;
    std::string m_bindingAccount;
    std::vector<uint8_t> m_passwordToken;
    uint32_t m_serverId = 0;
    int m_loginRequestState = 0;
    uint32_t m_forgeHeroId = 0;
    int m_loginServerIndex = 0;
    uint8_t m_deviceCheckAnswered = 0;
    // 1 after a login starts, 0 once the battle scene owns a live battle.
    uint32_t m_liveBattleFlag = 1;
    uint8_t m_loginServerRequest = 0;
    uint8_t m_registrationReported = 0;
    uint8_t m_lastEquipSlot = 0;
    uint32_t m_lastEquipHero = 0;
    uint32_t m_goldExchangeAmount = 0;
    CommandObserver m_commandObserver;
    FailureObserver m_failureObserver;
    const CChapterSection* m_currentSection = nullptr;
    int m_currentInstanceKind = -1;
    uint32_t m_friendListValue = 0;
};

// The override file's "channel", or null when it has none.
const char* getDebugChannel();
