// The login-server dialogue: the replies to the requests OnConnected writes.
#include <cstring>

#include "Classes/protocol/KroNetworkService.h"
#include "Classes/protocol/KroResultCodes.h"
#include "framework/core/Log.h"
#include "framework/core/Md5.h"

namespace tw {
namespace Kro {

// Runs the login-server side of signing in by sending each message code to its handler.
// m_loginState is the thread through it: most handlers check which reply is being waited for, and
// a reply out of turn ends the attempt. A password login goes from the challenge (OnPreLoginRes)
// to a proof sent back, then to OnLoginRes, which keeps the token and address and schedules the
// game-server connection. Secrets are cleared as soon as a step has no more use for them, and the
// state is set before an event is raised, so listeners see the settled state.
void KroNetworkService::OnLoginServerNotify(uint16_t code, uint16_t sequence, tw::PacketReader& reader) {
    tw::Log("===== KroNetworkService::OnLoginServerNotify res cmd: %s [%x]", getCmdName(code), code);
    // Lives until the function returns, so each handler called from the switch runs inside this
    // scope.
    ParsingScope parsing(*this, reader);
    switch (code) {
        case PRE_LOGIN_RES:
            OnPreLoginRes(reader);
            break;
        case LOGIN_RES:
            // The login reply is the one case that needs the real sequence number, since
            // OnLoginRes stores it; the two handlers that share the game-server signature ignore
            // theirs and get 0.
            OnLoginRes(sequence, reader);
            break;
        case REGISTER_RES:
            OnRegisterRes(reader);
            break;
        case CHANGE_PASSWORD_RES:
            OnChangeAccountPasswordRes(reader);
            break;
        case CHECK_DEVICE_REG_RES:
            OnCheckDeviceRegRes(reader);
            break;
        case SERVER_LIST_RES_V18:
            OnServerListRes(reader);
            break;
        case KICKOFF_NOTIFY:
            OnKickOffRes(0, 0, reader);
            break;
        case LOGIN_GAME_RES:
            OnLoginGameRes(0, 0, reader);
            break;
        default:
            break;
    }
}

void KroNetworkService::OnPreLoginRes(tw::PacketReader& reader) {
    // A challenge nobody asked for is not answered, because a reply would be built from the
    // password digest. The link is closed and the secrets go before listeners hear of it.
    if (m_loginState != LoginStateWaitPreLogin) {
        m_loginState = LoginStateIdle;
        m_client->Close();
        ClearAllSecrets();
        RaiseSimple(KroNetworkServiceEvent::EventTypeConnection, KroResultWrongLoginState);
        return;
    }
    uint8_t result = reader.ReadU8();
    uint16_t length = reader.ReadU16();
    // All three conditions must hold before a proof is made. A zero result with a challenge of
    // another length, or one cut short, falls through to the refusal below, just like a non-zero
    // result.
    if (result == 0 && length == kDigestSize && reader.ReadBytes(m_challenge, kDigestSize)) {
        unsigned char both[2 * kDigestSize];
        std::memcpy(both, m_passwordDigest, kDigestSize);
        std::memcpy(both + kDigestSize, m_challenge, kDigestSize);
        // The proof is MD5 over the password digest followed by the challenge, in that order: with
        // 16-byte digests, 32 bytes go in and 16 come out. The digest itself is not sent, and a
        // new challenge gives a new proof.
        tw::ComputeMD5(both, sizeof both, m_loginProof);
        // The joined buffer holds a copy of the password digest on the stack, so it is wiped as
        // soon as the hash is done.
        KroWipe(both, sizeof both);
        KroWipe(m_challenge, sizeof m_challenge);

        tw::PacketWriter* w = m_client->BeginPacket();
        w->WriteU16(LOGIN_REQ);
        w->WriteU16(0);
        WriteClientInfo(*w);
        w->WriteString(m_loginText.c_str(), m_loginText.Length(), tw::PacketWriter::kPrefixU16);
        w->WriteU32(m_loginValue);
        w->WriteString(m_accountName.c_str(), m_accountName.Length(), tw::PacketWriter::kPrefixU16);
        w->WriteBytes(m_loginProof, kDigestSize, tw::PacketWriter::kPrefixU16);
        // Set before sending, so the reply finds the state that OnLoginRes insists on.
        m_loginState = LoginStateWaitLogin;
        SendBody(w, nullptr, true);
        // The digest stays for a Retry, which starts the challenge again; the proof is spent.
        KroWipe(m_loginProof, sizeof m_loginProof);
        return;
    }
    // After a refusal the rest of the body is read as the server's text, which goes out with the
    // event.
    tw::String message;
    reader.ReadString(message, tw::PacketReader::kPrefixU16);
    m_loginState = LoginStateIdle;
    ClearAllSecrets();
    RaiseSimple(KroNetworkServiceEvent::EventTypeLogin, KroResultRefusedText, message);
}

void KroNetworkService::OnLoginRes(uint16_t sequence, tw::PacketReader& reader) {
    if (m_loginState != LoginStateWaitLogin) {
        m_loginState = LoginStateIdle;
        m_gameLink = GameLinkNone;
        m_client->Close();
        ClearAllSecrets();
        RaiseSimple(KroNetworkServiceEvent::EventTypeConnection, KroResultWrongLoginState);
        return;
    }
    uint8_t result = reader.ReadU8();
    // The login is decided: the password digest is not needed any more.
    ClearLoginSecrets();
    if (result != 0) {
        m_gameLink = GameLinkNone;
        tw::String message;
        reader.ReadString(message, tw::PacketReader::kPrefixU16);
        m_loginState = LoginStateIdle;
        ClearToken();
        RaiseSimple(KroNetworkServiceEvent::EventTypeLogin, KroResultRefusedText, message);
        return;
    }
    // Kept from the accepted reply only; a refused login returns above and leaves the old number
    // alone.
    m_sequence = sequence;
    uint16_t tokenLength = reader.ReadU16();
    bool tokenFits = tokenLength <= kTokenCapacity;
    if (tokenFits) {
        ClearToken();
        // The length is stored only when the bytes were really read. A short read leaves it at 0,
        // so a half-filled buffer does not count as a token.
        tokenFits = reader.ReadBytes(m_token, tokenLength);
        m_tokenLength = tokenFits ? tokenLength : 0;
    } else {
        // The token's bytes are stepped over so that the address behind them is still read from
        // the right place, although the login is refused below in any case.
        reader.Skip(tokenLength);
    }
    tw::String address;
    reader.ReadString(address, tw::PacketReader::kPrefixU16);
    // This value is read to follow the layout and then dropped.
    reader.ReadU16();
    tw::String host;
    uint16_t port = 0;
    if (!tokenFits || !KroParseServerAddress(address.c_str(), &host, &port)) {
        // A token that does not fit its buffer, or an address that is not host:port, ends the login.
        tw::Log("KroNetworkService::OnLoginRes refused: %s",
                tokenFits ? "bad game-server address" : "token too long");
        m_loginState = LoginStateIdle;
        m_gameLink = GameLinkNone;
        m_client->Close();
        ClearAllSecrets();
        RaiseSimple(KroNetworkServiceEvent::EventTypeLogin, KroResultGameLinkLost);
        return;
    }
    m_gameServerAddress = address;
    // Connecting is handed to Defer instead of being done here, inside the handler that is still
    // parsing the login server's reply. The address must be stored first.
    Defer(&KroNetworkService::OnScheduledConnectGameServer);
}

void KroNetworkService::OnServerListRes(tw::PacketReader& reader) {
    // The state is copied and then reset at once, so that every way out of this handler leaves the
    // service idle; the check below uses the copy.
    const int state = m_loginState;
    m_loginState = LoginStateIdle;
    if (state != LoginStateWaitServerList) {
        m_client->Close();
        RaiseSimple(KroNetworkServiceEvent::EventTypeConnection, KroResultWrongLoginState);
        return;
    }
    uint8_t result = reader.ReadU8();
    // Result 3 means the app must be updated: two texts follow instead of a list, and the servers
    // held are not touched.
    if (result == 3) {
        KroUpdateAppEvent event;
        reader.ReadString(event.firstText, tw::PacketReader::kPrefixU16);
        reader.ReadString(event.secondText, tw::PacketReader::kPrefixU16);
        Raise(event);
        return;
    }
    if (result != 0) {
        tw::String message;
        reader.ReadString(message, tw::PacketReader::kPrefixU16);
        RaiseSimple(KroNetworkServiceEvent::EventTypeServerList, KroResultRefusedText, message);
        return;
    }
    uint32_t count = reader.ReadU16();
    std::vector<KroServerInfo> list;
    // An entry is at least 4 + 2 + 1 bytes.
    list.reserve(reader.Bounded(count, 7));
    for (uint32_t left = count; reader.Next(left);) {
        KroServerInfo info;
        // The index is the loop's remaining count, so it falls from entry to entry instead of
        // rising with the position in the list.
        info.index = left;
        info.id = reader.ReadU32();
        reader.ReadString(info.name, tw::PacketReader::kPrefixU16);
        info.status = reader.ReadU8();
        list.push_back(info);
    }
    // The notice, flag and second text sit behind the entries and are read into locals first, so
    // that all four members change together or not at all.
    tw::String notice;
    reader.ReadString(notice, tw::PacketReader::kPrefixU16);
    const bool flag = reader.ReadU8() == 1;
    tw::String text;
    reader.ReadString(text, tw::PacketReader::kPrefixU16);
    if (!reader.HasError()) {  // a cut list is no list: the servers held stay
        m_serverList.swap(list);
        m_notice = notice;
        m_serverListFlag = flag;
        m_serverListText = text;
    }
    RaiseSimple(KroNetworkServiceEvent::EventTypeServerList, KroResultOk);
}

// Serves both kinds of registration. Results 1 and 255 are refusals in any state; 0 is accepted
// only while waiting for a normal registration and 3 only while waiting for an automatic one. Any
// other pairing, such as 0 during an automatic registration, closes the link as a wrong state.
void KroNetworkService::OnRegisterRes(tw::PacketReader& reader) {
    uint8_t result = reader.ReadU8();
    if (result == 1 || result == 255) {
        tw::String message;
        reader.ReadString(message, tw::PacketReader::kPrefixU16);
        m_loginState = LoginStateIdle;
        ClearLoginSecrets();
        RaiseSimple(KroNetworkServiceEvent::EventTypeRegister, KroResultRefusedText, message);
        return;
    }
    if (result == 0 && m_loginState == LoginStateWaitRegister) {
        const uint64_t account = reader.ReadU64();
        if (!reader.HasError()) m_accountId = account;
        m_loginState = LoginStateIdle;
        KroRegisterEvent event;
        event.registrationValue = reader.ReadU16();
        event.accountName = m_accountName;
        // Copied into the event before ClearLoginSecrets, since the listener needs the digest that
        // belongs to the new account.
        event.passwordDigest.assign(m_passwordDigest, m_passwordDigest + kDigestSize);
        ClearLoginSecrets();
        Raise(event);
        return;
    }
    if (result == 3 && m_loginState == LoginStateWaitAutoRegister) {
        const uint64_t account = reader.ReadU64();
        KroRegisterEvent event;
        reader.ReadString(event.accountName, tw::PacketReader::kPrefixU16);
        // In an automatic registration the server supplies the name and the digest. m_loginProof
        // serves as the landing buffer here and is copied into the event before the secrets are
        // cleared.
        reader.ReadBytes(m_loginProof, kDigestSize);
        event.registrationValue = reader.ReadU16();
        if (!reader.HasError()) m_accountId = account;
        m_loginState = LoginStateIdle;
        event.passwordDigest.assign(m_loginProof, m_loginProof + kDigestSize);
        ClearLoginSecrets();
        Raise(event);
        return;
    }
    m_loginState = LoginStateIdle;
    m_client->Close();
    ClearLoginSecrets();
    RaiseSimple(KroNetworkServiceEvent::EventTypeConnection, KroResultWrongLoginState);
}

void KroNetworkService::OnChangeAccountPasswordRes(tw::PacketReader& reader) {
    uint8_t result = reader.ReadU8();
    // Password change and account binding share this reply, and only the waiting state tells them
    // apart, so the event type is chosen before the state is reset.
    KroNetworkServiceEvent::EventType type = m_loginState == LoginStateWaitBindAccount
                                                 ? KroNetworkServiceEvent::EventTypeBindAccount
                                                 : KroNetworkServiceEvent::EventTypeChangePassword;
    m_loginState = LoginStateIdle;
    ClearLoginSecrets();
    if (result == 1 || result == 255) {
        tw::String message;
        reader.ReadString(message, tw::PacketReader::kPrefixU16);
        RaiseSimple(type, KroResultRefusedText, message);
        return;
    }
    RaiseSimple(type, KroResultOk);
}

void KroNetworkService::OnCheckDeviceRegRes(tw::PacketReader& reader) {
    const uint8_t status = reader.ReadU8();
    if (!reader.HasError()) m_deviceRegStatus = status;
    m_loginState = LoginStateIdle;
    RaiseSimple(KroNetworkServiceEvent::EventTypeCheckDeviceReg, KroResultOk);
    // The device check leads straight on to the server list. The query is deferred and placed
    // after the event, so listeners hear of the check first.
    Defer(&KroNetworkService::OnScheduledQueryServerListCb);
}

void KroNetworkService::OnKickOffRes(uint16_t, uint16_t, tw::PacketReader& reader) {
    tw::String message;
    reader.ReadString(message, tw::PacketReader::kPrefixU16);
    m_loginState = LoginStateIdle;
    m_client->Close();
    ClearAllSecrets();
    RaiseSimple(KroNetworkServiceEvent::EventTypeKickOff, KroResultOk, message);
}

}  // namespace Kro
}  // namespace tw
