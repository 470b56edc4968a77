// Guild membership, information, tribute, tasks and members.
#include "Classes/protocol/KroGuildReplies.h"
#include "Classes/protocol/KroNetworkService.h"

namespace tw {
namespace Kro {

void KroNetworkService::OnGuildJoinRes(uint16_t, uint16_t, tw::PacketReader& reader, tw::Ref<KroGameServerCommand>) {
    KroGuildJoinEvent event;
    ReadGuildJoinRes(reader, m_playerInfo, event);
    Raise(event);
}

void KroNetworkService::OnGuildCreateRes(uint16_t, uint16_t, tw::PacketReader& reader, tw::Ref<KroGameServerCommand>) {
    KroGuildCreateEvent event;
    ReadGuildCreateRes(reader, m_playerInfo, event);
    Raise(event);
}

void KroNetworkService::OnGuildListRes(uint16_t, uint16_t, tw::PacketReader& reader, tw::Ref<KroGameServerCommand>) {
    KroGuildListEvent event;
    ReadGuildListRes(reader, event);
    Raise(event);
}

void KroNetworkService::OnGuildInfoRes(uint16_t, uint16_t, tw::PacketReader& reader, tw::Ref<KroGameServerCommand>) {
    KroGuildInfoEvent event;
    ReadGuildInfoRes(reader, event);
    Raise(event);
}

void KroNetworkService::OnGuildTributeRes(uint16_t, uint16_t, tw::PacketReader& reader,
                                          tw::Ref<KroGameServerCommand>) {
    KroGuildTributeEvent event;
    ReadGuildTributeRes(reader, event);
    Raise(event);
}

void KroNetworkService::OnGuildTaskListRes(uint16_t, uint16_t, tw::PacketReader& reader,
                                           tw::Ref<KroGameServerCommand>) {
    KroGuildTaskListEvent event;
    ReadGuildTaskListRes(reader, m_playerInfo, event);
    Raise(event);
}

void KroNetworkService::OnGuildTaskActionRes(uint16_t, uint16_t, tw::PacketReader& reader,
                                             tw::Ref<KroGameServerCommand>) {
    KroGuildTaskActionEvent event;
    ReadGuildTaskActionRes(reader, event);
    Raise(event);
}

void KroNetworkService::OnGuildMemberListRes(uint16_t, uint16_t, tw::PacketReader& reader,
                                             tw::Ref<KroGameServerCommand>) {
    KroGuildMemberListEvent event;
    ReadGuildMemberListRes(reader, event);
    Raise(event);
}

void KroNetworkService::OnGuildRequestsListRes(uint16_t, uint16_t, tw::PacketReader& reader,
                                               tw::Ref<KroGameServerCommand>) {
    KroGuildRequestsListEvent event;
    ReadGuildRequestsListRes(reader, event);
    Raise(event);
}

}  // namespace Kro
}  // namespace tw
