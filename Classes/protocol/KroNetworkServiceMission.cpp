// Sign-in calendar and missions.
#include "Classes/protocol/KroMissionReplies.h"
#include "Classes/protocol/KroNetworkService.h"

namespace tw {
namespace Kro {

// Turns sign-in and mission replies into events. The reply handlers store the command as the
// event's payload, fill the event through a Read function and raise it, whatever the result was.
// Nothing is kept in the service here, so listeners must take what they need from the event. The
// completion push has no command and is the one message that is answered.
void KroNetworkService::OnGetSignInInfoRes(uint16_t, uint16_t, tw::PacketReader& reader,
                                           tw::Ref<KroGameServerCommand> command) {
    KroGetSignInInfoList event;
    event.payload = command;
    ReadSignInInfoRes(reader, event);
    Raise(event);
}

void KroNetworkService::OnSignInAward(uint16_t, uint16_t, tw::PacketReader& reader,
                                      tw::Ref<KroGameServerCommand> command) {
    KroSignInAwardEvent event;
    event.payload = command;
    ReadSignInAwardRes(reader, event);
    Raise(event);
}

void KroNetworkService::OnGetMissionListRes(uint16_t, uint16_t, tw::PacketReader& reader,
                                            tw::Ref<KroGameServerCommand> command) {
    KroGetMissionList event;
    event.payload = command;
    ReadMissionListRes(reader, event);
    Raise(event);
}

void KroNetworkService::OnGetMissionDetailRes(uint16_t, uint16_t, tw::PacketReader& reader,
                                              tw::Ref<KroGameServerCommand> command) {
    KroGetMissionDetail event;
    event.payload = command;
    ReadMissionDetailRes(reader, event);
    Raise(event);
}

void KroNetworkService::OnMissionCompleteNotify(uint16_t, uint16_t, tw::PacketReader& reader) {
    KroMissionCompleteEvent event;
    ReadMissionCompleteNotify(reader, event);
    Raise(event);
    // The acknowledgement goes out after Raise returns, so listeners have been told of the mission
    // by then. It depends on neither the listeners nor the parse result.
    SendAck(MISSION_COMPLETE_NOTIFY_ACK);
}

void KroNetworkService::OnGetMissionReceiveRewardRes(uint16_t, uint16_t, tw::PacketReader& reader,
                                                     tw::Ref<KroGameServerCommand> command) {
    KroMissionReceiveRewardEvent event;
    event.payload = command;
    ReadMissionReceiveRewardRes(reader, event);
    Raise(event);
}

}  // namespace Kro
}  // namespace tw
