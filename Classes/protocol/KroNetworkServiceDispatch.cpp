// Game-server reply dispatch: matching a body to the request in flight and calling its parser.
#include "Classes/protocol/KroNetworkService.h"
#include "Classes/protocol/KroResultCodes.h"
#include "framework/core/Log.h"

namespace tw {
namespace Kro {

namespace {

constexpr uint16_t kDispatchedCodes[] = {
#define KRO_REPLY(code, parser) code,
#define KRO_PAGED(code, parser) code,
#define KRO_NOTIFY(code, parser) code,
#define KRO_SIMPLE(code, eventType) code,
#define KRO_LATER(code) code,
#define KRO_LATER_ACK(code, ack) code,
#include "Classes/protocol/KroReplyParsers.def"
};

}  // namespace

int KroNetworkService::GetDispatchRowCount() {
    return static_cast<int>(sizeof kDispatchedCodes / sizeof kDispatchedCodes[0]);
}

uint16_t KroNetworkService::GetDispatchCode(int row) {
    return row >= 0 && row < GetDispatchRowCount() ? kDispatchedCodes[row] : 0;
}

bool KroNetworkService::IsDispatched(uint16_t code) {
    for (uint16_t c : kDispatchedCodes)
        if (c == code) return true;
    return false;
}

void KroNetworkService::OnGameServerNotify(uint16_t code, uint16_t sequence, tw::PacketReader& reader) {
    tw::Log("===== KroNetworkService::OnGameServerNotify res cmd: %s [%x] ============", getCmdName(code),
            code);
    // The in-flight list before and after the match is for chasing a lost reply: debug lines.
    const bool listed = tw::LogEnabled(tw::LogPriorityDebug);
    if (listed) tw::LogDebug("count ==== %d", m_inFlight.Count());
    tw::Ref<KroGameServerCommand> matched;
    for (KroGameServerCommand* c = m_inFlight.Head(); c; c = CommandList::Next(c)) {
        if (listed)
            tw::LogDebug("m_qACKCommands [%s] cmd=%x, seq=%d", getCmdName(c->GetResponseCode()),
                         c->GetResponseCode(), sequence);
        if (!matched && c->GetResponseCode() == code) matched = c;
    }
    if (matched) {
        // The in-flight list's reference is kept until the parser is done (or the page put back).
        m_inFlight.Remove(matched.Get());
        if (listed) {
            tw::LogDebug("count == end == %d", m_inFlight.Count());
            for (KroGameServerCommand* c = m_inFlight.Head(); c; c = CommandList::Next(c))
                tw::LogDebug("m_qACKCommands [%s] cmd=%x, seq=%d", getCmdName(c->GetResponseCode()),
                             c->GetResponseCode(), sequence);
        }
    }

    // The receiver may clear the lists or close the link inside the parser: nothing below walks the
    // lists, and `matched` holds the command until the end.
    bool complete = true;
    ParsingScope parsing(*this, reader);
    switch (code) {
#define KRO_REPLY(code, parser)        \
    case code:                         \
        parser(0, 0, reader, matched); \
        break;
#define KRO_PAGED(code, parser)                   \
    case code:                                    \
        complete = parser(0, 0, reader, matched); \
        break;
#define KRO_NOTIFY(code, parser) \
    case code:                   \
        parser(0, 0, reader);    \
        break;
#define KRO_SIMPLE(code, eventType)                             \
    case code:                                                  \
        OnSimpleRes(KroNetworkServiceEvent::eventType, reader); \
        break;
#define KRO_LATER(code)           \
    case code:                    \
        OnLaterRes(code, reader); \
        break;
#define KRO_LATER_ACK(code, ack)  \
    case code:                    \
        OnLaterRes(code, reader); \
        SendAck(ack);             \
        break;
#include "Classes/protocol/KroReplyParsers.def"
        default:
            break;
    }

    if (matched) {
        if (!complete && !CommandList::IsLinked(matched.Get())) {
            // More pages of the same reply follow: the command waits for them at the front.
            m_inFlight.PushFront(matched.Get());
        } else {
            matched->Release();  // the in-flight list's reference
        }
    }
}

void KroNetworkService::OnLaterRes(uint16_t code, tw::PacketReader& reader) {
    tw::Log("KroNetworkService: reply %s [%x] consumed (%u bytes)", getCmdName(code), code,
            reader.Remaining());
    reader.Skip(reader.Remaining());
}

void KroNetworkService::OnMissionListUpdateNotify(uint16_t, uint16_t, tw::PacketReader&) {
    RaiseSimple(KroNetworkServiceEvent::EventTypeMissionListUpdate, KroResultOk);
    SendAck(MISSION_LIST_UPDATE_NOTIFY_ACK);
}

}  // namespace Kro
}  // namespace tw
