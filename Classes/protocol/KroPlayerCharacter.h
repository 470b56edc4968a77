#pragma once

#include <cstdint>

#include "framework/core/Object.h"

namespace tw {
namespace Kro {

// One equipment slot of a hero.
struct KroCharacterEquip {
    uint32_t equipId = 0;  // equipment table id, 0 = empty slot
    uint32_t equipParam = 0;
    uint32_t upgradeValue = 0;  // u16 on the wire
    uint32_t enchantGrade = 0;  // u16 on the wire
    uint32_t enchantExp = 0;
};

// One owned hero, keyed by character id; owns no strings or lists.
class KroPlayerCharacter : public tw::BaseRefObject {
  public:
    KroPlayerCharacter() = default;
    KroPlayerCharacter(const KroPlayerCharacter&) = default;
    KroPlayerCharacter& operator=(const KroPlayerCharacter&) = default;
    ~KroPlayerCharacter() override {}

    uint32_t characterId = 0;
    uint32_t level = 0;  // u16 on the wire
    uint32_t grade = 0;  // u16 on the wire
    uint32_t star = 0;   // u16 on the wire
    uint32_t exp = 0;
    uint32_t expMax = 0;
    uint32_t godWeaponLevel = 0;
    uint16_t skillLevels[4] = {};
    KroCharacterEquip equipment[6];
};

}  // namespace Kro
}  // namespace tw
