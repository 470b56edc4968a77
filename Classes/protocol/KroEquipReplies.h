#pragma once

#include "Classes/protocol/KroNetworkServiceEvent.h"
#include "Classes/protocol/KroPlayerCharacter.h"
#include "Classes/protocol/KroPlayerInfo.h"
#include "framework/core/Ref.h"
#include "framework/net/PacketReader.h"

namespace tw {
namespace Kro {

// UPGRADE_EQUIP_RES: on success stores the hero-list version and the slot's new values in the cached
// hero. `*updated` gets a copy of the hero when one was changed (to be raised as a character update
// before `event`); a hero not cached, or a slot past the hero's six, changes nothing.
void ReadUpgradeEquipRes(tw::PacketReader& reader, KroPlayerInfo& cache, KroNetworkServiceEvent& event,
                         tw::Ref<KroPlayerCharacter>* updated);
// EQUIP_CHAR_RES, FORGE_EQUIP_RES and FORGE_CHAR_RES: result only.
void ReadEquipCharRes(tw::PacketReader& reader, KroNetworkServiceEvent& event);
void ReadForgeEquipRes(tw::PacketReader& reader, KroNetworkServiceEvent& event);
void ReadForgeCharRes(tw::PacketReader& reader, KroNetworkServiceEvent& event);

}  // namespace Kro
}  // namespace tw
