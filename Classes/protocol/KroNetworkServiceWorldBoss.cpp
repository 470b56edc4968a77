// Magnetic-field upgrade, auto-fight and seat purchases, world boss and tips. These events carry no
// request.
#include "Classes/protocol/KroNetworkService.h"
#include "Classes/protocol/KroWorldBossReplies.h"
#include "framework/core/Time.h"

namespace tw {
namespace Kro {

void KroNetworkService::OnBuyAutoFightRes(uint16_t, uint16_t, tw::PacketReader& reader,
                                          tw::Ref<KroGameServerCommand>) {
    // The plain base event is enough here: the type alone tells listeners which purchase was
    // answered, and the reader gets nothing else to fill.
    KroNetworkServiceEvent event(KroNetworkServiceEvent::EventTypeBuyAutoFight);
    ReadBuyAutoFightRes(reader, event);
    Raise(event);
}

void KroNetworkService::OnBuyCharPlaceRes(uint16_t, uint16_t, tw::PacketReader& reader,
                                          tw::Ref<KroGameServerCommand>) {
    KroNetworkServiceEvent event(KroNetworkServiceEvent::EventTypeBuyCharPlace);
    ReadBuyCharPlaceRes(reader, event);
    Raise(event);
}

void KroNetworkService::OnWorldBossInfoNotify(uint16_t, uint16_t, tw::PacketReader& reader) {
    KroWorldBossInfoNotify event;
    // The clock is read here, once per packet, and passed on in milliseconds. The reader thus
    // depends on its arguments alone for the time, and everything it works out for one packet can
    // share the same moment.
    ReadWorldBossInfoNotify(reader, event, static_cast<uint64_t>(tw::GetCurrentTimeMillis()));
    Raise(event);
}

}  // namespace Kro
}  // namespace tw
