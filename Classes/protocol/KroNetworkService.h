#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Classes/protocol/IKroNerworkServiceHandler.h"
#include "Classes/protocol/KroActivityReplies.h"
#include "Classes/protocol/KroClientInfo.h"
#include "Classes/protocol/KroFriendReplies.h"
#include "Classes/protocol/KroGameServerCommand.h"
#include "Classes/protocol/KroLoginEvents.h"
#include "Classes/protocol/KroMessageCodes.h"
#include "Classes/protocol/KroNetworkServiceEvent.h"
#include "Classes/protocol/KroPlayerInfo.h"
#include "framework/core/ListT.h"
#include "framework/core/Ref.h"
#include "framework/core/StringT.h"
#include "framework/net/INWClient.h"
#include "framework/net/NWClientService.h"
#include "framework/net/PacketReader.h"
#include "framework/net/PacketWriter.h"
#include "framework/net/RunLoop.h"
#include "framework/net/XorVB1NWPacketSerialization.h"

namespace tw {
namespace Kro {

// The client side of the game's server protocol: one TCP client used in turn for the login server
// (server list, registration, binding, password change, device check, challenge login) and for the
// game server (game login, then every game request). Single-threaded: every call, the TCP client's
// callbacks and the deferred steps run on the thread whose run loop made the connection. Outcomes go
// to the handler as KroNetworkServiceEvent, synchronously.
class KroNetworkService : public tw::INWClient {
  public:
    enum LoginState : int {
        LoginStateIdle = 0,
        LoginStateQueryServerList = 1,
        LoginStateAutoRegister = 2,
        LoginStateRegister = 3,
        LoginStateBindAccount = 4,
        LoginStateChangePassword = 5,
        LoginStateCheckDeviceReg = 6,
        LoginStateLogin = 7,
        LoginStateLoginGame = 8,
        LoginStateWaitServerList = 10,
        LoginStateWaitAutoRegister = 11,
        LoginStateWaitRegister = 12,
        LoginStateWaitBindAccount = 13,
        LoginStateWaitChangePassword = 14,
        LoginStateWaitCheckDeviceReg = 15,
        LoginStateWaitPreLogin = 16,
        LoginStateWaitLogin = 17,
        LoginStateWaitLoginGame = 18,
        LoginStateInGame = 19,
    };
    enum GameLink : int {
        GameLinkNone = 0,
        GameLinkLost = 1,
        GameLinkFirstLogin = 2,
        GameLinkConnecting = 3,
        GameLinkRelogin = 4,
        GameLinkReady = 5,
    };
    // listRefreshFlags bits.
    enum { kRefreshCharList = 1u << 0, kRefreshItemList = 1u << 1 };

    static constexpr int kBufferSize = 65536;
    static constexpr int kConnectTimeoutMs = 10000;
    static constexpr int kDataTimeoutMs = 30000;
    static constexpr uint32_t kTokenCapacity = 128;
    static constexpr int kDigestSize = 16;
    // Seed of the scrambler before Init reseeds it from the clock.
    static constexpr int64_t kInitialSeed = 0x4B524F5F4E4554LL;

    KroNetworkService();
    ~KroNetworkService();
    KroNetworkService(const KroNetworkService&) = delete;
    KroNetworkService& operator=(const KroNetworkService&) = delete;

    // Set-up and queries.
    void SetProtocolHandler(IKroNerworkServiceHandler* handler) { m_handler = handler; }
    void Init(const char* clientLabel, const char* channelId, const char* deviceId, uint32_t gameId,
              uint32_t dataVersion, const char* clientTag);
    void SetLoginServer(const char* address) { m_loginServerAddress = address; }
    void SetClientDataVersion(uint32_t version) { m_clientInfo.dataVersion = version; }
    void SetChannelID(const char* channelId) { m_clientInfo.channelId = channelId; }
    const std::vector<KroServerInfo>& GetServerList() const { return m_serverList; }
    const tw::String& GetNotice() const { return m_notice; }
    const tw::String& GetServerListText() const { return m_serverListText; }
    bool GetServerListFlag() const { return m_serverListFlag; }
    uint32_t GetDeviceRegStatus() const { return m_deviceRegStatus; }
    uint64_t GetAccountId() const { return m_accountId; }
    KroPlayerInfo* GetPlayerInfo() { return &m_playerInfo; }
    // The data version delivered with the download list (the resource update stores it once done).
    uint32_t GetOfferedResourceVersion() const { return m_offeredResourceVersion; }
    void SetOfferedResourceVersion(uint32_t version) { m_offeredResourceVersion = version; }
    std::vector<KroDownloadInfo>& GetDownloadList() { return m_downloadList; }
    // Lists gathered from the friend and activity replies.
    const KroFriendList& GetFriendList() const { return m_friendList; }
    const KroFriendRequestList& GetFriendRequestList() const { return m_friendRequestList; }
    const KroActivityList& GetActivityList() const { return m_activityList; }
    const KroActivityList& GetNormalActivityList() const { return m_normalActivityList; }
    const KroActivityList& GetTakeActivityList() const { return m_takeActivityList; }
    // Rebuilds the normal and take lists from the activity list.
    void doActivityData();
    bool IsConnectedToGameServer() const { return m_loginState == LoginStateInGame; }
    static int InitPasswordToken(const char* password, unsigned char* output);
    void disconnect();
    void Logout() {}

    // Login steps: true when the connection attempt was started.
    bool QueryServerList();
    static void OnScheduledQueryServerList(void* service);
    bool AutoRegister();
    bool Register(const char* account, const char* password);
    bool BindAccount(const char* account, const unsigned char digest[kDigestSize], const char* newAccount,
                     const char* newPassword);
    bool ChangeAccountPassword(const char* account, const char* oldPassword, const char* newPassword);
    bool CheckDeviceReg();
    bool Login(uint32_t value, const char* account, const char* password);
    bool Login(uint32_t value, const char* account, const unsigned char digest[kDigestSize],
               const char* text);
    // Connects to the game server and logs in there with the token. Refuses (false, nothing kept) an
    // address that is not host:port with a port of 1-65535, or a token longer than kTokenCapacity.
    bool LoginGame(const char* address, const unsigned char* token, uint32_t length);
    // Re-tries the current exchange after a failure; true when a re-queued game request had its
    // show-waiting flag set.
    bool Retry();

    // Game requests.
    void SendCommand(const tw::Ref<KroGameServerCommand>& command);
    void CommitGameCommands();
    void SendPendingCommands();
    void SendCommandImmediately(KroGameServerCommand* command);
    void AddPendingCommand(KroGameServerCommand* command);
    void InsertPendingCommand(KroGameServerCommand* command);
    bool isHasCommand() const { return !m_inFlight.IsEmpty() || m_pending.Count() != 0; }
    bool isACKCommandEmpty() const { return m_inFlight.IsEmpty(); }
    void cleanGameCommand();
    void SendAck(uint16_t code);

    // Player cache.
    void SetItemCount(KroPlayerItemType kind, uint32_t id, uint32_t count, uint32_t param) {
        m_playerInfo.SetItemCount(kind, id, count, param);
    }
    uint32_t GetItemCount(KroPlayerItemType kind, uint32_t id) const {
        return m_playerInfo.GetItemCount(kind, id);
    }
    void ReadPlayerInfo(tw::PacketReader& reader) { ReadPlayerInfo(reader, m_playerInfo); }

    // Network side.
    void HandleNWEvent(EventType type, const void* data, unsigned length) override;
    static const char* getCmdName(uint16_t code) { return ::tw::Kro::getCmdName(code); }

    // Inspection, for the network handler's diagnostics and for tests.
    int GetLoginState() const { return m_loginState; }
    // The device check, or the server list (asked for by the client itself after it), is under
    // way: dialogues the network handler does not count as a login request.
    bool IsInServerListDialogue() const {
        return m_loginState == LoginStateQueryServerList || m_loginState == LoginStateWaitServerList ||
               m_loginState == LoginStateCheckDeviceReg || m_loginState == LoginStateWaitCheckDeviceReg;
    }
    int GetGameLink() const { return m_gameLink; }
    uint16_t GetSequenceCounter() const { return m_sequence; }
    void SetSequenceCounter(uint16_t value) { m_sequence = value; }
    uint32_t GetListRefreshFlags() const { return m_listRefreshFlags; }
    const tw::String& GetGameServerAddress() const { return m_gameServerAddress; }
    const tw::String& GetLoginServer() const { return m_loginServerAddress; }
    const KroClientInfo& GetClientInfo() const { return m_clientInfo; }
    uint32_t GetTokenLength() const { return m_tokenLength; }
    int GetPendingCount() const { return m_pending.Count(); }
    int GetInFlightCount() const { return m_inFlight.Count(); }
    KroGameServerCommand* GetPendingHead() const { return m_pending.Head(); }
    KroGameServerCommand* GetInFlightHead() const { return m_inFlight.Head(); }
    static KroGameServerCommand* NextCommand(const KroGameServerCommand* c) { return CommandList::Next(c); }
    tw::NWClientService* GetClient() const { return m_client.Get(); }
    XorVB1NWPacketSerialization& GetSerialization() { return m_serialization; }
    // True when no secret (digests, proof, challenge, token) is held.
    bool SecretsCleared() const;
    // Number of rows of the dispatch table.
    static int GetDispatchRowCount();
    // Whether a code has a row of the dispatch table.
    static bool IsDispatched(uint16_t code);
    // The code of a row of the dispatch table (0 <= row < GetDispatchRowCount()).
    static uint16_t GetDispatchCode(int row);
    // Puts the client in a login and game-link state without a connection, `awaiting` (when given)
    // in flight, so that a packet handed to HandleNWEvent is routed as on a live link (the fuzz
    // targets replay received packets this way).
    void EnterStateForReplay(int loginState, int gameLink, KroGameServerCommand* awaiting);

    // The dispatch table's parsers (declared from its rows).
#define KRO_REPLY(code, parser) \
    void parser(uint16_t, uint16_t, tw::PacketReader&, tw::Ref<KroGameServerCommand>);
#define KRO_PAGED(code, parser) \
    bool parser(uint16_t, uint16_t, tw::PacketReader&, tw::Ref<KroGameServerCommand>);
#define KRO_NOTIFY(code, parser) void parser(uint16_t, uint16_t, tw::PacketReader&);
#include "Classes/protocol/KroReplyParsers.def"
    void OnSimpleRes(KroNetworkServiceEvent::EventType type, tw::PacketReader& reader);

  private:
    using CommandList = tw::ListT<KroGameServerCommand>;

    // Login dialogue.
    void OnConnected();
    void OnConnectedToGameServer();
    void OnLoginServerNotify(uint16_t code, uint16_t sequence, tw::PacketReader& reader);
    void OnGameServerNotify(uint16_t code, uint16_t sequence, tw::PacketReader& reader);
    void OnPreLoginRes(tw::PacketReader& reader);
    void OnLoginRes(uint16_t sequence, tw::PacketReader& reader);
    void OnRegisterRes(tw::PacketReader& reader);
    void OnChangeAccountPasswordRes(tw::PacketReader& reader);
    void OnCheckDeviceRegRes(tw::PacketReader& reader);
    void OnServerListRes(tw::PacketReader& reader);
    void OnNetworkError(EventType type);
    bool StartLoginExchange(int state);
    bool ReconnectGameServer();
    void Defer(void (*fn)(void* context, void* arg));
    static void OnScheduledQueryServerListCb(void* service, void*);
    static void OnScheduledConnectGameServer(void* service, void*);
    static void OnScheduledConnectGameServerError(void* service, void*);
    // The body of a later parser: consumed, nothing raised.
    void OnLaterRes(uint16_t code, tw::PacketReader& reader);
    // Whether the last reply (or push) of the game login is under way on this link.
    bool InGameLoginSequence() const;
    void EndGameLogin(KroNetworkServiceEvent::EventType type, int32_t result, const tw::String& message);
    // The end of the hero and item list replies: the refusal text, then the event, or the next step
    // of the game login when the list was part of it.
    void FinishListReply(KroNetworkServiceEvent& event, uint8_t result, tw::PacketReader& r,
                         uint32_t refreshFlag);
    void ReadCharacter(tw::PacketReader& reader, KroPlayerCharacter& character);
    void ReadDownloadList(tw::PacketReader& reader);
    void ReadPlayerInfo(tw::PacketReader& reader, KroPlayerInfo& record);

    void WriteClientInfo(tw::PacketWriter& writer) { m_clientInfo.Write(writer); }
    // Frames and queues the body; false (nothing sent) when it overflowed or is too long.
    bool SendBody(tw::PacketWriter* writer, void* tag, bool secret);
    // An event raised while a reply is parsed whose reader ran past the body's end reports the
    // failed parse (KroResultBadReply) instead of a success.
    void Raise(KroNetworkServiceEvent& event);
    void RaiseSimple(KroNetworkServiceEvent::EventType type, int32_t result,
                     const tw::String& message = tw::String(), KroGameServerCommand* payload = nullptr);
    void ClearLoginSecrets();
    void ClearToken();
    void ClearAllSecrets();

    tw::String m_loginServerAddress;
    KroClientInfo m_clientInfo;
    uint32_t m_deviceRegStatus = 0;
    tw::String m_serverListText;
    bool m_serverListFlag = false;
    uint32_t m_loginValue = 0;
    XorVB1NWPacketSerialization m_serialization;
    tw::Ref<tw::NWClientService> m_client;
    IKroNerworkServiceHandler* m_handler = nullptr;
    uint16_t m_sequence = 0;
    uint64_t m_accountId = 0;
    KroPlayerInfo m_playerInfo;
    tw::String m_accountName;
    tw::String m_loginText;
    tw::String m_secondAccountName;
    tw::String m_newAccountName;
    unsigned char m_passwordDigest[kDigestSize] = {};
    unsigned char m_newPasswordDigest[kDigestSize] = {};
    unsigned char m_loginProof[kDigestSize] = {};
    unsigned char m_challenge[kDigestSize] = {};
    unsigned char m_token[kTokenCapacity] = {};
    uint32_t m_tokenLength = 0;
    tw::String m_gameServerAddress;
    std::vector<KroServerInfo> m_serverList;
    tw::String m_notice;
    CommandList m_pending;
    CommandList m_inFlight;
    uint32_t m_listRefreshFlags = 0;
    int m_loginState = LoginStateIdle;
    int m_gameLink = GameLinkNone;
    // A reply that writes into the player record reads into this draft of it while it is parsed:
    // the draft becomes the record when the reply was read whole (as its event is raised, or at the
    // parse's end) and is dropped when the body was cut short, so the record held stays as it was.
    // Outside a parse it is the record itself. Objects the record shares (heroes, items) are not
    // copied: a reply that changes one reads it whole first.
    KroPlayerInfo& Draft();
    void SettleDraft();
    tw::PacketReader* m_parsing = nullptr;  // the reply being parsed, while it is
    std::unique_ptr<KroPlayerInfo> m_draft;  // kept between replies for its room
    tw::PacketReader* m_draftOf = nullptr;  // the reply the draft is open for
    // Names the reply being parsed for its span, then the one before (a parse may nest).
    class ParsingScope {
      public:
        ParsingScope(KroNetworkService& service, tw::PacketReader& reader)
            : m_service(service), m_before(service.m_parsing) {
            service.m_parsing = &reader;
        }
        ~ParsingScope() {
            m_service.SettleDraft();
            m_service.m_parsing = m_before;
        }
        ParsingScope(const ParsingScope&) = delete;
        ParsingScope& operator=(const ParsingScope&) = delete;

      private:
        KroNetworkService& m_service;
        tw::PacketReader* m_before;
    };
    uint32_t m_offeredResourceVersion = 0;
    std::vector<KroDownloadInfo> m_downloadList;
    KroFriendList m_friendList;
    KroFriendRequestList m_friendRequestList;
    KroActivityList m_activityList;
    KroActivityList m_normalActivityList;
    KroActivityList m_takeActivityList;
    // Deferred steps not yet run; cancelled when the service goes, so none runs on a dead service.
    std::vector<tw::Ref<tw::IRunLoopScheduled>> m_deferred;
};

// Splits a game-server address strictly: a non-empty host without spaces or control characters, one
// ':' and a decimal port of 1-65535 with nothing after it.
bool KroParseServerAddress(const char* address, tw::String* host, uint16_t* port);

// Whether a download entry may be used: a plain base name and an http or https address.
bool KroIsValidDownload(const KroDownloadInfo& info);

}  // namespace Kro
}  // namespace tw
