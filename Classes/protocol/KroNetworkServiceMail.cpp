// Chat, mail and notices.
#include "Classes/protocol/KroGameServerCommands.h"
#include "Classes/protocol/KroGameServerCompositeCommands.h"
#include "Classes/protocol/KroMailReplies.h"
#include "Classes/protocol/KroNetworkService.h"
#include "Classes/protocol/KroResultCodes.h"

namespace tw {
namespace Kro {

// Handles chat, mail and notice messages. Where a reply can be read only with details of its
// request, the command is cast to its concrete type, and a null or different command drops the
// reply unread. The readers' results decide whether an event is raised at all. Notices and
// friend-request pushes have no command to match.
void KroNetworkService::OnChatRes(uint16_t, uint16_t, tw::PacketReader& reader,
                                  tw::Ref<KroGameServerCommand> command) {
    auto* chat = dynamic_cast<KroGameServerChatCommand*>(command.Get());
    if (!chat) return;
    KroNetworkServiceEvent event(KroNetworkServiceEvent::EventTypeChatRange0);
    event.payload = command;
    // The address of the command's own freeCount is passed, so the reader can write into the
    // request object, which the event also refers to.
    if (ReadChatRes(reader, chat->channel, &chat->freeCount, Draft(), event)) Raise(event);
}

bool KroNetworkService::OnGetMailListRes(uint16_t, uint16_t, tw::PacketReader& reader,
                                         tw::Ref<KroGameServerCommand> command) {
    // Without a command the page is left unread and true is returned; false is kept for a page the
    // reader did not finish with.
    if (!command) return true;
    KroNetworkServiceEvent event(KroNetworkServiceEvent::EventTypeGetMailList);
    if (!ReadMailListPage(reader, Draft(), event)) return false;
    Raise(event);
    return true;
}

void KroNetworkService::OnMailActionRes(uint16_t, uint16_t, tw::PacketReader& reader,
                                        tw::Ref<KroGameServerCommand> command) {
    auto* action = dynamic_cast<KroGameServerMailActionCommand*>(command.Get());
    if (!action) return;
    KroNetworkServiceEvent event(KroNetworkServiceEvent::EventTypeMailAction0);
    event.payload = command;
    if (ReadMailActionRes(reader, action->action, event)) Raise(event);
}

void KroNetworkService::OnRollNoticeNotify(uint16_t, uint16_t, tw::PacketReader& reader) {
    ReadRollNoticeNotify(reader, Draft());
}

// The push is a bare signal: its body is not read and the held request list does not change here.
void KroNetworkService::OnNewFriendRequestNotify(uint16_t, uint16_t, tw::PacketReader&) {
    RaiseSimple(KroNetworkServiceEvent::EventTypeNewFriendRequest, KroResultOk);
}

}  // namespace Kro
}  // namespace tw
