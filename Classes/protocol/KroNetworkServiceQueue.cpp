// The game request queue: pending and in-flight lists, sequence numbers, sending.
#include "Classes/protocol/KroNetworkService.h"
#include "Classes/protocol/KroResultCodes.h"
#include "framework/core/Log.h"

namespace tw {
namespace Kro {

void KroNetworkService::SendCommand(const tw::Ref<KroGameServerCommand>& command) {
    if (!command) return;
    // Queued: the line that counts is the one written as it goes out.
    tw::LogDebug("===== KroNetworkSKroNetworkService::SendCommand cmd: %s [%x]",
                 getCmdName(command->GetRequestCode()), command->GetRequestCode());
    if (m_loginState == LoginStateInGame && m_gameLink != GameLinkNone) {
        AddPendingCommand(command.Get());
        CommitGameCommands();
        return;
    }
    RaiseSimple(KroNetworkServiceEvent::EventTypeConnection, KroResultNotLoggedIn);
}

void KroNetworkService::CommitGameCommands() {
    switch (m_gameLink) {
        case GameLinkNone:
        case GameLinkLost:
            ReconnectGameServer();
            break;
        case GameLinkRelogin:
        case GameLinkReady:
            SendPendingCommands();
            break;
        default:
            break;
    }
}

void KroNetworkService::SendPendingCommands() {
    while (m_pending.Count() > 0) {
        // Written into a closed client the bodies would go out ahead of the next login: they wait.
        if (m_client->GetState() != tw::INWClientService::StateConnected) return;
        KroGameServerCommand* cmd = m_pending.Head();
        m_pending.Remove(cmd);
        tw::Ref<KroGameServerCommand> held;
        held.Attach(cmd);  // the pending list's reference, dropped at the end of the turn
        SendCommandImmediately(cmd);
    }
}

void KroNetworkService::SendCommandImmediately(KroGameServerCommand* command) {
    tw::Ref<KroGameServerCommand> hold(command);
    tw::PacketWriter* w = m_client->BeginPacket();
    if (!command->GetKeepSequence()) {
        command->SetSequence(m_sequence);
        m_sequence = static_cast<uint16_t>(m_sequence + 1);
    }
    w->WriteU16(command->GetRequestCode());
    w->WriteU16(command->GetSequence());
    command->WritePacket(*w);
    if (!SendBody(w, command, false)) {
        // Refused rather than sent with holes: the requester hears of it, nothing waits for a reply.
        RaiseSimple(KroNetworkServiceEvent::EventTypeConnection, KroResultNetworkError, tw::String(),
                    command);
        return;
    }
    if (command->ExpectsReply() && !CommandList::IsLinked(command)) {
        command->AddRef();
        m_inFlight.PushBack(command);
    }
    tw::Log("----- KroNetworkService::SendCommandImmediately send cmd: %s [%x] ----- seq---%d",
            getCmdName(command->GetRequestCode()), command->GetRequestCode(), command->GetSequence());
}

void KroNetworkService::AddPendingCommand(KroGameServerCommand* command) {
    if (command == nullptr || CommandList::IsLinked(command)) return;
    command->AddRef();
    m_pending.PushBack(command);
}

void KroNetworkService::InsertPendingCommand(KroGameServerCommand* command) {
    if (command == nullptr || CommandList::IsLinked(command)) return;
    command->AddRef();
    m_pending.PushFront(command);
}

void KroNetworkService::cleanGameCommand() {
    // Unlinked before released: a release may run a destructor that looks at the lists.
    while (KroGameServerCommand* cmd = m_pending.Head()) {
        m_pending.Remove(cmd);
        cmd->Release();
    }
    while (KroGameServerCommand* cmd = m_inFlight.Head()) {
        m_inFlight.Remove(cmd);
        cmd->Release();
    }
}

void KroNetworkService::SendAck(uint16_t code) {
    SendCommand(tw::Ref<KroGameServerCommand>(new KroGameServerCommand(code, NO_REPLY)));
}

}  // namespace Kro
}  // namespace tw
