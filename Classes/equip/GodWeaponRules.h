// A hero's god weapon: a personal piece of equipment whose level is its item id's distance
// from the hero's base id.
#pragma once

#include <cstdint>

struct GodWeaponState {
    uint32_t baseId = 0;
    uint32_t currentId = 0;  // the base id while the weapon is not activated
    uint32_t level = 1;      // an inactive weapon shows level 1
    bool active = false;
    uint32_t activationItemId = 0;  // equipment that activates it, one piece
};

class GodWeaponRules {
  public:
    static constexpr uint32_t kActivationCount = 1;
    // `weaponId` is the hero's god-weapon equipment id, 0 while not activated.
    static GodWeaponState of(uint32_t heroId, uint32_t weaponId);
    static uint32_t baseId(uint32_t heroId);
    // A hero update carries a weapon id for the popup's hero only when the ids match.
    static bool notifyConcerns(uint32_t popupHeroId, uint32_t notifiedHeroId) {
        return popupHeroId == notifiedHeroId;
    }
};
