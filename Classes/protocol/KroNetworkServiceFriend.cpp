// Friends and recruitment roulettes.
#include "Classes/protocol/KroFriendReplies.h"
#include "Classes/protocol/KroGameServerCommands.h"
#include "Classes/protocol/KroNetworkService.h"

namespace tw {
namespace Kro {

// Turns the game server's replies about friends and roulettes into events. Each handler builds its
// event, stores the command it was given as the payload, lets a Read function parse the body into
// that event, and hands it to Raise last, once it is filled. The two paged lists differ: their
// entries go through member lists, and when the page reader returns false the handler returns
// false too and raises nothing.
bool KroNetworkService::OnGetFriendListRes(uint16_t, uint16_t, tw::PacketReader& reader,
                                           tw::Ref<KroGameServerCommand> command) {
    KroGetFriendListEvent event;
    event.payload = command;
    if (!ReadFriendListPage(reader, m_friendList, event)) return false;
    Raise(event);
    return true;
}

// Works like OnGetFriendListRes but on a list of its own, so pages of friends and pages of
// requests cannot mix. m_friendRequestList outlives the call: what one page leaves there is still
// there when the next arrives.
bool KroNetworkService::OnGetFriendRequestsRes(uint16_t, uint16_t, tw::PacketReader& reader,
                                               tw::Ref<KroGameServerCommand> command) {
    KroGetFriendRequestsEvent event;
    event.payload = command;
    if (!ReadFriendRequestsPage(reader, m_friendRequestList, event)) return false;
    Raise(event);
    return true;
}

void KroNetworkService::OnSearchFriendsRes(uint16_t, uint16_t, tw::PacketReader& reader,
                                           tw::Ref<KroGameServerCommand> command) {
    KroSearchFriendsEvent event;
    event.payload = command;
    ReadSearchFriendsRes(reader, event);
    Raise(event);
}

void KroNetworkService::OnAddFriendRes(uint16_t, uint16_t, tw::PacketReader& reader,
                                       tw::Ref<KroGameServerCommand> command) {
    KroNetworkServiceEvent event(KroNetworkServiceEvent::EventTypeAddFriend);
    event.payload = command;
    ReadAddFriendRes(reader, event);
    Raise(event);
}

void KroNetworkService::OnDeleteFriendRes(uint16_t, uint16_t, tw::PacketReader& reader,
                                          tw::Ref<KroGameServerCommand> command) {
    KroNetworkServiceEvent event(KroNetworkServiceEvent::EventTypeDeleteFriend);
    event.payload = command;
    ReadDeleteFriendRes(reader, event);
    Raise(event);
}

void KroNetworkService::OnAcceptFriendRes(uint16_t, uint16_t, tw::PacketReader& reader,
                                          tw::Ref<KroGameServerCommand> command) {
    // The reader needs the kind of the request, and that is taken from the command rather than
    // from the reply. The cast gives null for a null command or one of another type; the kind is
    // then passed as 0 and the event is still raised.
    auto* accept = dynamic_cast<KroGameServerAcceptOrDeclineFriendCommand*>(command.Get());
    KroNetworkServiceEvent event(KroNetworkServiceEvent::EventTypeAcceptFriend);
    event.payload = command;
    ReadAcceptFriendRes(reader, accept ? static_cast<uint32_t>(accept->kind) : 0u, event);
    Raise(event);
}

void KroNetworkService::OnAcceptFriendBonusRes(uint16_t, uint16_t, tw::PacketReader& reader,
                                               tw::Ref<KroGameServerCommand> command) {
    KroFriendAcceptBonusEvent event;
    event.payload = command;
    ReadAcceptFriendBonusRes(reader, event);
    Raise(event);
}

void KroNetworkService::onFightWithFriendRes(uint16_t, uint16_t, tw::PacketReader& reader,
                                             tw::Ref<KroGameServerCommand> command) {
    KroFightWithFriendEvent event;
    event.payload = command;
    ReadFightWithFriendRes(reader, event);
    Raise(event);
}

void KroNetworkService::OnGetRouletteListRes(uint16_t, uint16_t, tw::PacketReader& reader,
                                             tw::Ref<KroGameServerCommand> command) {
    KroGetRouletteListEvent event;
    event.payload = command;
    ReadRouletteListRes(reader, event);
    Raise(event);
}

void KroNetworkService::OnRouletteRes(uint16_t, uint16_t, tw::PacketReader& reader,
                                      tw::Ref<KroGameServerCommand> command) {
    KroRouletteEvent event;
    event.payload = command;
    // Unlike the other readers here, this one is also handed m_playerInfo, so a change to
    // KroPlayerInfo can matter to this reply too.
    ReadRouletteRes(reader, m_playerInfo, event);
    Raise(event);
}

void KroNetworkService::OnMapRouletteCountRes(uint16_t, uint16_t, tw::PacketReader& reader,
                                              tw::Ref<KroGameServerCommand> command) {
    KroGetMapRouletteCountEvent event;
    event.payload = command;
    ReadMapRouletteCountRes(reader, event);
    Raise(event);
}

}  // namespace Kro
}  // namespace tw
