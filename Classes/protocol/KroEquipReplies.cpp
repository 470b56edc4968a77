/*
 * Decodes the equipment replies. Each reader passes the event through KroReadReplyResult first,
 * and three of them end there. The upgrade reader goes on only for result 0, takes the body into
 * locals, and edits the cached hero once the whole body has been read.
 */
#include "Classes/protocol/KroEquipReplies.h"

#include "Classes/protocol/KroReplyResult.h"

namespace tw {
namespace Kro {

void ReadUpgradeEquipRes(tw::PacketReader& reader, KroPlayerInfo& cache, KroNetworkServiceEvent& event,
                         tw::Ref<KroPlayerCharacter>* updated) {
    if (updated) *updated = nullptr;
    if (KroReadReplyResult(KroReplyParser::OnUpgradeEquipRes, reader, event) != 0) return;
    const uint32_t version = reader.ReadU32();
    uint32_t characterId = reader.ReadU32();
    uint32_t slot = reader.ReadU8();
    KroCharacterEquip values;
    values.upgradeValue = reader.ReadU16();
    values.enchantGrade = reader.ReadU16();
    values.enchantExp = reader.ReadU32();
    if (reader.HasError()) return;  // a cut reply changes no hero
    // Stored before the hero lookup, so the version advances even when the hero is not cached or
    // the slot is out of range.
    cache.charListVersion = version;
    tw::Ref<KroPlayerCharacter> hero = cache.GetCharacter(characterId);
    // sizeof does not evaluate its operand, so a null hero is not dereferenced here.
    constexpr uint32_t kSlots = sizeof(hero->equipment) / sizeof(hero->equipment[0]);
    if (!hero || slot >= kSlots) return;
    KroCharacterEquip& equip = hero->equipment[slot];
    equip.upgradeValue = values.upgradeValue;
    equip.enchantGrade = values.enchantGrade;
    equip.enchantExp = values.enchantExp;
    // A separate copy, so later edits of the cached hero do not show in the raised update.
    if (updated) *updated = new KroPlayerCharacter(*hero);
}

void ReadEquipCharRes(tw::PacketReader& reader, KroNetworkServiceEvent& event) {
    KroReadReplyResult(KroReplyParser::OnEquipCharRes, reader, event);
}

void ReadForgeEquipRes(tw::PacketReader& reader, KroNetworkServiceEvent& event) {
    KroReadReplyResult(KroReplyParser::OnForgeEquipRes, reader, event);
}

void ReadForgeCharRes(tw::PacketReader& reader, KroNetworkServiceEvent& event) {
    KroReadReplyResult(KroReplyParser::OnForgeCharRes, reader, event);
}

}  // namespace Kro
}  // namespace tw
