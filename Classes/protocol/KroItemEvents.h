// Events that carry changed items and heroes.
#pragma once

#include <vector>

#include "Classes/protocol/KroNetworkServiceEvent.h"
#include "Classes/protocol/KroPlayerCharacter.h"
#include "Classes/protocol/KroPlayerItem.h"

namespace tw {
namespace Kro {

// 126: rewards to show (may be empty) and the changed item records, by value.
class KroItemUpdateEvent : public KroEventT<KroNetworkServiceEvent::EventTypeItemUpdate> {
  public:
    std::vector<KroMailAttachment> rewards;
    std::vector<KroPlayerItem> items;
};

// 127: copies of the changed heroes, taken after the change.
class KroCharacterUpdateEvent : public KroEventT<KroNetworkServiceEvent::EventTypeCharacterUpdate> {
  public:
    std::vector<KroPlayerCharacter> characters;
};

}  // namespace Kro
}  // namespace tw
