// Core of the protocol client: set-up, the login and game-link states, the routing of network
// events, connection errors, the game login and Retry.
#include "Classes/protocol/KroNetworkService.h"

#include <cstring>

#include "Classes/data/Tools.h"
#include "Classes/protocol/KroGameServerCommands.h"
#include "Classes/protocol/KroResultCodes.h"
#include "framework/core/Log.h"
#include "framework/core/Md5.h"
#include "framework/core/Time.h"

namespace tw {
namespace Kro {

// No TCP client exists yet: Init creates it, and the login steps use m_client without a check, so
// Init has to run before them.
KroNetworkService::KroNetworkService()
    : m_serialization(XorVB1NWPacketSerialization::kDefaultKeyLength, kInitialSeed) {}

// Deferred steps hold a raw pointer to this object, so they are cancelled first. The TCP client is
// reference-counted and may outlive the service; detaching it keeps it from calling back into a
// destroyed object.
KroNetworkService::~KroNetworkService() {
    for (auto& d : m_deferred)
        if (d) d->Cancel();
    m_deferred.clear();
    if (m_client) {
        m_client->Close();
        m_client->SetClient(nullptr);
    }
    cleanGameCommand();
    ClearAllSecrets();
}

void KroNetworkService::Init(const char* clientLabel, const char* channelId, const char* deviceId,
                             uint32_t gameId, uint32_t dataVersion, const char* clientTag) {
    m_loginState = LoginStateIdle;
    m_clientInfo.gameId = gameId;
    m_clientInfo.dataVersion = dataVersion;
    m_clientInfo.clientTag = clientTag;
    m_clientInfo.clientLabel = clientLabel;
    m_clientInfo.channelId = channelId;
    m_clientInfo.deviceId = deviceId;
    m_sequence = 0;
    m_listRefreshFlags = 0;

    // Init may be called again: the former client is closed and detached before its replacement is
    // made, so the two never report to this object side by side.
    if (m_client) {
        m_client->Close();
        m_client->SetClient(nullptr);
    }
    m_client = tw::CreateNWClientService();
    m_serialization.SetSeed(tw::GetCurrentTimeMillis());
    m_client->SetPacketSerialization(&m_serialization);
    m_client->SetDecodeBufferSize(kBufferSize);
    m_client->SetReceiveBufferSize(kBufferSize);
    m_client->SetSendBufferSize(kBufferSize);
    m_client->SetTimeout(tw::INWClientService::TimeoutConnect, kConnectTimeoutMs);
    m_client->SetTimeout(tw::INWClientService::TimeoutData, kDataTimeoutMs);
    m_client->SetClient(this);
}

// The output must have room for kDigestSize bytes. A null password gives the same digest as an
// empty one.
int KroNetworkService::InitPasswordToken(const char* password, unsigned char* output) {
    tw::ComputeMD5(password ? password : "", password ? static_cast<int>(std::strlen(password)) : 0, output);
    return kDigestSize;
}

// Touches neither the login state, the game link nor the stored secrets, so Retry can still pick
// up from the current state.
void KroNetworkService::disconnect() {
    if (m_client) m_client->Close();
}

bool KroParseServerAddress(const char* address, tw::String* host, uint16_t* port) {
    if (address == nullptr) return false;
    const char* colon = std::strchr(address, ':');
    // Exactly one colon is accepted, and not as the first character, so an IPv6 literal is refused
    // along with an empty host.
    if (colon == nullptr || colon == address || std::strchr(colon + 1, ':') != nullptr) return false;
    // The cast matters where char is signed: bytes from 0x80 up would be negative there and be
    // refused as if they were control characters.
    for (const char* p = address; p < colon; ++p)
        if (static_cast<unsigned char>(*p) <= ' ' || *p == 0x7F) return false;
    const char* digits = colon + 1;
    uint32_t value = 0;
    int count = 0;
    for (const char* p = digits; *p != '\0'; ++p, ++count) {
        // Five digits at most keep the value below 100000, so it cannot overflow before the range
        // check. For example, 70000 passes here and is refused below, while 000080 already fails
        // on its sixth digit.
        if (*p < '0' || *p > '9' || count >= 5) return false;
        value = value * 10 + static_cast<uint32_t>(*p - '0');
    }
    // The outputs are written after this last check, so a refused address leaves host and port as
    // the caller had them.
    if (count == 0 || value < 1 || value > 65535) return false;
    *host = tw::String(address, static_cast<int>(colon - address));
    *port = static_cast<uint16_t>(value);
    return true;
}

// The first call within a reply copies the record into the draft; later calls for the same reply
// return that draft, so their changes add up. An existing draft object is assigned to instead of
// being allocated again.
KroPlayerInfo& KroNetworkService::Draft() {
    if (!m_parsing) return m_playerInfo;
    if (m_draftOf != m_parsing) {
        if (m_draft) {
            *m_draft = m_playerInfo;
        } else {
            m_draft.reset(new KroPlayerInfo(m_playerInfo));
        }
        m_draftOf = m_parsing;
    }
    return *m_draft;
}

// Raise and the end of the parsing scope both call this. Clearing m_draftOf makes the second call
// do nothing, and a Draft call in between starts again from the record just stored. After a read
// error the draft is simply not moved over, and the next Draft call overwrites it.
void KroNetworkService::SettleDraft() {
    if (!m_draftOf || m_draftOf != m_parsing) return;
    m_draftOf = nullptr;
    if (!m_parsing->HasError()) m_playerInfo = std::move(*m_draft);
}

void KroNetworkService::Raise(KroNetworkServiceEvent& event) {
    SettleDraft();  // the receiver sees the record as the reply left it
    // A success alone is rewritten; a refusal keeps the code it arrived with even if the rest of
    // its body is short.
    if (m_parsing && m_parsing->HasError() && event.result == KroResultOk) {
        tw::Log("KroNetworkService: a reply cut short (event %d): reported as not parsed", event.type);
        event.result = KroResultBadReply;
    }
    if (m_handler) m_handler->HandleServiceEvent(event);
}

void KroNetworkService::RaiseSimple(KroNetworkServiceEvent::EventType type, int32_t result,
                                    const tw::String& message, KroGameServerCommand* payload) {
    KroNetworkServiceEvent event(type);
    event.result = result;
    event.message = message;
    event.payload = payload;
    Raise(event);
}

void KroNetworkService::ClearLoginSecrets() {
    KroWipe(m_passwordDigest, sizeof m_passwordDigest);
    KroWipe(m_newPasswordDigest, sizeof m_newPasswordDigest);
    KroWipe(m_loginProof, sizeof m_loginProof);
    KroWipe(m_challenge, sizeof m_challenge);
}

void KroNetworkService::ClearToken() {
    KroWipe(m_token, sizeof m_token);
    m_tokenLength = 0;
}

void KroNetworkService::ClearAllSecrets() {
    ClearLoginSecrets();
    ClearToken();
}

// The token buffer is checked over its full capacity, not just m_tokenLength, so bytes left behind
// by a longer earlier token count as held.
bool KroNetworkService::SecretsCleared() const {
    auto zero = [](const unsigned char* p, size_t n) {
        for (size_t i = 0; i < n; ++i)
            if (p[i] != 0) return false;
        return true;
    };
    return m_tokenLength == 0 && zero(m_token, sizeof m_token) && zero(m_passwordDigest, kDigestSize) &&
           zero(m_newPasswordDigest, kDigestSize) && zero(m_loginProof, kDigestSize) &&
           zero(m_challenge, kDigestSize);
}

bool KroNetworkService::SendBody(tw::PacketWriter* writer, void* tag, bool secret) {
    tw::NWPacket* packet = m_client->EncodePacket(writer);
    // Comes after encoding, which needs the plain body, and before the null check, so a secret
    // body that does not fit a frame is wiped too.
    if (secret) {
        // The plain body stays in the client's send buffer until the next one overwrites it.
        KroWipe(const_cast<uint8_t*>(writer->GetBuffer()), writer->GetPosition());
    }
    if (packet == nullptr) {
        tw::Log("KroNetworkService: a body that does not fit a frame was not sent");
        return false;
    }
    packet->tag = tag;
    m_client->SendPacket(packet);
    return true;
}

// The handle list stays short: with 32 held, the 16 oldest go and the new one makes 17. The
// context handed to the step is this service.
void KroNetworkService::Defer(void (*fn)(void* context, void* arg)) {
    // Handles of items that have surely run are dropped now and then; cancelling those is harmless.
    if (m_deferred.size() >= 32) m_deferred.erase(m_deferred.begin(), m_deferred.begin() + 16);
    m_deferred.push_back(tw::RunLoop::GetCurrent()->Schedule(fn, this, 0, 0));
}

// The state is set before Connect because OnConnected chooses the request from it. If Connect
// fails the state stays, which lets Retry attempt the same exchange again.
bool KroNetworkService::StartLoginExchange(int state) {
    // With the game link gone no reconnect can use the token any more.
    ClearToken();
    m_client->Close();
    m_client->SetServerAddress(m_loginServerAddress.c_str());
    m_loginState = state;
    return m_client->Connect() != 0;
}

bool KroNetworkService::QueryServerList() {
    m_gameLink = GameLinkNone;
    if (!StartLoginExchange(LoginStateQueryServerList)) {
        Tools::LOG("CONNECT FAIL QSL");
        return false;
    }
    return true;
}

void KroNetworkService::OnScheduledQueryServerList(void* service) {
    static_cast<KroNetworkService*>(service)->QueryServerList();
}

// Adapts the one-argument form to the two-argument callback that Defer takes.
void KroNetworkService::OnScheduledQueryServerListCb(void* service, void*) {
    OnScheduledQueryServerList(service);
}

bool KroNetworkService::AutoRegister() {
    m_gameLink = GameLinkNone;
    if (!StartLoginExchange(LoginStateAutoRegister)) {
        Tools::LOG("CONNECT FAIL AR");
        return false;
    }
    return true;
}

// Nothing is sent here. The name and digest are stored for OnConnected, which writes them once the
// connection is up, and they remain available for a Retry.
bool KroNetworkService::Register(const char* account, const char* password) {
    m_gameLink = GameLinkNone;
    m_accountName = account;
    InitPasswordToken(password, m_passwordDigest);
    if (!StartLoginExchange(LoginStateRegister)) {
        Tools::LOG("CONNECT FAIL R");
        return false;
    }
    return true;
}

// The current password comes as a finished digest, the new one as plain text that is digested
// here.
bool KroNetworkService::BindAccount(const char* account, const unsigned char digest[kDigestSize],
                                    const char* newAccount, const char* newPassword) {
    m_gameLink = GameLinkNone;
    m_secondAccountName = account;
    m_newAccountName = newAccount;
    std::memcpy(m_passwordDigest, digest, kDigestSize);
    InitPasswordToken(newPassword, m_newPasswordDigest);
    return StartLoginExchange(LoginStateBindAccount);
}

bool KroNetworkService::ChangeAccountPassword(const char* account, const char* oldPassword,
                                              const char* newPassword) {
    m_gameLink = GameLinkNone;
    m_secondAccountName = account;
    // Binding and password change share one request layout, so a name left from an earlier
    // BindAccount would otherwise be sent with this one.
    m_newAccountName = tw::String();
    InitPasswordToken(oldPassword, m_passwordDigest);
    InitPasswordToken(newPassword, m_newPasswordDigest);
    return StartLoginExchange(LoginStateChangePassword);
}

bool KroNetworkService::CheckDeviceReg() {
    m_gameLink = GameLinkNone;
    return StartLoginExchange(LoginStateCheckDeviceReg);
}

bool KroNetworkService::Login(uint32_t value, const char* account, const char* password) {
    tw::Log("KroNetworkService::Login account: %s", account ? account : "");
    unsigned char digest[kDigestSize];
    InitPasswordToken(password, digest);
    bool started = Login(value, account, digest, "");
    // The other overload has copied the digest into m_passwordDigest by now, so the stack copy is
    // no longer needed.
    KroWipe(digest, sizeof digest);
    return started;
}

bool KroNetworkService::Login(uint32_t value, const char* account, const unsigned char digest[kDigestSize],
                              const char* text) {
    m_gameLink = GameLinkNone;
    m_accountName = account;
    m_loginValue = value;
    m_loginText = text;
    std::memcpy(m_passwordDigest, digest, kDigestSize);
    return StartLoginExchange(LoginStateLogin);
}

bool KroNetworkService::LoginGame(const char* address, const unsigned char* token, uint32_t length) {
    tw::String host;
    uint16_t port = 0;
    // Checked before anything is changed, so a refused call leaves the running session, token and
    // address alone.
    if (length > kTokenCapacity || (length > 0 && token == nullptr) ||
        !KroParseServerAddress(address, &host, &port)) {
        tw::Log("KroNetworkService::LoginGame refused: bad address or token");
        return false;
    }
    // OnScheduledConnectGameServer passes m_token itself, in which case there is nothing to copy;
    // memmove also copes with a pointer into the middle of the buffer.
    if (token != m_token) std::memmove(m_token, token, length);
    // Clears what a longer earlier token left behind: with a new length of 16, the 112 bytes from
    // offset 16 on are wiped.
    if (length < kTokenCapacity) KroWipe(m_token + length, kTokenCapacity - length);
    m_tokenLength = length;

    m_playerInfo.Clear();
    m_listRefreshFlags = 0;
    m_gameLink = GameLinkNone;

    m_gameServerAddress = address;
    m_client->Close();
    m_client->SetServerAddress(host.c_str(), port);
    m_loginState = LoginStateLoginGame;
    if (m_client->Connect() == 0) {
        Tools::LOG("CONNECT FAIL");
        return false;
    }
    return true;
}

// Runs from the run loop, where nobody sees LoginGame's return value, so a failure is turned into
// a login event. The state is reset and the secrets wiped before the event goes out, so a handler
// may start a new login from inside it.
void KroNetworkService::OnScheduledConnectGameServer(void* service, void*) {
    KroNetworkService* self = static_cast<KroNetworkService*>(service);
    if (!self->LoginGame(self->m_gameServerAddress.c_str(), self->m_token, self->m_tokenLength)) {
        self->m_loginState = LoginStateIdle;
        self->m_client->Close();
        self->ClearAllSecrets();
        self->RaiseSimple(KroNetworkServiceEvent::EventTypeLogin, KroResultGameLinkLost);
    }
}

void KroNetworkService::OnScheduledConnectGameServerError(void* service, void*) {
    static_cast<KroNetworkService*>(service)->RaiseSimple(KroNetworkServiceEvent::EventTypeConnection,
                                                          KroResultNetworkError);
}

// Works in two passes: the first switch picks the message code and the state to wait in, the
// second writes the body that belongs to the state before that change. States without a case in
// the second switch send just the header and the client info.
void KroNetworkService::OnConnected() {
    tw::PacketWriter* w = m_client->BeginPacket();
    uint16_t code = 0;
    int next = m_loginState;
    switch (m_loginState) {
        case LoginStateQueryServerList:
            code = TOUCH_REQ_V18;
            next = LoginStateWaitServerList;
            break;
        case LoginStateAutoRegister:
            code = REGISTER_REQ;
            next = LoginStateWaitAutoRegister;
            break;
        case LoginStateRegister:
            code = REGISTER_REQ;
            next = LoginStateWaitRegister;
            break;
        case LoginStateBindAccount:
            code = CHANGE_PASSWORD_REQ;
            next = LoginStateWaitBindAccount;
            break;
        case LoginStateChangePassword:
            code = CHANGE_PASSWORD_REQ;
            next = LoginStateWaitChangePassword;
            break;
        case LoginStateCheckDeviceReg:
            code = CHECK_DEVICE_REG_REQ;
            next = LoginStateWaitCheckDeviceReg;
            break;
        case LoginStateLogin:
            code = PRE_LOGIN_REQ;
            next = LoginStateWaitPreLogin;
            break;
        case LoginStateLoginGame:
            code = LOGIN_GAME_REQ;
            next = LoginStateWaitLoginGame;
            break;
        case LoginStateInGame:
            // A reconnect keeps the login state at LoginStateInGame and is tracked by the game
            // link alone, so a connection in any other link state sends nothing.
            if (m_gameLink != GameLinkConnecting) return;
            code = LOGIN_GAME_REQ;
            m_gameLink = GameLinkRelogin;
            break;
        default:
            return;
    }
    // Kept because m_loginState moves on to the waiting state next, while the body and its flags
    // depend on the state left.
    const int state = m_loginState;
    m_loginState = next;
    w->WriteU16(code);
    w->WriteU16(0);
    WriteClientInfo(*w);
    bool secret = false;
    switch (state) {
        case LoginStateAutoRegister:
            // Same layout as a registration with an account: the flag is 0, and two zero lengths
            // stand where the name and the digest would be.
            w->WriteU8(0);
            w->WriteU16(0);
            w->WriteU16(0);
            break;
        case LoginStateRegister:
            w->WriteU8(1);
            w->WriteString(m_accountName.c_str(), m_accountName.Length(), tw::PacketWriter::kPrefixU16);
            w->WriteBytes(m_passwordDigest, kDigestSize, tw::PacketWriter::kPrefixU16);
            secret = true;
            break;
        case LoginStateBindAccount:
        case LoginStateChangePassword:
            w->WriteU8(state == LoginStateBindAccount ? 1 : 0);
            w->WriteString(m_secondAccountName.c_str(), m_secondAccountName.Length(),
                           tw::PacketWriter::kPrefixU16);
            w->WriteBytes(m_passwordDigest, kDigestSize, tw::PacketWriter::kPrefixU16);
            w->WriteString(m_newAccountName.c_str(), m_newAccountName.Length(), tw::PacketWriter::kPrefixU16);
            w->WriteBytes(m_newPasswordDigest, kDigestSize, tw::PacketWriter::kPrefixU16);
            secret = true;
            break;
        case LoginStateLoginGame:
        case LoginStateInGame:
            w->WriteBytes(m_token, m_tokenLength, tw::PacketWriter::kPrefixU16);
            w->WriteU64(m_playerInfo.gameLoginValue);
            // Marks a reconnect with 1 and a first game login with 0; both send the same token.
            w->WriteU8(state == LoginStateInGame ? 1 : 0);
            secret = true;
            break;
        default:
            break;
    }
    SendBody(w, nullptr, secret);
}

// Takes one step of the game login per call. A set refresh flag requests its list and returns, the
// character list before the item list when both are set. With neither flag set, the pending
// commands go out and the link becomes ready.
void KroNetworkService::OnConnectedToGameServer() {
    m_loginState = LoginStateInGame;
    if (m_listRefreshFlags & kRefreshCharList) {
        tw::Ref<KroGameServerCommand> cmd(new KroGameServerGetCharListCommand(0));
        SendCommandImmediately(cmd.Get());
        return;
    }
    if (m_listRefreshFlags & kRefreshItemList) {
        tw::Ref<KroGameServerCommand> cmd(new KroGameServerGetItemListCommand(0));
        SendCommandImmediately(cmd.Get());
        return;
    }
    const int link = m_gameLink;
    SendPendingCommands();
    // A send error meanwhile has already moved the link on (and raised its event).
    if (m_loginState != LoginStateInGame || m_gameLink != link) return;
    // Set before the event, so a handler that sends a request from inside it finds the link ready.
    m_gameLink = GameLinkReady;
    // A first login is reported as EventTypeLogin whereas any other link state seen on entry gives
    // EventTypeReconnected.
    RaiseSimple(link == GameLinkFirstLogin ? KroNetworkServiceEvent::EventTypeLogin
                                           : KroNetworkServiceEvent::EventTypeReconnected,
                KroResultOk);
}

bool KroNetworkService::InGameLoginSequence() const {
    return m_gameLink == GameLinkFirstLogin || m_gameLink == GameLinkConnecting ||
           m_gameLink == GameLinkRelogin;
}

// The given type is used for a reconnect; a failed first login is reported as EventTypeLogin
// whatever was passed. The reconnect branch keeps the token, since the next attempt has to send it
// again.
void KroNetworkService::EndGameLogin(KroNetworkServiceEvent::EventType type, int32_t result,
                                     const tw::String& message) {
    if (m_gameLink == GameLinkFirstLogin) {
        // The first login cannot go on without its lists: it ends, and a new login starts over.
        m_loginState = LoginStateIdle;
        m_gameLink = GameLinkNone;
        m_client->Close();
        ClearAllSecrets();
        RaiseSimple(KroNetworkServiceEvent::EventTypeLogin, result, message);
        return;
    }
    // A reconnect: the link counts as lost, so the next commit tries again.
    m_gameLink = GameLinkLost;
    m_client->Close();
    RaiseSimple(type, result, message);
}

void KroNetworkService::HandleNWEvent(EventType type, const void* data, unsigned length) {
    // A frame's arrival or departure is told by the reply's and the request's own lines: at debug
    // priority here; the link's events stay in the log.
    if (type == EventPacketData || type == EventPacketSent) {
        tw::LogDebug("HW EVENT %s", tw::INWClient::GetEventName(type));
    } else {
        tw::Log("HW EVENT %s", tw::INWClient::GetEventName(type));
    }
    switch (type) {
        case EventPacketData: {
            tw::PacketReader reader(data, length);
            uint16_t code = reader.ReadU16();
            uint16_t sequence = reader.ReadU16();
            // Routing follows the login state, not the server. The answer to a first game login
            // arrives in LoginStateWaitLoginGame and goes to the login side; the answer to a
            // reconnect arrives in LoginStateInGame and goes to the game side.
            if (m_loginState == LoginStateInGame) {
                OnGameServerNotify(code, sequence, reader);
            } else {
                OnLoginServerNotify(code, sequence, reader);
            }
            return;
        }
        case EventConnected:
            OnConnected();
            return;
        case EventAttach:
        case EventDetach:
        case EventPacketSent:
            return;
        // Event types not listed above count as connection errors, so a new harmless type needs
        // its own case.
        default:
            OnNetworkError(type);
            return;
    }
}

// Turns a link failure into one event whose type names the exchange that was under way. States and
// secrets are settled before Raise, because the handler runs inside it and may call Retry or start
// a login. In the idle state there is no exchange to report, so nothing is raised.
void KroNetworkService::OnNetworkError(EventType type) {
    if (m_loginState == LoginStateIdle) return;
    using E = KroNetworkServiceEvent;
    KroNetworkServiceEvent event(E::EventTypeConnection);
    event.result = KroResultNetworkError;
    // The oldest request still awaiting its reply, or null when none is in flight.
    event.payload = m_inFlight.Head();
    switch (m_loginState) {
        // This case and the similar ones below change the event type alone; the state stays so
        // that Retry can repeat the exchange.
        case LoginStateQueryServerList:
        case LoginStateWaitServerList:
            event.type = E::EventTypeServerList;
            break;
        case LoginStateAutoRegister:
        case LoginStateRegister:
        case LoginStateWaitAutoRegister:
        case LoginStateWaitRegister:
            event.type = E::EventTypeRegister;
            break;
        case LoginStateBindAccount:
        case LoginStateWaitBindAccount:
            event.type = E::EventTypeBindAccount;
            break;
        case LoginStateChangePassword:
        case LoginStateWaitChangePassword:
            event.type = E::EventTypeChangePassword;
            break;
        case LoginStateCheckDeviceReg:
        case LoginStateWaitCheckDeviceReg:
            event.type = E::EventTypeCheckDeviceReg;
            break;
        case LoginStateLogin:
        case LoginStateLoginGame:
        case LoginStateWaitPreLogin:
        case LoginStateWaitLogin:
        case LoginStateWaitLoginGame:
            // Going idle with the secrets wiped means Retry returns false from here on: the caller
            // has to log in again. The event keeps the type EventTypeConnection.
            m_loginState = LoginStateIdle;
            ClearAllSecrets();
            break;
        case LoginStateInGame:
            if (m_gameLink == GameLinkRelogin || m_gameLink == GameLinkReady) {
                m_gameLink = GameLinkLost;
                // With no request waiting, a failure other than a socket error gets a result of
                // its own; a socket error, or a request in flight, keeps KroResultNetworkError.
                if (m_inFlight.IsEmpty() && type != EventErrorSocketError)
                    event.result = KroResultIdleLinkLost;
            } else if (m_gameLink == GameLinkConnecting) {
                // The link dropped before the login request of the reconnect was written, which is
                // reported apart from the loss of a working link.
                m_gameLink = GameLinkLost;
                event.result = KroResultGameLinkLost;
            } else if (m_gameLink == GameLinkFirstLogin) {
                // Lost while the first login fetches its lists: the login ends with a failure.
                m_loginState = LoginStateIdle;
                m_gameLink = GameLinkNone;
                ClearAllSecrets();
                event.type = E::EventTypeLogin;
            }
            break;
        default:
            break;
    }
    Raise(event);
}

// Leaves the login state at LoginStateInGame and sets the link to GameLinkConnecting before
// Connect, the combination OnConnected needs to send the game login again.
bool KroNetworkService::ReconnectGameServer() {
    tw::String host;
    uint16_t port = 0;
    // The result is not needed, as LoginGame stores an address after it has parsed.
    KroParseServerAddress(m_gameServerAddress.c_str(), &host, &port);
    m_client->SetServerAddress(host.c_str(), port);
    m_gameLink = GameLinkConnecting;
    if (m_client->Connect() == 0) {
        Tools::LOG("CONNECT GAME FAIL");
        m_gameLink = GameLinkLost;
        // The error is raised from the run loop, so the caller finishes its own work before the
        // handler hears of it.
        Defer(&KroNetworkService::OnScheduledConnectGameServerError);
        return false;
    }
    return true;
}

bool KroNetworkService::Retry() {
    if (m_loginState == LoginStateIdle) return false;
    if (m_loginState == LoginStateInGame) {
        m_client->Close();
        // The link is down now whatever it was: the commit below reconnects instead of writing
        // into a closed client.
        if (m_gameLink != GameLinkNone) m_gameLink = GameLinkLost;
        bool showWaiting = false;
        while (KroGameServerCommand* cmd = m_inFlight.Head()) {
            // Commands go behind those already pending, keeping their own order: with A and B in
            // flight and C pending, the list becomes C, A, B.
            m_inFlight.Remove(cmd);
            // The in-flight list's reference moves with the command to the pending list.
            m_pending.PushBack(cmd);
            tw::Log("retry ACK [%s] = %x wait = %d", getCmdName(cmd->GetRequestCode()), cmd->GetRequestCode(),
                    cmd->GetShowWaiting() ? 1 : 0);
            showWaiting = showWaiting || cmd->GetShowWaiting();
        }
        CommitGameCommands();
        return showWaiting;
    }
    // Relies on the enum's numbering: waiting states 10 to 16 lie 9 above their starting states 1
    // to 7, so LoginStateWaitRegister, 12, becomes LoginStateRegister, 3. The two later ones do
    // not fit: 17 - 9 would be LoginStateLoginGame, and 18 - 9 is no state. Renumbering breaks
    // this step.
    if (m_loginState >= LoginStateWaitServerList && m_loginState <= LoginStateWaitPreLogin) {
        m_loginState -= 9;
    } else if (m_loginState == LoginStateWaitLogin) {
        // The challenge login begins again with its first request; it is not resumed halfway.
        m_loginState = LoginStateLogin;
    } else if (m_loginState == LoginStateWaitLoginGame) {
        m_loginState = LoginStateLoginGame;
    }
    m_client->Close();
    // The game login goes to the game server's address, the other exchanges to the login server's.
    if (m_loginState == LoginStateLoginGame) {
        tw::String host;
        uint16_t port = 0;
        KroParseServerAddress(m_gameServerAddress.c_str(), &host, &port);
        m_client->SetServerAddress(host.c_str(), port);
    } else {
        m_client->SetServerAddress(m_loginServerAddress.c_str());
    }
    // A failed start is just logged. The false returned below says that no request with a waiting
    // display was queued again, not whether the connection began.
    if (m_client->Connect() == 0)
        Tools::LOG("KroNetworkService Retry CONNECT FAIL L status = %d ", m_loginState);
    return false;
}

}  // namespace Kro
}  // namespace tw
