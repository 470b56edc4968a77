// Guild membership, information, tribute, tasks and members.
#include "Classes/protocol/KroGuildReplies.h"
#include "Classes/protocol/KroNetworkService.h"

namespace tw {
namespace Kro {

// Turns the replies to guild join, create and task-list requests into events. Each Read function
// gets both the player record from Draft() and the event, so one reply can touch both before Raise
// announces it. The command is left unnamed and unused, so these events carry no payload from
// here.
void KroNetworkService::OnGuildJoinRes(uint16_t, uint16_t, tw::PacketReader& reader,
                                       tw::Ref<KroGameServerCommand>) {
    KroGuildJoinEvent event;
    ReadGuildJoinRes(reader, Draft(), event);
    Raise(event);
}

void KroNetworkService::OnGuildCreateRes(uint16_t, uint16_t, tw::PacketReader& reader,
                                         tw::Ref<KroGameServerCommand>) {
    KroGuildCreateEvent event;
    ReadGuildCreateRes(reader, Draft(), event);
    Raise(event);
}

void KroNetworkService::OnGuildTaskListRes(uint16_t, uint16_t, tw::PacketReader& reader,
                                           tw::Ref<KroGameServerCommand>) {
    KroGuildTaskListEvent event;
    ReadGuildTaskListRes(reader, Draft(), event);
    Raise(event);
}

}  // namespace Kro
}  // namespace tw
