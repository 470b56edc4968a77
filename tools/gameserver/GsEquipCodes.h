#pragma once

#include <cstdint>

// The equipment's, the heroes' growth, the skills' and the god weapon's message codes (numbers as on the
// wire).
namespace gs {
namespace code {
constexpr uint16_t kUpgradeEquipReq = 0x04E, kUpgradeEquipRes = 0x04F;
constexpr uint16_t kForgeEquipReq = 0x050, kForgeEquipRes = 0x051;
constexpr uint16_t kForgeCharReq = 0x052, kForgeCharRes = 0x053;
constexpr uint16_t kEquipCharReq = 0x054, kEquipCharRes = 0x055;
constexpr uint16_t kUpgradeSkillReq = 0x2C0, kUpgradeSkillRes = 0x2C1;
constexpr uint16_t kGodWeaponUpgradeReq = 0x900, kGodWeaponUpgradeRes = 0x901;
constexpr uint16_t kUpgradeCharacterGradeReq = 0x0BA, kUpgradeCharacterGradeRes = 0x0BB;
constexpr uint16_t kUpgradeCharacterStarReq = 0x0BC, kUpgradeCharacterStarRes = 0x0BD;
}  // namespace code
}  // namespace gs
