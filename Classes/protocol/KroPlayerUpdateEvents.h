#pragma once

#include <cstdint>
#include <vector>

#include "Classes/protocol/KroNetworkServiceEvent.h"
#include "Classes/protocol/KroPlayerCharacter.h"
#include "Classes/protocol/KroPlayerItem.h"
#include "framework/core/Ref.h"

namespace tw {
namespace Kro {

// Items changed by a push, as received.
class KroItemChangedNotify : public KroEventT<KroNetworkServiceEvent::EventTypeItemChanged> {
  public:
    uint32_t reason = 0;
    std::vector<KroPlayerItem> items;
};

// Items changed and rewards gained, raised just before the event of the reply or push.
class KroItemUpdateEvent : public KroEventT<KroNetworkServiceEvent::EventTypeItemUpdate> {
  public:
    std::vector<KroMailAttachment> rewards;
    std::vector<KroPlayerItem> items;
};

// A hero changed by a push; `character` is the cached record.
class KroCharacterChangedNotify : public KroEventT<KroNetworkServiceEvent::EventTypeCharacterChanged> {
  public:
    uint32_t reason = 0;
    tw::Ref<KroPlayerCharacter> character;
};

// Copies of the changed heroes, taken after the change.
class KroCharacterUpdateEvent : public KroEventT<KroNetworkServiceEvent::EventTypeCharacterUpdate> {
  public:
    std::vector<KroPlayerCharacter> characters;
};

}  // namespace Kro
}  // namespace tw
