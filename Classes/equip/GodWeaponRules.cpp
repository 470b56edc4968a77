#include "Classes/equip/GodWeaponRules.h"

namespace {

constexpr uint32_t kIdsPerHero = 20;
constexpr uint32_t kBaseOffset = 4981;
constexpr uint32_t kActivationOffset = 1000;

}  // namespace

uint32_t GodWeaponRules::baseId(uint32_t heroId) { return heroId * kIdsPerHero + kBaseOffset; }

GodWeaponState GodWeaponRules::of(uint32_t heroId, uint32_t weaponId) {
    GodWeaponState s;
    s.baseId = baseId(heroId);
    s.active = weaponId != 0;
    s.currentId = s.active ? weaponId : s.baseId;
    // An id below the base (another hero's weapon, a damaged record) reads as the first level.
    s.level = (s.currentId > s.baseId ? s.currentId - s.baseId : 0) + 1;
    s.activationItemId = heroId + kActivationOffset;
    return s;
}
