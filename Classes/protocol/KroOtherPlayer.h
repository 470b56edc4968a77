#pragma once

// Another player's profile and magnetic field, with their events and body readers.

#include "Classes/protocol/KroBattleRecords.h"
#include "Classes/protocol/KroNetworkServiceEvent.h"
#include "framework/core/Ref.h"
#include "framework/net/PacketReader.h"

namespace tw {
namespace Kro {

class KroGetOtherPlayerInfoEvent : public KroEventT<KroNetworkServiceEvent::EventTypeGetOtherPlayerInfo> {
  public:
    tw::Ref<KroPvpPlayerInfo> player;
};
class KroGetOtherPlayerMagneticInfoEvent
    : public KroEventT<KroNetworkServiceEvent::EventTypeGetOtherPlayerMagneticInfo> {
  public:
    tw::Ref<KroOtherPlayerMagneticData> magnetic;
};

void ReadGetOtherPlayerInfoRes(tw::PacketReader& r, KroGetOtherPlayerInfoEvent& e);
void ReadGetOtherPlayerMagneticInfoRes(tw::PacketReader& r, KroGetOtherPlayerMagneticInfoEvent& e);

}  // namespace Kro
}  // namespace tw
